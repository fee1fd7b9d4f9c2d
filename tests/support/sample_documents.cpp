/*
 * Builds a sample of the program's printed documents from fixed names and figures, in English or
 * Arabic, and pairs each PDF with texts it is expected to show in one piece. build() sets the
 * application's language, runs the builder functions one after another and collects their records;
 * all() joins the two languages and kinds() lists the names. The builders draw on one shared set
 * of ids, barcode and amounts, so the same awkward values pass through different layouts. They
 * rely on the language being set before they run, since several document classes are not told it.
 * Two further methods make a long stock report and a profit spreadsheet for a chosen number of
 * products.
 */
#include "support/sample_documents.h"

#include "support/invoice_print_lines.h"

#include "cash/ui/capital_snapshot_pdf.h"
#include "invoicing/invoice_pdf_builder.h"
#include "l10n/app_locale_state.h"
#include "invoicing/quote_pdf_builder.h"
#include "partners/customer_invoices_report_pdf.h"
#include "partners/customer_opening_movement_pdf.h"
#include "partners/customer_reconciliation_letter_pdf.h"
#include "partners/partner_service.h"
#include "partners/partner_statement_pdf.h"
#include "partners/partner_statement_table.h"
#include "printing/barcode_label_pdf.h"
#include "printing/cash_movement_report_pdf.h"
#include "printing/report_export_helper.h"
#include "printing/warehouse_transfer_note_pdf.h"
#include "reports/inventory_report_table.h"
#include "reports/query_report_formatters.h"
#include "reports/warehouse_stock_report.h"
#include "returns/return_voucher.h"
#include "returns/returns_insights_pdf.h"

#include <QLocale>

using S = SampleDocuments;

namespace {
// Returns one of the two texts, the English one first in the argument list. Both are read as
// UTF-8, so the source must stay saved in that encoding or the Arabic comes out garbled.
QString ar(bool english, const char* en, const char* arabic) {
    return english ? QString::fromUtf8(en) : QString::fromUtf8(arabic);
}

// One fixed print time for the document classes that accept it, so their pages do not change with
// the clock. The cash movement sample looks for it as 2026-12-18 09:30:05.
const QDateTime kBuiltAt(QDate(2026, 12, 18), QTime(9, 30, 5));

QString cell(const QVariant& v) { return QueryReportFormatters::formatCell(v); }

// The report every query and classic report prints: a table under the
// store name, the title and a subtitle, with a totals row.
SampleDocument tabularReport(bool english) {
    // A row is a list of name and value pairs, so the column names are kept in variables: both
    // rows must use the very same text to share a column.
    const QString when = ar(english, "Date and time", "التاريخ والوقت");
    const QString id = ar(english, "Document id", "معرف المستند");
    const QString code = ar(english, "Barcode", "الباركود");
    const QString name = ar(english, "Product", "الصنف");
    const QString amount = ar(english, "Amount", "المبلغ");
    QList<ReportRow> rows;
    rows << ReportRow{{when, S::kDateTime}, {id, S::kIdDigitFirst}, {code, S::kBarcode},
                      {name, ar(english, "Green tea 500 g", "شاي أخضر 500 غ")}, {amount, S::kNegativeText}};
    rows << ReportRow{{when, QStringLiteral("2026-12-16T08:05:00.000")}, {id, S::kIdLetterFirst},
                      {code, QStringLiteral("6291041500214")},
                      {name, ar(english, "Coffee beans, dark roast", "بن محمص داكن")}, {amount, S::kBigTotalText}};
    // The expected value further down is 2.5% in both languages, although the Arabic subtitle is
    // built from a different constant.
    const QString rate = english ? QStringLiteral("Rate 2.5%") : QStringLiteral("النسبة ") + S::kArabicPercent;
    SampleDocument d{QStringLiteral("report"), QStringLiteral("a4"), english, {}, {}};
    // The totals row comes ready made, with one cell for each of the five columns: the label,
    // three blanks and the amount. A column added to the rows needs a cell here too.
    d.pdf = ReportExportHelper::buildPdfBytes(std::nullopt, &cell, {QStringLiteral("0770 123 4567")},
                                              ar(english, "Amal Store", "متجر الأمل"), rows, !english,
                                              ar(english, "Sales report", "تقرير المبيعات"), rate,
                                              {{ar(english, "Total", "المجموع"), {}, {}, {}, S::kBigTotalText}});
    d.wholeValues = {S::kDateTime, S::kIdDigitFirst, S::kIdLetterFirst, S::kBarcode, S::kNegativeText,
                     S::kBigTotalText, QStringLiteral("2.5%")};
    return d;
}

// The zakat report of the query reports: its column and subtitle carry
// the rate in Arabic-Indic digits.
SampleDocument zakatReport(bool english) {
    const QString zakatColumn = english ? QStringLiteral("Estimated zakat 2.5%")
                                        : QStringLiteral("الزكاة التقديرية ") + S::kArabicPercent;
    // A single row holds the whole sum: cash plus stock gives the base, and the last cell is 2.5
    // percent of it. With cash of -1000 and stock of 5000 the base would be 4000 and the last cell
    // 100.
    QList<ReportRow> rows{ReportRow{{ar(english, "Cash", "الصندوق"), S::money(S::kNegative)},
                                    {ar(english, "Stock", "المخزون"), S::kBigTotalText},
                                    {ar(english, "Base", "الوعاء الزكوي التقديري"), S::money(S::kBigTotal + S::kNegative)},
                                    {zakatColumn, S::money((S::kBigTotal + S::kNegative) * 0.025)}}};
    SampleDocument d{QStringLiteral("zakat"), QStringLiteral("a4"), english, {}, {}};
    const QString subtitle = english ? QStringLiteral("A simple estimate (2.5%) on cash + stock.")
                                     : QStringLiteral("تقدير مبسط (") + S::kArabicPercent +
                                           QStringLiteral(") على مجموع رصيد الصندوق + قيمة المخزون.");
    d.pdf = ReportExportHelper::buildPdfBytes(std::nullopt, &cell, {}, ar(english, "Amal Store", "متجر الأمل"), rows,
                                              !english, ar(english, "Zakat", "حساب الزكاة"), subtitle);
    d.wholeValues = {QStringLiteral("2.5%"), S::kNegativeText, S::kBigTotalText, S::money(S::kBigTotal + S::kNegative)};
    return d;
}

// The document class gets no language argument, only a store name in the right language, so any
// other wording must follow the language build() has set.
SampleDocument capitalSnapshot(bool english) {
    CapitalSnapshot s;
    s.cash = S::kNegative;
    s.stock = S::kBigTotal;
    s.sales = 2500000;
    s.purchases = 1250000.25;
    s.expenses = 4500;
    SampleDocument d{QStringLiteral("capital"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = CapitalSnapshotPdf::build(s, ar(english, "Amal Store", "متجر الأمل"));
    // No input states the 2.5% rate, so it must come from the page's own wording. The two amounts
    // are spelled by the snapshot's own formatter, which keeps the expected texts in step with it.
    d.wholeValues = {QStringLiteral("2.5%"), CapitalSnapshot::figureText(s.stock),
                     CapitalSnapshot::figureText(s.cash)};
    return d;
}

// The rows are keyed by field names and carry raw codes such as sale and purchase, the same in
// both languages. Headings and wording are left to the table class, which is told the language.
SampleDocument inventoryMovement(bool english) {
    QList<ReportRow> rows;
    rows << ReportRow{{QStringLiteral("movementDate"), S::kDateTime},
                      {QStringLiteral("productName"), ar(english, "Green tea", "شاي أخضر")},
                      {QStringLiteral("warehouseName"), ar(english, "Main", "الرئيسي")},
                      {QStringLiteral("movementType"), QStringLiteral("sale")},
                      {QStringLiteral("quantityEffect"), -12.0},
                      {QStringLiteral("quantity"), -12.0},
                      {QStringLiteral("referenceType"), QStringLiteral("sale")},
                      {QStringLiteral("referenceId"), S::kIdDigitFirst}};
    rows << ReportRow{{QStringLiteral("movementDate"), QStringLiteral("2026-12-16T08:05:00.000")},
                      {QStringLiteral("productName"), ar(english, "Coffee beans", "بن")},
                      {QStringLiteral("warehouseName"), ar(english, "Depot 2", "المخزن 2")},
                      {QStringLiteral("movementType"), QStringLiteral("purchase")},
                      {QStringLiteral("quantityEffect"), 123456789.0},
                      {QStringLiteral("quantity"), 123456789.0},
                      {QStringLiteral("referenceType"), QStringLiteral("purchase")},
                      {QStringLiteral("referenceId"), S::kIdLetterFirst}};
    InventoryReportLive live;
    live.name = ar(english, "All warehouses", "كل المخازن");
    live.from = QDate(2026, 12, 1);
    live.to = QDate(2026, 12, 17);
    SampleDocument d{QStringLiteral("inventory-movement"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = InventoryReportTable::pdfBytes(InventoryReportKind::productMovement,
                                           ar(english, "Product movement", "حركة صنف"), live, rows, english);
    // The large quantity is expected as formatQty spells it, not as the plain digits 123456789.
    d.wholeValues = {S::kDateTime, S::kIdDigitFirst, S::kIdLetterFirst, QueryReportFormatters::formatQty(123456789)};
    return d;
}

// The stock report over every warehouse: twelve columns on A4.
SampleDocument fullInventory(bool english) {
    WarehouseStockReport report;
    // The warehouses are left at their defaults: only their number is supplied here, and the names
    // and quantities to print come in each row's summary text.
    for (int i = 0; i < 5; ++i) {
        WarehouseRow w;
        report.warehouses.push_back(w);
    }
    WarehouseStockReportRow a;
    a.productId = S::kIdDigitFirst;
    a.name = ar(english, "Green tea, loose leaf", "شاي أخضر سائب");
    a.categoryName = ar(english, "Beverages", "مشروبات");
    a.unitName = ar(english, "Box", "علبة");
    a.barcode = S::kBarcode;
    a.salePrice = 1250000.5;
    a.costPrice = 987654.25;
    a.stockQty = 1234567;
    // The value is set directly and is not the quantity times the cost, so changing either of
    // those does not move the totals expected below.
    a.stockValue = S::kBigTotal;
    a.description = ar(english, "Imported from Ceylon", "مستورد من سيلان");
    // The two warehouse quantities add up to the row's stock: 1000000 + 234567 = 1234567.
    a.warehouseSummary = ar(english, "Main warehouse: 1000000 · North branch large store: 234567",
                            "المستودع الرئيسي: 1000000 · مخزن فرع الشمال الكبير: 234567");
    // Starts as a copy, so the category, unit, prices and description are those of the first row.
    // Whatever should differ has to be set again below.
    WarehouseStockReportRow b = a;
    b.productId = S::kIdLetterFirst;
    b.name = ar(english, "Coffee", "بن");
    b.barcode = QStringLiteral("6291041500214");
    b.stockQty = -3;
    b.stockValue = S::kNegative;
    b.warehouseSummary = ar(english, "Main warehouse: -3", "المستودع الرئيسي: -3");
    report.rows = {a, b};
    SampleDocument d{QStringLiteral("full-inventory"), QStringLiteral("a4"), english, {}, {}};
    // The first argument picks rows by their index in report.rows. Both must be picked, because
    // the expected texts include the sum of the two stock values.
    d.pdf = report.pdfBytes({0, 1}, &cell, &QueryReportFormatters::formatMoney);
    d.wholeValues = {S::kBarcode, QueryReportFormatters::formatMoney(S::kBigTotal),
                     QueryReportFormatters::formatMoney(S::kBigTotal + S::kNegative),
                     QueryReportFormatters::formatQty(1234567)};
    return d;
}

SampleDocument cashMovement(bool english) {
    CashMovementReportPdf::Input in;
    in.english = english;
    in.money = &S::money;
    in.opening = 1000;
    std::vector<QVariantMap> stored;
    // The stored amount is positive and the type gives the direction, so the negative constant is
    // turned round for money going out.
    stored.push_back({{"transactionDate", S::kDateTime}, {"transactionType", "out"}, {"amount", -S::kNegative},
                      {"description", ar(english, "Rent", "إيجار المحل")}, {"referenceType", "manual"},
                      {"referenceId", S::kIdDigitFirst}});
    stored.push_back({{"transactionDate", "2026-12-16T08:05:00.000"}, {"transactionType", "in"},
                      {"amount", S::kBigTotal}, {"description", ar(english, "Sales", "مبيعات")},
                      {"referenceType", "sale"}, {"referenceId", S::kIdLetterFirst}});
    const auto balanced = CashMovementReportPdf::withRunningBalances(stored, 1000);
    // The balances are split from their rows because reportRowsFor() takes them as a separate
    // list. Entry n of one belongs to entry n of the other, so neither may be sorted or filtered
    // alone.
    std::vector<std::optional<double>> balances;
    for (const auto& [row, balance] : balanced) {
        balances.push_back(balance);
    }
    in.storedRows = stored;
    in.reportRows = CashMovementReportPdf::reportRowsFor(stored, balances, english);
    // The first balance serves as the closing one, which holds only while the newest movement
    // stands first. From an opening of 1000, the sale adds its amount and the rent then takes its
    // own away. The list must not be empty, or front() has nothing to return.
    in.closing = balances.front();
    in.periodText = QStringLiteral("01-12-2026 - 17-12-2026");
    // Matches the two movements stored above; it is not counted from them, so a third row means
    // changing it.
    in.periodTotal = 2;
    in.storeName = ar(english, "Amal Store", "متجر الأمل");
    in.storeLines = {QStringLiteral("0770 123 4567")};
    in.issuedAt = kBuiltAt;
    SampleDocument d{QStringLiteral("cash-movement"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = CashMovementReportPdf::build(in);
    // The rows carry the full ids, while the page is expected to show these short forms of eight
    // characters.
    d.wholeValues = {QStringLiteral("25AEAC1B"), QStringLiteral("F3A9C1E2"), S::kBigTotalText,
                     CashMovementReportPdf::dateTimeText(S::kDateTime), in.periodText,
                     QStringLiteral("2026-12-18 09:30:05")};
    return d;
}

// build() calls this once for each paper size with the same content. The paper name does not
// affect the page; it only labels the record and ends up in the file name.
SampleDocument invoice(bool english, InvoicePaperFormat paper, const QString& paperName) {
    InvoicePdfBuilder::Request r;
    r.paper = paper;
    r.payload.type = QStringLiteral("sale");
    r.payload.partnerName = ar(english, "Ahmed Traders", "مؤسسة أحمد");
    r.payload.warehouseName = ar(english, "Main", "الرئيسي");
    // The lines add up to the invoice total: 2 at 47.5 make 95, and 2 at half of the remainder
    // make the total less 95. That second line total is among the expected texts, so both prices
    // have to change together.
    r.payload.items << invoicePrintLine(ar(english, "Green tea", "شاي أخضر"), 2, 47.5)
                    << invoicePrintLine(QStringLiteral("Generator ") + S::kBarcode, 2, (S::kBigTotal - 95) / 2);
    QVariantMap m;
    m["id"] = S::kIdDigitFirst;
    m["invoiceNumber"] = 42;
    m["invoiceDate"] = S::kDateTime;
    m["invoiceStatus"] = QStringLiteral("posted");
    m["totalsFormat"] = 1;
    m["lineSubtotal"] = S::kBigTotal;
    m["discountAmount"] = 0.0;
    m["taxPercent"] = 0.0;
    m["total"] = S::kBigTotal;
    m["paymentType"] = QStringLiteral("cash");
    // Paid in full, so the invoice leaves nothing owing, and the previous balance below is a
    // separate figure.
    m["paidAmount"] = S::kBigTotal;
    m["notes"] = QStringLiteral("Ref ") + S::kIdLetterFirst;
    r.payload.invoice = m;
    r.previousBalance = S::kNegative;
    r.store.storeName = ar(english, "Amal Store", "متجر الأمل");
    r.store.storeAddress = ar(english, "12 Market Street", "شارع السوق 12");
    r.store.storePhone = QStringLiteral("0770 123 4567");
    r.store.baseCurrencyCode = QStringLiteral("IQD");
    r.store.taxIdNif = QStringLiteral("NIF-778");
    SampleDocument d{QStringLiteral("invoice"), paperName, english, {}, {}};
    d.pdf = InvoicePdfBuilder::build(r);
    d.wholeValues = {S::kBigTotalText, S::money(S::kBigTotal - 95), S::kBarcode, QStringLiteral("NIF-778"),
                     S::money(-S::kNegative)}; // the balance prints unsigned beside its wording
    return d;
}

SampleDocument returnVoucher(bool english) {
    ReturnVoucherInput in;
    in.originalInvoiceId = S::kIdDigitFirst;
    in.originalInvoiceIds = {S::kIdDigitFirst};
    // The name is found through the product id, so this key and the line's productId must be the
    // same text.
    in.productNames.insert(QStringLiteral("p1"), ar(english, "Green tea", "شاي أخضر"));
    InvoiceLineInput line;
    line.productId = QStringLiteral("p1");
    line.quantity = 3;
    // Three pieces at a third of the total give the total back once rounded to two decimals, and
    // the expected text is that product, not the unit price.
    line.unitPrice = S::kBigTotal / 3;
    in.lines.push_back(line);
    // One label for the one line; a further line needs its own entry here.
    in.lineInvoiceLabels = {QStringLiteral("INV-42")};
    in.partnerName = ar(english, "Ahmed Traders", "مؤسسة أحمد");
    in.reason = ar(english, "Damaged box", "علبة تالفة");
    in.returnDate = QDateTime(QDate(2026, 12, 17), QTime(22, 39, 23));
    SampleDocument d{QStringLiteral("return-voucher"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = ReturnVoucher::build(in, english, kBuiltAt);
    d.wholeValues = {ReturnVoucher::moneyText(S::kBigTotal), QStringLiteral("INV-42")};
    return d;
}

// The voucher takes finished texts. The amount, its wording and the date are not derived from one
// another, so a change to one has to be carried over to the others by hand.
SampleDocument partnerVoucher(bool english) {
    PartnerVoucherPdfInput v;
    v.rtl = !english;
    v.amountText = S::kBigTotalText + QStringLiteral(" IQD");
    v.amountInWords = ar(english, "One hundred twenty-three million", "مئة وثلاثة وعشرون مليون");
    v.partyLine = ar(english, "Received from: Ahmed Traders", "استلمنا من: مؤسسة أحمد");
    v.dateText = QStringLiteral("17-12-2026");
    v.directionLine = ar(english, "Receipt voucher", "سند قبض");
    v.title = ar(english, "Receipt voucher", "سند قبض");
    v.footerNote = ar(english, "Signature", "التوقيع");
    v.notes = QStringLiteral("Ref ") + S::kIdDigitFirst;
    v.storeMetaLines = {QStringLiteral("0770 123 4567")};
    v.storeName = ar(english, "Amal Store", "متجر الأمل");
    v.voucherNumber = QStringLiteral("25AEAC1B");
    SampleDocument d{QStringLiteral("voucher"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = ReportExportHelper::buildOpeningBalanceVoucherPdfBytes(v);
    d.wholeValues = {S::kBigTotalText, QStringLiteral("25AEAC1B"), S::kIdDigitFirst, QStringLiteral("17-12-2026")};
    return d;
}

SampleDocument receivables(bool english) {
    // The last figure of each row is the sum of the two before it, as in 10 + 0 = 10. The second
    // name stays in Latin letters and digits in the Arabic document too, which puts both writing
    // directions on one page.
    QList<ReceivablesPdfRow> rows{{ar(english, "Ahmed Traders", "مؤسسة أحمد"), S::kBigTotal, S::kNegative,
                                   S::kBigTotal + S::kNegative},
                                  {QStringLiteral("Z25 Market"), 10.0, 0.0, 10.0}};
    SampleDocument d{QStringLiteral("receivables"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = ReportExportHelper::buildCustomerReceivablesDebtsPdfBytes(english, &cell, rows, QDate(2026, 12, 1),
                                                                      QDate(2026, 12, 17));
    d.wholeValues = {QueryReportFormatters::formatCell(S::kBigTotal), QueryReportFormatters::formatCell(S::kNegative)};
    return d;
}

SampleDocument settlementMovement(bool english) {
    QList<QStringList> rows;
    QStringList a{QStringLiteral("1"), QStringLiteral("17-12-2026"), QStringLiteral("25AEAC1B"),
                  ar(english, "Payment", "تسديد"), S::kBigTotalText};
    QStringList b{QStringLiteral("2"), QStringLiteral("16-12-2026"), QStringLiteral("F3A9C1E2"),
                  ar(english, "Refund", "استرجاع"), S::kNegativeText};
    // This class is given its cells in the order they stand on the page from left to right, so the
    // Arabic rows are turned round: the amount comes first and the row number last. Both rows must
    // be turned, or their cells fall under the wrong headings.
    if (!english) {
        std::reverse(a.begin(), a.end());
        std::reverse(b.begin(), b.end());
    }
    rows << a << b;
    SampleDocument d{QStringLiteral("settlement-movement"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = ReportExportHelper::buildCustomerSettlementMovementPdfBytes(
        ar(english, "Ahmed Traders", "مؤسسة أحمد"), rows, english, &S::money, QDate(2026, 12, 1), QDate(2026, 12, 17),
        S::kBigTotal + S::kNegative);
    d.wholeValues = {S::kBigTotalText, S::kNegativeText, QStringLiteral("25AEAC1B"), QStringLiteral("F3A9C1E2"),
                     S::money(S::kBigTotal + S::kNegative)};
    return d;
}

// Fills a movement the way a customer's ledger entry reads: the two labels are derived from the
// type codes, with the partner kind fixed as customer. The label functions take no language, so
// the application's language must be set before this runs.
PartnerLedgerMovement ledgerMove(double amount, const QString& date, const QString& entryType,
                                 const QString& referenceType, const QString& referenceId) {
    PartnerLedgerMovement m;
    m.eventDate = date;
    m.amount = amount;
    m.entryType = entryType;
    m.movementKind = PartnerStatements::ledgerMovementKindLabel(PartnerKind::Customer, entryType);
    m.referenceType = referenceType;
    m.referenceLabel = PartnerStatements::ledgerReferenceLabel(referenceType);
    m.referenceId = referenceId;
    return m;
}

SampleDocument statement(bool english) {
    PartnerStatementTable::Input in;
    in.kind = PartnerKind::Customer;
    in.english = english;
    in.money = &S::money;
    in.from = QDate(2026, 12, 1);
    in.to = QDate(2026, 12, 17);
    in.opening = S::kNegative;
    // The payment stands before the sale because the list runs from newest to oldest. It is
    // negative since it lowers what the customer owes: the balance goes from the opening figure up
    // by the sale and then down by 1000.
    in.movementsNewestFirst = {
        ledgerMove(-1000, S::kDateTime, QStringLiteral("customer_payment"), QStringLiteral("customer_payment"),
                   S::kIdLetterFirst),
        ledgerMove(S::kBigTotal, QStringLiteral("2026-12-16T08:05:00.000"), QStringLiteral("sale_ar"),
                   QStringLiteral("sale"), S::kIdDigitFirst)};
    // The key must equal the reference id of the sale movement above, as that is the link between
    // a ledger line and its invoice's payment type.
    in.invoiceHeaders.insert(S::kIdDigitFirst, QVariantMap{{"id", S::kIdDigitFirst},
                                                           {"paymentType", "deferred"},
                                                           {"total", S::kBigTotal}});
    // The statement is made in two steps, the table first and the page second, and each has its
    // own input. The kind, language, period and money format are given to both and have to agree.
    PartnerStatementPdf::Request r;
    r.kind = PartnerKind::Customer;
    r.partnerId = QStringLiteral("c1");
    r.partnerName = ar(english, "Ahmed Traders", "مؤسسة أحمد");
    r.english = english;
    r.rtl = !english;
    r.money = &S::money;
    r.from = in.from;
    r.to = in.to;
    SampleDocument d{QStringLiteral("statement"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = PartnerStatementPdf::render(PartnerStatementTable::build(in), r, kBuiltAt);
    d.wholeValues = {S::kBigTotalText, S::kNegativeText, PartnerStatementTable::shortRef(S::kIdDigitFirst),
                     PartnerStatementTable::shortRef(S::kIdLetterFirst)};
    return d;
}

SampleDocument transferNote(bool english) {
    WarehouseTransferNoteInput t;
    t.id = S::kIdDigitFirst;
    t.fromWarehouseName = ar(english, "Main", "الرئيسي");
    t.toWarehouseName = ar(english, "Depot 2", "المخزن 2");
    t.transferDate = S::kDateTime;
    t.notes = QStringLiteral("Ref ") + S::kIdLetterFirst;
    // The second line covers the edge cases: no barcode, a fractional quantity and a name in Latin
    // letters in both languages.
    t.lines = {{ar(english, "Green tea", "شاي أخضر"), S::kBarcode, 1234567.0}, {QStringLiteral("Coffee"), {}, 2.5}};
    SampleDocument d{QStringLiteral("transfer-note"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = WarehouseTransferNotePdf::build(english, t, ar(english, "Amal Store", "متجر الأمل"));
    // The number is derived from the id by the note's own function, so the expected text follows
    // if the shared id changes.
    d.wholeValues = {S::kBarcode, WarehouseTransferNotePdf::transferNumber(t.id),
                     WarehouseTransferNotePdf::quantityText(1234567)};
    return d;
}

// The paper name is only a label for the record; the mode in the options sets the size. A new mode
// therefore needs a name of its own, or two samples would share a file name.
SampleDocument label(bool english, BarcodeLabelPaperMode mode, const QString& paperName) {
    BarcodeLabelPrintOptions o;
    o.paperMode = mode;
    o.copies = 2;
    SampleDocument d{QStringLiteral("label"), paperName, english, {}, {}};
    d.pdf = BarcodeLabelPdf::build(S::kBarcode, S::kBigTotalText + QStringLiteral(" IQD"), o,
                                   ar(english, "Green tea", "شاي أخضر"), ar(english, "Amal Store", "متجر الأمل"));
    d.wholeValues = {S::kBarcode, S::kBigTotalText};
    return d;
}

SampleDocument quote(bool english) {
    QuotePrint q;
    q.number = QStringLiteral("Q-25AEAC1B");
    q.customerName = ar(english, "Ahmed Traders", "مؤسسة أحمد");
    // The row cells are finished texts and must match the figures below: 2 at 47.50 make 95.00,
    // and the first row carries the big total.
    q.rows = {{ar(english, "Generator", "مولد"), ar(english, "Piece", "قطعة"), QStringLiteral("1"), S::kBigTotalText,
               S::kBigTotalText},
              {S::kBarcode, ar(english, "Box", "علبة"), QStringLiteral("2"), QStringLiteral("47.50"),
               QStringLiteral("95.00")}};
    // The subtotal is the sum of both rows, and the discount of 95 takes it back to the big total.
    // The three figures are set separately here, so they have to be kept consistent by hand.
    q.figures.subtotal = S::kBigTotal + 95;
    q.figures.discount = 95;
    q.figures.total = S::kBigTotal;
    SampleDocument d{QStringLiteral("quote"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = QuotePdfBuilder::build(q, english, kBuiltAt);
    d.wholeValues = {QStringLiteral("Q-25AEAC1B"), S::kBarcode, S::kBigTotalText};
    return d;
}

// Classic reports: several tables of their own columns under one title.
SampleDocument sectionedReport(bool english) {
    // Each section takes its columns from its own rows, so this table has three columns and the
    // returns table two.
    ReportExportHelper::PdfSection sales{ar(english, "Sales", "المبيعات"),
                                         {ReportRow{{ar(english, "Invoice", "الفاتورة"), S::kIdDigitFirst},
                                                    {ar(english, "Date", "التاريخ"), S::kDateTime},
                                                    {ar(english, "Total", "الإجمالي"), S::kBigTotalText}}}};
    ReportExportHelper::PdfSection refunds{ar(english, "Returns", "المرتجعات"),
                                           {ReportRow{{ar(english, "Return", "المرتجع"), S::kIdLetterFirst},
                                                      {ar(english, "Amount", "المبلغ"), S::kNegativeText}}}};
    SampleDocument d{QStringLiteral("classic-report"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = ReportExportHelper::buildSectionedPdfBytes(ar(english, "No data", "لا توجد بيانات"), &cell, {sales, refunds},
                                                       !english, ar(english, "Daily report", "التقرير اليومي"),
                                                       QStringLiteral("17-12-2026"));
    d.wholeValues = {S::kIdDigitFirst, S::kIdLetterFirst, S::kDateTime, S::kBigTotalText, S::kNegativeText};
    return d;
}

// The expense and supplier reports: information lines over a table.
SampleDocument structuredReport(bool english) {
    // The headings are passed apart from the rows, so each row needs four cells in this order. The
    // Arabic rows are not turned round here, unlike those of the settlement movement; the
    // direction goes in as an argument.
    const QStringList headers{ar(english, "Date", "التاريخ"), ar(english, "Expense", "المصروف"),
                              ar(english, "Reference", "المرجع"), ar(english, "Amount", "المبلغ")};
    QList<QStringList> rows{{S::kDateTime, ar(english, "Rent", "إيجار"), S::kIdDigitFirst, S::kBigTotalText},
                            {QStringLiteral("2026-12-16T08:05:00.000"), ar(english, "Refund", "استرداد"),
                             S::kIdLetterFirst, S::kNegativeText}};
    SampleDocument d{QStringLiteral("expense-report"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = ReportExportHelper::buildStructuredPdfBytes(
        ar(english, "No data", "لا توجد بيانات"), headers,
        {ar(english, "Period: 01-12-2026 - 17-12-2026", "للفترة من 01-12-2026 الى 17-12-2026"),
         (english ? QStringLiteral("Share of sales: 2.5%") : QStringLiteral("النسبة من المبيعات: ") + S::kArabicPercent)},
        rows, !english, ar(english, "Expenses report", "تقرير المصروفات"));
    // The last two texts come from the information lines above the table, not from its rows.
    d.wholeValues = {S::kDateTime, S::kIdDigitFirst, S::kIdLetterFirst, S::kBigTotalText, S::kNegativeText,
                     QStringLiteral("2.5%"), QStringLiteral("01-12-2026")};
    return d;
}

SampleDocument openingCash(bool english) {
    // Five cells: a number, the name and three amounts, the last being the sum of the other two.
    // The totals row below repeats the amounts because there is only one customer, and leaves the
    // name blank.
    const QStringList line{QStringLiteral("100245"), ar(english, "Ahmed Traders", "مؤسسة أحمد"), S::kNegativeText,
                           S::kBigTotalText, S::money(S::kBigTotal + S::kNegative)};
    SampleDocument d{QStringLiteral("opening-cash-balances"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = ReportExportHelper::buildCustomersOpeningCashBalancesPdfBytes(
        {line}, QStringLiteral("لا توجد بيانات"), QStringLiteral("No data"), english, QDate(2026, 12, 1),
        QDate(2026, 12, 17), {ar(english, "Total", "المجموع"), {}, S::kNegativeText, S::kBigTotalText,
                              S::money(S::kBigTotal + S::kNegative)});
    d.wholeValues = {QStringLiteral("100245"), S::kNegativeText, S::kBigTotalText, S::money(S::kBigTotal + S::kNegative)};
    return d;
}

SampleDocument openingMovement(bool english) {
    CustomerOpeningMovementPdf::Input in;
    in.customerName = ar(english, "Ahmed Traders", "مؤسسة أحمد");
    in.from = QDate(2026, 12, 1);
    in.to = QDate(2026, 12, 17);
    // A row has two amount fields and fills one of them, the other being 0: the opening balance
    // uses the first and the cash payment the second.
    in.rows = {{S::kDateTime, QStringLiteral("25AEAC1B"), S::kBigTotal, 0, ar(english, "Opening balance", "رصيد افتتاحي")},
               {QStringLiteral("2026-12-16T08:05:00.000"), QStringLiteral("F3A9C1E2"), 0, 1250.75,
                ar(english, "Cash paid", "دفعة نقدية")}};
    in.english = english;
    in.money = &S::money;
    in.storeName = ar(english, "Amal Store", "متجر الأمل");
    in.builtAt = kBuiltAt;
    SampleDocument d{QStringLiteral("opening-movement"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = CustomerOpeningMovementPdf::build(in);
    d.wholeValues = {QStringLiteral("25AEAC1B"), QStringLiteral("F3A9C1E2"), S::kBigTotalText};
    return d;
}

SampleDocument reconciliationLetter(bool english) {
    CustomerReconciliationLetterPdf::Input in;
    in.customerName = ar(english, "Ahmed Traders", "مؤسسة أحمد");
    in.balanceText = S::kNegativeText;
    in.statementDate = QDate(2026, 12, 17);
    // The flag has the opposite sense to the one most of the other inputs take, hence the
    // negation.
    in.arabic = !english;
    in.builtAt = kBuiltAt;
    SampleDocument d{QStringLiteral("reconciliation-letter"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = CustomerReconciliationLetterPdf::build(in);
    d.wholeValues = {S::kNegativeText, QStringLiteral("17-12-2026")};
    return d;
}

SampleDocument customerInvoices(bool english) {
    CustomerInvoicesReportPdf::Input in;
    in.currencyCode = QStringLiteral("IQD");
    in.customerName = ar(english, "Ahmed Traders", "مؤسسة أحمد");
    in.invoiceIds = {S::kIdDigitFirst};
    in.from = QDate(2026, 12, 1);
    in.to = QDate(2026, 12, 17);
    in.english = english;
    in.money = &S::money;
    in.builtAt = kBuiltAt;
    // The document class asks for each invoice by id through this function, so nothing is loaded
    // in advance. The language is captured by value, which keeps the function valid wherever it is
    // copied to.
    in.load = [english](const QString& id) {
        InvoicePrintPayload p;
        p.type = QStringLiteral("sale");
        p.partnerName = ar(english, "Ahmed Traders", "مؤسسة أحمد");
        p.items << invoicePrintLine(QStringLiteral("Generator ") + S::kBarcode, 2, (S::kBigTotal - 95) / 2)
                << invoicePrintLine(ar(english, "Green tea", "شاي أخضر"), 2, 47.5);
        // The same lines and total as the single invoice sample, but deferred and with nothing
        // paid, so the whole amount is still owed.
        p.invoice = QVariantMap{{"id", id},          {"invoiceNumber", 42},      {"invoiceDate", S::kDateTime},
                                {"total", S::kBigTotal}, {"lineSubtotal", S::kBigTotal}, {"paymentType", "deferred"},
                                {"paidAmount", 0.0}};
        return p;
    };
    SampleDocument d{QStringLiteral("customer-invoices"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = CustomerInvoicesReportPdf::build(in);
    d.wholeValues = {S::kBarcode, S::kBigTotalText, S::money(S::kBigTotal - 95)};
    return d;
}

SampleDocument returnsInsights(bool english) {
    ReturnsInsightsPdfInput in;
    // The report is filled in by hand and not computed. The 2.5 percent is not the ratio of the
    // two totals, while the one partner listed does account for all 3 returns and their 1250.75.
    in.report.days = 30;
    in.report.salesTotal = S::kBigTotal;
    in.report.returnsTotal = 1250.75;
    in.report.returnsCount = 3;
    in.report.returnRatePercent = 2.5;
    in.report.reasons = {{ar(english, "Damaged box", "علبة تالفة"), 2, 1000}};
    in.report.topProducts = {{S::kIdDigitFirst, S::kBarcode, 1234567, S::kBigTotal, 2}};
    in.report.topPartners = {{S::kIdLetterFirst, QStringLiteral("Z25 Market"), 3, 1250.75}};
    in.money = &S::money;
    in.storeName = ar(english, "Amal Store", "متجر الأمل");
    in.printedAt = kBuiltAt;
    SampleDocument d{QStringLiteral("returns-insights"), QStringLiteral("a4"), english, {}, {}};
    d.pdf = ReturnsInsightsPdf::build(in);
    d.wholeValues = {S::kBarcode, S::kBigTotalText};
    return d;
}
} // namespace

// Joins kind, paper and language, as in invoice-80mm-en.pdf. The three together have to be unique
// among the samples, or one file would overwrite another when they are saved.
QString SampleDocument::fileName() const {
    return kind + QLatin1Char('-') + paper + QLatin1Char('-') + (english ? QStringLiteral("en") : QStringLiteral("ar")) +
           QStringLiteral(".pdf");
}

QString SampleDocuments::money(double value) {
    QLocale c(QLocale::C);
    // The C locale leaves out the thousands separator by default. Clearing the options brings it
    // back, so 1250.75 becomes 1,250.75 whatever the system's own locale is.
    c.setNumberOptions({});
    return c.toString(value, 'f', 2);
}

QList<SampleDocument> SampleDocuments::build(bool english) {
    // The language is a setting of the whole application, so it has to be in place before the
    // first builder runs and stay the same until the last one is done.
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                   : AppLocaleState::Language::Arabic);
    QList<SampleDocument> out;
    out << tabularReport(english) << zakatReport(english) << capitalSnapshot(english) << inventoryMovement(english)
        << fullInventory(english) << cashMovement(english) << invoice(english, InvoicePaperFormat::a4, "a4")
        << invoice(english, InvoicePaperFormat::thermal80, "80mm")
        << invoice(english, InvoicePaperFormat::thermal58, "58mm") << returnVoucher(english) << partnerVoucher(english)
        << quote(english) << sectionedReport(english) << structuredReport(english) << receivables(english)
        << openingCash(english) << settlementMovement(english) << openingMovement(english)
        << reconciliationLetter(english) << customerInvoices(english) << statement(english) << transferNote(english)
        << returnsInsights(english)
        << label(english, BarcodeLabelPaperMode::A4, "a4") << label(english, BarcodeLabelPaperMode::Thermal50x30, "50x30mm");
    // Leaves the application in English after either run, whatever it was set to before, so code
    // that runs next does not inherit Arabic.
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    return out;
}

// A store's whole stock over five warehouses: long names, twenty-character
// barcodes, a grand total of eleven digits, a few negative quantities.
QByteArray SampleDocuments::bigStockReport(int products, bool english) {
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                   : AppLocaleState::Language::Arabic);
    WarehouseStockReport report;
    // The count must not be negative: converted to size_t it would turn into an enormous size to
    // reserve.
    report.rows.reserve(size_t(products));
    std::vector<int> shown;
    shown.reserve(size_t(products));
    for (int i = 0; i < products; ++i) {
        WarehouseStockReportRow r;
        r.productId = QString::number(i);
        r.name = english ? QStringLiteral("Product %1 family pack").arg(i) : QStringLiteral("منتج %1 عبوة عائلية").arg(i);
        r.categoryName = english ? QStringLiteral("Category %1").arg(i % 40) : QStringLiteral("الفئة %1").arg(i % 40);
        r.unitName = english ? QStringLiteral("Box") : QStringLiteral("علبة");
        // Fifteen digits padded with zeros between a prefix of three and a suffix of two make
        // twenty characters: product 7 gets 629000000000000007AB.
        r.barcode = QStringLiteral("629%1AB").arg(i, 15, 10, QLatin1Char('0'));
        // The cost runs from 5 up to 2232.5 and then starts again, so the stock values vary in
        // width. Product 1 costs 7.25 and sells at a quarter more.
        r.costPrice = 5 + (i % 991) * 2.25;
        r.salePrice = r.costPrice * 1.25;
        // The third warehouse runs from -2 to 2, which gives negative quantities. Product 1 holds
        // 10, 1, -1, 0 and 100, in all 110; product 0 has only the -2, so its whole stock is
        // negative.
        const double perWarehouse[5] = {double(i % 13) * 10, double(i % 7), double(i % 5) - 2, 0, double(i % 3) * 100};
        // Warehouse names as long as a shop gives them, in the language of
        // the report.
        static const QStringList arabicNames{QStringLiteral("المستودع الرئيسي"), QStringLiteral("مخزن فرع الشمال الكبير"),
                                             QStringLiteral("مستودع الميناء الجديد"),
                                             QStringLiteral("نقطة بيع السوق المركزي"),
                                             QStringLiteral("مخزن المرتجعات والتالف")};
        // The position in this list is the warehouse's position in perWarehouse, so both lists of
        // names need as many entries as there are quantities. They are static, so the texts are
        // built once and not for each product.
        static const QStringList englishNames{QStringLiteral("Main warehouse"), QStringLiteral("North branch large store"),
                                              QStringLiteral("New harbour depot"),
                                              QStringLiteral("Central market point of sale"),
                                              QStringLiteral("Returns and damaged stock")};
        QStringList parts;
        for (int w = 0; w < 5; ++w) {
            r.stockQty += perWarehouse[w];
            parts << (english ? englishNames : arabicNames)[w] + QStringLiteral(": ") +
                         WarehouseStockReport::formatWhQty(perWarehouse[w]);
        }
        // Must come after the loop that adds up the quantity. For product 1 it gives 110 * 7.25 =
        // 797.5.
        r.stockValue = r.stockQty * r.costPrice;
        r.description = i % 4 == 0 ? QStringLiteral("-") : (english ? QStringLiteral("Imported") : QStringLiteral("مستورد"));
        r.warehouseSummary = parts.join(QStringLiteral(" · "));
        report.rows.push_back(r);
        // Each index is listed, so the report prints all the rows in the order they were made.
        shown.push_back(i);
    }
    return report.pdfBytes(shown, &QueryReportFormatters::formatCell, &QueryReportFormatters::formatMoney);
}

QByteArray SampleDocuments::profitSpreadsheet(int products, bool english, double* total) {
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                   : AppLocaleState::Language::Arabic);
    QList<ReportRow> rows;
    double sum = 0;
    for (int i = 0; i < products; ++i) {
        const double sold = 10 + i % 17;
        const double revenue = sold * (12.5 + i % 23);
        // Every third product, starting with the first, makes a loss. Product 1 sells 11 for 148.5
        // and earns 29.7; product 3 sells 13 for 201.5 and loses 25.6775, which has to be rounded
        // to be shown.
        const double profit = i % 3 == 0 ? -(revenue * 0.125 + 0.49) : revenue * 0.2;
        sum += QueryReportFormatters::twoDecimals(profit).remove(QChar(0x200E)).remove(QLatin1Char(',')).toDouble();
        rows << ReportRow{{ar(english, "Product", "المنتج"), ar(english, "Product %1", "منتج %1").arg(i)},
                          {ar(english, "Barcode", "الباركود"), QStringLiteral("629%1").arg(i, 10, 10, QLatin1Char('0'))},
                          {ar(english, "Quantity sold", "الكمية المباعة"), QueryReportFormatters::formatQty(sold)},
                          {ar(english, "Revenue", "الإيراد"), QueryReportFormatters::formatMoney(revenue)},
                          {ar(english, "Profit", "الربح"), QueryReportFormatters::formatMoney(profit)}};
    }
    // The caller may pass null if it does not need the sum.
    if (total) {
        *total = sum;
    }
    const QByteArray bytes = ReportExportHelper::buildExcelBytes(&QueryReportFormatters::formatCell,
                                                                 ar(english, "Profit by product", "الربح حسب المنتج"),
                                                                 rows, !english);
    // Has to wait until the bytes are made, as the headings and the formatting belong to the
    // chosen language.
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    return bytes;
}

// The Arabic samples come first in the list. C++ does not fix which of the two calls runs first,
// but each sets its own language at the start, so the result is the same.
QList<SampleDocument> SampleDocuments::all() { return build(false) + build(true); }

// Makes all the English PDFs just to read their names, so it costs as much as a full build. The
// language is left out of the name, and an entry such as invoice-58mm stands for both.
QStringList SampleDocuments::kinds() {
    QStringList out;
    for (const SampleDocument& d : build(true)) {
        out << d.kind + QLatin1Char('-') + d.paper;
    }
    return out;
}
