/*
 * Turns stock, partner balance and cash rows into label-to-text rows for display. Both partner
 * lists go through one helper that differs only in its first label and in the sign given to the
 * status wording. Inventory and totals read numbers from typed rows, while cash rows are maps
 * looked up by key, so missing or unreadable values are settled here before formatting. Nothing is
 * stored between calls, and the input order of the rows is kept.
 */
#include "reports/classic_report_formatters.h"

#include "l10n/app_localizations.h"
#include "partners/partner_balance_row.h"
#include "reports/query_report_formatters.h"

using L = AppLocalizations;

namespace {
// A key absent from a map gives an invalid QVariant, whose conversion fails and counts as 0, as
// does text that is not a number.
double numberOf(const QVariant& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? d : 0.0;
}

// Trimming only decides whether the name is blank; a name with text is returned with its outer
// spaces, so "  " gives "-" but " Rice " stays as it is.
QString nameOr(const QString& name) { return name.trimmed().isEmpty() ? QStringLiteral("-") : name; }

QList<ReportRow> balances(const std::vector<PartnerBalanceRow>& rows, const QString& partnerLabel, bool supplier) {
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const PartnerBalanceRow& r : rows) {
        // Only the status sees the flipped sign. A supplier balance of 120 prints as 120 while its
        // status is chosen for -120, which is the credit wording; a customer balance of 120 gets
        // the owing wording.
        out.append({{partnerLabel, nameOr(r.name)},
                    {L::classicColumnBalance(), QueryReportFormatters::formatMoney(r.balanceDue)},
                    {L::classicColumnStatus(),
                     ClassicReportFormatters::balanceStatusAr(supplier ? -r.balanceDue : r.balanceDue)}});
    }
    return out;
}
} // namespace

QList<ReportRow> ClassicReportFormatters::localizeInventory(const QList<InventoryReportRow>& rows) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const InventoryReportRow& r : rows) {
        out.append({{L::classicColumnProduct(), nameOr(r.name)},
                    {L::classicColumnQuantity(), QueryReportFormatters::formatQty(r.stockQty.toDouble())},
                    {L::classicColumnCost(), QueryReportFormatters::formatMoney(r.costPrice.toDouble())},
                    {L::classicColumnSale(), QueryReportFormatters::formatMoney(r.salePrice.toDouble())},
                    {L::classicColumnStockValue(), QueryReportFormatters::formatMoney(r.stockValue.toDouble())}});
    }
    return out;
}

QList<ReportRow> ClassicReportFormatters::localizeCustomerBalances(const std::vector<PartnerBalanceRow>& rows) {
    return balances(rows, L::classicColumnCustomer(), false);
}

QList<ReportRow> ClassicReportFormatters::localizeSupplierBalances(const std::vector<PartnerBalanceRow>& rows) {
    return balances(rows, L::classicColumnSupplier(), true);
}

QList<ReportRow> ClassicReportFormatters::localizeCashMovements(const std::vector<QVariantMap>& rows) {
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const QVariantMap& r : rows) {
        out.append({{L::classicColumnDate(), QueryReportFormatters::formatDateTime(r.value(QStringLiteral("transactionDate")))},
                    {L::classicColumnCashType(), cashTransactionTypeAr(r.value(QStringLiteral("transactionType")).toString())},
                    {L::classicColumnAmount(), QueryReportFormatters::formatMoney(numberOf(r.value(QStringLiteral("amount"))))},
                    {L::classicColumnDescription(),
                     QueryReportFormatters::cashDescriptionAr(r.value(QStringLiteral("description")).toString())},
                    {L::classicColumnReference(),
                     QueryReportFormatters::referenceTypeAr(r.value(QStringLiteral("referenceType")).toString())},
                    {L::classicColumnReferenceId(), QueryReportFormatters::shortId(r.value(QStringLiteral("referenceId")))}});
    }
    return out;
}

// The sums are taken over the row values before formatting, so rounding in the printed rows does
// not add up in the totals. An empty list gives a count of "0" and the formatted texts of 0.
ReportRow ClassicReportFormatters::inventoryTotals(const QList<InventoryReportRow>& rows) {
    double quantity = 0;
    double value = 0;
    for (const InventoryReportRow& r : rows) {
        quantity += r.stockQty.toDouble();
        value += r.stockValue.toDouble();
    }
    return {{L::classicTotalItems(), QString::number(rows.size())},
            {L::classicTotalQuantity(), QueryReportFormatters::formatQty(quantity)},
            {L::classicTotalValue(), QueryReportFormatters::formatMoney(value)}};
}

// Both comparisons are strict, so a balance exactly kSettledTolerance away from 0 on either side
// still reads as settled.
QString ClassicReportFormatters::balanceStatusAr(double balance) {
    if (balance > kSettledTolerance) {
        return L::classicStatusOwes();
    }
    if (balance < -kSettledTolerance) {
        return L::classicStatusCredit();
    }
    return L::classicStatusSettled();
}

// Matching works on a trimmed, lower-cased copy, so " IN " finds the cash-in label. An unknown
// code returns the argument itself, with its case and spaces untouched.
QString ClassicReportFormatters::cashTransactionTypeAr(const QString& type) {
    const QString t = type.trimmed().toLower();
    if (t.isEmpty()) {
        return QStringLiteral("-");
    }
    if (t == QLatin1String("in")) {
        return L::reportsCashIn();
    }
    if (t == QLatin1String("out")) {
        return L::reportsCashOut();
    }
    return type;
}
