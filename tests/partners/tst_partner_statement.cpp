// The detailed account statement: its rows against a customer's worked
// history (brought forward, running balance, totals, closing), the supplier's
// sides, the empty statement, tables of 28 across pages, the twelve-item
// cut, the invoice amounts, the PDF text in both languages with the
// right-to-left column order, file names, and the setup dialog's checks.
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "partners/partner_service.h"
#include "partners/partner_statement_pdf.h"
#include "partners/partner_statement_table.h"
#include "partners/ui/customer_row_actions.h"
#include "partners/ui/partner_module_context.h"
#include "partners/ui/partner_statement_flow.h"
#include "partners/ui/partner_statement_setup_dialog.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/report_export_helper.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "ui_kit/snack_bar.h"

#include <QtTest>

namespace {
using Kind = PartnerStatementLine::Kind;

// Plain fixed two decimals, with no currency sign or thousands separator, so the expected texts
// can be written as "1830.00".
QString money(double v) { return QString::number(v, 'f', 2); }

// Builds a movement in memory, without a database. The sign of the amount decides the column: for
// a customer a positive amount is a debit and a negative one a credit, for a supplier the other
// way round. The labels come from PartnerStatements, so the descriptions under test use the
// program's own wording.
PartnerLedgerMovement move(double amount, const QString& date, const QString& entryType = "customer_payment",
                           const QString& referenceType = "customer_payment", const QString& referenceId = "pay-1",
                           PartnerKind kind = PartnerKind::Customer) {
    PartnerLedgerMovement m;
    m.eventDate = date;
    m.amount = amount;
    m.entryType = entryType;
    m.movementKind = PartnerStatements::ledgerMovementKindLabel(kind, entryType);
    m.referenceType = referenceType;
    m.referenceLabel = PartnerStatements::ledgerReferenceLabel(referenceType);
    m.referenceId = referenceId;
    return m;
}

// Fixes the period to March 2024 with a given opening balance. The movements must be passed newest
// first; the built table shows them oldest first, so the last element here becomes the first
// movement row.
PartnerStatementTable::Input input(PartnerKind kind, double opening, std::vector<PartnerLedgerMovement> newestFirst,
                                   bool english = true) {
    PartnerStatementTable::Input in;
    in.kind = kind;
    in.english = english;
    in.money = money;
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 31);
    in.opening = opening;
    in.movementsNewestFirst = std::move(newestFirst);
    return in;
}

// The optional number is written straight into the customers table, so it has an effect for
// customers only.
QString addPartner(CatalogTestScope& s, PartnerKind kind, const QString& name, const QString& number = {}) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = name;
    s.service().partners().records().addMaster(kind, e);
    if (!number.isEmpty()) {
        QSqlDatabase db = s.db();
        Sql::exec(db, "UPDATE customers SET customerNumber = ? WHERE id = ?", {number, e.id});
    }
    return e.id;
}

// Writes one ledger row with a chosen date and code, inside a transaction of its own that has to
// be committed before the statement queries run. A positive amount raises what a customer owes and
// a negative one lowers it.
void ledger(CatalogTestScope& s, const QString& partner, double amount, const QString& entryType,
            const QString& referenceType, const QString& referenceId, const QString& date,
            const QString& kind = "customer") {
    QSqlDatabase db = s.db();
    SqlTransaction tx(db);
    s.service().partners().ledger().insertPartnerLedger(db, entryType, "", partner, kind, amount, referenceId,
                                                        referenceType, LocalTimestamp::parse(date));
    tx.commit();
}

// The customer of the worked example: opening 500 before March, a sale of
// 100 (tax 15) with 40 paid, a receipt of 200 and a return of 30.
struct WorkedCustomer {
    QString id;
    // Kept so that tests can find the sale among the statement's invoice ids and check the short
    // form of its number.
    QString saleId;
};
// Ends at 330: 500 + 60 - 200 - 30. The invoice and its line are inserted as plain rows, so the
// ledger row for the sale has to be added separately. Many expected figures below rest on these
// amounts, so a change here means recalculating them.
WorkedCustomer workedCustomer(CatalogTestScope& s) {
    WorkedCustomer c;
    PartnerService& p = s.service().partners();
    c.id = addPartner(s, PartnerKind::Customer, "Omar");
    // Dated 20 February, before the March period, so the 500 reaches the statement only as the
    // balance brought forward. It is also the customer's first ledger entry, which the full
    // history check of the setup dialog relies on.
    p.openingBalances().addCustomerOpeningBalance(c.id, 500, true, QDateTime(QDate(2024, 2, 20), QTime(9, 0)),
                                                  std::nullopt, CustomerOpeningBalanceCashEffect::none);
    c.saleId = UuidText::v4();
    QSqlDatabase db = s.db();
    Sql::exec(db,
              "INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, paidAmount, "
              "paymentType, invoiceStatus, createdBy, taxPercent, lineSubtotal, discountAmount, totalsFormat) VALUES "
              "(?, 'org-1', 'br-1', ?, '2024-03-05T10:00:00.000', 100, 40, 'split', 'posted', 'u', 15, 86.96, 0, 1)",
              {c.saleId, c.id});
    // The product id "gone" is not taken from any product created here, and the statement prints
    // it where the name would stand.
    Sql::exec(db,
              "INSERT INTO salesInvoiceItems (id, invoiceId, productId, quantity, unitPrice, lineTotal) VALUES "
              "(?, ?, 'gone', 2, 43.48, 86.96)",
              {UuidText::v4(), c.saleId});
    // Only the unpaid part goes on the ledger: 100 - 40 = 60.
    ledger(s, c.id, 60, "sale_post_dr", "sale", c.saleId, "2024-03-05T10:00:00.000");
    p.settlements().recordCustomerPayment(c.id, "", QDateTime(QDate(2024, 3, 10), QTime(9, 0)),
                                          PaymentKind::Cash, "", 200);
    // The return refers to a random id with no invoice behind it, so it must not add to the list
    // of invoices to load.
    ledger(s, c.id, -30, "sale_return_cr_customer", "sale_return", UuidText::v4(), "2024-03-15T10:00:00.000");
    return c;
}

// The page direction follows the language: Arabic is right to left and English left to right. The
// empty message is a text of the test's own, so it can be recognised in the PDF.
PartnerStatementPdf::Request request(const QString& id, bool english, PartnerKind kind = PartnerKind::Customer) {
    PartnerStatementPdf::Request r;
    r.kind = kind;
    r.partnerId = id;
    r.partnerName = "Omar";
    r.emptyMessage = "Nothing here";
    r.english = english;
    r.rtl = !english;
    r.money = money;
    r.from = QDate(2024, 3, 1);
    r.to = QDate(2024, 3, 31);
    return r;
}

// The context keeps a bare pointer to the service, so the CatalogTestScope that owns the service
// must outlive it.
PartnerModuleContext contextFor(AccountingService& service) {
    PartnerModuleContext c;
    c.service = &service;
    c.money = FinanceMoneyFormat(QStringLiteral("USD"), 2);
    c.currencyCode = QStringLiteral("USD");
    return c;
}
} // namespace

class TestPartnerStatement : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and data row, even a failed one. Language and setup handler
    // are shared by the whole process, so a value left behind would change the tests that follow.
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        PartnerStatementFlow::setSetupHandlerForTesting({});
    }

    void workedExampleRows() {
        CatalogTestScope s;
        const WorkedCustomer c = workedCustomer(s);
        PartnerService& p = s.service().partners();
        PartnerStatementTable::Input in = input(PartnerKind::Customer, 0, {});
        // The opening balance is the ledger sum before 1 March, here the 500 from February. It
        // replaces the 0 passed above, and its bound has to meet the start of the movement query,
        // or a row would be counted twice or lost.
        in.opening = p.statements().partnerLedgerSumBeforePeriodStart(PartnerKind::Customer, c.id, in.from);
        in.movementsNewestFirst =
            p.statements().settlementMovementBetween(PartnerKind::Customer, c.id, in.from, in.to);
        // Three movements are in the period, but only the sale has an invoice to load; the receipt
        // and the return give no id. Headers and items are then fetched for these ids and must be
        // in the input before build() runs.
        const QStringList ids = PartnerStatementTable::invoiceIdsOf(PartnerKind::Customer, in.movementsNewestFirst);
        QCOMPARE(ids, QStringList{c.saleId});
        in.invoiceHeaders = p.statements().invoiceHeadersForStatement(PartnerKind::Customer, ids);
        in.invoiceItems = p.statements().invoiceItemsForStatement(PartnerKind::Customer, ids);
        const PartnerStatementTable t = PartnerStatementTable::build(in);

        // Six lines: the header, the balance brought forward, three movements and the totals.
        QCOMPARE(t.lines().size(), 6);
        QCOMPARE(t.lines()[0].cells(), QStringList({"#", "Date", "Credit", "Debit", "Balance", "Description"}));
        // Leaves out the sixth cell, the description, which is long and is checked separately.
        const auto row = [&](int i) { return t.lines()[i].cells().mid(0, 5); };
        // The opening 500 appears in the balance column alone, with credit and debit at zero. Its
        // date is the day before the period starts, and 2024 is a leap year, hence 29 February.
        QCOMPARE(row(1), QStringList({"1", "29-02-2024", "0.00", "0.00", "500.00"}));
        QCOMPARE(t.lines()[1].description, QString("Balance brought forward as of 29-02-2024"));
        QCOMPARE(row(2), QStringList({"2", "05-03-2024", "0.00", "60.00", "560.00"}));
        QCOMPARE(row(3), QStringList({"3", "10-03-2024", "200.00", "0.00", "360.00"}));
        QCOMPARE(row(4), QStringList({"4", "15-03-2024", "30.00", "0.00", "330.00"}));
        QCOMPARE(t.lines()[5].kind, Kind::Totals);
        // The totals add up the movements only: credit 200 + 30 and debit 60. The opening balance
        // is not in them, so the closing figure is 500 + 60 - 230 = 330.
        QCOMPARE(t.lines()[5].credit, QString("230.00"));
        QCOMPARE(t.lines()[5].debit, QString("60.00"));
        QCOMPARE(t.closingText(), QString("330.00"));

        // The sale carries its invoice; a split invoice has no paid line.
        QVERIFY(t.lines()[2].invoiceDescription);
        const QString sale = t.lines()[2].description;
        // This invoice row has no number, so the first eight characters of its id stand in for
        // one, in upper case.
        QVERIFY2(sale.startsWith("Sales invoice no. " + c.saleId.left(8).toUpper()), qPrintable(sale));
        QVERIFY2(sale.contains("• gone × 2 @ 43.48 = 86.96"), qPrintable(sale));
        QVERIFY2(sale.contains("Qty 2  Lines 86.96"), qPrintable(sale));
        // 15 percent of 86.96 is 13.044, printed as 13.04, and 86.96 + 13.04 gives the net of
        // 100.00.
        QVERIFY2(sale.contains("Tax 13.04"), qPrintable(sale));
        QVERIFY2(sale.contains("Invoice net 100.00"), qPrintable(sale));
        QVERIFY(!sale.contains("Paid"));
        // No raw ledger code reaches the page.
        QVERIFY2(t.lines()[3].description.startsWith("دفعة عميل — سند قبض"), qPrintable(t.lines()[3].description));
        QVERIFY2(t.lines()[4].description.startsWith("مرتجع بيع — مرتجع بيع"), qPrintable(t.lines()[4].description));
    }

    void workedExamplePdf_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("arabic") << false;
        QTest::newRow("english") << true;
    }
    void workedExamplePdf() {
        QFETCH(bool, english);
        CatalogTestScope s;
        const WorkedCustomer c = workedCustomer(s);
        // Goes through build(), which loads the opening balance, movements and invoices itself, so
        // this covers the queries as well as the drawing.
        const PdfProbe pdf(PartnerStatementPdf::build(s.service().partners(), request(c.id, english)));
        QVERIFY(pdf.isValid());
        QCOMPARE(pdf.pageCount(), 1);
        QVERIFY(pdf.allFontsEmbedded());
        const QString text = pdf.text();
        // Each description line is a line of its own on the page.
        const QList<PdfProbe::Word> all = pdf.words();
        for (int i = 0; i + 1 < all.size(); ++i) {
            // Counting from "gone", the item line reads: gone, ×, 2, @, 43.48, =, 86.96. The
            // amount is therefore six words on, and the seventh word opens the next line. The word
            // order is relied on for the English page only.
            if (english && all[i].text == "gone") {
                QVERIFY(i + 7 < all.size());
                QCOMPARE(all[i + 6].text, QString("86.96"));
                // Two neighbouring lines may overlap by less than one unit; more than that means
                // the item and the line under it were drawn as one.
                QVERIFY2(all[i + 7].yMin > all[i + 6].yMax - 1, "the item line runs into the next line");
            }
        }
        // The same digits and day format are expected on both pages, so amounts and dates do not
        // change with the language.
        for (const char* amount : {"500.00", "560.00", "360.00", "330.00", "230.00", "29-02-2024", "15-03-2024"}) {
            QVERIFY2(text.contains(amount), qPrintable(QString::fromUtf8(amount) + " missing in " + text));
        }
        const QStringList words = english ? QStringList{"Detailed", "customer", "Omar", "Credit", "Debit", "Balance",
                                                        "brought", "Total", "01-03-2024", "31-03-2024"}
                                          : QStringList{"كشف", "تفصيلي", "العميل", "له", "عليه", "الرصيد", "البيان",
                                                        "الإجمالي", "01-03-2024", "31-03-2024"};
        for (const QString& w : words) {
            QVERIFY2(text.contains(w), qPrintable(w + " missing in " + text));
        }
        // Column order: "#" at the left edge in English, at the right in
        // Arabic, with the balance column between it and the description.
        const PdfProbe::Word hash = pdf.findWord("#");
        const PdfProbe::Word balance = pdf.findWord("500.00");
        // Both words must have been found before their positions are compared, or the comparisons
        // below would say nothing.
        QVERIFY(hash.xMin >= 0 && balance.xMin >= 0);
        // Comparing the result with the language flag checks both directions at once: "#" lies
        // left of the balance in English and right of it in Arabic.
        QCOMPARE(hash.xMin < balance.xMin, english);
        QCOMPARE(hash.xMin < 100, english);
        // The closing balance stands over the credit and debit columns, on
        // the side of "#".
        PdfProbe::Word closing{};
        for (const PdfProbe::Word& w : pdf.words()) {
            // 330.00 is printed twice, as the running balance of the last movement and as the
            // closing balance. The loop does not stop at a match, so it ends with the later one,
            // the closing figure.
            if (w.text == "330.00") closing = w;
        }
        // The middle of the figure is used because the text has a width of its own. It must lie
        // left of x = 297 in English and not in Arabic.
        QCOMPARE((closing.xMin + closing.xMax) / 2 < 297, english);
        if (english) {
            QVERIFY(pdf.findWord("Total").xMin < closing.xMin);
        }
    }

    // A supplier's columns mirror a customer's: the purchase of +1000 is a credit and the payment
    // of -300 a debit, which leaves 1000 - 300 = 700. The payment is passed first because it is
    // newer, yet it comes out as the second movement row.
    void supplierSides() {
        const PartnerStatementTable t = PartnerStatementTable::build(
            input(PartnerKind::Supplier, 0,
                  {move(-300, "2024-03-12T10:00:00.000", "supplier_payment", "supplier_payment", "p2", PartnerKind::Supplier),
                   move(1000, "2024-03-02T10:00:00.000", "purchase_ap", "purchase", "inv-1", PartnerKind::Supplier)}));
        QCOMPARE(t.lines()[2].credit, QString("1000.00"));
        QCOMPARE(t.lines()[2].debit, QString("0.00"));
        QCOMPARE(t.lines()[3].debit, QString("300.00"));
        QCOMPARE(t.lines()[3].balance, QString("700.00"));
        QCOMPARE(t.closingBalance(), 700.0);
        // A purchase without a loaded header keeps the plain description.
        QVERIFY(!t.lines()[2].invoiceDescription);
        // Without a header the text is the movement label, the reference label and, on a line of
        // its own, the document id in upper case.
        QVERIFY(t.lines()[2].description.startsWith("ذمة مورد / فاتورة شراء آجل — فاتورة شراء\nRef: INV-1"));
    }

    void emptyAndOpeningOnly_data() {
        QTest::addColumn<double>("opening");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << 0.0 << true;
        // An opening of 0.00005 counts as zero. Without such a tolerance, a rounding remainder in
        // the ledger would print a statement that shows only zeros.
        QTest::newRow("below a ten-thousandth") << 0.00005 << true;
        QTest::newRow("opening only") << 250.0 << false;
    }
    void emptyAndOpeningOnly() {
        QFETCH(double, opening);
        QFETCH(bool, empty);
        const PartnerStatementTable t = PartnerStatementTable::build(input(PartnerKind::Customer, opening, {}));
        QCOMPARE(t.isEmpty(), empty);
        // The print time is passed in, so the page does not depend on the clock.
        const PdfProbe pdf(PartnerStatementPdf::render(t, request("c", true), QDateTime(QDate(2024, 4, 1), QTime(9, 0))));
        QCOMPARE(pdf.pageCount(), 1);
        if (empty) {
            // The whole text of the page equals the message, so an empty statement has no title,
            // table or totals around it.
            QCOMPARE(pdf.text(), QString("Nothing here"));
            return;
        }
        // Header, balance brought forward and totals. The totals stay at zero because nothing
        // moved, while the closing balance still shows the 250.
        QCOMPARE(t.lines().size(), 3);
        QCOMPARE(t.lines()[1].balance, QString("250.00"));
        QCOMPARE(t.lines()[2].credit, QString("0.00"));
        QCOMPARE(t.lines()[2].debit, QString("0.00"));
        QCOMPARE(t.closingText(), QString("250.00"));
        QVERIFY(pdf.text().contains("250.00"));
        // One-day period: brought forward on the day before.
        PartnerStatementTable::Input one = input(PartnerKind::Customer, opening, {});
        // The day before is taken from the start of the period, so a period of one day is no
        // special case.
        one.from = one.to = QDate(2024, 3, 1);
        QCOMPARE(PartnerStatementTable::build(one).lines()[1].date, QString("29-02-2024"));
    }

    void tablesOfTwentyEightFlowOverPages() {
        std::vector<PartnerLedgerMovement> moves;
        for (int i = 60; i >= 1; --i) {
            // The day is i % 28 + 1, so 60 gives day 05 and 28 gives day 01. Each day is valid in
            // March, but the days are not in order; the checks below therefore use only row
            // counts, numbers and the sum.
            moves.push_back(move(i, QString("2024-03-%1T10:00:00.000").arg((i % 28) + 1, 2, 10, QChar('0'))));
        }
        const PartnerStatementTable t = PartnerStatementTable::build(input(PartnerKind::Customer, 0, moves));
        const auto tables = t.tables();
        // The brought forward row and 60 movements make 61 numbered rows, and the totals row makes
        // 62. Split by 28 that is 28, 28 and 6, and each table adds a header of its own: 29, 29
        // and 7.
        QCOMPARE(tables.size(), 3);
        QCOMPARE(tables[0].size(), 29);
        QCOMPARE(tables[1].size(), 29);
        QCOMPARE(tables[2].size(), 7);
        for (const auto& table : tables) {
            QCOMPARE(table.first().kind, Kind::Header);
        }
        QCOMPARE(tables[0][1].kind, Kind::BroughtForward);
        // Numbering runs on across the tables: the first holds 1 to 28, so the second starts at
        // 29. The third holds 57 to 61, which puts 61 at index 5, just before the totals.
        QCOMPARE(tables[1][1].number, QString("29"));
        QCOMPARE(tables[2][5].number, QString("61"));
        QCOMPARE(tables[2][6].kind, Kind::Totals);
        // The sum of 1 to 60 is 60 × 61 / 2 = 1830.
        QCOMPARE(t.closingText(), QString("1830.00"));
        // The rows run onto further pages, each under the page header;
        // the totals and the closing line close the last page.
        const PdfProbe pdf(PartnerStatementPdf::render(t, request("c", true), QDateTime(QDate(2024, 4, 1), QTime(9, 0))));
        // Tables and pages need not match, so the test asks for more than one page and not for
        // three.
        QVERIFY(pdf.pageCount() >= 2);
        for (int page = 1; page <= pdf.pageCount(); ++page) {
            QVERIFY(pdf.pageText(page).contains("Detailed customer account statement"));
        }
        const QString last = pdf.pageText(pdf.pageCount());
        QVERIFY(last.contains("1830.00"));
        QVERIFY(last.contains("Total"));
        // 1830.00 is also the running balance of the last movement, so this shows that neither
        // that row nor the closing line has slipped onto the first page.
        QVERIFY(!pdf.pageText(1).contains("1830.00"));
    }

    void itemCut_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("moreLine");
        QTest::addColumn<QString>("quantity");
        // The quantity covers all items, listed or not: 12 × 1.5 = 18 and 13 × 1.5 = 19.5. The
        // space at the end of the expected text keeps "Qty 18" from matching a longer number.
        QTest::newRow("twelve") << 12 << 12 << false << "Qty 18 ";
        QTest::newRow("thirteen") << 13 << 12 << true << "Qty 19.5 ";
    }
    void itemCut() {
        QFETCH(int, items);
        QFETCH(int, listed);
        QFETCH(bool, moreLine);
        QFETCH(QString, quantity);
        // Two ledger rows share one invoice. The older one, of 5 March, is passed last and becomes
        // row 2 of the table; the newer one becomes row 3.
        PartnerStatementTable::Input in = input(
            PartnerKind::Customer, 0,
            {move(10, "2024-03-06T10:00:00.000", "sale_ar", "sale", "inv-1"),
             move(5, "2024-03-05T10:00:00.000", "sale_post_dr", "sale", "inv-1")});
        in.invoiceHeaders.insert("inv-1", QVariantMap{{"id", "inv-1"}, {"paymentType", "deferred"}, {"total", 20.0}});
        std::vector<StatementInvoiceItem> list;
        for (int i = 0; i < items; ++i) {
            StatementInvoiceItem it;
            it.productName = QString("P%1").arg(i + 1);
            it.quantity = 1.5;
            it.unitPrice = 1;
            it.lineTotal = 1.5;
            list.push_back(it);
        }
        in.invoiceItems.insert("inv-1", list);
        const PartnerStatementTable t = PartnerStatementTable::build(in);
        const QString d = t.lines()[2].description;
        // Each listed item starts with a bullet, and the line about further items has none, so the
        // count of bullets is the count of items shown.
        QCOMPARE(d.count("• "), listed);
        QCOMPARE(d.contains("… and 1 more item(s)"), moreLine);
        QVERIFY2(d.contains(quantity), qPrintable(d));
        QVERIFY(!d.contains("Paid"));
        // Only the older row of the invoice carries it.
        QVERIFY(t.lines()[2].invoiceDescription);
        QVERIFY(!t.lines()[3].invoiceDescription);
    }

    void invoiceAmounts_data() {
        QTest::addColumn<QVariantMap>("header");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        // Builds an invoice header as the statement query would return it. The line subtotal is a
        // QVariant so that a case can leave it null, as when no subtotal was stored.
        const auto h = [](int format, QVariant lines, double discount, double tax, double total, QString type,
                          double paid) {
            return QVariantMap{{"id", "i"},       {"totalsFormat", format}, {"lineSubtotal", lines},
                               {"discountAmount", discount}, {"taxPercent", tax}, {"total", total},
                               {"paymentType", type}, {"paidAmount", paid}};
        };
        // A discount of 120 on lines of 100 is cut to 100. The net is then 0, and with nothing
        // left to tax the 10 percent prints no line.
        QTest::newRow("discount beyond the lines") << h(1, 100.0, 120, 10, 0, "deferred", 0)
                                                   << "(-) Discount 100.00|Invoice net 0.00" << "Tax|Paid";
        // With format 0 and no subtotal, the lines are worked back from the total: 115 / 1.15 =
        // 100, with 15 of tax. Adding the tax to the stored total again would give 132.25, the
        // figure that must not appear.
        QTest::newRow("stored total holds the tax once") << h(0, QVariant(), 0, 15, 115, "deferred", 0)
                                                         << "Lines 100.00|Tax 15.00|Invoice net 115.00"
                                                         << "Invoice net 132.25";
        // The smallest amounts are treated as nothing, which avoids lines that would read 0.00.
        QTest::newRow("a ten-thousandth prints no line") << h(1, 100.0, 0.0001, 0.0001, 100, "deferred", 0)
                                                         << "Invoice net 100.00" << "Discount|Tax";
        // A cash invoice with a paid amount of 0 is shown as paid in full, 100.00. When a part is
        // stored, as in the next case with 60, that part is printed.
        QTest::newRow("cash paid nothing shows the net") << h(1, 100.0, 0, 0, 100, "cash", 0) << "Paid 100.00" << "";
        QTest::newRow("cash paid part") << h(1, 100.0, 0, 0, 100, "cash", 60) << "Paid 60.00" << "";
    }
    void invoiceAmounts() {
        QFETCH(QVariantMap, header);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        PartnerStatementTable::Input in = input(PartnerKind::Customer, 0, {move(5, "2024-03-05T10:00:00.000", "sale_ar", "sale", "i")});
        in.invoiceHeaders.insert("i", header);
        const QString d = PartnerStatementTable::build(in).lines()[2].description;
        // Empty pieces are skipped because contains() is true for an empty string, and the second
        // loop would then fail on any description.
        for (const QString& p : present.split('|', Qt::SkipEmptyParts)) {
            QVERIFY2(d.contains(p), qPrintable(p + " missing in " + d));
        }
        for (const QString& a : absent.split('|', Qt::SkipEmptyParts)) {
            QVERIFY2(!d.contains(a), qPrintable(a + " found in " + d));
        }
    }

    void quantityTexts_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        // A difference as small as 0.00004 is dropped and trailing zeros are not printed, so
        // 3.00004 reads as 3 and 3.5 keeps one decimal. A value that is not a number gives a dash.
        QTest::newRow("whole") << 3.00004 << "3";
        QTest::newRow("one decimal") << 3.5 << "3.5";
        QTest::newRow("two decimals") << 3.25 << "3.25";
        QTest::newRow("not a number") << qQNaN() << "—";
    }
    void quantityTexts() {
        QFETCH(double, quantity);
        QFETCH(QString, text);
        QCOMPARE(PartnerStatementTable::quantityText(quantity), text);
    }

    // Every code the program writes on a partner's ledger row reads as words.
    void everyLedgerCodeHasALabel_data() {
        // Carries the partner kind as a number: 0 for a customer, 1 for a supplier. It is also
        // part of the row name, because opening_balance and partner_transfer occur for both.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        for (const char* c : {"sale_ar", "customer_payment", "sale_void", "sale_return", "sale_return_cr_customer",
                              "sale_post_dr", "sale_overpay_credit", "opening_balance", "partner_transfer"}) {
            QTest::addRow("customer %s", c) << 0 << QString(c);
        }
        for (const char* c : {"purchase_ap", "supplier_payment", "purchase_void", "purchase_return",
                              "purchase_return_ap", "purchase_overpay_credit", "opening_balance", "partner_transfer"}) {
            QTest::addRow("supplier %s", c) << 1 << QString(c);
        }
    }
    void everyLedgerCodeHasALabel() {
        QFETCH(int, kind);
        QFETCH(QString, code);
        const QString label = PartnerStatements::ledgerMovementKindLabel(
            kind ? PartnerKind::Supplier : PartnerKind::Customer, code);
        // An underscore gives away a raw code that was passed through untranslated. A new ledger
        // code belongs in the lists above, or this check will not see it.
        QVERIFY2(!label.contains('_') && !label.isEmpty(), qPrintable(label));
        for (const char* ref : {"sale", "purchase", "customer_payment", "supplier_payment", "sale_void", "purchase_void",
                                "sale_return", "purchase_return", "sale_return_void", "purchase_return_void",
                                "opening_balance", "partner_transfer"}) {
            // Reference labels take no partner kind, so the full list is simply checked again in
            // each data row.
            QVERIFY2(!PartnerStatements::ledgerReferenceLabel(ref).contains('_'), ref);
        }
        // The code sale_return on a customer's ledger reads as a cancelled sale return. The return
        // itself is written as sale_return_cr_customer, so swapping the two labels would turn the
        // meaning round.
        QCOMPARE(PartnerStatements::ledgerMovementKindLabel(PartnerKind::Customer, "sale_return"),
                 QString("إلغاء مرتجع بيع"));
    }

    // The period's days read in Western digits in both languages.
    // The statement names an invoice and a voucher by the numbers printed
    // on them, not by their stored ids.
    void documentsByTheirNumbers() {
        PartnerLedgerMovement pay = move(-4, "2024-03-07T10:00:00.000", "customer_payment", "customer_payment",
                                         "5f0c2d9e-aaaa-bbbb");
        // With a voucher number set, the reference line prints it in place of the shortened id,
        // which would have been 5F0C2D9E.
        pay.voucherNumber = QStringLiteral("RV-0007");
        PartnerStatementTable::Input in =
            input(PartnerKind::Customer, 0, {pay, move(10, "2024-03-06T10:00:00.000", "sale_ar", "sale", "9a7b6c5d-1111")});
        // The invoice number 42 is padded to four digits and printed as 0042.
        in.invoiceHeaders.insert("9a7b6c5d-1111", QVariantMap{{"id", "9a7b6c5d-1111"}, {"invoiceNumber", 42},
                                                              {"paymentType", "deferred"}, {"total", 10.0}});
        const PartnerStatementTable t = PartnerStatementTable::build(in);
        const QString invoice = t.lines()[2].description;
        const QString voucher = t.lines()[3].description;
        QVERIFY2(invoice.contains(QStringLiteral("no. 0042")) && !invoice.contains(QStringLiteral("9A7B6C5D")),
                 qPrintable(invoice));
        QVERIFY2(voucher.contains(QStringLiteral("Ref: RV-0007")) && !voucher.contains(QStringLiteral("5F0C2D9E")),
                 qPrintable(voucher));
    }

    void periodDaysInWesternDigits_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("arabic") << false;
        QTest::newRow("english") << true;
    }
    void periodDaysInWesternDigits() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // dayText() reads the language from the shared state, so it is called between the two
        // switches. The text is compared only after the language is back, because a failed
        // QCOMPARE leaves the function at once.
        const QString shown = PartnerStatementSetupDialog::dayText(QDate(2024, 3, 9));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(shown, QStringLiteral("2024/03/09"));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // The name is built from the number, else from the id, else from the word "customer".
        QTest::newRow("number") << "C-0012" << "x" << "customer_statement_C-0012.pdf";
        QTest::newRow("id when no number") << "" << "ab12" << "customer_statement_ab12.pdf";
        QTest::newRow("neither") << "" << "" << "customer_statement_customer.pdf";
        // A run of characters that a file name should not carry becomes one underscore: the four
        // Arabic letters give a single "_" before the 7. In the next case "/../" shrinks to one
        // underscore as well, so no path can be formed.
        QTest::newRow("arabic run") << "عميل7" << "x" << "customer_statement__7.pdf";
        QTest::newRow("backslash and dots") << "A\\B/../C" << "x" << "customer_statement_A_B_C.pdf";
    }
    void fileNames() {
        QFETCH(QString, number);
        QFETCH(QString, id);
        QFETCH(QString, name);
        PartnerRow r;
        r.partnerNumber = number;
        r.id = id;
        QCOMPARE(PartnerStatementFlow::customerPreviewFileName(r), name);
    }

    // Current balances printed under a chosen period say what they are.
    void currentFiguresSayAsOf() {
        // The day is passed to both reports, so the printed "as of" date is fixed.
        const QDate today(2026, 3, 10);
        const QString debts = PdfProbe(ReportExportHelper::buildCustomerReceivablesDebtsPdfBytes(
                                           true, [](const QVariant& v) { return v.toString(); },
                                           {{"Owes", 150.0, QStringLiteral("50"), QStringLiteral("abc")}},
                                           std::nullopt, std::nullopt, "Owes", today))
                                  .text();
        QVERIFY2(debts.contains("As of 10-03-2026") && !debts.contains("Period"), qPrintable(debts));
        // A January period is given, but the balances are those of today. The page must show
        // 10-03-2026 and not the end of the period.
        const QString sheet = PdfProbe(ReportExportHelper::buildCustomersOpeningCashBalancesPdfBytes(
                                           {{"1", "Owes", "0", "150", "150"}}, "لا توجد بيانات", "No data", false,
                                           QDate(2026, 1, 1), QDate(2026, 1, 31), {"", "الإجمالي", "0", "150", "150"},
                                           today))
                                  .text();
        QVERIFY2(sheet.contains("كما في 10-03-2026") && !sheet.contains("31-01-2026"), qPrintable(sheet));
    }

    void buildRefusesAPartnerWithoutId() {
        CatalogTestScope s;
        // The id is a single space, so a blank id is refused just like a missing one, by an
        // exception and not by an empty PDF.
        QVERIFY_THROWS_EXCEPTION(ServiceException, PartnerStatementPdf::build(s.service().partners(), request(" ", true)));
    }

    void setupDialogChecks() {
        CatalogTestScope s;
        const WorkedCustomer c = workedCustomer(s);
        const QString fresh = addPartner(s, PartnerKind::Customer, "New");
        PartnerRow row;
        row.id = c.id;
        row.name = "Omar";
        // Passed to each dialog as the current day, which makes the default period predictable:
        // from the first of that month, 1 May, to 17 May.
        const QDate today(2024, 5, 17);
        {
            PartnerStatementSetupDialog d(s.service().partners(), PartnerKind::Customer, row, {}, nullptr, today);
            QCOMPARE(d.fromDay(), QDate(2024, 5, 1));
            QCOMPARE(d.toDay(), today);
            // One day after the end of the period. The submit is refused, choice() stays empty and
            // the reason is kept in lastMessage().
            d.setFromDay(QDate(2024, 5, 18));
            d.submit(true);
            QVERIFY(!d.choice());
            QCOMPARE(d.lastMessage(), QString("تاريخ البداية يجب أن يكون قبل تاريخ النهاية أو مساوياً له."));
            // Start and end on the same day are allowed. The argument of submit() becomes
            // openPreview in the choice, so false here means the preview is not asked for.
            d.setFromDay(today);
            d.submit(false);
            QVERIFY(d.choice());
            QCOMPARE(d.choice()->openPreview, false);
            QCOMPARE(d.choice()->from, today);
        }
        {
            PartnerStatementSetupDialog d(s.service().partners(), PartnerKind::Customer, row, {}, nullptr, today);
            // Moves the start to the first ledger entry, the opening balance of 20 February, and
            // leaves the end alone.
            d.applyFullHistoryFromFirstEntry();
            QCOMPARE(d.fromDay(), QDate(2024, 2, 20));
            QCOMPARE(d.toDay(), today);
        }
        {
            PartnerRow none;
            none.id = fresh;
            PartnerStatementSetupDialog d(s.service().partners(), PartnerKind::Customer, none, {}, nullptr, today);
            // A customer without any ledger entry has no first day, so the start falls back to
            // today.
            d.applyFullHistoryFromFirstEntry();
            QCOMPARE(d.fromDay(), today);
        }
        {
            // The two kinds differ when no partner is chosen. A customer dialog refuses to submit,
            // while a supplier dialog accepts, and its full history action changes nothing and
            // shows no message.
            PartnerRow noId;
            PartnerStatementSetupDialog d(s.service().partners(), PartnerKind::Customer, noId, {}, nullptr, today);
            d.submit(true);
            QVERIFY(!d.choice());
            QCOMPARE(d.lastMessage(), QString("اختر عميلاً أولاً."));
            PartnerStatementSetupDialog sup(s.service().partners(), PartnerKind::Supplier, noId, {}, nullptr, today);
            sup.applyFullHistoryFromFirstEntry();
            QCOMPARE(sup.fromDay(), QDate(2024, 5, 1));
            QVERIFY(sup.lastMessage().isEmpty());
            sup.submit(true);
            QVERIFY(sup.choice());
        }
    }

    void rowActionOpensThePreview() {
        CatalogTestScope s;
        const WorkedCustomer c = workedCustomer(s);
        QSqlDatabase db = s.db();
        Sql::exec(db, "UPDATE customers SET customerNumber = 'C-0012' WHERE id = ?", {c.id});
        const auto items = CustomerRowActions::actionItems();
        // Makes sure that index 2 exists before it is read; a failed QCOMPARE ends the test here.
        QCOMPARE(items.size() > 2, true);
        QCOMPARE(items[2].id, QString("detailed_statement"));
        // Stands in for the setup dialog and answers with March 2024. The preview is asked for
        // only if the flow passed a list of partners, so an empty list would leave the script
        // below waiting and fail the test.
        PartnerStatementFlow::setSetupHandlerForTesting(
            [](PartnerKind, const PartnerRow& r, const std::vector<PartnerRow>& all) {
                return std::optional<PartnerStatementSetupDialog::Choice>(
                    PartnerStatementSetupDialog::Choice{r, !all.empty(), QDate(2024, 3, 1), QDate(2024, 3, 31)});
            });
        QWidget host;
        host.show();
        ModalScript script;
        // Registered before the flow starts, so that the script is ready to close the preview as
        // soon as it appears.
        script.then("reportPdfPreviewDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        PartnerRow row;
        row.id = c.id;
        row.partnerNumber = "C-0012";
        row.name = "Omar";
        PartnerStatementFlow::openForCustomer(contextFor(s.service()), &host, row);
        QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 8000);
        QCOMPARE(PartnerVoucherPrinter::lastFileName(), QString("customer_statement_C-0012.pdf"));
        // The last PDF holds the worked customer's closing balance, which shows that the chosen
        // partner and period reached the statement.
        QVERIFY(PdfProbe(PartnerVoucherPrinter::lastPdf()).text().contains("330.00"));

        // The supplier flow prints under its title; an empty period says so.
        const QString sup = addPartner(s, PartnerKind::Supplier, "Sup");
        PartnerRow supplier;
        supplier.id = sup;
        ModalScript second;
        second.then("reportPdfPreviewDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        // Uses the same setup handler, which ignores the partner kind. This supplier has no
        // movements, so the text of the PDF is the supplier's empty message and nothing else.
        PartnerStatementFlow::openForSupplier(contextFor(s.service()), &host, supplier);
        QTRY_VERIFY_WITH_TIMEOUT(second.finished(), 8000);
        QVERIFY(PartnerVoucherPrinter::lastFileName().endsWith(".pdf"));
        QCOMPARE(PdfProbe(PartnerVoucherPrinter::lastPdf()).text(), QString("لا توجد حركات دفتر لهذا المورد."));

        // A period the wrong way round builds nothing.
        const QByteArray before = PartnerVoucherPrinter::lastPdf();
        PartnerStatementFlow::executeCustomerChoice(contextFor(s.service()), &host,
                                                    {row, true, QDate(2024, 3, 2), QDate(2024, 3, 1)});
        QCOMPARE(SnackBar::lastMessage(), QString("نطاق التواريخ غير صالح."));
        QCOMPARE(PartnerVoucherPrinter::lastPdf(), before);
    }
};

// This suite opens dialogs and a host window, so it needs a full application with widgets.
QTEST_MAIN(TestPartnerStatement)
#include "tst_partner_statement.moc"
