/*
 * Shows a list of partners with summary cards, a text search and a query bar above it, as a table
 * on wide layouts and as cards on compact ones. Rows flow one way: reload fills _rows in sorted
 * order, textFilteredRows and visibleRows narrow them, and rebuild hands the result to fillTable
 * or fillCards. Changes to the search, query or selection alter a field and then call rebuild, so
 * the screen is drawn from that shared state. One stacked widget holds the loading, failed, empty,
 * table and card bodies, and a panel can cover them for a time. The constructor does not load;
 * reload has to be called.
 */
#include "partners/ui/partner_directory_page.h"
#include "partners/ui/partner_form_style.h"

#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_directory_query_bar.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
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

using L = AppLocalizations;

namespace {
// Net balances within this distance of zero, on either side, count as zero for the colour and for
// the split into sides.
constexpr double kTol = PartnerService::kZeroTolerance;

} // namespace

QString PartnerDirectoryPage::dashed(const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("—") : t.trimmed(); }

// Strict comparisons: a net of exactly plus or minus the tolerance still gets the neutral colour.
QColor PartnerDirectoryPage::netColor(double net) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    if (net > kTol) return colors.partnerNetOwed;
    if (net < -kTol) return colors.partnerCredit;
    return colors.textStrong;
}

// Builds the widgets from top to bottom and ends on the loading body. The setup supplies the
// cards, columns, texts and object name prefix, so the same page serves different kinds of
// partner.
PartnerDirectoryPage::PartnerDirectoryPage(Setup setup, PartnerModuleContext context, const QString& searchHint,
                                           QWidget* parent)
    : QWidget(parent), _setup(std::move(setup)), _ctx(std::move(context)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QString prefix = _setup.objectPrefix;
    setObjectName(prefix + QStringLiteral("DirectoryPage"));
    UiStyleTokens::rtlArabicShell(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 8);
    root->setSpacing(8);

    _cards = new QWidget(this);
    auto* cl = new QHBoxLayout(_cards);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    for (const auto& [view, icon] : _setup.cards) {
        auto* b = new QPushButton(_cards);
        b->setObjectName(QStringLiteral("summaryCard%1").arg(int(view)));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(56);
        b->setIconSize(QSize(22, 22));
        // Kept on the button because rebuildSummary draws the icon anew in the card's current
        // accent colour and needs its name again.
        b->setProperty("cardIcon", icon);
        connect(b, &QPushButton::clicked, this, [this, v = view] { tapSummaryCard(v); });
        cl->addWidget(b, 1);
        _cardButtons.emplace_back(view, b);
    }
    root->addWidget(_cards);

    _searchRow = new QWidget(this);
    auto* searchRow = new QHBoxLayout(_searchRow);
    searchRow->setContentsMargins(0, 0, 0, 0);
    _searchField = new QLineEdit(_searchRow);
    _searchField->setObjectName(prefix + QStringLiteral("Search"));
    _searchField->setPlaceholderText(searchHint);
    // AlignAbsolute keeps the text at the physical right; without it Qt would mirror the alignment
    // in a right-to-left layout.
    _searchField->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    _searchField->addAction(KitIcons::icon(QStringLiteral("search"), colors.textMuted, 18),
                            QLineEdit::LeadingPosition);
    _searchField->setMinimumHeight(36);
    _searchField->setStyleSheet(PartnerFormStyle::fieldStyle());
    // The handler is the usual way _search changes, so typing and setText from code both end in a
    // rebuild. clearFilters blocks this signal and sets _search itself.
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString& t) {
        _search = t;
        rebuild();
    });
    _clearSearch = new QToolButton(_searchRow);
    _clearSearch->setObjectName(prefix + QStringLiteral("SearchClear"));
    _clearSearch->setAutoRaise(true);
    _clearSearch->setIcon(KitIcons::icon(QStringLiteral("close"), colors.textMuted, 18));
    _clearSearch->setToolTip(L::customersDirSearchClear());
    _clearSearch->hide();
    connect(_clearSearch, &QToolButton::clicked, this, [this] { setSearchText(QString()); });
    searchRow->addWidget(_searchField, 1);
    searchRow->addWidget(_clearSearch);
    root->addWidget(_searchRow);

    _bar = new PartnerDirectoryQueryBar(_setup.kind, QColor(), this);
    connect(_bar, &PartnerDirectoryQueryBar::changed, this, [this](const PartnerDirectoryQuery& q) { setQuery(q); });
    root->addWidget(_bar);

    _stack = new QStackedWidget(this);
    _loadingLabel = new QLabel(_setup.loadingText, _stack);
    _loadingLabel->setAlignment(Qt::AlignCenter);
    _stack->addWidget(_loadingLabel);

    _failedBox = new QWidget(_stack);
    auto* fl = new QVBoxLayout(_failedBox);
    fl->addStretch(1);
    _failedText = new QLabel(_failedBox);
    _failedText->setObjectName(prefix + QStringLiteral("LoadError"));
    _failedText->setWordWrap(true);
    _failedText->setAlignment(Qt::AlignCenter);
    _failedText->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.formError)));
    auto* retry = new QPushButton(L::customersDirRetry(), _failedBox);
    retry->setObjectName(prefix + QStringLiteral("Retry"));
    UiStyleTokens::applyOutlinedButtonStyle(retry);
    connect(retry, &QPushButton::clicked, this, &PartnerDirectoryPage::reload);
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
    _emptyText->setObjectName(prefix + QStringLiteral("EmptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;")
                                  .arg(AppDesign::css(colors.textSecondary)));
    _clearFilters = new QPushButton(L::customersDirClearFilters(), _emptyBox);
    _clearFilters->setObjectName(prefix + QStringLiteral("ClearFilters"));
    UiStyleTokens::applyOutlinedButtonStyle(_clearFilters);
    connect(_clearFilters, &QPushButton::clicked, this, &PartnerDirectoryPage::clearFilters);
    el->addWidget(_emptyIcon);
    el->addWidget(_emptyText);
    el->addWidget(_clearFilters, 0, Qt::AlignCenter);
    el->addStretch(1);
    _stack->addWidget(_emptyBox);

    _table = new QTableWidget(_stack);
    _table->setObjectName(prefix + QStringLiteral("Table"));
    _table->setColumnCount(int(_setup.columns.size()));
    _table->setHorizontalHeaderLabels(_setup.columns);
    _table->verticalHeader()->hide();
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Column widths are set by fillTable and fitTableWidth. Stretching the last section would
    // compete with the fill column for the spare room, so it is turned off.
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    _table->horizontalHeader()->setStretchLastSection(false);
    _table->horizontalHeader()->setMinimumSectionSize(32);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setWordWrap(false);
    _table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: %2; font-weight: bold; padding: 6px; border: none; }")
            .arg(AppTheme::instance().seedDark().name())
            .arg(AppDesign::css(colors.onAccent)));
    _table->setMouseTracking(true);
    _table->setStyleSheet(QStringLiteral("QTableWidget { background: %1; gridline-color: %2; }")
                              .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
    // The table shows filtered rows, so a row index there is not an index into _rows. The partner
    // is found through the id that fillTable stores in column 0, and a click with no such item or
    // no such partner is dropped.
    connect(_table, &QTableWidget::cellClicked, this, [this](int r, int c) {
        QTableWidgetItem* item = _table->item(r, 0);
        if (!item) return;
        const PartnerDirectoryRow* row = rowById(item->data(Qt::UserRole).toString());
        if (!row) return;
        // rowById points into _rows, which reload replaces. The copy stays valid if handling the
        // click leads to a reload.
        const PartnerDirectoryRow copy = *row;
        if (c == _setup.nameColumn || c == _setup.actionsColumn) {
            openActions(copy);
        } else {
            cellClicked(copy, c);
        }
    });
    // The viewport can change width without the page being resized, for instance when the table's
    // own frame or scroll bars change, so its resize events are watched directly in eventFilter.
    _table->viewport()->installEventFilter(this);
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

    // Goes through setBody so that _body and the visible widget agree from the start.
    setBody(Body::Loading);
}

PartnerDirectoryPage::~PartnerDirectoryPage() = default;

// Splits a balance into two amounts. When debit and credit are both exactly 0 the sides come from
// the net: 50 gives positive 50 and negative 0, while -30 gives positive 0 and negative 30, and a
// net within the tolerance gives 0 on both. If either is set, both are taken as they stand, so 120
// and 70 stay 120 and 70 and are not set off against each other.
PartnerDirectoryPage::LedgerSides PartnerDirectoryPage::ledgerSides(const PartnerDirectoryRow& row) {
    LedgerSides s;
    s.net = row.balanceDue;
    if (row.balanceDebit == 0 && row.balanceCredit == 0) {
        s.positive = s.net > kTol ? s.net : 0;
        s.negative = s.net < -kTol ? -s.net : 0;
    } else {
        s.positive = row.balanceDebit;
        s.negative = row.balanceCredit;
    }
    return s;
}

// Orders by the sort key of the partner number, then by name regardless of case. Rows equal in
// both keep the order in which they were loaded, because the sort is stable. It takes the vector
// by value, so the caller can move its rows in.
std::vector<PartnerDirectoryRow> PartnerDirectoryPage::sortBySerialAsc(std::vector<PartnerDirectoryRow> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const PartnerDirectoryRow& a, const PartnerDirectoryRow& b) {
        const qint64 ka = partnerSerialSortKey(a.partnerNumber);
        const qint64 kb = partnerSerialSortKey(b.partnerNumber);
        if (ka != kb) return ka < kb;
        return a.name.toLower() < b.name.toLower();
    });
    return rows;
}

void PartnerDirectoryPage::reload() {
    _loading = true;
    // The loading body is only put up when there is nothing to show; during a refresh the present
    // rows stay on screen.
    if (_rows.empty()) {
        setBody(Body::Loading);
    }
    std::vector<PartnerDirectoryRow> rows;
    try {
        rows = loadRows();
    } catch (const std::exception& e) {
        // Must be cleared before rebuild is called below, since rebuild stops before touching the
        // body while _loading is set.
        _loading = false;
        const QString message = loadFailedText(UserErrorText::of(e));
        // With no earlier rows the failure takes over the body and offers a retry. With earlier
        // rows those are kept and shown, and the failure is only told through the notice that
        // follows in both cases.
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
    _rows = sortBySerialAsc(std::move(rows));
    _loading = false;
    _failed = false;
    // A selected partner that is not in the new rows would leave a selection pointing at nothing,
    // so it is dropped before the rows are drawn.
    if (!_selectedId.isEmpty() && !rowById(_selectedId)) {
        _selectedId.clear();
    }
    rebuild();
    // Sent last, and only after a successful load, so that receivers find the new rows, selection
    // and body in place.
    emit reloaded();
}

// Keeps rows whose name, phone or number contains the trimmed search text, regardless of case and
// in the order of _rows. A search for "12" finds number 112 as well as a phone with 12 in the
// middle. A blank search returns all rows.
std::vector<PartnerDirectoryRow> PartnerDirectoryPage::textFilteredRows() const {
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

std::vector<PartnerDirectoryRow> PartnerDirectoryPage::visibleRows() const {
    // A customer's positive rows are what it owes the store; a supplier's
    // what the store owes it.
    const bool customer = _setup.kind == PartnerKind::Customer;
    const PartnerDirectoryAmount positive = [](const PartnerDirectoryRow& r) { return ledgerSides(r).positive; };
    const PartnerDirectoryAmount negative = [](const PartnerDirectoryRow& r) { return ledgerSides(r).negative; };
    // The two sides swap places by partner kind, so a net of 50 is passed as the second amount for
    // a customer and as the first for a supplier. The text search is applied first, and the query
    // then works on what is left, with the current local time passed along.
    return applyPartnerDirectoryQuery(customer ? negative : positive, customer ? positive : negative,
                                      [](const PartnerDirectoryRow& r) { return ledgerSides(r).net; }, _query,
                                      textFilteredRows(), LocalTimestamp::currentDateTime());
}

// Decides whether an empty list means "no match" or "nothing there yet". A search of spaces only
// does not count as a filter, in line with textFilteredRows.
bool PartnerDirectoryPage::emptyIsFiltered() const { return !_search.trimmed().isEmpty() || !_query.isDefault(); }

// The common route for query changes from the bar, the summary cards and clearFilters. The bar is
// given the query too, so that it follows when the change came from elsewhere.
void PartnerDirectoryPage::setQuery(const PartnerDirectoryQuery& query) {
    _query = query;
    _bar->setQuery(query);
    rebuild();
}

void PartnerDirectoryPage::tapSummaryCard(PartnerDirectoryView view) {
    if (view == PartnerDirectoryView::all) {
        setQuery(_query.copyWith(PartnerDirectoryView::all));
        return;
    }
    // A second tap on the current card turns its view off again: with view overLimit set, tapping
    // that card returns to all, while tapping another card switches straight to that one.
    setQuery(_query.copyWith(_query.view == view ? PartnerDirectoryView::all : view));
}

// QLineEdit emits textChanged only when the text really changes, and that handler updates _search
// and rebuilds. If the field already holds the text no signal would come, so the same two steps
// are done here.
void PartnerDirectoryPage::setSearchText(const QString& text) {
    if (_searchField->text() != text) {
        _searchField->setText(text);
    } else {
        _search = text;
        rebuild();
    }
}

QString PartnerDirectoryPage::searchText() const { return _search; }

void PartnerDirectoryPage::clearFilters() {
    // With signals on, clearing the field would rebuild once with the old query still in force.
    // Blocked, the field and _search are emptied quietly and setQuery does a single rebuild with
    // both filters gone.
    _searchField->blockSignals(true);
    _searchField->clear();
    _searchField->blockSignals(false);
    _search.clear();
    setQuery(PartnerDirectoryQuery());
}

// Selecting the selected partner again clears the selection. An empty id is refused because an
// empty _selectedId means that nothing is selected.
void PartnerDirectoryPage::toggleSelection(const QString& id) {
    if (id.isEmpty()) {
        return;
    }
    _selectedId = _selectedId == id ? QString() : id;
    rebuild();
}

// Puts a panel over the list, or with a null panel goes back to the list. The panel joins the
// stack the first time it is shown and is not removed from it here; the header stays visible
// beside it only if keepHeader is true.
void PartnerDirectoryPage::showPanel(QWidget* panel, bool keepHeader) {
    _panel = panel;
    if (_panel) {
        if (_stack->indexOf(_panel) < 0) {
            _stack->addWidget(_panel);
        }
        _stack->setCurrentWidget(_panel);
        showHeader(keepHeader);
        return;
    }
    showHeader(true);
    // While a panel was up setBody only recorded the wanted body, so it is applied now. This works
    // because _panel is already null at this point. The rebuild after it brings the rows up to
    // date with changes made meanwhile.
    setBody(_body);
    if (!_loading) {
        rebuild();
    }
}

void PartnerDirectoryPage::showHeader(bool shown) {
    _cards->setVisible(shown);
    _searchRow->setVisible(shown);
    _bar->setVisible(shown);
}

// Asks isHidden rather than isVisible, because isVisible is also false when the header or the
// whole page is hidden. Without a card for that view the answer is false.
bool PartnerDirectoryPage::overLimitCardVisible() const {
    for (const auto& [view, b] : _cardButtons) {
        if (view == PartnerDirectoryView::overLimit) return !b->isHidden();
    }
    return false;
}

// Searches all loaded rows, including those filtered out of view. The pointer is valid only until
// _rows is replaced by the next successful reload.
const PartnerDirectoryRow* PartnerDirectoryPage::rowById(const QString& id) const {
    for (const PartnerDirectoryRow& r : _rows) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

// A callback in _notice takes the message instead of the dialog when one is set. Otherwise the
// dialog opens at once on a visible page, or from the event loop on a page not yet visible.
void PartnerDirectoryPage::notice(bool isError, const QString& text) {
    if (_notice) {
        _notice(isError, text);
        return;
    }
    if (!isVisible()) {
        // A failure while the page is being built is said once it shows.
        QPointer<PartnerDirectoryPage> self(this);
        QTimer::singleShot(0, this, [self, isError, text] {
            if (self) openAppNotice(self, isError, text);
        });
        return;
    }
    openAppNotice(this, isError, text);
}

// The column is ignored here: a click outside the name and actions columns toggles the selection
// of that partner.
void PartnerDirectoryPage::cellClicked(const PartnerDirectoryRow& partner, int) { toggleSelection(partner.id); }

// Records the body even when a panel covers the list, but leaves the panel on top; showPanel
// applies the recorded body when the panel goes.
void PartnerDirectoryPage::setBody(Body body) {
    _body = body;
    if (_panel) {
        return;
    }
    switch (body) {
    case Body::Loading: _stack->setCurrentWidget(_loadingLabel); break;
    case Body::Failed: _stack->setCurrentWidget(_failedBox); break;
    case Body::Empty: _stack->setCurrentWidget(_emptyBox); break;
    case Body::Table: _stack->setCurrentWidget(_table); break;
    case Body::Cards: _stack->setCurrentWidget(_cardScroll); break;
    }
}

void PartnerDirectoryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    // Rows are built again only when the width crosses between compact and wide, not on each
    // resize step. While loading or after a failure only the flag is updated, as there are no rows
    // to lay out.
    if (compact != _compact) {
        _compact = compact;
        if (!_loading && !_failed) {
            rebuild();
        }
    }
}

// Only watches: the event is passed on to the base class, so the table still handles its own
// resize.
bool PartnerDirectoryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _table->viewport() && event->type() == QEvent::Resize) {
        fitTableWidth();
    }
    return QWidget::eventFilter(watched, event);
}

// Refreshes visibility, label, value and colours of the summary cards. The card whose view matches
// the query gets a tinted background and a 2 pixel border in its accent colour; the others get the
// plain surface and 1 pixel.
void PartnerDirectoryPage::rebuildSummary() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    for (auto& [view, b] : _cardButtons) {
        const CardFace face = cardFace(view);
        b->setVisible(face.visible);
        const bool current = _query.view == view;
        b->setIcon(KitIcons::icon(b->property("cardIcon").toString(), face.accent, 22));
        b->setText(face.label + QLatin1Char('\n') + face.value);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 12px;"
                                        " padding: 6px 10px; color: %4; font-weight: bold; text-align: center; }")
                             .arg(current ? ModuleScreenChrome::mix(face.accent, colors.tintBase, 0.88).name() : AppDesign::css(colors.surfaceCard))
                             .arg(current ? 2 : 1)
                             .arg(current ? face.accent.name() : AppDesign::css(colors.lineSoft))
                             .arg(AppDesign::css(colors.textStrong)));
    }
}

// Draws the page from the current state and picks the body. The clear button and summary cards are
// refreshed before the early returns, so they follow the search and query even during a load or
// after a failed one.
void PartnerDirectoryPage::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _clearSearch->setVisible(!_search.trimmed().isEmpty());
    rebuildSummary();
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
        _emptyIcon->setPixmap(KitIcons::pixmap(filtered ? QStringLiteral("search") : _setup.emptyIcon,
                                               colors.textFaint, 48));
        _emptyText->setText(filtered ? _setup.noMatchText : _setup.emptyText);
        _clearFilters->setVisible(filtered);
        setBody(Body::Empty);
        return;
    }
    // Read again here since the layout may have changed without a rebuild; resizeEvent compares
    // against this value.
    _compact = LayoutBreakpoints::isCompactLayout(this);
    if (_compact) {
        fillCards(rows);
        setBody(Body::Cards);
    } else {
        fillTable(rows);
        setBody(Body::Table);
    }
}

// Creates a centred cell and puts it in the table, which takes ownership and deletes the item that
// was there before. An invalid colour leaves the default text colour. The returned item can be
// refined by the caller but must not be deleted.
QTableWidgetItem* PartnerDirectoryPage::putCell(int r, int c, const QString& text, const QColor& color, bool bold) {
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
}

void PartnerDirectoryPage::fillTable(const std::vector<PartnerDirectoryRow>& rows) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    const QColor selectedBg = ModuleScreenChrome::mix(seed, colors.tintBase, 0.78);
    const QColor stripeBg = ModuleScreenChrome::mix(seed, colors.tintBase, 0.90);
    const int columns = _table->columnCount();
    // Held back until the widths are settled, so the user does not see the table being filled cell
    // by cell and resized.
    _table->setUpdatesEnabled(false);
    _table->clearContents();
    _table->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const PartnerDirectoryRow& row = rows[size_t(i)];
        // Column 0 carries the partner id that the click handler reads; without it clicks on the
        // row would do nothing.
        putCell(i, 0, dashed(row.partnerNumber))->setData(Qt::UserRole, row.id);
        QTableWidgetItem* name = putCell(i, _setup.nameColumn, row.name.isEmpty() ? QStringLiteral("-") : row.name,
                                         colors.partnerName, true);
        name->setToolTip(row.name);
        QFont nf = name->font();
        nf.setUnderline(true);
        name->setFont(nf);
        fillRow(i, row);
        QTableWidgetItem* more = putCell(i, _setup.actionsColumn, QString());
        more->setIcon(KitIcons::icon(QStringLiteral("more_vert"), colors.textSecondary, 22));
        more->setToolTip(L::customersDirColActions());
        // The check for an empty id matters: with nothing selected _selectedId is empty too, and a
        // row without an id would otherwise look selected.
        const bool selected = !row.id.isEmpty() && row.id == _selectedId;
        // Selection wins over striping. Otherwise the second, fourth and further even rows on
        // screen get the stripe, as i counts from 0.
        const QColor bg = selected ? selectedBg : (i % 2 == 1 ? stripeBg : colors.surfaceCard);
        for (int c = 0; c < columns; ++c) {
            // Cells that were not created have no item and are skipped.
            if (QTableWidgetItem* it = _table->item(i, c)) it->setBackground(bg);
        }
    }
    _table->resizeColumnsToContents();
    // The name link is at most 160 pixels wide (plus its cell margins).
    if (_table->columnWidth(_setup.nameColumn) > 176) {
        _table->setColumnWidth(_setup.nameColumn, 176);
    }
    // Remembered before stretching, as the least width the fill column may have. Reading it after
    // fitTableWidth would let the column grow but not shrink back.
    _fillNatural = _table->columnWidth(_setup.fillColumn);
    fitTableWidth();
    _table->setUpdatesEnabled(true);
}

void PartnerDirectoryPage::fitTableWidth() {
    // The table fills the view: the fill column takes what is left over.
    if (_fillNatural <= 0) {
        return;
    }
    int others = 0;
    for (int c = 0; c < _table->columnCount(); ++c) {
        if (c != _setup.fillColumn) others += _table->columnWidth(c);
    }
    const int room = _table->viewport()->width();
    // With a natural width of 120 and 600 taken by the other columns, a viewport of 900 gives the
    // fill column 300. In a viewport of 650 only 50 would be left, so it keeps 120 and the table
    // scrolls sideways. A natural width of 0 or less means that the table has not been filled yet.
    _table->setColumnWidth(_setup.fillColumn, std::max(_fillNatural, room - others));
}

void PartnerDirectoryPage::fillCards(const std::vector<PartnerDirectoryRow>& rows) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    while (QLayoutItem* item = _cardLayout->takeAt(0)) {
        // Deleted later rather than at once, because a rebuild can be set off by a click on a
        // button inside one of these cards, and that button must outlive its own signal.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const QColor seed = AppTheme::instance().seedColor();
    const QString cardName = _setup.objectPrefix + QStringLiteral("Card");
    for (const PartnerDirectoryRow& row : rows) {
        const bool selected = !row.id.isEmpty() && row.id == _selectedId;
        auto* card = new QFrame(_cardList);
        card->setObjectName(cardName);
        // The selector uses the card's object name, so the border and background apply to the
        // frame and not to the labels inside it. The last arg call fills %3 and %4 together, which
        // is why the name comes last.
        card->setStyleSheet(QStringLiteral("QFrame#%4 { background: %1; border: %2px solid %3; border-radius: 12px; }")
                                .arg(selected ? ModuleScreenChrome::mix(seed, colors.tintBase, 0.90).name() : AppDesign::css(colors.surfaceCard))
                                .arg(selected ? 2 : 1)
                                .arg(selected ? seed.name() : AppDesign::css(colors.lineSoft), cardName));
        auto* v = new QVBoxLayout(card);
        auto* top = new QHBoxLayout;
        auto* badge = new QLabel(dashed(row.partnerNumber), card);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(40, 40);
        badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; font-weight: bold;").arg(seed.name())
                                 .arg(AppDesign::css(colors.onAccent)));
        auto* names = new QVBoxLayout;
        auto* name = new QPushButton(row.name.isEmpty() ? QStringLiteral("-") : row.name, card);
        name->setFlat(true);
        name->setCursor(Qt::PointingHandCursor);
        // "left" is the reading edge: the style sheet mirrors it in right-to-left.
        name->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; text-align: left; border: none; }"));
        // The click handlers outlive this loop and the vector it walks, so they hold their own
        // copy of the row and not a reference.
        const PartnerDirectoryRow copy = row;
        connect(name, &QPushButton::clicked, this, [this, copy] { openActions(copy); });
        names->addWidget(name);
        if (!row.phone.trimmed().isEmpty()) {
            auto* phone = new QLabel(row.phone, card);
            phone->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
            names->addWidget(phone);
        }
        auto* more = new QToolButton(card);
        more->setAutoRaise(true);
        more->setIcon(KitIcons::icon(QStringLiteral("more_vert"), colors.textSecondary, 22));
        more->setToolTip(L::customersDirColActions());
        more->setMinimumSize(32, 32);
        connect(more, &QToolButton::clicked, this, [this, copy] { openActions(copy); });
        top->addWidget(badge);
        top->addLayout(names, 1);
        top->addWidget(more);
        v->addLayout(top);
        auto* metrics = new QHBoxLayout;
        for (const Metric& m : cardMetrics(row)) {
            auto* cell = new QLabel(QStringLiteral("%1\n%2").arg(m.label, m.value), card);
            cell->setAlignment(Qt::AlignCenter);
            cell->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(m.color.name()));
            metrics->addWidget(cell, 1);
        }
        v->addLayout(metrics);
        QColor footColor = colors.textSecondary;
        const QString foot = cardFootnote(row, footColor);
        // An empty footnote adds no label, so the card takes no space for it.
        if (!foot.isEmpty()) {
            auto* line = new QLabel(foot, card);
            line->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(footColor.name()));
            v->addWidget(line);
        }
        _cardLayout->addWidget(card);
    }
    // Takes up the spare height so that a few cards stay at the top and are not spread over the
    // view.
    _cardLayout->addStretch(1);
}
