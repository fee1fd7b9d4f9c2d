/*
 * Supplies the customer side of a generic partner directory: column and card setup, row loading,
 * cell contents, summary figures and click handling. The base page calls the overrides; loadRows()
 * turns balance rows into directory rows, and fillRow() and cardMetrics() render them.
 * customerSides() is the one place where ledger sides become credit and due, so table, cards and
 * totals agree. Row actions and the invoice list are handed to the _actions object.
 */
#include "partners/ui/customers_directory_page.h"

#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_row_actions.h"
#include "ui_kit/app_theme.h"

#include <QHash>
#include <QTableWidget>

using L = AppLocalizations;

namespace {
constexpr double kCustomersTol = PartnerService::kZeroTolerance;

// Table positions, in the same order as the 13 headers in customerSetup(); a column added or moved
// here must be added or moved there too. fillRow() writes ColPhone to ColFlags and leaves the
// number, name and actions columns alone.
enum Column { ColNumber, ColName, ColPhone, ColCredit, ColDue, ColNet, ColLimit, ColAlert, ColDays, ColLast, ColInvoices, ColFlags, ColActions, ColCount };


// Blank text gives a dash, a readable date gives its day only, and text that cannot be read as a
// date is shown trimmed but otherwise as it stands.
QString formatDateCell(const QString& value) {
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("—");
    }
    const std::optional<QDateTime> d = partnerDirectoryDate(t);
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : t;
}

// Over limit comes first, then late, joined by a dot when both hold. cardFootnote() compares the
// result with the dash used for no flags, so the two must change together.
QString flagsText(const PartnerDirectoryRow& row, const QDateTime& now) {
    QStringList flags;
    if (partnerDirectoryOverLimit(row)) flags << L::customersDirPillOverLimit();
    if (partnerDirectoryDelayed(row, now)) flags << L::customersDirPillLate();
    return flags.isEmpty() ? QStringLiteral("—") : flags.join(QStringLiteral(" · "));
}

// Built afresh for each page, so the texts are those the localization gives at that time.
PartnerDirectoryPage::Setup customerSetup() {
    PartnerDirectoryPage::Setup s;
    s.kind = PartnerKind::Customer;
    s.objectPrefix = QStringLiteral("customers");
    s.columns = {QStringLiteral("#"), L::customersDirColName(), L::customersDirColPhone(),
                 L::customersDirColCredit(), L::customersDirColDue(), L::customersDirColNet(),
                 L::customersDirColLimit(), L::customersDirColAlert(), L::customersDirColDays(),
                 L::customersDirColLastInvoice(), L::customersDirColInvoices(),
                 L::customersDirColFlags(), L::customersDirColActions()};
    s.nameColumn = ColName;
    s.actionsColumn = ColActions;
    s.fillColumn = ColFlags;
    s.cards = {{PartnerDirectoryView::all, QStringLiteral("group")},
               {PartnerDirectoryView::debit, QStringLiteral("call_made")},
               {PartnerDirectoryView::credit, QStringLiteral("call_received")},
               {PartnerDirectoryView::overLimit, QStringLiteral("error")}};
    s.loadingText = L::customersLoadingDirectory();
    s.emptyText = L::customersDirEmpty();
    s.noMatchText = L::customersDirNoMatch();
    s.emptyIcon = QStringLiteral("group");
    return s;
}
} // namespace

// _actions is created before the first load because openActions() and cellClicked() use it without
// a null check. The load starts here and not in the base constructor, where virtual calls would
// not yet reach this class's overrides.
CustomersDirectoryPage::CustomersDirectoryPage(PartnerModuleContext context, const QString& searchHint, QWidget* parent)
    : PartnerDirectoryPage(customerSetup(), std::move(context), searchHint, parent) {
    _actions = std::make_unique<CustomerRowActions>(*this);
    reload();
}

// Defined here, where CustomerRowActions is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CustomersDirectoryPage::~CustomersDirectoryPage() = default;

// For a customer the negative ledger side is credit and the positive side is due; the net passes
// through unchanged.
CustomersDirectoryPage::Sides CustomersDirectoryPage::customerSides(const PartnerDirectoryRow& row) {
    const LedgerSides s = ledgerSides(row);
    return {s.negative, s.positive, s.net};
}

std::vector<PartnerDirectoryRow> CustomersDirectoryPage::loadRows() {
    // One pass: the balances list carries the posted-invoice count, shown
    // for the customers with a balance due (those the outstanding list holds).
    const std::vector<PartnerBalanceRow> balances =
        context().service->partners().balances().customerBalancesCheckReport();
    std::vector<PartnerDirectoryRow> rows;
    rows.reserve(balances.size());
    for (const PartnerBalanceRow& b : balances) {
        PartnerDirectoryRow row = PartnerDirectoryRow::fromBalanceRow(b);
        // Strictly above the tolerance, so a balance equal to it does not count as due. A row left
        // without a count shows a dash, and a click on that cell selects the row instead of
        // opening invoices.
        if (!b.id.trimmed().isEmpty() && b.balanceDue > PartnerService::kZeroTolerance) {
            row.postedInvoicesCount = b.invoicesCount;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString CustomersDirectoryPage::loadFailedText(const QString& error) const { return L::customersLoadFailed(error); }

// Totals the rows that pass the text search, whatever card is chosen. Credit and due are summed
// apart and never offset: one customer with 100 due and another with 30 credit give 100 and 30,
// not 70. It is worked out anew on each call, and cardFace() calls it once per card.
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

PartnerDirectoryPage::CardFace CustomersDirectoryPage::cardFace(PartnerDirectoryView view) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const Summary s = summary();
    switch (view) {
    case PartnerDirectoryView::debit: return {L::customersDirCardDue(), context().money.format(s.due), colors.partnerOwed};
    case PartnerDirectoryView::credit: return {L::customersDirCardCredit(), context().money.format(s.credit), colors.partnerCredit};
    case PartnerDirectoryView::overLimit:
        // The fourth value is true only when at least one of the searched customers is over the
        // limit; the other cards leave it at its default.
        return {L::customersDirCardOverLimit(), QString::number(s.overLimit), colors.partnerLate, s.overLimit > 0};
    default: return {L::customersDirCardCustomers(), QString::number(s.count), AppTheme::instance().seedColor()};
    }
}

void CustomersDirectoryPage::fillRow(int i, const PartnerDirectoryRow& row) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Read once per row so that the days, the flag text and the flag colour are judged at the same
    // moment.
    const QDateTime now = LocalTimestamp::currentDateTime();
    const Sides s = customerSides(row);
    putCell(i, ColPhone, dashed(row.phone));
    putCell(i, ColCredit, s.credit > 0 ? context().money.format(s.credit) : QStringLiteral("—"), colors.partnerCredit);
    putCell(i, ColDue, s.due > 0 ? context().money.format(s.due) : QStringLiteral("—"), colors.partnerOwed, true);
    putCell(i, ColNet, context().money.format(s.net), netColor(s.net), true);
    putCell(i, ColLimit, context().money.format(row.creditLimit));
    // An unset alert shows a dash, while an alert of 0 days shows 0.
    putCell(i, ColAlert, row.overdueAlertDays ? QString::number(*row.overdueAlertDays) : QStringLiteral("—"));
    const std::optional<qint64> days = partnerDirectoryDaysSince(row.lastInvoiceDate, now);
    putCell(i, ColDays, days ? QString::number(*days) : QStringLiteral("—"));
    putCell(i, ColLast, formatDateCell(row.lastInvoiceDate));
    QTableWidgetItem* inv = putCell(i, ColInvoices,
                                    row.postedInvoicesCount ? QString::number(*row.postedInvoicesCount) : QStringLiteral("—"),
                                    colors.partnerName, true);
    // The underline marks the cell as clickable, under the same test as in cellClicked(). It asks
    // whether a count is set, not whether it is above zero, so a count of 0 is underlined too.
    if (row.postedInvoicesCount) {
        QFont f = inv->font();
        f.setUnderline(true);
        inv->setFont(f);
    }
    const bool over = partnerDirectoryOverLimit(row);
    const bool late = partnerDirectoryDelayed(row, now);
    // When a customer is both over the limit and late, the over-limit colour wins while the text
    // names both.
    putCell(i, ColFlags, flagsText(row, now), over ? colors.partnerOverLimit : (late ? colors.partnerLate : QColor()), over || late);
}

std::vector<PartnerDirectoryPage::Metric> CustomersDirectoryPage::cardMetrics(const PartnerDirectoryRow& row) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const Sides s = customerSides(row);
    return {{L::customersDirColCredit(), s.credit > 0 ? context().money.format(s.credit) : QStringLiteral("—"), colors.partnerCredit},
            {L::customersDirColDue(), s.due > 0 ? context().money.format(s.due) : QStringLiteral("—"), colors.partnerOwed},
            {L::customersDirColNet(), context().money.format(s.net), netColor(s.net)}};
}

QString CustomersDirectoryPage::cardFootnote(const PartnerDirectoryRow& row, QColor& color) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QString flags = flagsText(row, LocalTimestamp::currentDateTime());
    color = colors.partnerOverLimit;
    // The dash that stands for no flags in the table becomes an empty text here.
    return flags == QStringLiteral("—") ? QString() : flags;
}

void CustomersDirectoryPage::openActions(const PartnerDirectoryRow& row) { _actions->openActionsDialog(row); }

void CustomersDirectoryPage::cellClicked(const PartnerDirectoryRow& row, int column) {
    if (column == ColInvoices && row.postedInvoicesCount) {
        _actions->openEditInvoices(row);
    } else {
        toggleSelection(row.id);
    }
}
