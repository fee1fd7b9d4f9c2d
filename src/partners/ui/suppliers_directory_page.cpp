/*
 * Supplies the supplier side of a shared partner directory page: its texts and columns, its rows,
 * and the contents of its cards and cells. Rows come from the supplier balances check report and
 * are converted to directory rows. From each row supplierSides derives payable, receivable and
 * net, and the table cells, the row cards and the totals in summary all use those same figures.
 * The constructor creates the row actions and then starts the first load.
 */
#include "partners/ui/suppliers_directory_page.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/supplier_row_actions.h"
#include "ui_kit/app_theme.h"

using L = AppLocalizations;

namespace {
constexpr double kSuppliersTol = PartnerService::kZeroTolerance;


PartnerDirectoryPage::Setup supplierSetup() {
    using D = SuppliersDirectoryPage;
    PartnerDirectoryPage::Setup s;
    s.kind = PartnerKind::Supplier;
    s.objectPrefix = QStringLiteral("suppliers");
    // The order must match the Column enum, whose values serve as indexes here and in fillRow. For
    // example, ColPayable is 3, the fourth text. A new column needs a change in both places.
    s.columns = {QStringLiteral("#"), L::customersDirColName(), L::customersDirColPhone(),
                 L::suppliersDirColPayable(), L::suppliersDirColReceivable(), L::customersDirColNet(),
                 L::customersDirColLastInvoice(), L::customersDirColActions()};
    s.nameColumn = D::ColName;
    s.actionsColumn = D::ColActions;
    s.fillColumn = D::ColLast;
    s.cards = {{PartnerDirectoryView::all, QStringLiteral("storefront")},
               {PartnerDirectoryView::credit, QStringLiteral("call_made")},
               {PartnerDirectoryView::debit, QStringLiteral("call_received")}};
    s.loadingText = L::suppliersLoadingDirectory();
    s.emptyText = L::suppliersDirEmpty();
    s.noMatchText = L::suppliersDirNoMatch();
    s.emptyIcon = QStringLiteral("store");
    return s;
}
} // namespace

SuppliersDirectoryPage::SuppliersDirectoryPage(PartnerModuleContext context, const QString& searchHint, QWidget* parent)
    : PartnerDirectoryPage(supplierSetup(), std::move(context), searchHint, parent) {
    _actions = std::make_unique<SupplierRowActions>(*this);
    // Loading starts here rather than in the base constructor, where virtual calls would not yet
    // reach this class's overrides. The actions exist by then, ready for the rows.
    reload();
}

// Defined here because the header only forward-declares SupplierRowActions, and unique_ptr needs
// the complete type to delete it.
SuppliersDirectoryPage::~SuppliersDirectoryPage() = default;

// Names the ledger sides from the store's point of view: the positive side is what it owes the
// supplier, the negative side what the supplier owes it.
SuppliersDirectoryPage::Sides SuppliersDirectoryPage::supplierSides(const PartnerDirectoryRow& row) {
    const LedgerSides s = ledgerSides(row);
    return {s.positive, s.negative, s.net};
}

QString SuppliersDirectoryPage::formatDateCell(const QString& value) {
    const QString t = value.trimmed();
    // Text made only of spaces counts as no date. Unreadable text comes back trimmed, so " soon "
    // is shown as "soon".
    if (t.isEmpty()) {
        return QStringLiteral("—");
    }
    const std::optional<QDateTime> d = partnerDirectoryDate(t);
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : t;
}

std::vector<PartnerDirectoryRow> SuppliersDirectoryPage::loadRows() {
    std::vector<PartnerDirectoryRow> rows;
    for (const PartnerBalanceRow& b :
         context().service->partners().balances().supplierBalancesCheckReport()) {
        rows.push_back(PartnerDirectoryRow::fromBalanceRow(b));
    }
    return rows;
}

QString SuppliersDirectoryPage::loadFailedText(const QString& error) const { return L::suppliersLoadFailed(error); }

SuppliersDirectoryPage::Summary SuppliersDirectoryPage::summary() const {
    Summary s;
    // Totals cover the rows left by the text filter, not the whole list. Two rows with payables of
    // 100 and 50 and receivables of 0 and 30 give a count of 2, payable 150 and receivable 30.
    for (const PartnerDirectoryRow& r : textFilteredRows()) {
        const Sides sides = supplierSides(r);
        ++s.count;
        s.payable += sides.payable;
        s.receivable += sides.receivable;
    }
    return s;
}

// The credit view carries the payable total and the debit view the receivable one; any other view
// shows the supplier count. Each call sums the filtered rows again, so a face follows the current
// filter.
PartnerDirectoryPage::CardFace SuppliersDirectoryPage::cardFace(PartnerDirectoryView view) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const Summary s = summary();
    switch (view) {
    case PartnerDirectoryView::credit: return {L::suppliersDirColPayable(), context().money.format(s.payable), colors.partnerOwed};
    case PartnerDirectoryView::debit:
        return {L::suppliersDirColReceivable(), context().money.format(s.receivable), colors.partnerCredit};
    default: return {L::suppliersDirCardSuppliers(), QString::number(s.count), AppTheme::instance().seedColor()};
    }
}

// Fills the columns from phone to last invoice; number, name and actions are not written here. A
// side that is not above zero becomes a dash, while the net is formatted even at zero. With
// payable 120 and receivable 0, the cells hold the formatted 120, a dash and the net.
void SuppliersDirectoryPage::fillRow(int i, const PartnerDirectoryRow& row) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const Sides s = supplierSides(row);
    putCell(i, ColPhone, dashed(row.phone));
    putCell(i, ColPayable, s.payable > 0 ? context().money.format(s.payable) : QStringLiteral("—"), colors.partnerOwed, true);
    putCell(i, ColReceivable, s.receivable > 0 ? context().money.format(s.receivable) : QStringLiteral("—"), colors.partnerCredit);
    putCell(i, ColNet, context().money.format(s.net), netColor(s.net), true);
    putCell(i, ColLast, formatDateCell(row.lastInvoiceDate));
}

// Follows the same dash rule as fillRow, so a supplier reads alike as a card and as a table row;
// change both together.
std::vector<PartnerDirectoryPage::Metric> SuppliersDirectoryPage::cardMetrics(const PartnerDirectoryRow& row) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const Sides s = supplierSides(row);
    return {{L::suppliersDirColPayable(), s.payable > 0 ? context().money.format(s.payable) : QStringLiteral("—"), colors.partnerOwed},
            {L::suppliersDirColReceivable(), s.receivable > 0 ? context().money.format(s.receivable) : QStringLiteral("—"),
             colors.partnerCredit},
            {L::customersDirColNet(), context().money.format(s.net), netColor(s.net)}};
}

QString SuppliersDirectoryPage::cardFootnote(const PartnerDirectoryRow& row, QColor& color) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    color = colors.textSecondary;
    return L::customersDirColLastInvoice() + QStringLiteral(": ") + formatDateCell(row.lastInvoiceDate);
}

void SuppliersDirectoryPage::openActions(const PartnerDirectoryRow& row) { _actions->openActionsDialog(row); }
