/*
 * Turns the results of the report, partner, return, expense and audit services into
 * QueryReportSpec tables with a title, labelled columns, rows, a subtitle and sometimes a summary.
 * A builder asks a service for its data, a row helper puts that into cells under fixed keys, and a
 * column list names the same keys with their labels. Rows and columns meet through these key texts
 * alone, so a key changed on one side has to change on the other. Some long lists are made through
 * callbacks that take stored rows as they are read. readTable asks for the reports right before it
 * runs a builder.
 */
#include "reports/report_spec_builders.h"

#include "cash/cash_book.h"
#include "cash/expense_service.h"
#include "cash/zakat_estimate.h"
#include "core/audit_log.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "reports/expense_rows.h"
#include "reports/partner_invoice_rows.h"
#include "reports/query_report_formatters.h"
#include "reports/report_catalogue.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "returns/returns_service.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"


#include <algorithm>

using L = AppLocalizations;
using LH = AppLocalizationsHome;

namespace {
// A column: the row key it shows and its Arabic label.
QueryReportColumn specColumn(const char* key, const QString& label) { return {QString::fromLatin1(key), label}; }

// The lists and the summary come by value and are moved on, so a caller that hands over a
// temporary or a std::move copies no rows. A table without totals leaves the summary at its
// default, which is no summary at all and not an empty one.
QueryReportSpec makeSpec(const QString& title, QList<QueryReportColumn> columns, QList<ReportRow> rows,
                         const QString& subtitle, std::optional<ReportRow> summary = std::nullopt) {
    return QueryReportSpec{title,    std::move(columns), std::move(rows),
                           subtitle, std::move(summary), std::nullopt};
}

// A spec of rows kept in a compact table of their own.
QueryReportSpec makeTableSpec(const QString& title, QList<QueryReportColumn> columns, ReportRows rows,
                              const QString& subtitle) {
    return QueryReportSpec{title, std::move(columns), std::move(rows), subtitle, std::nullopt, std::nullopt};
}

// Takes both days from the inputs, so the subtitle names the same bounds that the builder passes
// to its service.
QString period(const ReportInputs& in) { return ReportCatalogue::periodLine(in.from, in.to); }

// The stored values a reader would not read: local times lose their "T"
// and milliseconds, payment codes become their labels and ids their short
// code; numbers keep their kind for the cell rule.
QList<ReportRow> readable(QList<ReportRow> rows, std::initializer_list<const char*> dates,
                          std::initializer_list<const char*> payments = {}, std::initializer_list<const char*> ids = {}) {
    // Compares the whole key, case included, so a key spelled otherwise than in the list leaves
    // its cell as it was stored.
    const auto among = [](const QString& key, std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            if (key == QLatin1String(k)) {
                return true;
            }
        }
        return false;
    };
    // The rows were taken by value: if the caller still shares the list, this loop detaches it and
    // the caller's copy keeps its stored values. Cells must come in as stored, since a second pass
    // would format a text that is already formatted.
    for (ReportRow& row : rows) {
        for (auto& [key, value] : row) {
            // A null cell is passed over, so it stays null and does not turn into a formatted
            // text.
            if (value.isNull()) {
                continue;
            }
            // The lists are tried in this order and the first that names the key wins, so a cell
            // is rewritten at most once. A key in none of them keeps its value and its type.
            if (among(key, dates)) {
                value = QueryReportFormatters::formatDateTime(value);
            } else if (among(key, payments)) {
                value = L::invoicePaymentMethodLabel(value.toString());
            } else if (among(key, ids)) {
                value = QueryReportFormatters::shortId(value);
            }
        }
    }
    return rows;
}

// QVariantMap keeps its keys sorted, so the cells come out in key order (action, then createdAt,
// then details) and not in the order a query named them. Whoever reads such a row has to look a
// cell up by its key, not by its position.
ReportRow fromMap(const QVariantMap& map) {
    ReportRow row;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        row.append({it.key(), it.value()});
    }
    return row;
}

QList<ReportRow> fromMaps(const std::vector<QVariantMap>& maps) {
    QList<ReportRow> out;
    for (const QVariantMap& m : maps) {
        out.append(fromMap(m));
    }
    return out;
}

// One maker for both kinds of return; partnerKey is customerName or supplierName and has to be the
// key that returnColumns picks for the same side. These are the stored keys, not yet the shown
// ones: returnColumns asks for returnCode, refundType, originalInvoice and status, so the rows
// pass through localizeSaleReturns or localizePurchaseReturns before they go into a spec.
QList<ReportRow> returnRows(const std::vector<ReturnListRow>& rows, const QString& partnerKey) {
    QList<ReportRow> out;
    for (const ReturnListRow& r : rows) {
        out.append({{QStringLiteral("id"), r.id},
                    {QStringLiteral("returnDate"), r.returnDate},
                    {QStringLiteral("total"), r.total},
                    {partnerKey, r.partnerName ? QVariant(*r.partnerName) : QVariant()},
                    {QStringLiteral("originalInvoiceId"), r.originalInvoiceId},
                    {QStringLiteral("refundPaymentType"), r.refundPaymentType},
                    {QStringLiteral("returnStatus"), r.returnStatus}});
    }
    return out;
}

// Must be given the rows as returnRows made them, where total still holds the service's figure and
// not a shown form. Two returns of 100 and 50 give the count 2 and a formatted 150; an empty list
// gives 0 and a formatted 0.
ReportRow returnSummary(const QList<ReportRow>& rows) {
    double sum = 0;
    for (const ReportRow& r : rows) {
        sum += ReportSql::value(r, QStringLiteral("total")).toDouble();
    }
    // The labels themselves are the keys here, as no column list names a summary's cells, and both
    // values are texts ready to show.
    return {{L::rcSumReturnsCount(), QString::number(rows.size())},
            {L::rcSumReturnsTotal(), QueryReportFormatters::formatMoney(sum)}};
}

// The deferred sales as shown, made from their stored rows in place as
// localizeDeferredSales shows a deferred sale, into `out`; the summary
// (count and sums in the list's order) as deferredSummary makes it.
ReportRow deferredRows(const std::function<void(const std::function<void(const DirectStatement&)>&)>& read,
                       QList<ReportRow>& out) {
    using F = QueryReportFormatters;
    // Made once before the read and shared by every row, as a copied QString shares its text. The
    // language is passed outright, so this cell is Arabic whatever language the other labels use.
    const QString deferred =
        AppLocalizations::invoicePaymentMethodLabel(PaymentKind::Deferred, AppLocaleState::Language::Arabic);
    const QString noCustomer = AppLocalizations::reportsNoCustomer();
    double total = 0, paid = 0, remaining = 0;
    // Cells are taken by position, so the statement behind the read has to keep its column order:
    // 1 and 0 make the invoice code, 2 is the date, 3 the total, 6 the customer's name and 7 the
    // paid amount. The callback holds the sums and out by reference, so the read has to hand over
    // all its rows before it returns.
    read([&](const DirectStatement& q) {
        const double invoiceTotal = RowColumns::real(q, 3);
        const double paidAmount = RowColumns::real(q, 7);
        // An invoice paid beyond its total has nothing remaining: 100 with 130 paid gives 0 in
        // this cell, not -30.
        const double left = invoiceTotal - paidAmount > 0 ? invoiceTotal - paidAmount : 0.0;
        total += invoiceTotal;
        paid += paidAmount;
        // Cut off at 0 for each invoice and not on the sum, so one customer's overpayment does not
        // lower what others owe. With 100 (130 paid) and 200 (50 paid) the total is 300, the paid
        // sum 180 and the remaining 0 + 150 = 150, not 300 - 180 = 120.
        remaining += std::max(0.0, invoiceTotal - paidAmount);
        // A date stored as text is made into its cell straight from the statement; one of another
        // kind is read as text first. A null customer name shows the text for no customer, while a
        // name that is stored but empty stays empty.
        out.append({{QStringLiteral("invoiceCode"), F::invoiceCodeCell(q, 1, 0)},
                    {QStringLiteral("invoiceDate"), q.kind(2) == DirectStatement::Kind::text
                                                        ? F::dateTimeCell(q, 2)
                                                        : F::dateTimeCell(QVariant(RowColumns::text(q, 2)))},
                    {QStringLiteral("customerName"), q.isNull(6) ? noCustomer : RowColumns::text(q, 6)},
                    {QStringLiteral("total"), invoiceTotal},
                    {QStringLiteral("paidAmount"), paidAmount},
                    {QStringLiteral("remaining"), left},
                    {QStringLiteral("paymentType"), deferred}});
    });
    // The count is the size of out, so out has to come in empty: rows already in it would be
    // counted but missing from the three sums.
    return {{L::rcColInvoicesCount(), QString::number(out.size())},
            {L::rcSumInvoicesTotal(), F::formatMoney(total)},
            {L::rcSumPaidTotal(), F::formatMoney(paid)},
            {L::rcSumRemainingTotal(), F::formatMoney(remaining)}};
}

// The expense listing's columns under its title (the account's name added
// for one account's expenses) and period.
QueryReportSpec expenseSpec(ReportRows rows, ReportRow totals, const QDate& from, const QDate& to,
                            const QString& titleSuffix) {
    // The listings of all expenses, of one account's expenses and of rows already loaded all end
    // here, so they share one set of columns. Whoever makes the rows, ExpenseRows or
    // localizeExpenseRows, has to fill these six keys. An empty suffix gives the plain title.
    return QueryReportSpec{titleSuffix.isEmpty() ? L::rcTitleExpenses() : L::rcTitleExpensesFor(titleSuffix),
                           {specColumn("expenseDate", L::rcColDate()), specColumn("title", L::rcColExpenseAccount()),
                            specColumn("amount", L::rcColAmount()), specColumn("paymentMethod", L::rcColPaymentMethod()),
                            specColumn("notes", L::rcColNotes()), specColumn("entryId", L::rcColEntryNumber())},
                           std::move(rows),
                           L::rcPeriodLine(QueryReportFormatters::formatDate(from), QueryReportFormatters::formatDate(to)),
                           std::move(totals),
                           std::nullopt};
}

// The expenses of a listing made from their stored rows in place, as
// localizeExpenseRows shows an expense (ExpenseRows); the count and the
// sum in the list's order.
QueryReportSpec listedExpenses(const std::function<void(const ExpenseService::ListedExpenseReader&)>& read,
                               const QDate& from, const QDate& to, const QString& titleSuffix = {}) {
    ExpenseRows::Read listed = ExpenseRows::read(read);
    // Made in a statement of its own before the rows are moved. Written as an argument beside the
    // move, it could run after it, as C++ leaves the order of arguments open, and size() would
    // then count an emptied list.
    ReportRow totals = QueryReportFormatters::expenseTotals(listed.rows.size(), listed.sum);
    return expenseSpec(std::move(listed.rows), std::move(totals), from, to, titleSuffix);
}

QList<ReportRow> movementRows(const std::vector<PartnerLedgerMovement>& rows) {
    QList<ReportRow> out;
    for (const PartnerLedgerMovement& r : rows) {
        // The reference is the voucher's number where the movement has one, else the short form of
        // its id. The date stays as stored here; settlement has it formatted afterwards. The
        // paymentType cell carries the movement's reference label.
        out.append({{QStringLiteral("eventDate"), r.eventDate},
                    {QStringLiteral("movementKind"), r.movementKind},
                    {QStringLiteral("amount"), r.amount},
                    {QStringLiteral("paymentType"), r.referenceLabel},
                    {QStringLiteral("referenceId"),
                     r.voucherNumber.isEmpty() ? QueryReportFormatters::shortId(r.referenceId) : r.voucherNumber}});
    }
    return out;
}

QList<ReportRow> productTotalRows(const std::vector<PartnerProductTotalRow>& rows) {
    QList<ReportRow> out;
    for (const PartnerProductTotalRow& r : rows) {
        // A product without a known quantity gets a null cell and not 0, so it cannot be taken for
        // a product of which none was bought.
        out.append({{QStringLiteral("productName"), r.productName},
                    {QStringLiteral("quantityPurchased"),
                     r.quantityPurchased ? QVariant(*r.quantityPurchased) : QVariant()},
                    {QStringLiteral("lineTotal"), r.lineTotal}});
    }
    return out;
}

// Gives the figures unformatted, because expensesByAccount needs them twice: once to make the
// shown rows and once to add up the totals.
QList<ReportRow> expenseGroupRows(const std::vector<ExpenseAccountTotal>& rows) {
    QList<ReportRow> out;
    for (const ExpenseAccountTotal& r : rows) {
        out.append({{QStringLiteral("expenseTitle"), r.expenseTitle},
                    {QStringLiteral("entriesCount"), r.entriesCount},
                    {QStringLiteral("totalAmount"), r.totalAmount}});
    }
    return out;
}


QList<ReportRow> paymentTypeRows(const QList<PaymentTypeTotalRow>& rows) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const PaymentTypeTotalRow& r : rows) {
        // A null payment type stays a null cell and is not sent through the label lookup, so
        // invoices without a type still keep their line with its count and sum. An empty text that
        // is not null does go through the lookup.
        out.append({{QStringLiteral("paymentType"), r.paymentType.isNull()
                                                        ? QVariant()
                                                        : QVariant(L::invoicePaymentMethodLabel(r.paymentType))},
                    {QStringLiteral("invoicesCount"), r.invoicesCount},
                    {QStringLiteral("totalAmount"), r.totalAmount}});
    }
    return out;
}

// partnerKey has to be the same text as the first column's key in the calling builder
// (customerName or supplierName); with another text the names would sit under a key that no column
// shows.
QList<ReportRow> deferredTotalRows(const QList<PartnerDeferredTotalRow>& rows, const char* partnerKey) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const PartnerDeferredTotalRow& r : rows) {
        out.append({{QString::fromLatin1(partnerKey), r.partnerName},
                    {QStringLiteral("invoicesCount"), r.invoicesCount},
                    {QStringLiteral("deferredTotal"), r.deferredTotal}});
    }
    return out;
}

// The cash rows against a partner's invoices: the day and time, and the
// invoice's short id.
// A partner's cash rows as shown: the day and time and the invoice's short
// id held in their cells (shown as formatDateTime and shortId write them).
QList<ReportRow> invoiceCashRows(const QList<InvoiceCashRow>& rows) {
    using F = QueryReportFormatters;
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const InvoiceCashRow& r : rows) {
        out.append({{QStringLiteral("transactionDate"), F::dateTimeCell(QVariant(r.transactionDate))},
                    {QStringLiteral("amount"), r.amount},
                    {QStringLiteral("description"), F::storedText(r.description)},
                    {QStringLiteral("invoiceId"), F::shortIdCell(QVariant(r.invoiceId))}});
    }
    return out;
}

// A sum of no invoices is a whole 0 (shown without decimals), as SQL
// gives it; a sum of some is a real number.
QVariant sumCell(qint64 invoices, double sum) { return invoices == 0 ? QVariant(qint64(0)) : QVariant(sum); }

// The period's count, sum (under totalKey) and mean.
ReportRow summaryRow(const InvoicePeriodSummary& s, const char* totalKey) {
    // The mean goes through sumCell as well, so a period without invoices gives the whole numbers
    // 0, 0 and 0. Three invoices of 300 together give a whole 3 beside a real 300 and a real 100.
    // totalKey has to repeat the key of the builder's middle column.
    return {{QStringLiteral("invoicesCount"), s.invoicesCount},
            {QString::fromLatin1(totalKey), sumCell(s.invoicesCount, s.total)},
            {QStringLiteral("avgInvoice"), sumCell(s.invoicesCount, s.average)}};
}

// The count decides how the sum is held: a count of 0 gives a whole 0, while invoices that add up
// to 0 give a real 0. The keys are those of invoiceTotalColumns.
ReportRow countSumRow(const InvoiceCountSum& s) {
    return {{QStringLiteral("invoicesCount"), s.count}, {QStringLiteral("totalAmount"), sumCell(s.count, s.sum)}};
}

// The estimated tax under the product's or the customer's name.
QList<ReportRow> estimatedTaxRows(QList<EstimatedTaxRow> rows, const char* nameKey) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    // One copy of each key shared by every row (a year lists a whole
    // catalogue); the names moved into their cells, not shared and let go.
    const QString name = QString::fromLatin1(nameKey);
    const QString tax = QStringLiteral("estimatedTax");
    // The loop is not const, so that the names can be moved out. If the caller still shares the
    // list, it is detached here first and the caller's names are left alone.
    for (EstimatedTaxRow& r : rows) {
        ReportRow row;
        row.reserve(2);
        // r.name must not be read after this line, as the move leaves it without a defined text.
        // The key is copied on purpose: it is needed again for the next row.
        row.emplace_back(name, QVariant(std::move(r.name)));
        row.emplace_back(tax, QVariant(r.estimatedTax));
        out.append(std::move(row));
    }
    return out;
}

QList<ReportRow> customerProductRows(const QList<CustomerProductTotalRow>& rows) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const CustomerProductTotalRow& r : rows) {
        out.append({{QStringLiteral("productName"), r.productName},
                    {QStringLiteral("quantitySold"), r.quantitySold},
                    {QStringLiteral("lineTotal"), r.lineTotal}});
    }
    return out;
}


// Serves one customer's and one supplier's invoices alike. It has no partner column, since those
// lists are read for a single partner.
QList<QueryReportColumn> invoiceListColumns() {
    return {specColumn("invoiceDate", L::rcColDate()), specColumn("total", L::rcColTotal()), specColumn("paymentType", L::rcColPaymentType()),
            specColumn("id", L::rcColInvoiceNumber())};
}
// Names the two keys that countSumRow fills, for a customer and for a supplier.
QList<QueryReportColumn> invoiceTotalColumns() {
    return {specColumn("invoicesCount", L::rcColInvoicesCount()), specColumn("totalAmount", L::rcColTotal())};
}
// Names the keys that invoiceCashRows fills; receipts from customers and payments to suppliers
// share them.
QList<QueryReportColumn> cashLinkColumns() {
    return {specColumn("transactionDate", L::rcColDate()), specColumn("amount", L::rcColAmount()),
            specColumn("description", L::rcColDescription()), specColumn("invoiceId", L::rcColInvoice())};
}
// Names the keys of movementRows for both settlement tables. The two statement builders show the
// same cells but spell out their own columns, because some of their labels differ; a new key in
// movementRows therefore has to be added in three places to be shown everywhere.
QList<QueryReportColumn> settlementColumns() {
    return {specColumn("eventDate", L::rcColDate()), specColumn("movementKind", L::rcColKind()), specColumn("amount", L::rcColAmount()),
            specColumn("paymentType", L::rcColPayment()), specColumn("referenceId", L::rcColReference())};
}
// Names the keys of paymentTypeRows, whose first cell already holds the label and not the stored
// code.
QList<QueryReportColumn> byPaymentTypeColumns() {
    return {specColumn("paymentType", L::rcColPaymentMethod()), specColumn("invoicesCount", L::rcColInvoicesCount()),
            specColumn("totalAmount", L::rcColTotal())};
}
// Has no action column: the edited invoices are asked for with the single action update, so it
// would say the same on each line.
QList<QueryReportColumn> auditColumns() {
    return {specColumn("createdAt", L::rcColDate()), specColumn("entityId", L::rcColInvoiceId()), specColumn("details", L::rcColDetails())};
}
// The keys are those of the localized rows. The flag has to agree with the partnerKey given to
// returnRows, true with customerName and false with supplierName, or the partner column finds no
// cell.
QList<QueryReportColumn> returnColumns(bool sales) {
    return {specColumn("returnCode", L::rcColReturnNumber()),
            specColumn("returnDate", L::rcColDate()),
            sales ? specColumn("customerName", L::rcColCustomer()) : specColumn("supplierName", L::rcColSupplier()),
            specColumn("total", L::rcColAmount()),
            specColumn("refundType", L::rcColRefundType()),
            specColumn("originalInvoice", L::rcColOriginalInvoice()),
            specColumn("status", L::rcColStatus())};
}
QList<ReportRow> auditRows(AuditLog& audit, const QStringList& actions, const char* entity, const ReportInputs& in) {
    QList<ReportRow> rows =
        readable(fromMaps(audit.auditLogsBetween(actions, QString::fromLatin1(entity), in.from, in.to)), {"createdAt"});
    // Each row says what happened to the invoice: deleted or voided.
    for (ReportRow& row : rows) {
        // The stored code is replaced in place by its label, after the service has already used
        // the codes to pick the entries. A row without an action cell passes unchanged.
        for (auto& [key, value] : row) {
            if (key == QLatin1String("action")) {
                value = LH::auditActionLabel(value.toString());
            }
        }
    }
    return rows;
}
// The invoices that left the books: deleted outright, or voided from the
// archive (the row stays, marked void).
const QStringList& cancelledActions() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. C++ builds it once even if several threads arrive here together.
    static const QStringList actions{QStringLiteral("delete"), QStringLiteral("void")};
    return actions;
}
// Differs from auditColumns by the action column, which is needed here because deletions and
// voidings stand in one list.
QList<QueryReportColumn> cancelledColumns() {
    return {specColumn("createdAt", L::rcColDate()), specColumn("action", L::rcColAction()),
            specColumn("entityId", L::rcColInvoiceId()), specColumn("details", L::rcColDetails())};
}
QList<ReportRow> settlement(const ReportSources& s, PartnerKind kind, const ReportInputs& in) {
    // The kind and in.partnerId belong together: the id is looked up among partners of that kind,
    // so a customer's id must not be passed with the supplier kind. Of all the cells just
    // eventDate is still in stored form at this point.
    return readable(movementRows(s.partners.statements().settlementMovementBetween(kind, in.partnerId, in.from, in.to)),
                    {"eventDate"});
}
} // namespace

using B = ReportSpecBuilders;

QueryReportSpec B::readTable(Builder build, const ReportSources& s, const ReportInputs& in) {
    // Comes before the build, so a refusal keeps the builder from reading anything. No result is
    // looked at here, which means a refusal can stop the build only by throwing. The builders do
    // not make this call themselves, so a caller that needs the check has to come through here.
    s.reports.requireReportsRight();
    return build(s, in);
}

// Sales.
QueryReportSpec B::sales(const ReportSources& s, const ReportInputs& in) {
    // The table has one row even when the period has no invoices; it then shows zeros. The text
    // totalSales stands twice, as the column's key and as the key given to summaryRow, and both
    // have to match.
    return makeSpec(L::rcTitleSales(),
                    {specColumn("invoicesCount", L::rcColInvoicesCount()), specColumn("totalSales", L::rcColTotalSales()),
                     specColumn("avgInvoice", L::rcColAvgInvoiceValue())},
                    {summaryRow(s.reports.salesSummaryBetween(in.from, in.to), "totalSales")},
                    L::rcSubSales(period(in)));
}

ReportRow B::deferredSummary(const QList<DeferredSaleRow>& raw) {
    // Makes the same four figures from typed rows that deferredRows adds up from the statement.
    // Labels, their order and the cut at 0 have to stay alike in both, or the same sales would
    // show different summaries.
    double total = 0, paid = 0, remaining = 0;
    for (const DeferredSaleRow& r : raw) {
        total += r.invoice.total;
        paid += r.paidAmount;
        // The cut at 0 comes before the adding, so an overpaid invoice adds nothing and takes
        // nothing from the others.
        remaining += std::max(0.0, r.invoice.total - r.paidAmount);
    }
    return {{L::rcColInvoicesCount(), QString::number(raw.size())},
            {L::rcSumInvoicesTotal(), QueryReportFormatters::formatMoney(total)},
            {L::rcSumPaidTotal(), QueryReportFormatters::formatMoney(paid)},
            {L::rcSumRemainingTotal(), QueryReportFormatters::formatMoney(remaining)}};
}

QueryReportSpec B::deferredSales(const ReportSources& s, const ReportInputs& in) {
    QList<ReportRow> rows;
    // This one call fills rows and returns their summary. It stands apart from makeSpec because
    // the rows are moved there, and the reading has to be over by then.
    ReportRow summary = deferredRows([&](const std::function<void(const DirectStatement&)>& each) {
        s.reports.readSalesDeferredBetween(in.from, in.to, each);
    }, rows);
    return makeSpec(L::rcTitleDeferredSales(),
                    {specColumn("invoiceCode", L::rcColInvoiceNumber()), specColumn("invoiceDate", L::rcColDate()),
                     specColumn("customerName", L::rcColCustomer()), specColumn("total", L::rcColInvoiceTotal()),
                     specColumn("paidAmount", L::rcColPaid()), specColumn("remaining", L::rcColRemaining()),
                     specColumn("paymentType", L::rcColPaymentMethod())},
                    std::move(rows), L::rcSubDeferred(period(in)), std::move(summary));
}

QueryReportSpec B::saleReturns(const ReportSources& s, const ReportInputs& in) {
    // Kept as it was made because it is used twice: the shown rows come from it through
    // localizeSaleReturns, and returnSummary needs its figures unformatted.
    const QList<ReportRow> raw = returnRows(s.returns.saleReturnsBetween(in.from, in.to), QStringLiteral("customerName"));
    return makeSpec(L::rcTitleSaleReturns(), returnColumns(true), QueryReportFormatters::localizeSaleReturns(raw),
                    L::rcSubSaleReturns(period(in)), returnSummary(raw));
}

// The deleted and voided sales invoices as the audit log holds them
// (newest first).
QueryReportSpec B::cancelledSales(const ReportSources& s, const ReportInputs& in) {
    // The entity text narrows the audit log to sales invoices; cancelledPurchases asks for the
    // same actions with purchaseInvoice.
    return makeSpec(L::rcTitleCancelledSales(), cancelledColumns(),
                    auditRows(s.audit, cancelledActions(), "salesInvoice", in), L::rcSubCancelledSales());
}

QueryReportSpec B::taxByProduct(const ReportSources& s, const ReportInputs& in) {
    // Written as a negation so that a percentage that is not a number is refused too: 0, -5 and
    // NaN all end here, before anything is read, while 15 goes on.
    if (!(in.taxPercent > 0)) {
        throw ReportNotice(L::rcNoticeTaxByProduct());
    }
    // The subtitle names the percentage with two decimals, so 15 reads 15.00.
    return makeSpec(L::rcTitleTaxByProduct(),
                    {specColumn("productName", L::rcColProduct()), specColumn("estimatedTax", L::rcColEstimatedTax())},
                    estimatedTaxRows(s.reports.estimatedSalesTaxByProductBetween(in.from, in.to, in.taxPercent),
                                     "productName"),
                    L::rcSubTaxByProduct(QString::number(in.taxPercent, 'f', 2)));
}

QueryReportSpec B::taxByCustomer(const ReportSources& s, const ReportInputs& in) {
    // The same test as in taxByProduct, NaN included, with the notice of this report.
    if (!(in.taxPercent > 0)) {
        throw ReportNotice(L::rcNoticeTaxByCustomer());
    }
    return makeSpec(L::rcTitleTaxByCustomer(),
                    {specColumn("customerName", L::rcColCustomer()), specColumn("estimatedTax", L::rcColEstimatedTax())},
                    estimatedTaxRows(s.reports.estimatedSalesTaxByCustomerBetween(in.from, in.to, in.taxPercent),
                                     "customerName"),
                    L::rcSubTaxByCustomer());
}

QueryReportSpec B::editedSales(const ReportSources& s, const ReportInputs& in) {
    // Asks for updates alone; deleted and voided invoices belong to cancelledSales, so an invoice
    // edited and later voided can stand in both tables.
    return makeSpec(L::rcTitleEditedSales(), auditColumns(), auditRows(s.audit, {QStringLiteral("update")}, "salesInvoice", in),
                    L::rcSubEditedSales());
}

// Cash and zakat.
QueryReportSpec B::cashMovement(const ReportSources& s, const ReportInputs& in) {
    // Each row made in its shown form as it is read, the totals by SQL.
    CashMovementReport cash = s.reports.cashMovementReportBetween(in.from, in.to);
    // The rows are moved out of the result and the totals copied from another member of it, so it
    // does not matter which argument is made first.
    return makeSpec(L::rcTitleCashMovement(),
                    {specColumn("transactionDate", L::rcColDate()), specColumn("transactionType", L::rcColMovementType()),
                     specColumn("amount", L::rcColAmount()), specColumn("description", L::rcColDescription()),
                     specColumn("referenceType", L::rcColReferenceType()), specColumn("referenceId", L::rcColReferenceNumber())},
                    std::move(cash.rows), L::rcSubCashMovement(period(in)), cash.totals);
}

// The period is not used: the estimate is on today's cash and stock.
QueryReportSpec B::zakat(const ReportSources& s, const ReportInputs&) {
    // Read once and kept, so that the shown cash and stock are the same figures the estimate is
    // made from; a second call could give newer ones.
    const DashboardFigures kpi = s.kpi();
    const ZakatEstimate estimate = ZakatEstimate::of(kpi.cashBalance, kpi.stockValue);
    return makeSpec(L::rcTitleZakat(),
                    {specColumn("cashBalance", L::rcColCash()), specColumn("stockValue", L::rcColStock()),
                     specColumn("baseAmount", L::rcColZakatBase()), specColumn("zakatDue", L::rcColZakatDue())},
                    {{{QStringLiteral("cashBalance"), kpi.cashBalance},
                      {QStringLiteral("stockValue"), kpi.stockValue},
                      {QStringLiteral("baseAmount"), estimate.base},
                      {QStringLiteral("zakatDue"), estimate.zakat}}},
                    L::rcSubZakat());
}

// Customers.
QueryReportSpec B::receivables(const ReportSources& s, const ReportInputs&) {
    QList<ReportRow> rows;
    // The balances are asked for without dates, so the period in the inputs has no effect on this
    // table. balanceTotal is the service's own figure and is not added up here from the two parts.
    // The id is kept in the row though no column names it.
    for (const ReceivablesSplitRow& r : s.partners.balances().customersReceivablesDebtsSplitReport()) {
        rows.append({{QStringLiteral("id"), r.id},
                     {QStringLiteral("name"), r.name},
                     {QStringLiteral("balanceDeferredInvoices"), r.balanceDeferredInvoices},
                     {QStringLiteral("balanceOpeningCash"), r.balanceOpeningCash},
                     {QStringLiteral("balanceTotal"), r.balanceTotal}});
    }
    return makeSpec(L::rcTitleReceivables(),
                    {specColumn("name", L::rcColName()), specColumn("balanceDeferredInvoices", L::rcColDeferredRemaining()),
                     specColumn("balanceOpeningCash", L::rcColOpeningRemaining()), specColumn("balanceTotal", L::rcColTotal())},
                    rows, L::rcSubReceivables());
}

// The customer's statement carries its period in its title.
QueryReportSpec B::customerStatement(const ReportSources& s, const ReportInputs& in) {
    // Shows the same movements as customerSettlement, under labels of its own: movementKind stands
    // as a description and paymentType as payment or kind.
    return makeSpec(L::rcTitleWithPeriod(L::rcTitleCustomerStatement(), ReportCatalogue::fmtDay(in.from),
                                         ReportCatalogue::fmtDay(in.to)),
                    {specColumn("eventDate", L::rcColDate()), specColumn("movementKind", L::rcColDescription()),
                     specColumn("amount", L::rcColAmount()), specColumn("paymentType", L::rcColPaymentOrKind()),
                     specColumn("referenceId", L::rcColReference())},
                    settlement(s, PartnerKind::Customer, in), L::rcSubCustomerStatement());
}

QueryReportSpec B::customerOpening(const ReportSources& s, const ReportInputs& in) {
    // The Partner value goes with the customerName column, as supplier does with supplierName in
    // supplierOpening; the two have to be changed together.
    return makeTableSpec(L::rcTitleCustomerOpening(),
                    {specColumn("invoiceDate", L::rcColDate()), specColumn("total", L::rcColAmount()),
                     specColumn("paymentType", L::rcColPaymentType()), specColumn("customerName", L::rcColCustomer()),
                     specColumn("id", L::rcColIdentifier())},
                    PartnerInvoiceRows::read(
                        [&](const PartnerInvoiceRows::Reader& each) {
                            s.reports.readSalesOpeningBalancesBetween(in.from, in.to, each);
                        },
                        PartnerInvoiceRows::Partner::customer),
                    L::rcSubCustomerOpening(period(in)));
}

QueryReportSpec B::customerInvoices(const ReportSources& s, const ReportInputs& in) {
    // No Partner is passed, as the columns show no partner name: the rows belong to in.partnerId
    // alone. The read hands its rows straight to PartnerInvoiceRows, so no list of ReportRow is
    // built here first.
    return makeTableSpec(L::rcTitleCustomerInvoices(), invoiceListColumns(),
                    PartnerInvoiceRows::read([&](const PartnerReports::InvoiceRowReader& each) {
                        s.partners.reports().readCustomerInvoicesBetween(in.partnerId, in.from, in.to, each);
                    }),
                    period(in));
}

QueryReportSpec B::customerInvoiceTotals(const ReportSources& s, const ReportInputs& in) {
    // One row holds the count and the sum. A partner without invoices in the period gets a row of
    // zeros and not an empty table.
    return makeSpec(L::rcTitleCustomerInvoiceTotals(), invoiceTotalColumns(),
                    {countSumRow(s.reports.customerInvoiceTotalsBetween(in.partnerId, in.from, in.to))}, period(in));
}

QueryReportSpec B::customerReceipts(const ReportSources& s, const ReportInputs& in) {
    // invoiceCashRows already gives the date and the invoice id as shown cells, so the rows must
    // not go through readable as well.
    return makeSpec(L::rcTitleCustomerReceipts(), cashLinkColumns(),
                    invoiceCashRows(s.reports.cashReceiptsFromCustomerSalesBetween(in.partnerId, in.from, in.to)),
                    L::rcSubCustomerReceipts(period(in)));
}

QueryReportSpec B::customerSettlement(const ReportSources& s, const ReportInputs& in) {
    // The period bounds the movements and is named in the subtitle; customerStatement names it in
    // the title instead.
    return makeSpec(L::rcTitleCustomerSettlement(), settlementColumns(), settlement(s, PartnerKind::Customer, in),
                    period(in));
}

QueryReportSpec B::customerProducts(const ReportSources& s, const ReportInputs& in) {
    // The quantity's key is quantitySold here and quantityPurchased in supplierProducts, though
    // both columns carry the same label, so the row makers of the two cannot be swapped.
    return makeSpec(L::rcTitleCustomerProducts(),
                    {specColumn("productName", L::rcColProduct()), specColumn("quantitySold", L::rcColQuantity()),
                     specColumn("lineTotal", L::rcColTotal())},
                    customerProductRows(s.reports.customerProductTotalsBetween(in.partnerId, in.from, in.to)),
                    period(in));
}

QueryReportSpec B::customersDeferred(const ReportSources& s, const ReportInputs& in) {
    // customerName is written twice, for the column and for deferredTotalRows, and has to be the
    // same text in both.
    return makeSpec(L::rcTitleCustomersDeferred(),
                    {specColumn("customerName", L::rcColCustomer()), specColumn("invoicesCount", L::rcColInvoicesCount()),
                     specColumn("deferredTotal", L::rcColDeferredTotal())},
                    deferredTotalRows(s.reports.deferredSalesTotalsByCustomerBetween(in.from, in.to), "customerName"),
                    L::rcSubCustomersDeferred(period(in)));
}

QueryReportSpec B::customersByPayment(const ReportSources& s, const ReportInputs& in) {
    // Covers the sales of all customers in the period; in.partnerId is not used.
    return makeSpec(L::rcTitleCustomersByPayment(), byPaymentTypeColumns(),
                    paymentTypeRows(s.reports.salesTotalsByPaymentTypeBetween(in.from, in.to)), period(in));
}

// Purchases and suppliers.
QueryReportSpec B::purchases(const ReportSources& s, const ReportInputs& in) {
    // Made like the sales table, with totalPurchases as the key that the middle column and
    // summaryRow have to share.
    return makeSpec(L::rcTitlePurchases(),
                    {specColumn("invoicesCount", L::rcColInvoicesCount()), specColumn("totalPurchases", L::rcColTotalPurchases()),
                     specColumn("avgInvoice", L::rcColAvgInvoice())},
                    {summaryRow(s.reports.purchasesSummaryBetween(in.from, in.to), "totalPurchases")}, period(in));
}

QueryReportSpec B::purchaseReturns(const ReportSources& s, const ReportInputs& in) {
    // Three choices have to name the supplier side together: the supplierName key here,
    // returnColumns(false) and localizePurchaseReturns. As in saleReturns, the raw rows are kept
    // for the summary.
    const QList<ReportRow> raw =
        returnRows(s.returns.purchaseReturnsBetween(in.from, in.to), QStringLiteral("supplierName"));
    return makeSpec(L::rcTitlePurchaseReturns(), returnColumns(false),
                    QueryReportFormatters::localizePurchaseReturns(raw), L::rcSubPurchaseReturns(period(in)),
                    returnSummary(raw));
}

QueryReportSpec B::cancelledPurchases(const ReportSources& s, const ReportInputs& in) {
    return makeSpec(L::rcTitleCancelledPurchases(), cancelledColumns(),
                    auditRows(s.audit, cancelledActions(), "purchaseInvoice", in), L::rcSubCancelledPurchases());
}

QueryReportSpec B::suppliersOutstanding(const ReportSources& s, const ReportInputs&) {
    QList<ReportRow> rows;
    // The report is asked for without dates, so this table does not follow the period either. The
    // id goes into the row without a column of its own, and the last invoice's date stays as
    // stored until readable formats it below.
    for (const PartnerBalanceRow& r : s.partners.balances().suppliersOutstandingReport()) {
        rows.append({{QStringLiteral("id"), r.id},
                     {QStringLiteral("name"), r.name},
                     {QStringLiteral("phone"), r.phone},
                     {QStringLiteral("balanceDue"), r.balanceDue},
                     {QStringLiteral("invoicesCount"), r.invoicesCount},
                     {QStringLiteral("lastInvoiceDate"), r.lastInvoiceDate}});
    }
    return makeSpec(L::rcTitleSuppliersOutstanding(),
                    {specColumn("name", L::rcColSupplier()), specColumn("phone", L::rcColPhone()),
                     specColumn("balanceDue", L::rcColBalanceDue()), specColumn("invoicesCount", L::rcColInvoicesCount()),
                     specColumn("lastInvoiceDate", L::rcColLastInvoice())},
                    readable(rows, {"lastInvoiceDate"}), L::rcSubSuppliersOutstanding());
}

QueryReportSpec B::supplierStatement(const ReportSources& s, const ReportInputs& in) {
    // The same movements as in supplierSettlement; movementKind is labelled as a description here
    // and as a kind there.
    return makeSpec(L::rcTitleSupplierStatement(),
                    {specColumn("eventDate", L::rcColDate()), specColumn("movementKind", L::rcColDescription()),
                     specColumn("amount", L::rcColAmount()), specColumn("paymentType", L::rcColPayment()),
                     specColumn("referenceId", L::rcColReference())},
                    settlement(s, PartnerKind::Supplier, in), L::rcSubSupplierStatement());
}

QueryReportSpec B::supplierOpening(const ReportSources& s, const ReportInputs& in) {
    // Supplier side of customerOpening: the supplierName column and the supplier value of Partner
    // have to stay a pair.
    return makeTableSpec(L::rcTitleSupplierOpening(),
                    {specColumn("invoiceDate", L::rcColDate()), specColumn("total", L::rcColAmount()),
                     specColumn("paymentType", L::rcColPaymentType()), specColumn("supplierName", L::rcColSupplier()),
                     specColumn("id", L::rcColIdentifier())},
                    PartnerInvoiceRows::read(
                        [&](const PartnerInvoiceRows::Reader& each) {
                            s.reports.readPurchaseOpeningBalancesBetween(in.from, in.to, each);
                        },
                        PartnerInvoiceRows::Partner::supplier),
                    period(in));
}

QueryReportSpec B::supplierInvoices(const ReportSources& s, const ReportInputs& in) {
    // Uses the columns of customerInvoices, so the two tables stay alike; the difference lies in
    // the read, which takes in.partnerId as a supplier.
    return makeTableSpec(L::rcTitleSupplierInvoices(), invoiceListColumns(),
                    PartnerInvoiceRows::read([&](const PartnerReports::InvoiceRowReader& each) {
                        s.partners.reports().readSupplierInvoicesBetween(in.partnerId, in.from, in.to, each);
                    }),
                    period(in));
}

QueryReportSpec B::supplierInvoiceTotals(const ReportSources& s, const ReportInputs& in) {
    return makeSpec(L::rcTitleSupplierInvoiceTotals(), invoiceTotalColumns(),
                    {countSumRow(s.reports.supplierInvoiceTotalsBetween(in.partnerId, in.from, in.to))}, period(in));
}

QueryReportSpec B::supplierPayments(const ReportSources& s, const ReportInputs& in) {
    // The cash paid against this supplier's purchases, in the same cells and columns as
    // customerReceipts.
    return makeSpec(L::rcTitleSupplierPayments(), cashLinkColumns(),
                    invoiceCashRows(s.reports.cashPaymentsToSupplierPurchasesBetween(in.partnerId, in.from, in.to)),
                    L::rcSubSupplierPayments(period(in)));
}

QueryReportSpec B::supplierSettlement(const ReportSources& s, const ReportInputs& in) {
    return makeSpec(L::rcTitleSupplierSettlement(), settlementColumns(), settlement(s, PartnerKind::Supplier, in),
                    period(in));
}

QueryReportSpec B::supplierProducts(const ReportSources& s, const ReportInputs& in) {
    // supplierProductTotalsBetween may leave a quantity out, which productTotalRows shows as a
    // null cell.
    return makeSpec(L::rcTitleSupplierProducts(),
                    {specColumn("productName", L::rcColProduct()), specColumn("quantityPurchased", L::rcColQuantity()),
                     specColumn("lineTotal", L::rcColTotal())},
                    productTotalRows(s.partners.reports().supplierProductTotalsBetween(in.partnerId, in.from, in.to)),
                    period(in));
}

QueryReportSpec B::suppliersDeferred(const ReportSources& s, const ReportInputs& in) {
    // The supplierName of the column and the one given to deferredTotalRows have to match, or the
    // names would not be found.
    return makeSpec(L::rcTitleSuppliersDeferred(),
                    {specColumn("supplierName", L::rcColSupplier()), specColumn("invoicesCount", L::rcColInvoicesCount()),
                     specColumn("deferredTotal", L::rcColDeferredTotal())},
                    deferredTotalRows(s.reports.deferredPurchasesTotalsBySupplierBetween(in.from, in.to),
                                      "supplierName"),
                    L::rcSubSuppliersDeferred());
}

QueryReportSpec B::suppliersByPayment(const ReportSources& s, const ReportInputs& in) {
    return makeSpec(L::rcTitleSuppliersByPayment(), byPaymentTypeColumns(),
                    paymentTypeRows(s.reports.purchaseTotalsByPaymentTypeBetween(in.from, in.to)), period(in));
}

// Expenses.
QueryReportSpec B::expenses(const ReportSources& s, const ReportInputs& in) {
    // No title suffix is given, which makes expenseSpec choose the plain title. The lambda holds
    // the inputs by reference, which is enough because listedExpenses reads before it returns.
    return listedExpenses([&](const ExpenseService::ListedExpenseReader& each) {
        s.expenses.readExpensesBetween(in.from, in.to, each);
    }, in.from, in.to);
}

QueryReportSpec B::expensesByAccount(const ReportSources& s, const ReportInputs& in) {
    // Kept unformatted for two uses: localizeExpenseGrouped makes the shown rows from it and
    // expenseGroupedTotals adds up its figures.
    const QList<ReportRow> raw = expenseGroupRows(s.expenses.expensesGroupedByTitleBetween(in.from, in.to));
    return makeSpec(L::rcTitleExpensesByAccount(),
                    {specColumn("expenseTitle", L::rcColExpenseAccount()), specColumn("entriesCount", L::rcColEntriesCount()),
                     specColumn("totalAmount", L::rcColTotal())},
                    QueryReportFormatters::localizeExpenseGrouped(raw), L::rcSubExpensesByAccount(period(in)),
                    QueryReportFormatters::expenseGroupedTotals(raw));
}

QueryReportSpec B::expensesForAccount(const ReportSources& s, const ReportInputs& in) {
    // in.expenseTitle both picks the expenses and ends the title. Were it empty, the table would
    // carry the title of the full expense list, so a caller should have an account chosen first.
    return listedExpenses([&](const ExpenseService::ListedExpenseReader& each) {
        s.expenses.readExpensesForTitleBetween(in.expenseTitle, in.from, in.to, each);
    }, in.from, in.to, in.expenseTitle);
}

QueryReportSpec B::storeMovementTable(ReportsService& reports, const QDate& from, const QDate& to) {
    // The typed rows are kept because both the shown rows and the totals are made from them. This
    // builder takes the service and the days directly, so it does not fit readTable, and the right
    // is not asked for here.
    const QList<StockMovementReportRow> raw = reports.stockMovementsBetween(from, to);
    QueryReportSpec spec = makeSpec(
        L::rcTitleStoreMovement(),
        {specColumn("movementDate", L::rcColDateTime()), specColumn("productName", L::rcColProduct()),
         specColumn("movementType", L::rcColMovementType()), specColumn("quantityEffect", L::rcColQuantity()),
         specColumn("referenceType", L::rcColReferenceType()),
         specColumn("referenceId", L::rcColReferenceNumber())},
        QueryReportFormatters::localizeStockMovements(raw),
        L::rcSubStoreMovement(QueryReportFormatters::formatDate(from), QueryReportFormatters::formatDate(to)),
        QueryReportFormatters::stockMovementTotals(raw));
    // Set afterwards, because makeSpec has no parameter for it. The other builders here leave it
    // as their spec was made.
    spec.report = ReportId::StoreMovement;
    return spec;
}

QueryReportSpec B::expensesPeriodTable(const std::vector<ExpenseRow>& rows, const QDate& from, const QDate& to,
                                       const QString& titleSuffix) {
    // For rows the caller has already loaded: nothing is read here, and the days serve the
    // subtitle alone, so they have to be the ones the rows were loaded for. Columns and title rule
    // are those of the listings read from the database.
    return expenseSpec(QueryReportFormatters::localizeExpenseRows(rows), QueryReportFormatters::expenseTotals(rows), from,
                       to, titleSuffix);
}

QString B::profitSubtitle(const QDate& from, const QDate& to, const QString& scopeLabel) {
    const QString subtitle = L::rcSubProfit(ReportCatalogue::fmtDay(from), ReportCatalogue::fmtDay(to));
    // The scope is wrapped around the finished period text, so the days read the same with and
    // without a warehouse; an empty label means no scope is named.
    return scopeLabel.isEmpty() ? subtitle : L::rcSubProfitWarehouse(subtitle, scopeLabel);
}

QueryReportSpec B::profit(const QList<ProductProfitRow>& rows, const QDate& from, const QDate& to,
                          const QString& scopeLabel) {
    // The profit figures come from the caller as they are. The days and the scope are written into
    // the subtitle without a check against the rows, so they have to describe the same selection.
    // grossProfit is copied and not worked out from revenue and cost.
    QList<ReportRow> cells;
    cells.reserve(rows.size());
    for (const ProductProfitRow& r : rows) {
        cells.append({{QStringLiteral("productName"), r.productName},
                      {QStringLiteral("quantitySold"), r.quantitySold},
                      {QStringLiteral("revenue"), r.revenue},
                      {QStringLiteral("costEstimate"), r.costEstimate},
                      {QStringLiteral("grossProfit"), r.grossProfit}});
    }
    return makeSpec(L::rcTitleProfit(),
                    {specColumn("productName", L::rcColProduct()), specColumn("quantitySold", L::rcColQuantitySold()),
                     specColumn("revenue", L::rcColRevenue()), specColumn("costEstimate", L::rcColCostEstimate()),
                     specColumn("grossProfit", L::rcColProfit())},
                    std::move(cells), profitSubtitle(from, to, scopeLabel));
}

QueryReportSpec B::invoiceList(ReportsService& reports, bool sales, const QDate& from, const QDate& to,
                               const QString& paymentKind) {
    const QList<InvoiceListRow> raw = sales ? reports.salesInvoicesBetween(from, to, paymentKind, 200)
                                            : reports.purchaseInvoicesBetween(from, to, paymentKind, 200);
    // Has to agree with the column chosen by the same flag at the end, since the partner's name is
    // found by this key.
    const QString partnerKey = sales ? QStringLiteral("customerName") : QStringLiteral("supplierName");
    QList<ReportRow> rows;
    rows.reserve(raw.size());
    for (const InvoiceListRow& r : raw) {
        // Texts are put in their shown form right here, so these rows need no pass through
        // readable. A missing partner name becomes a dash, while a name that is present but empty
        // stays empty. The total stays a number, and the id travels in the row without a column.
        rows.append({{QStringLiteral("invoiceCode"), QueryReportFormatters::invoiceCode(r.invoiceNumber, r.id)},
                     {QStringLiteral("invoiceDate"), QueryReportFormatters::formatDateTime(r.invoiceDate)},
                     {partnerKey, r.partnerName.value_or(QStringLiteral("-"))},
                     {QStringLiteral("total"), r.total},
                     {QStringLiteral("paymentType"), L::invoicePaymentMethodLabel(r.paymentKind)},
                     {QStringLiteral("id"), QueryReportFormatters::storedText(r.id)}});
    }
    // The flag picks the title and the partner column together. Passing rows without a move costs
    // little, as a QList copy shares its data until one side changes it.
    return makeSpec(sales ? L::rcTitleSalesInvoices() : L::rcTitlePurchaseInvoices(),
                    {specColumn("invoiceCode", L::rcColInvoiceNumber()), specColumn("invoiceDate", L::rcColDate()),
                     sales ? specColumn("customerName", L::rcColCustomer()) : specColumn("supplierName", L::rcColSupplier()),
                     specColumn("total", L::rcColTotal()), specColumn("paymentType", L::rcColPaymentMethod())},
                    rows, ReportCatalogue::periodLine(from, to));
}
