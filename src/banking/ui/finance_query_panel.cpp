/*
 * Filters the finance movements and shows their totals and rows. The controls write to _filter and
 * call reload(), which takes a ticket from _gate and queues _runReload(). That run queries with
 * its own copy of the filter and publishes rows, names, totals and _applied together if its ticket
 * is still the latest. _show() then rebuilds the cards and the list from that state. printPdf()
 * works from the same published state, so the report follows the rows on screen and not a filter
 * still being loaded.
 */
#include "banking/ui/finance_query_panel.h"

#include "banking/banking_service.h"
#include "banking/ui/cheques_screen.h"
#include "banking/ui/finance_empty_state.h"
#include "banking/ui/finance_filter_chip.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_kpi_card.h"
#include "banking/ui/finance_kpi_grid.h"
#include "banking/ui/finance_movement_row_view.h"
#include "banking/ui/finance_notice_dialog.h"
#include "banking/ui/finance_report_rows.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/progress_ring.h"
#include "core/domain_context.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// The formatter is given a date with a time, so the day is passed as its first moment.
QString day(const QDate& d) { return UiDateTimeFormat::formatCalendarDate(d.startOfDay()); }
} // namespace

// The service is kept by reference and must outlive the panel.
FinanceQueryPanel::FinanceQueryPanel(AccountingService& service, QWidget* parent) : QWidget(parent), _service(service) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeQueryPanel"));
    setLayoutDirection(Qt::RightToLeft);
    // The notice, PDF and date picker callbacks get their defaults here. The code below tests for
    // an empty one before each call.
    _notice = [this](const QString& m) { FinanceNoticeDialog::show(this, m, FinanceNoticeDialog::Kind::Error); };
    _pdf = [this](QWidget* parent, const FinanceTablePdf::Document& d) {
        FinanceTablePdf::preview(parent, d, _service.context().storeSettings().storeDisplayName());
    };
    _pickDate = &ChequesScreen::pickDate;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("queryBox"));
    // The #queryBox selector limits the background to this box; a bare rule would reach the
    // controls inside it too.
    box->setStyleSheet(QStringLiteral("#queryBox { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 0);
    col->setSpacing(10);
    root->addWidget(box);

    auto* controls = new QWidget(box);
    auto* flow = new KitFlowLayout(8, Qt::AlignLeading, controls);
    flow->setContentsMargins(0, 0, 0, 0);
    // The order matters: the position in this list is the index in _chips that _syncChips() relies
    // on. nullopt stands for all kinds.
    const QList<std::pair<QString, std::optional<FinanceAccountKind>>> kinds{
        {L::chsAll(), std::nullopt},
        {L::fqBanks(), FinanceAccountKind::Bank},
        {L::fqWallets(), FinanceAccountKind::Wallet},
        {L::fqCards(), FinanceAccountKind::Card},
    };
    for (int i = 0; i < kinds.size(); ++i) {
        const auto kind = kinds[i].second;
        const QColor dot = kind ? FinanceHubUi::kindAccent(*kind) : FinanceHubUi::focusBlue();
        auto* chip = new FinanceFilterChip(kinds[i].first, false, dot, [this, kind] { tapKind(kind); }, controls);
        chip->setObjectName(QStringLiteral("queryKind%1").arg(i));
        _chips[size_t(i)] = chip;
        flow->addWidget(chip);
    }
    // Slots 4 and 5 follow the four kind chips and hold the two directions. Their "in" and "out"
    // must match the words _syncChips() compares with.
    _chips[4] = new FinanceFilterChip(L::fqIn(), false, FinanceHubUi::incomingColor(),
                                      [this] { tapFlow(QStringLiteral("in")); }, controls);
    _chips[5] = new FinanceFilterChip(L::fqOut(), false, FinanceHubUi::outgoingColor(),
                                      [this] { tapFlow(QStringLiteral("out")); }, controls);
    _chips[4]->setObjectName(QStringLiteral("queryIn"));
    _chips[5]->setObjectName(QStringLiteral("queryOut"));
    flow->addWidget(_chips[4]);
    flow->addWidget(_chips[5]);
    // submitFields() reads these by position: partner, invoice, least amount, greatest amount. The
    // number is the field's fixed width.
    const std::array<std::tuple<QString, QString, int>, 4> fields{{
        {L::chsPartner(), QStringLiteral("person"), 160},
        {L::fqInvoice(), QStringLiteral("receipt"), 140},
        {L::fqMin(), QStringLiteral("payments"), 110},
        {L::fqMax(), QStringLiteral("payments"), 110},
    }};
    for (size_t i = 0; i < fields.size(); ++i) {
        auto* f = new QLineEdit(controls);
        f->setObjectName(QStringLiteral("queryField%1").arg(i));
        FinanceHubUi::searchDecoration(f, std::get<0>(fields[i]), std::get<1>(fields[i]));
        f->setFixedWidth(std::get<2>(fields[i]));
        if (i >= 2) {
            // A hint for on-screen keyboards; it does not stop other text from being entered.
            f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        }
        // Enter in one field submits all four. Typing alone does not change _filter.
        connect(f, &QLineEdit::returnPressed, this, [this] { submitFields(); });
        _fields[i] = f;
        flow->addWidget(f);
    }
    _from = new QPushButton(L::chsFrom(), controls);
    _from->setObjectName(QStringLiteral("queryFrom"));
    _from->setStyleSheet(FinanceHubUi::outlinedButtonStyle());
    connect(_from, &QPushButton::clicked, this, [this] {
        if (_pickDate) {
            // The picker may answer after the panel is gone; the QPointer is then null and the
            // date is dropped.
            _pickDate(this, _filter.from, [self = QPointer<FinanceQueryPanel>(this)](const QDate& d) {
                if (self) self->setFromDate(d);
            });
        }
    });
    _to = new QPushButton(L::chsTo(), controls);
    _to->setObjectName(QStringLiteral("queryTo"));
    _to->setStyleSheet(FinanceHubUi::outlinedButtonStyle());
    connect(_to, &QPushButton::clicked, this, [this] {
        if (_pickDate) {
            _pickDate(this, _filter.to, [self = QPointer<FinanceQueryPanel>(this)](const QDate& d) {
                if (self) self->setToDate(d);
            });
        }
    });
    _pdfButton = new QPushButton(L::hubPdf(), controls);
    _pdfButton->setObjectName(QStringLiteral("queryPdf"));
    _pdfButton->setStyleSheet(FinanceHubUi::outlinedButtonStyle());
    // There is nothing to print yet; _show() enables the button once there are rows.
    _pdfButton->setEnabled(false);
    connect(_pdfButton, &QPushButton::clicked, this, [this] { printPdf(); });
    flow->addWidget(_from);
    flow->addWidget(_to);
    flow->addWidget(_pdfButton);
    col->addWidget(controls);

    _kpiBox = new QWidget(box);
    auto* kl = new QVBoxLayout(_kpiBox);
    kl->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_kpiBox);

    // The pages are chosen by index in the order they are added: 0 loading, 1 empty, 2 list.
    _state = new QStackedWidget(this);
    auto* loading = new QWidget;
    auto* ll = new QVBoxLayout(loading);
    auto* ring = new ProgressRing(loading);
    ring->setColor(FinanceHubUi::focusBlue());
    ll->addWidget(ring, 0, Qt::AlignCenter);
    _state->addWidget(loading);
    auto* empty = new FinanceEmptyState(QStringLiteral("manage_search"), L::fqEmptyTitle(), L::fqEmptyText(),
                                        colors.financeStatement);
    empty->setObjectName(QStringLiteral("queryEmpty"));
    _state->addWidget(empty);
    QVBoxLayout* listCol = nullptr;
    // pageColumn() sets listCol to the column inside the scroll area, which _show() fills and
    // clears through _list.
    _state->addWidget(FinanceHubUi::pageColumn(nullptr, QStringLiteral("queryList"), QMargins(16, 0, 16, 16), listCol));
    _list = listCol;
    root->addWidget(_state, 1);
    _syncChips();
    // _show() uses the card box, the pages, the list and the PDF button, so it must come after all
    // of them. reload() then starts the first query.
    _show();
    reload();
}

// Qt drops a queued single shot together with its context object; the gate is invalidated as well
// before the members go.
FinanceQueryPanel::~FinanceQueryPanel() { _gate.invalidate(); }

void FinanceQueryPanel::_syncChips() {
    // An empty optional is unequal to each kind, so with no kind set the first chip alone is lit
    // among these four.
    _chips[0]->setSelected(!_filter.kind);
    _chips[1]->setSelected(_filter.kind == FinanceAccountKind::Bank);
    _chips[2]->setSelected(_filter.kind == FinanceAccountKind::Wallet);
    _chips[3]->setSelected(_filter.kind == FinanceAccountKind::Card);
    _chips[4]->setSelected(_filter.flow == QStringLiteral("in"));
    _chips[5]->setSelected(_filter.flow == QStringLiteral("out"));
}

void FinanceQueryPanel::tapKind(std::optional<FinanceAccountKind> kind) {
    _filter.kind = kind;
    _syncChips();
    reload();
}

// The filter decides what a tap on a direction does to its state, so the chips are set from the
// filter afterwards and not from the argument.
void FinanceQueryPanel::tapFlow(const QString& direction) {
    _filter.tapFlow(direction);
    _syncChips();
    reload();
}

// The texts are stored as typed. filter.query() is called inside the try block of _runReload(), so
// an exception it throws over them ends in the notice.
void FinanceQueryPanel::submitFields() {
    _filter.partnerText = _fields[0]->text();
    _filter.invoiceText = _fields[1]->text();
    _filter.minAmountText = _fields[2]->text();
    _filter.maxAmountText = _fields[3]->text();
    reload();
}

void FinanceQueryPanel::setFromDate(const QDate& d) {
    _filter.from = d;
    // The button shows the chosen day in place of its first caption.
    _from->setText(day(d));
    reload();
}

void FinanceQueryPanel::setToDate(const QDate& d) {
    _filter.to = d;
    _to->setText(day(d));
    reload();
}

// Shows the loading page and returns to the event loop before the query runs. Two calls in a row
// queue two runs, and the first finds its ticket outdated and stops. The old rows and _applied
// stay until new ones are published, so they still belong together in the meantime.
void FinanceQueryPanel::reload() {
    _loading = true;
    _state->setCurrentIndex(0);
    const qint64 ticket = _gate.begin();
    // A copy, so a change to _filter before the timer fires cannot alter this run.
    const FinanceMovementFilter filter = _filter;
    QTimer::singleShot(0, this, [this, ticket, filter] { _runReload(ticket, filter); });
}

void FinanceQueryPanel::_runReload(qint64 ticket, FinanceMovementFilter filter) {
    // Tested before the queries, so an overtaken run costs no reading.
    if (!_gate.isLatest(ticket)) {
        return;
    }
    // Results are gathered in locals first, so a failure halfway does not leave new names beside
    // old rows.
    std::vector<FinanceMovementRow> rows;
    QHash<QString, QString> names;
    FinanceMovementTotals totals;
    try {
        _money = FinanceMoneyFormat::fromStore(_service.context().storeSettings().bundle());
        BankingService& bank = _service.banking();
        // Banks, wallets and cards share one map from account id to name, used by _accountText()
        // and the PDF rows. An id met twice keeps the name inserted last.
        for (const auto& list : {bank.listBanks(false), bank.listWallets(false), bank.listCards(false)}) {
            for (const FinanceAccountRow& r : list) {
                names.insert(r.id, r.name);
            }
        }
        rows = bank.queryFinanceMovements(filter.query());
        // Summed from the very rows that are listed, so the cards and the list agree.
        totals = BankingService::financeMovementTotals(rows);
    } catch (const std::exception& e) {
        // A failure of an overtaken run is dropped without a notice, because a newer run will
        // report for itself.
        if (!_gate.isLatest(ticket)) {
            return;
        }
        // _rows, _totals and _applied were not touched, so _show() brings back the last published
        // result behind the notice.
        _loading = false;
        _show();
        if (_notice) {
            _notice(UserErrorText::of(e));
        }
        return;
    }
    // Publishing needs the latest ticket too, or an older result could replace a newer one.
    if (!_gate.isLatest(ticket)) {
        return;
    }
    _rows = std::move(rows);
    _names = std::move(names);
    _totals = totals;
    // Remembers the filter that produced these rows; _filter may already have moved on when the
    // report is printed.
    _applied = filter;
    _loading = false;
    _show();
}

// Gives the kind's word, a dot and the account's name. If the id is not in the map or the name is
// blank, the word stands alone without the dot.
QString FinanceQueryPanel::_accountText(const FinanceMovementRow& row) const {
    const QString word = FinanceHubUi::kindWord(row.kind);
    const QString name = _names.value(row.instrumentId).trimmed();
    return name.isEmpty() ? word : word + QStringLiteral(" · ") + name;
}

// The index follows the order in which _show() fills _kpis: 0 incoming, 1 outgoing, 2 fees, 3 net.
// The caller must keep it in that range.
QString FinanceQueryPanel::kpiValue(int index) const { return _kpis[size_t(index)] ? _kpis[size_t(index)]->value() : QString(); }
QString FinanceQueryPanel::kpiLabel(int index) const { return _kpis[size_t(index)] ? _kpis[size_t(index)]->label() : QString(); }

void FinanceQueryPanel::_show() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    QLayout* kl = _kpiBox->layout();
    // takeAt() hands over the layout item but does not delete its widget, so both are released
    // here. The old widget is hidden at once because deleteLater() waits for the event loop, and
    // until then it would still show beside the new one.
    while (QLayoutItem* item = kl->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The new cards replace the pointers in _kpis before the event loop deletes the old ones, so
    // kpiValue() and kpiLabel() do not read a deleted card.
    _kpis = {
        new FinanceKpiCard(L::fqInLabel(), _money.format(_totals.in), FinanceHubUi::incomingColor(), FinanceHubUi::directionIcon(true)),
        new FinanceKpiCard(L::fqOutLabel(), _money.format(_totals.out), FinanceHubUi::outgoingColor(), FinanceHubUi::directionIcon(false)),
        new FinanceKpiCard(L::fqFees(), _money.format(_totals.fees), colors.financeAttention, QStringLiteral("receipt")),
        new FinanceKpiCard(L::fqNetCard(qint64(_rows.size())), _money.format(_totals.net), FinanceHubUi::focusBlue(), QStringLiteral("payments")),
    };
    kl->addWidget(new FinanceKpiGrid({_kpis[0], _kpis[1], _kpis[2], _kpis[3]}));

    // The list also ends in a stretch, an item without a widget; deleting the item removes it.
    while (QLayoutItem* item = _list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Set ahead of the early returns below, so the button follows _rows on all three pages.
    _pdfButton->setEnabled(!_rows.empty());
    // Tested before the empty case, or a first load would claim that nothing was found.
    if (_loading) {
        _state->setCurrentIndex(0);
        return;
    }
    if (_rows.empty()) {
        _state->setCurrentIndex(1);
        return;
    }
    for (const FinanceMovementRow& r : _rows) {
        auto* row = new FinanceMovementRowView(r, _money, _accountText(r));
        row->setObjectName(QStringLiteral("queryRow"));
        _list->addWidget(row);
    }
    // Keeps a short list at the top of the page.
    _list->addStretch(1);
    _state->setCurrentIndex(2);
}

// The button is disabled without rows, but the test here also covers a direct call.
void FinanceQueryPanel::printPdf() {
    if (_rows.empty()) {
        return;
    }
    try {
        FinanceTablePdf::Document d;
        // Title and subtitle come from _applied, so they describe the printed rows even if a
        // control has changed since.
        d.title = _applied.reportTitle();
        d.subtitle = _applied.reportSubtitle(int(_rows.size()), _money.format(_totals.net));
        d.rows = FinanceReportRows::movementRows(_rows, _money, _names);
        d.summaryRows = {
            FinanceReportRows::summaryRow(9, L::fqInLabel(), _money.format(_totals.in)),
            FinanceReportRows::summaryRow(9, L::fqOutLabel(), _money.format(_totals.out)),
            FinanceReportRows::summaryRow(9, L::fqNetLabel(), _money.format(_totals.net)),
        };
        // Still inside the try block, so an exception from the preview is reported like one from
        // building the document.
        if (_pdf) {
            _pdf(this, d);
        }
    } catch (const std::exception& e) {
        if (_notice) {
            _notice(UserErrorText::of(e));
        }
    }
}
