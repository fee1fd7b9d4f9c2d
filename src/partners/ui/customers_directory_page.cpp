#include "partners/ui/customers_directory_page.h"
#include "partners/ui/partner_form_style.h"

#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_row_actions.h"
#include "partners/ui/partner_directory_query_bar.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kDarkRed(0xB7, 0x1C, 0x1C);
const QColor kAmber(0xB4, 0x53, 0x09);
constexpr double kTol = PartnerService::kZeroTolerance;

enum Column { ColNumber, ColName, ColPhone, ColCredit, ColDue, ColNet, ColLimit, ColAlert, ColDays, ColLast, ColInvoices, ColFlags, ColActions, ColCount };

QString dash(const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("—") : t.trimmed(); }

QString formatDateCell(const QString& value) {
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("—");
    }
    const std::optional<QDateTime> d = partnerDirectoryDate(t);
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : t;
}

QColor netColor(double net) {
    if (net > kTol) return kDarkRed;
    if (net < -kTol) return kBlue;
    return QColor(0x0F, 0x17, 0x2A);
}

QString flagsText(const PartnerDirectoryRow& row, const QDateTime& now) {
    QStringList flags;
    if (partnerDirectoryOverLimit(row)) flags << L::customersDirPillOverLimit();
    if (partnerDirectoryDelayed(row, now)) flags << L::customersDirPillLate();
    return flags.isEmpty() ? QStringLiteral("—") : flags.join(QStringLiteral(" · "));
}
} // namespace

CustomersDirectoryPage::CustomersDirectoryPage(PartnerModuleContext context, const QString& searchHint, QWidget* parent)
    : QWidget(parent), _ctx(std::move(context)) {
    setObjectName(QStringLiteral("customersDirectoryPage"));
    UiStyleTokens::rtlArabicShell(this);
    _actions = std::make_unique<CustomerRowActions>(*this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 8);
    root->setSpacing(8);

    _cards = new QWidget(this);
    auto* cl = new QHBoxLayout(_cards);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    const std::vector<std::pair<PartnerDirectoryView, QString>> cards{
        {PartnerDirectoryView::all, QStringLiteral("group")},
        {PartnerDirectoryView::debit, QStringLiteral("call_made")},
        {PartnerDirectoryView::credit, QStringLiteral("call_received")},
        {PartnerDirectoryView::overLimit, QStringLiteral("error")}};
    for (const auto& [view, icon] : cards) {
        auto* b = new QPushButton(_cards);
        b->setObjectName(QStringLiteral("summaryCard%1").arg(int(view)));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(56);
        b->setIconSize(QSize(22, 22));
        connect(b, &QPushButton::clicked, this, [this, v = view] { tapSummaryCard(v); });
        cl->addWidget(b, 1);
        _cardButtons.emplace_back(view, b);
    }
    root->addWidget(_cards);

    auto* searchRow = new QHBoxLayout;
    _searchField = new QLineEdit(this);
    _searchField->setObjectName(QStringLiteral("customersSearch"));
    _searchField->setPlaceholderText(searchHint);
    _searchField->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    _searchField->addAction(KitIcons::icon(QStringLiteral("search"), QColor(0x64, 0x74, 0x8B), 18),
                            QLineEdit::LeadingPosition);
    _searchField->setMinimumHeight(36);
    _searchField->setStyleSheet(PartnerFormStyle::fieldStyle());
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString& t) {
        _search = t;
        rebuild();
    });
    _clearSearch = new QToolButton(this);
    _clearSearch->setObjectName(QStringLiteral("customersSearchClear"));
    _clearSearch->setAutoRaise(true);
    _clearSearch->setIcon(KitIcons::icon(QStringLiteral("close"), QColor(0x64, 0x74, 0x8B), 18));
    _clearSearch->setToolTip(L::customersDirSearchClear());
    _clearSearch->hide();
    connect(_clearSearch, &QToolButton::clicked, this, [this] { setSearchText(QString()); });
    searchRow->addWidget(_searchField, 1);
    searchRow->addWidget(_clearSearch);
    root->addLayout(searchRow);

    _bar = new PartnerDirectoryQueryBar(PartnerKind::Customer, QColor(), this);
    connect(_bar, &PartnerDirectoryQueryBar::changed, this, [this](const PartnerDirectoryQuery& q) { setQuery(q); });
    root->addWidget(_bar);

    _stack = new QStackedWidget(this);
    _loadingLabel = new QLabel(L::customersLoadingDirectory(), _stack);
    _loadingLabel->setAlignment(Qt::AlignCenter);
    _stack->addWidget(_loadingLabel);

    _failedBox = new QWidget(_stack);
    auto* fl = new QVBoxLayout(_failedBox);
    fl->addStretch(1);
    _failedText = new QLabel(_failedBox);
    _failedText->setObjectName(QStringLiteral("customersLoadError"));
    _failedText->setWordWrap(true);
    _failedText->setAlignment(Qt::AlignCenter);
    _failedText->setStyleSheet(QStringLiteral("color: #B91C1C;"));
    auto* retry = new QPushButton(L::customersDirRetry(), _failedBox);
    retry->setObjectName(QStringLiteral("customersRetry"));
    UiStyleTokens::applyOutlinedButtonStyle(retry);
    connect(retry, &QPushButton::clicked, this, &CustomersDirectoryPage::reload);
    fl->addWidget(_failedText);
    fl->addWidget(retry, 0, Qt::AlignCenter);
    fl->addStretch(1);
    _stack->addWidget(_failedBox);

    _emptyBox = new QWidget(_stack);
    auto* el = new QVBoxLayout(_emptyBox);
    el->addStretch(1);
    _emptyIcon = new QLabel(_emptyBox);
    _emptyIcon->setAlignment(Qt::AlignCenter);
    _emptyText = new QLabel(_emptyBox);
    _emptyText->setObjectName(QStringLiteral("customersEmptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setStyleSheet(QStringLiteral("color: #475569; font-size: 15px;"));
    _clearFilters = new QPushButton(L::customersDirClearFilters(), _emptyBox);
    _clearFilters->setObjectName(QStringLiteral("customersClearFilters"));
    UiStyleTokens::applyOutlinedButtonStyle(_clearFilters);
    connect(_clearFilters, &QPushButton::clicked, this, &CustomersDirectoryPage::clearFilters);
    el->addWidget(_emptyIcon);
    el->addWidget(_emptyText);
    el->addWidget(_clearFilters, 0, Qt::AlignCenter);
    el->addStretch(1);
    _stack->addWidget(_emptyBox);

    _table = new QTableWidget(_stack);
    _table->setObjectName(QStringLiteral("customersTable"));
    _table->setColumnCount(ColCount);
    _table->setHorizontalHeaderLabels({QStringLiteral("#"), L::customersDirColName(), L::customersDirColPhone(),
                                       L::customersDirColCredit(), L::customersDirColDue(), L::customersDirColNet(),
                                       L::customersDirColLimit(), L::customersDirColAlert(), L::customersDirColDays(),
                                       L::customersDirColLastInvoice(), L::customersDirColInvoices(),
                                       L::customersDirColFlags(), L::customersDirColActions()});
    _table->verticalHeader()->hide();
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    _table->horizontalHeader()->setStretchLastSection(false);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setWordWrap(false);
    _table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: white; font-weight: bold; padding: 6px; border: none; }")
            .arg(AppTheme::instance().seedDark().name()));
    _table->setMouseTracking(true);
    _table->setStyleSheet(QStringLiteral("QTableWidget { background: white; gridline-color: #E2E8F0; }"));
    connect(_table, &QTableWidget::cellClicked, this, [this](int r, int c) {
        QTableWidgetItem* item = _table->item(r, ColNumber);
        if (!item) return;
        const QString id = item->data(Qt::UserRole).toString();
        const PartnerDirectoryRow* row = rowById(id);
        if (!row) return;
        const PartnerDirectoryRow copy = *row;
        if (c == ColName || c == ColActions) {
            _actions->openActionsDialog(copy);
        } else if (c == ColInvoices && copy.postedInvoicesCount) {
            _actions->openEditInvoices(copy);
        } else {
            toggleSelection(id);
        }
    });
    _stack->addWidget(_table);

    _cardScroll = new QScrollArea(_stack);
    _cardScroll->setWidgetResizable(true);
    _cardScroll->setFrameShape(QFrame::NoFrame);
    _cardList = new QWidget(_cardScroll);
    _cardLayout = new QVBoxLayout(_cardList);
    _cardLayout->setContentsMargins(0, 0, 0, 0);
    _cardLayout->setSpacing(8);
    _cardScroll->setWidget(_cardList);
    _stack->addWidget(_cardScroll);
    root->addWidget(_stack, 1);

    setBody(Body::Loading);
    reload();
}

CustomersDirectoryPage::~CustomersDirectoryPage() = default;

CustomersDirectoryPage::Sides CustomersDirectoryPage::customerSides(const PartnerDirectoryRow& row) {
    Sides s;
    s.net = row.balanceDue;
    if (row.balanceDebit == 0 && row.balanceCredit == 0) {
        s.due = s.net > kTol ? s.net : 0;
        s.credit = s.net < -kTol ? -s.net : 0;
    } else {
        s.due = row.balanceDebit;
        s.credit = row.balanceCredit;
    }
    return s;
}

std::vector<PartnerDirectoryRow> CustomersDirectoryPage::sortBySerialAsc(std::vector<PartnerDirectoryRow> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const PartnerDirectoryRow& a, const PartnerDirectoryRow& b) {
        const qint64 ka = partnerSerialSortKey(a.partnerNumber);
        const qint64 kb = partnerSerialSortKey(b.partnerNumber);
        if (ka != kb) return ka < kb;
        return a.name.toLower() < b.name.toLower();
    });
    return rows;
}

void CustomersDirectoryPage::reload() {
    _loading = true;
    if (_rows.empty()) {
        setBody(Body::Loading);
    }
    std::vector<PartnerBalanceRow> balances;
    std::vector<PartnerBalanceRow> outstanding;
    try {
        balances = _ctx.service->partners().customerBalancesCheckReport();
        outstanding = _ctx.service->partners().customersOutstandingReport();
    } catch (const std::exception& e) {
        _loading = false;
        const QString message = L::customersLoadFailed(UserErrorText::of(e));
        if (_rows.empty()) {
            _failed = true;
            _failedText->setText(message);
            setBody(Body::Failed);
        } else {
            rebuild();
        }
        notice(true, message);
        return;
    }
    QHash<QString, qint64> counts;
    for (const PartnerBalanceRow& r : outstanding) {
        if (!r.id.trimmed().isEmpty()) {
            counts.insert(r.id, r.invoicesCount);
        }
    }
    std::vector<PartnerDirectoryRow> rows;
    rows.reserve(balances.size());
    for (const PartnerBalanceRow& b : balances) {
        PartnerDirectoryRow row = PartnerDirectoryRow::fromBalanceRow(b);
        if (counts.contains(b.id)) {
            row.postedInvoicesCount = counts.value(b.id);
        }
        rows.push_back(std::move(row));
    }
    _rows = sortBySerialAsc(std::move(rows));
    _loading = false;
    _failed = false;
    if (!_selectedId.isEmpty() && !rowById(_selectedId)) {
        _selectedId.clear();
    }
    rebuild();
}

std::vector<PartnerDirectoryRow> CustomersDirectoryPage::textFilteredRows() const {
    const QString q = _search.trimmed().toLower();
    if (q.isEmpty()) {
        return _rows;
    }
    std::vector<PartnerDirectoryRow> out;
    for (const PartnerDirectoryRow& r : _rows) {
        if (r.name.toLower().contains(q) || r.phone.toLower().contains(q) || r.partnerNumber.toLower().contains(q)) {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<PartnerDirectoryRow> CustomersDirectoryPage::visibleRows() const {
    return applyPartnerDirectoryQuery([](const PartnerDirectoryRow& r) { return customerSides(r).credit; },
                                      [](const PartnerDirectoryRow& r) { return customerSides(r).due; },
                                      [](const PartnerDirectoryRow& r) { return customerSides(r).net; }, _query,
                                      textFilteredRows(), LocalTimestamp::currentDateTime());
}

CustomersDirectoryPage::Summary CustomersDirectoryPage::summary() const {
    Summary s;
    for (const PartnerDirectoryRow& r : textFilteredRows()) {
        const Sides sides = customerSides(r);
        ++s.count;
        s.credit += sides.credit;
        s.due += sides.due;
        if (partnerDirectoryOverLimit(r)) ++s.overLimit;
    }
    return s;
}

bool CustomersDirectoryPage::emptyIsFiltered() const { return !_search.trimmed().isEmpty() || !_query.isDefault(); }

void CustomersDirectoryPage::setQuery(const PartnerDirectoryQuery& query) {
    _query = query;
    _bar->setQuery(query);
    rebuild();
}

void CustomersDirectoryPage::tapSummaryCard(PartnerDirectoryView view) {
    if (view == PartnerDirectoryView::all) {
        setQuery(_query.copyWith(PartnerDirectoryView::all));
        return;
    }
    setQuery(_query.copyWith(_query.view == view ? PartnerDirectoryView::all : view));
}

void CustomersDirectoryPage::setSearchText(const QString& text) {
    if (_searchField->text() != text) {
        _searchField->setText(text);
    } else {
        _search = text;
        rebuild();
    }
}

QString CustomersDirectoryPage::searchText() const { return _search; }

void CustomersDirectoryPage::clearFilters() {
    _searchField->blockSignals(true);
    _searchField->clear();
    _searchField->blockSignals(false);
    _search.clear();
    setQuery(PartnerDirectoryQuery());
}

void CustomersDirectoryPage::toggleSelection(const QString& id) {
    if (id.isEmpty()) {
        return;
    }
    _selectedId = _selectedId == id ? QString() : id;
    rebuild();
}

bool CustomersDirectoryPage::overLimitCardShown() const {
    for (const auto& [view, b] : _cardButtons) {
        if (view == PartnerDirectoryView::overLimit) return !b->isHidden();
    }
    return false;
}

const PartnerDirectoryRow* CustomersDirectoryPage::rowById(const QString& id) const {
    for (const PartnerDirectoryRow& r : _rows) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

void CustomersDirectoryPage::notice(bool isError, const QString& text) {
    if (_notice) {
        _notice(isError, text);
        return;
    }
    if (!isVisible()) {
        // A failure while the page is being built is said once it shows.
        QPointer<CustomersDirectoryPage> self(this);
        QTimer::singleShot(0, this, [self, isError, text] {
            if (self) showAppNoticeDialog(self, isError, text);
        });
        return;
    }
    showAppNoticeDialog(this, isError, text);
}

void CustomersDirectoryPage::setBody(Body body) {
    _body = body;
    switch (body) {
    case Body::Loading: _stack->setCurrentWidget(_loadingLabel); break;
    case Body::Failed: _stack->setCurrentWidget(_failedBox); break;
    case Body::Empty: _stack->setCurrentWidget(_emptyBox); break;
    case Body::Table: _stack->setCurrentWidget(_table); break;
    case Body::Cards: _stack->setCurrentWidget(_cardScroll); break;
    }
}

void CustomersDirectoryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    if (compact != _compact) {
        _compact = compact;
        if (!_loading && !_failed) {
            rebuild();
        }
    }
}

void CustomersDirectoryPage::rebuildSummary(const Summary& s) {
    const QColor seed = AppTheme::instance().seedColor();
    for (auto& [view, b] : _cardButtons) {
        QString label;
        QString value;
        QColor accent;
        QString icon;
        switch (view) {
        case PartnerDirectoryView::debit:
            label = L::customersDirCardDue(); value = _ctx.money.format(s.due); accent = kRed; icon = QStringLiteral("call_made"); break;
        case PartnerDirectoryView::credit:
            label = L::customersDirCardCredit(); value = _ctx.money.format(s.credit); accent = kBlue; icon = QStringLiteral("call_received"); break;
        case PartnerDirectoryView::overLimit:
            label = L::customersDirCardOverLimit(); value = QString::number(s.overLimit); accent = kAmber; icon = QStringLiteral("error"); break;
        default:
            label = L::customersDirCardCustomers(); value = QString::number(s.count); accent = seed; icon = QStringLiteral("group"); break;
        }
        if (view == PartnerDirectoryView::overLimit) {
            b->setVisible(s.overLimit > 0);
        }
        const bool current = _query.view == view;
        b->setIcon(KitIcons::icon(icon, accent, 22));
        b->setText(label + QLatin1Char('\n') + value);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 12px;"
                                        " padding: 6px 10px; color: #0F172A; font-weight: bold; text-align: center; }")
                             .arg(current ? ModuleScreenChrome::mix(accent, Qt::white, 0.88).name() : QStringLiteral("white"))
                             .arg(current ? 2 : 1)
                             .arg(current ? accent.name() : QStringLiteral("#E2E8F0")));
    }
}

void CustomersDirectoryPage::rebuild() {
    _clearSearch->setVisible(!_search.trimmed().isEmpty());
    rebuildSummary(summary());
    if (_loading) {
        return;
    }
    if (_failed && _rows.empty()) {
        setBody(Body::Failed);
        return;
    }
    const std::vector<PartnerDirectoryRow> rows = visibleRows();
    if (rows.empty()) {
        const bool filtered = emptyIsFiltered();
        _emptyIcon->setPixmap(KitIcons::pixmap(filtered ? QStringLiteral("search") : QStringLiteral("group"),
                                               QColor(0x94, 0xA3, 0xB8), 48));
        _emptyText->setText(filtered ? L::customersDirNoMatch() : L::customersDirEmpty());
        _clearFilters->setVisible(filtered);
        setBody(Body::Empty);
        return;
    }
    _compact = LayoutBreakpoints::isCompactLayout(this);
    if (_compact) {
        fillCards(rows);
        setBody(Body::Cards);
    } else {
        fillTable(rows);
        setBody(Body::Table);
    }
}

void CustomersDirectoryPage::fillTable(const std::vector<PartnerDirectoryRow>& rows) {
    const QDateTime now = LocalTimestamp::currentDateTime();
    const QColor seed = AppTheme::instance().seedColor();
    const QColor selectedBg = ModuleScreenChrome::mix(seed, Qt::white, 0.78);
    const QColor stripeBg = ModuleScreenChrome::mix(seed, Qt::white, 0.90);
    _table->setUpdatesEnabled(false);
    _table->clearContents();
    _table->setRowCount(int(rows.size()));
    const auto put = [this](int r, int c, const QString& text, const QColor& color = QColor(), bool bold = false) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        if (color.isValid()) item->setForeground(color);
        if (bold) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        _table->setItem(r, c, item);
        return item;
    };
    for (int i = 0; i < int(rows.size()); ++i) {
        const PartnerDirectoryRow& row = rows[size_t(i)];
        const Sides s = customerSides(row);
        put(i, ColNumber, dash(row.partnerNumber))->setData(Qt::UserRole, row.id);
        QTableWidgetItem* name = put(i, ColName, row.name.isEmpty() ? QStringLiteral("-") : row.name,
                                     QColor(0x1E, 0x29, 0x3B), true);
        name->setToolTip(row.name);
        QFont nf = name->font();
        nf.setUnderline(true);
        name->setFont(nf);
        put(i, ColPhone, dash(row.phone));
        put(i, ColCredit, s.credit > 0 ? _ctx.money.format(s.credit) : QStringLiteral("—"), kBlue);
        put(i, ColDue, s.due > 0 ? _ctx.money.format(s.due) : QStringLiteral("—"), kRed, true);
        put(i, ColNet, _ctx.money.format(s.net), netColor(s.net), true);
        put(i, ColLimit, _ctx.money.format(row.creditLimit));
        put(i, ColAlert, row.overdueAlertDays ? QString::number(*row.overdueAlertDays) : QStringLiteral("—"));
        const std::optional<qint64> days = partnerDirectoryDaysSince(row.lastInvoiceDate, now);
        put(i, ColDays, days ? QString::number(*days) : QStringLiteral("—"));
        put(i, ColLast, formatDateCell(row.lastInvoiceDate));
        QTableWidgetItem* inv = put(i, ColInvoices,
                                    row.postedInvoicesCount ? QString::number(*row.postedInvoicesCount) : QStringLiteral("—"),
                                    QColor(0x1E, 0x29, 0x3B), true);
        if (row.postedInvoicesCount) {
            QFont f = inv->font();
            f.setUnderline(true);
            inv->setFont(f);
        }
        const bool over = partnerDirectoryOverLimit(row);
        const bool late = partnerDirectoryDelayed(row, now);
        put(i, ColFlags, flagsText(row, now), over ? QColor(0xB9, 0x1C, 0x1C) : (late ? kAmber : QColor()), over || late);
        QTableWidgetItem* more = put(i, ColActions, QString());
        more->setIcon(KitIcons::icon(QStringLiteral("more_vert"), QColor(0x47, 0x55, 0x69), 22));
        more->setToolTip(L::customersDirColActions());
        const bool selected = !row.id.isEmpty() && row.id == _selectedId;
        const QColor bg = selected ? selectedBg : (i % 2 == 1 ? stripeBg : QColor(Qt::white));
        for (int c = 0; c < ColCount; ++c) {
            if (QTableWidgetItem* it = _table->item(i, c)) it->setBackground(bg);
        }
    }
    _table->resizeColumnsToContents();
    // The name link is at most 160 pixels wide (plus its cell margins); the
    // table still fills the view.
    if (_table->columnWidth(ColName) > 176) {
        _table->setColumnWidth(ColName, 176);
    }
    int total = 0;
    for (int c = 0; c < ColCount; ++c) total += _table->columnWidth(c);
    const int room = _table->viewport()->width();
    if (total < room) {
        _table->setColumnWidth(ColFlags, _table->columnWidth(ColFlags) + room - total);
    }
    _table->setUpdatesEnabled(true);
}

void CustomersDirectoryPage::fillCards(const std::vector<PartnerDirectoryRow>& rows) {
    while (QLayoutItem* item = _cardLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const QDateTime now = LocalTimestamp::currentDateTime();
    const QColor seed = AppTheme::instance().seedColor();
    for (const PartnerDirectoryRow& row : rows) {
        const Sides s = customerSides(row);
        const bool selected = !row.id.isEmpty() && row.id == _selectedId;
        auto* card = new QFrame(_cardList);
        card->setObjectName(QStringLiteral("customerCard"));
        card->setStyleSheet(QStringLiteral("QFrame#customerCard { background: %1; border: %2px solid %3; border-radius: 12px; }")
                                .arg(selected ? ModuleScreenChrome::mix(seed, Qt::white, 0.90).name() : QStringLiteral("white"))
                                .arg(selected ? 2 : 1)
                                .arg(selected ? seed.name() : QStringLiteral("#E2E8F0")));
        auto* v = new QVBoxLayout(card);
        auto* top = new QHBoxLayout;
        auto* badge = new QLabel(dash(row.partnerNumber), card);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(40, 40);
        badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; font-weight: bold;").arg(seed.name()));
        auto* names = new QVBoxLayout;
        auto* name = new QPushButton(row.name.isEmpty() ? QStringLiteral("-") : row.name, card);
        name->setFlat(true);
        name->setCursor(Qt::PointingHandCursor);
        name->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; text-align: %1; border: none; }")
                                .arg(layoutDirection() == Qt::RightToLeft ? QStringLiteral("right") : QStringLiteral("left")));
        const PartnerDirectoryRow copy = row;
        connect(name, &QPushButton::clicked, this, [this, copy] { _actions->openActionsDialog(copy); });
        names->addWidget(name);
        if (!row.phone.trimmed().isEmpty()) {
            auto* phone = new QLabel(row.phone, card);
            phone->setStyleSheet(QStringLiteral("color: #64748B;"));
            names->addWidget(phone);
        }
        auto* more = new QToolButton(card);
        more->setAutoRaise(true);
        more->setIcon(KitIcons::icon(QStringLiteral("more_vert"), QColor(0x47, 0x55, 0x69), 22));
        more->setToolTip(L::customersDirColActions());
        more->setMinimumSize(32, 32);
        connect(more, &QToolButton::clicked, this, [this, copy] { _actions->openActionsDialog(copy); });
        top->addWidget(badge);
        top->addLayout(names, 1);
        top->addWidget(more);
        v->addLayout(top);
        auto* metrics = new QHBoxLayout;
        const auto metric = [&](const QString& label, const QString& value, const QColor& color) {
            auto* m = new QLabel(QStringLiteral("%1\n%2").arg(label, value), card);
            m->setAlignment(Qt::AlignCenter);
            m->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(color.name()));
            metrics->addWidget(m, 1);
        };
        metric(L::customersDirColCredit(), s.credit > 0 ? _ctx.money.format(s.credit) : QStringLiteral("—"), kBlue);
        metric(L::customersDirColDue(), s.due > 0 ? _ctx.money.format(s.due) : QStringLiteral("—"), kRed);
        metric(L::customersDirColNet(), _ctx.money.format(s.net), netColor(s.net));
        v->addLayout(metrics);
        const QString flags = flagsText(row, now);
        if (flags != QStringLiteral("—")) {
            auto* pills = new QLabel(flags, card);
            pills->setStyleSheet(QStringLiteral("color: #B91C1C; font-weight: bold;"));
            v->addWidget(pills);
        }
        _cardLayout->addWidget(card);
    }
    _cardLayout->addStretch(1);
}
