/*
 * Turns one supplier's rows for a period into report content: lines for the screen, table cells
 * with headers for print, and summary figures. A report id is mapped to a kind, load() runs that
 * kind's query, and the matching builder formats the rows while adding up the sums. The builders
 * depend only on their arguments, so they can be run on any rows without the service. In each
 * builder the cells of a line must stay in the order of the headers set after the loop.
 */
#include "partners/supplier_smart_report.h"

#include "l10n/app_text_table.h"
#include "partners/partner_service.h"

#include <QDateTime>
#include <cmath>

namespace {
using Language = SupplierSmartReport::Language;
using Tone = SupplierSmartReport::Tone;

QString t(AppTextKey key, Language language) { return AppTextTable::text(key, language); }

// Blank parts are dropped so no separator is left dangling: a date, an empty voucher and a note
// give "date · note".
QString joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts) {
        if (!p.trimmed().isEmpty()) kept << p;
    }
    return kept.join(QStringLiteral(" · "));
}

// A missing voucher number and a blank one both become empty here, so joined() leaves it out of
// the subtitle while voucherCell() puts a dash in the table.
QString voucherOf(const std::optional<QString>& voucher) { return voucher ? voucher->trimmed() : QString(); }
QString voucherCell(const QString& voucher) { return voucher.isEmpty() ? QStringLiteral("—") : voucher; }
} // namespace

// None means the report is not one of a single supplier's. Receipts and payments share one kind,
// so either id shows the cash rows of both directions.
std::optional<SupplierSmartReport::Kind> SupplierSmartReport::kindOf(ReportId report) {
    switch (report) {
    case ReportId::SupplierOpening: return Kind::openingBalance;
    case ReportId::SupplierInvoices: return Kind::invoices;
    case ReportId::SupplierInvoiceTotals: return Kind::invoiceTotals;
    case ReportId::SupplierReceipts:
    case ReportId::SupplierPayments: return Kind::cashVouchers;
    case ReportId::SupplierSettlement: return Kind::settlement;
    case ReportId::SupplierProducts: return Kind::products;
    default: return std::nullopt;
    }
}

QString SupplierSmartReport::title(Kind kind, Language language) {
    switch (kind) {
    case Kind::openingBalance: return t(AppTextKey::supplierReportTitleOpeningBalance, language);
    case Kind::invoices: return t(AppTextKey::supplierReportTitleInvoices, language);
    case Kind::invoiceTotals: return t(AppTextKey::supplierReportTitleInvoiceTotals, language);
    case Kind::cashVouchers: return t(AppTextKey::supplierReportTitleCashVouchers, language);
    case Kind::settlement: return t(AppTextKey::supplierReportTitleSettlement, language);
    case Kind::products: return t(AppTextKey::supplierReportTitleProducts, language);
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new kind is left out.
    return {};
}

// The invoice list and the invoice totals run the same query, so their counts and sums agree for
// the same period. Settlement movements come from the statements part of the service, the other
// kinds from its reports part.
SupplierSmartReport::Content SupplierSmartReport::load(PartnerService& partners, Kind kind, const QString& supplierId,
                                                       const QDate& from, const QDate& to, Language language,
                                                       const Money& money) {
    switch (kind) {
    case Kind::openingBalance:
        return openingBalances(partners.reports().supplierOpeningBalancesBetween(supplierId, from, to),
                               language, money);
    case Kind::invoices:
        return invoices(partners.reports().supplierInvoicesBetween(supplierId, from, to), language, money);
    case Kind::invoiceTotals:
        return invoiceTotals(partners.reports().supplierInvoicesBetween(supplierId, from, to), language,
                             money);
    case Kind::cashVouchers:
        return cashVouchers(partners.reports().supplierCashVouchersBetween(supplierId, from, to), language,
                            money);
    case Kind::settlement:
        return settlement(
            partners.statements().settlementMovementBetween(PartnerKind::Supplier, supplierId, from, to),
            language, money);
    case Kind::products:
        return products(partners.reports().supplierProductTotalsBetween(supplierId, from, to), language,
                        money);
    }
    return {};
}

SupplierSmartReport::Content SupplierSmartReport::openingBalances(const std::vector<SupplierOpeningBalanceRow>& rows,
                                                                  Language language, const Money& money) {
    Content c;
    double sum = 0;
    for (const SupplierOpeningBalanceRow& r : rows) {
        const QString date = dateText(r.invoiceDate);
        const QString pay = paymentLabel(r.paymentType, language);
        const QString voucher = voucherOf(r.voucherNumber);
        c.lines.push_back({money(r.total), joined({date, pay, voucher}),
                           t(AppTextKey::supplierReportOpening, language), Tone::standard,
                           {date, money(r.total), pay, voucherCell(voucher)}});
        sum += r.total;
    }
    c.headers = {t(AppTextKey::supplierReportColDate, language), t(AppTextKey::supplierReportColAmount, language),
                 t(AppTextKey::supplierReportColType, language), t(AppTextKey::supplierReportColVoucher, language)};
    // The entry count and the sum cover the rows passed in; with no rows they read 0 and money(0).
    c.summaries = {{t(AppTextKey::supplierReportSumEntries, language), QString::number(rows.size()), Tone::blue},
                   {t(AppTextKey::supplierReportColTotal, language), money(sum), Tone::red}};
    return c;
}

SupplierSmartReport::Content SupplierSmartReport::invoices(const std::vector<PartnerInvoiceRow>& rows,
                                                           Language language, const Money& money) {
    Content c;
    double total = 0, deferred = 0, cash = 0;
    for (const PartnerInvoiceRow& r : rows) {
        const QString date = dateText(r.invoiceDate);
        const QString pay = paymentLabel(r.paymentType, language);
        c.lines.push_back({money(r.total), joined({date, pay}), pay, Tone::standard, {date, money(r.total), pay, r.id}});
        total += r.total;
        // Only these two exact codes get a sum of their own. Invoices with another code, such as
        // "split", count in the total alone: cash 100, deferred 50 and split 30 give total 180,
        // deferred 50, cash 100.
        if (r.paymentType == QLatin1String("deferred")) deferred += r.total;
        if (r.paymentType == QLatin1String("cash")) cash += r.total;
    }
    c.headers = {t(AppTextKey::supplierReportColDate, language), t(AppTextKey::supplierReportColTotal, language),
                 t(AppTextKey::supplierReportColPayment, language), t(AppTextKey::supplierReportColInvoice, language)};
    c.summaries = {{t(AppTextKey::supplierReportSumInvoices, language), QString::number(rows.size()), Tone::blue},
                   {t(AppTextKey::supplierReportColTotal, language), money(total), Tone::purple},
                   {t(AppTextKey::supplierReportPayDeferred, language), money(deferred), Tone::red},
                   {t(AppTextKey::supplierReportPayCash, language), money(cash), Tone::green}};
    return c;
}

// Groups the invoices by stored payment code, in order of first appearance. Cash 100, deferred 40,
// cash 60 give the groups cash (2 invoices, 160) and deferred (1 invoice, 40), with a total of
// 200.
SupplierSmartReport::Content SupplierSmartReport::invoiceTotals(const std::vector<PartnerInvoiceRow>& rows,
                                                                Language language, const Money& money) {
    struct Group {
        QString code;
        qint64 count = 0;
        double sum = 0;
    };
    std::vector<Group> groups;
    double total = 0;
    for (const PartnerInvoiceRow& r : rows) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.code == r.paymentType; });
        // insert() may move the vector's storage, so its returned iterator must replace the old
        // one. The new group starts at zero, which lets the two additions below serve new and
        // existing groups alike.
        if (it == groups.end()) it = groups.insert(groups.end(), Group{r.paymentType});
        ++it->count;
        it->sum += r.total;
        total += r.total;
    }
    Content c;
    double deferred = 0, cash = 0;
    for (const Group& g : groups) {
        const QString pay = paymentLabel(g.code, language);
        c.lines.push_back({money(g.sum),
                           t(AppTextKey::supplierReportInvoicesCount, language) + QStringLiteral(": ") +
                               QString::number(g.count),
                           pay, Tone::standard, {pay, QString::number(g.count), money(g.sum)}});
        // Plain assignment is enough, since each code has exactly one group; a code that never
        // occurs leaves its sum at 0.
        if (g.code == QLatin1String("deferred")) deferred = g.sum;
        if (g.code == QLatin1String("cash")) cash = g.sum;
    }
    c.headers = {t(AppTextKey::supplierReportColPayment, language), t(AppTextKey::supplierReportColCount, language),
                 t(AppTextKey::supplierReportColTotal, language)};
    // Counts the invoices, not the groups.
    c.summaries = {{t(AppTextKey::supplierReportSumInvoices, language), QString::number(rows.size()), Tone::blue},
                   {t(AppTextKey::supplierReportColTotal, language), money(total), Tone::purple},
                   {t(AppTextKey::supplierReportPayDeferred, language), money(deferred), Tone::red},
                   {t(AppTextKey::supplierReportPayCash, language), money(cash), Tone::green}};
    return c;
}

SupplierSmartReport::Content SupplierSmartReport::cashVouchers(const std::vector<SupplierCashVoucherRow>& rows,
                                                               Language language, const Money& money) {
    Content c;
    double receipts = 0, payments = 0;
    for (const SupplierCashVoucherRow& r : rows) {
        // The direction comes from transactionType alone, so the sign is removed before adding; a
        // payment stored as -100 and one stored as 100 both add 100. Anything other than "in"
        // counts as a payment.
        const double amount = std::abs(r.amount);
        const bool receipt = r.transactionType == QLatin1String("in");
        const QString kind = receipt ? t(AppTextKey::supplierReportReceipt, language)
                                     : t(AppTextKey::supplierReportPayment, language);
        (receipt ? receipts : payments) += amount;
        const QString date = dateText(r.eventDate);
        const QString voucher = voucherOf(r.voucherNumber);
        c.lines.push_back({money(amount), joined({date, kind, voucher, r.description}), kind,
                           receipt ? Tone::green : Tone::red,
                           {date, kind, money(amount), voucherCell(voucher), r.description}});
    }
    c.headers = {t(AppTextKey::supplierReportColDate, language), t(AppTextKey::supplierReportColKind, language),
                 t(AppTextKey::supplierReportColAmount, language), t(AppTextKey::supplierReportColVoucher, language),
                 t(AppTextKey::supplierReportColNote, language)};
    // The net is what went out beyond what came in: payments 100 and receipts 30 give 70, and it
    // turns negative when receipts are larger.
    c.summaries = {{t(AppTextKey::supplierReportSumReceipts, language), money(receipts), Tone::green},
                   {t(AppTextKey::supplierReportSumPayments, language), money(payments), Tone::red},
                   {t(AppTextKey::supplierReportSumNetOut, language), money(payments - receipts), Tone::blue}};
    return c;
}

SupplierSmartReport::Content SupplierSmartReport::settlement(const std::vector<PartnerLedgerMovement>& rows,
                                                             Language language, const Money& money) {
    Content c;
    double increases = 0, settled = 0;
    for (const PartnerLedgerMovement& r : rows) {
        // Here the sign does carry the direction: zero and above raises the balance, below zero
        // settles it. Amounts 500 and -200 give increases 500, settled 200 and net 300.
        const bool increase = r.amount >= 0;
        const double absolute = std::abs(r.amount);
        (increase ? increases : settled) += absolute;
        const QString date = dateText(r.eventDate);
        const QString voucher = r.voucherNumber.trimmed();
        // The screen line shows the absolute amount and puts the sign in the trailing text, while
        // the table cell keeps the signed amount, as it has no other sign column.
        c.lines.push_back({money(absolute), joined({date, r.movementKind, r.referenceLabel, voucher}),
                           (increase ? QStringLiteral("+") : QStringLiteral("-")) + money(absolute),
                           increase ? Tone::red : Tone::green,
                           {date, r.movementKind, money(r.amount), r.referenceLabel, voucherCell(voucher)}});
    }
    c.headers = {t(AppTextKey::supplierReportColDate, language), t(AppTextKey::supplierReportColKind, language),
                 t(AppTextKey::supplierReportColAmount, language), t(AppTextKey::supplierReportColRef, language),
                 t(AppTextKey::supplierReportColVoucher, language)};
    c.summaries = {{t(AppTextKey::supplierReportSumIncreases, language), money(increases), Tone::red},
                   {t(AppTextKey::supplierReportSumSettled, language), money(settled), Tone::green},
                   {t(AppTextKey::supplierReportSumNet, language), money(increases - settled), Tone::blue}};
    return c;
}

SupplierSmartReport::Content SupplierSmartReport::products(const std::vector<PartnerProductTotalRow>& rows,
                                                           Language language, const Money& money) {
    Content c;
    double quantity = 0, total = 0;
    const QString qtyLabel = t(AppTextKey::supplierReportColQty, language);
    for (const PartnerProductTotalRow& r : rows) {
        // A missing quantity counts as 0, but the row's line total is still added.
        const double q = r.quantityPurchased.value_or(0.0);
        const QString name = r.productName.isEmpty() ? QStringLiteral("-") : r.productName;
        // The product name takes the title place that the other builders give to the amount.
        c.lines.push_back({name, qtyLabel + QStringLiteral(": ") + quantityText(q), money(r.lineTotal),
                           Tone::standard, {name, quantityText(q), money(r.lineTotal)}});
        quantity += q;
        total += r.lineTotal;
    }
    c.headers = {t(AppTextKey::supplierReportColProduct, language), qtyLabel,
                 t(AppTextKey::supplierReportColTotal, language)};
    c.summaries = {{t(AppTextKey::supplierReportSumItems, language), QString::number(rows.size()), Tone::blue},
                   {qtyLabel, quantityText(quantity), Tone::purple},
                   {t(AppTextKey::supplierReportColTotal, language), money(total), Tone::red}};
    return c;
}

// Gives the day as written in the stored text, without converting to local time. Text that cannot
// be read as a date comes back trimmed but otherwise unchanged, and an empty one as a dash.
QString SupplierSmartReport::dateText(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return QStringLiteral("—");
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
    if (moment.isValid()) return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    // The first 10 characters count as a day only when they stand alone or a space or T follows:
    // "2024-03-05 99:99" gives 2024-03-05, while "2024-03-05abc" stays whole. Testing for size 10
    // first keeps at(10) within the text.
    if (day.isValid() && (text.size() == 10 || text.at(10) == QLatin1Char(' ') || text.at(10) == QLatin1Char('T')))
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    return text;
}

// Codes match exactly, including case. An unknown code is shown as stored, so a new payment type
// stays visible before it has a label. The payment-type report of all suppliers uses this too.
QString SupplierSmartReport::paymentLabel(const QString& code, Language language) {
    if (code == QLatin1String("cash")) return t(AppTextKey::supplierReportPayCash, language);
    if (code == QLatin1String("deferred")) return t(AppTextKey::supplierReportPayDeferred, language);
    if (code == QLatin1String("split")) return t(AppTextKey::supplierReportPaySplit, language);
    return code.isEmpty() ? QStringLiteral("—") : code;
}

QString SupplierSmartReport::quantityText(double quantity) {
    // The tolerance absorbs rounding left by adding fractions: ten times 0.1 sums to slightly
    // under 1 and still shows as "1". A quantity such as 2.5 goes on to the two-decimal form.
    if (std::abs(quantity - std::round(quantity)) < 1e-9) return QString::number(std::llround(quantity));
    return AppTextTable::fixedDecimals(quantity, 2);
}

// Keeps the lines whose title, subtitle or trailing text contains the search, ignoring case; a
// blank search keeps them all. Cells are not searched, so an invoice id that appears only in the
// table finds nothing. Amounts match as formatted, and the summaries are not recalculated.
std::vector<SupplierSmartReport::Line> SupplierSmartReport::filtered(const std::vector<Line>& lines,
                                                                     const QString& search) {
    const QString q = search.trimmed().toLower();
    if (q.isEmpty()) return lines;
    std::vector<Line> kept;
    for (const Line& l : lines) {
        if (l.title.toLower().contains(q) || l.subtitle.toLower().contains(q) || l.trailing.toLower().contains(q))
            kept.push_back(l);
    }
    return kept;
}

// Builds the lines in print order: supplier, period, store name, then the store's own lines. A
// blank store name is skipped so it leaves no empty line; the store lines are added unchecked.
QStringList SupplierSmartReport::printMeta(const QString& supplierName, const QDate& from, const QDate& to,
                                           const QString& storeName, const QStringList& storeLines,
                                           Language language) {
    const QString fmt = QStringLiteral("yyyy-MM-dd");
    QStringList meta;
    meta << t(AppTextKey::supplierReportSupplier, language) + QStringLiteral(": ") + supplierName;
    meta << QStringList{t(AppTextKey::supplierReportFrom, language), from.toString(fmt),
                        t(AppTextKey::supplierReportToWord, language), to.toString(fmt)}
                .join(QLatin1Char(' '));
    if (!storeName.trimmed().isEmpty()) meta << storeName;
    meta << storeLines;
    return meta;
}
