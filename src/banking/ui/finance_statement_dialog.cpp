/*
 * Shows one account's movements as a filtered list with fixed totals above it. The constructor
 * adds up the totals, builds the widgets and draws the list once. After that the cards change
 * _filter, the search field changes its own text, and both end in _redraw, which rebuilds the list
 * from shownRows. Printing uses shownRows too, so the print action gets the rows that the current
 * filter and search let through. The rows are a copy held by the dialog and do not change while it
 * is open.
 */
#include "banking/ui/finance_statement_dialog.h"

#include "banking/ui/finance_dialog_header.h"
#include "storage/user_error_text.h"
#include "banking/ui/finance_empty_state.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "banking/ui/finance_kpi_card.h"
#include "banking/ui/finance_kpi_grid.h"
#include "banking/ui/finance_movement_row_view.h"
#include "banking/ui/finance_notice_dialog.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using L = AppLocalizations;

// The product is cut to a whole number, then clamped. A window of 1366 by 768 gives 983 by 629,
// which becomes 720 by 629; a window 500 wide gives 360, raised to 420.
QSize FinanceStatementDialog::statementSize(const QSize& window) {
    return QSize(std::clamp(int(window.width() * 0.72), 420, 720), std::clamp(int(window.height() * 0.82), 420, 720));
}

// Both tests must pass. Without a filter every direction passes, and a search of spaces only
// counts as no search.
bool FinanceStatementDialog::matches(const FinanceMovementRow& row, const std::optional<QString>& filter,
                                     const QString& search) {
    if (filter && row.movementType != *filter) {
        return false;
    }
    const QString q = search.trimmed();
    if (q.isEmpty()) {
        return true;
    }
    // The fields are joined with spaces and searched as one text, so a search may run across
    // neighbours: reason "Sale" and partner "Omar" give "Sale Omar", which "le Om" finds. Missing
    // fields add only their separator. The comparison respects upper and lower case.
    const QStringList parts = {row.reason, row.partnerName.value_or(QString()), row.notes.value_or(QString()),
                               row.referenceNumber.value_or(QString()), FinanceHubUi::prettyMeta(row)};
    return parts.join(QLatin1Char(' ')).contains(q, Qt::CaseSensitive);
}

FinanceStatementDialog::FinanceStatementDialog(const QString& kindCode, const QString& accountName,
                                               const FinanceMoneyFormat& money, PrintAction print,
                                               std::vector<FinanceMovementRow> rows, double currentBalance,
                                               QWidget* parent)
    : QDialog(parent), _kind(FinanceAccountKinds::fromCode(kindCode)), _accountName(accountName), _money(money),
      _print(std::move(print)), _rows(std::move(rows)) {
    setObjectName(QStringLiteral("financeStatementDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setWindowTitle(accountName);
    _notice = [this](const QString& m) { FinanceNoticeDialog::show(this, m, FinanceNoticeDialog::Kind::Error); };
    // Added up once over all rows, so the two totals stay the same whatever the filter or search.
    // Any row that is not incoming counts as outgoing.
    for (const FinanceMovementRow& r : _rows) {
        (r.isIn() ? _in : _out) += r.amount;
    }
    const QColor accent = FinanceHubUi::kindAccent(_kind);
    const AppStyleColors& c = AppTheme::instance().colors();
    // The size follows the window; a smaller screen still wins.
    const QSize wanted = statementSize(parent ? parent->window()->size() : DialogFit::room(nullptr));
    resize(wanted.boundedTo(DialogFit::room(parent)));
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* header = new FinanceDialogHeader(accent, FinanceDialogHeader::whiteWell(FinanceHubUi::kindIcon(_kind), this),
                                           L::finStmtCaption(FinanceHubUi::kindWord(_kind)), accountName, this);
    header->addFigure(L::finCurrentBalance(), _money.format(currentBalance))->setObjectName(QStringLiteral("statementBalance"));
    auto* pdf = new QToolButton;
    pdf->setObjectName(QStringLiteral("statementPdf"));
    pdf->setToolTip(L::finPrintPdf());
    pdf->setAccessibleName(L::finPrintPdf());
    pdf->setAutoRaise(true);
    pdf->setIcon(KitIcons::icon(QStringLiteral("picture_as_pdf"), c.onAccent, 22));
    pdf->setIconSize(QSize(22, 22));
    connect(pdf, &QToolButton::clicked, this, &FinanceStatementDialog::print);
    header->addTrailing(pdf);
    connect(header->closeButton(), &QToolButton::clicked, this, &QDialog::reject);
    root->addWidget(header);

    auto* top = new QVBoxLayout;
    top->setContentsMargins(16, 12, 16, 8);
    top->setSpacing(10);
    _inCard = new FinanceKpiCard(L::finIncoming(), _money.format(_in), FinanceHubUi::incomingColor(),
                                 FinanceHubUi::directionIcon(true), [this] { tapIncoming(); });
    _inCard->setObjectName(QStringLiteral("statementIn"));
    _outCard = new FinanceKpiCard(L::finOutgoing(), _money.format(_out), FinanceHubUi::outgoingColor(),
                                  FinanceHubUi::directionIcon(false), [this] { tapOutgoing(); });
    _outCard->setObjectName(QStringLiteral("statementOut"));
    // Counts all rows, not just those shown, in line with the two totals beside it.
    auto* countCard = new FinanceKpiCard(L::finMovements(), QString::number(_rows.size()), accent,
                                         QStringLiteral("receipt"), [this] { tapAll(); });
    countCard->setObjectName(QStringLiteral("statementCount"));
    top->addWidget(new FinanceKpiGrid({_inCard, _outCard, countCard}, this));
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("statementSearch"));
    FinanceHubUi::searchDecoration(_search, L::finStmtSearch());
    connect(_search, &QLineEdit::textChanged, this, [this] { _redraw(); });
    top->addWidget(_search);
    root->addLayout(top);

    // _list is set here, and _redraw needs it, so the first redraw has to come after this call.
    root->addWidget(FinanceHubUi::pageColumn(this, QStringLiteral("statementList"), QMargins(16, 4, 16, 16), _list), 1);
    _redraw();
}

// Works from the live text of the search field and keeps the rows in the order they were given. It
// returns copies, so the caller may keep them.
std::vector<FinanceMovementRow> FinanceStatementDialog::shownRows() const {
    std::vector<FinanceMovementRow> out;
    const QString search = _search->text();
    for (const FinanceMovementRow& r : _rows) {
        if (matches(r, _filter, search)) {
            out.push_back(r);
        }
    }
    return out;
}

void FinanceStatementDialog::_redraw() {
    // Empties the layout completely, including the stretch of the last run. Taking an item out of
    // a layout does not delete its widget, so both are deleted; the stretch has no widget, and
    // deleting null does nothing.
    while (QLayoutItem* item = _list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // An unset filter equals neither text, so both cards then get an invalid colour, which removes
    // their mark.
    _inCard->setHighlight(_filter == QStringLiteral("in") ? FinanceHubUi::incomingColor() : QColor());
    _outCard->setHighlight(_filter == QStringLiteral("out") ? FinanceHubUi::outgoingColor() : QColor());
    QWidget* box = _list->parentWidget();
    const std::vector<FinanceMovementRow> shown = shownRows();
    _emptyTitle.clear();
    if (shown.empty()) {
        // Tells an account without any movements from a filter or search that finds nothing, since
        // the two need different titles and hints.
        const bool none = _rows.empty();
        _emptyTitle = none ? L::finStmtNoRows() : L::finStmtNoResults();
        _list->addWidget(new FinanceEmptyState(QStringLiteral("receipt"), _emptyTitle,
                                               none ? L::finStmtNoRowsHint() : L::finStmtNoResultsHint(),
                                               FinanceHubUi::kindAccent(_kind), QString(), {}, box));
    }
    for (const FinanceMovementRow& r : shown) {
        _list->addWidget(new FinanceMovementRowView(r, _money, _accountName, box));
    }
    // Takes up the space left over, so a few rows stay at the top instead of spreading over the
    // height.
    _list->addStretch(1);
}

void FinanceStatementDialog::tapIncoming() {
    // A second tap on the same card clears the filter. With "out" set, a tap here switches
    // straight to "in", so the two are never on together.
    _filter = _filter == QStringLiteral("in") ? std::nullopt : std::optional<QString>(QStringLiteral("in"));
    _redraw();
}

void FinanceStatementDialog::tapOutgoing() {
    _filter = _filter == QStringLiteral("out") ? std::nullopt : std::optional<QString>(QStringLiteral("out"));
    _redraw();
}

void FinanceStatementDialog::tapAll() {
    // Clears the direction only. A search text stays in force, so the list may still be shorter
    // than the count on the card.
    _filter.reset();
    _redraw();
}

// A changed text makes the field emit textChanged, which redraws the list; no redraw is needed
// here.
void FinanceStatementDialog::setSearchText(const QString& text) { _search->setText(text); }

void FinanceStatementDialog::print() {
    if (!_print) {
        return;
    }
    // A failed print is said, never swallowed; the dialog stays open.
    try {
        // An empty selection is handed over as well; the print action decides what to do with it.
        _print(shownRows());
    } catch (const std::exception& e) {
        _notice(UserErrorText::of(e));
    }
}

void FinanceStatementDialog::showFinanceStatementDialog(QWidget* parent, const QString& kindCode,
                                                        const QString& accountName, const FinanceMoneyFormat& money,
                                                        PrintAction print, std::vector<FinanceMovementRow> rows,
                                                        double currentBalance) {
    WindowModal::open(new FinanceStatementDialog(kindCode, accountName, money, std::move(print), std::move(rows),
                                                 currentBalance, parent));
}
