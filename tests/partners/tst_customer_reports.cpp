// The period reports of one customer on a real database: the invoices
// report (oldest first, one invoice per page, long invoices running on,
// quotes and drafts left out, tax inside the stored total counted once),
// the reconciliation letter with the balance of its own date, the opening
// balance and cash movement, the payment movement, the file names, the
// current-figure documents dated today, and the shared run with its "Back
// to date" step and failure messages.
#include "catalog/catalog_service.h"
#include "cloud/outbox/product_entity.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_service.h"
#include "partners/customer_invoice_report_figures.h"
#include "partners/customer_invoices_report_pdf.h"
#include "partners/customer_opening_movement_pdf.h"
#include "partners/customer_payment_report_lines.h"
#include "partners/customer_reconciliation_letter_pdf.h"
#include "partners/customer_report_reference.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_receivables_reports.h"
#include "partners/ui/customer_reconciliation_date_dialog.h"
#include "partners/ui/customer_report_actions.h"
#include "partners/ui/customer_row_actions.h"
#include "partners/ui/customers_directory_page.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/report_export_helper.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/partner_test_context.h"
#include "support/banking_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"

#include <QToolButton>
#include <QtTest>
#include <cmath>

namespace {
// Drives the customer report builders and the directory's report actions, then reads the resulting
// PDF bytes back through PdfProbe for text, page count, fonts and word positions. Database tests
// write invoices with SQL and ledger entries through the services, each in its own
// BankingTestScope, while totals, titles and file names are checked from plain inputs. Tests that
// open dialogs queue the answers in a ModalScript before the run starts and wait for the script
// afterwards. The March 2024 period and the USD format declared here are shared by several tests,
// so changing them changes expected texts further down.
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);

PartnerModuleContext contextFor(AccountingService& service) { return partnerTestContext(service); }

// The formatter handed to the builders; expected texts such as -150.00 USD follow from its two
// decimals and the code after the figure.
QString money(double v) { return FinanceMoneyFormat(QStringLiteral("USD"), 2).format(v); }

// Returns the new id, which the invoice and ledger helpers take as their customer.
QString addCustomer(AccountingService& service, const QString& name) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = BankingTestScope::kOrg;
    e.branchId = BankingTestScope::kBranch;
    e.name = name;
    service.partners().records().addMaster(PartnerKind::Customer, e);
    return e.id;
}

// addInvoice writes each line's own unit price, 80 for tea in one invoice, and does not read the
// sale price of 10 set here.
QString addProduct(AccountingService& service, const QString& name) {
    ProductEntity p;
    p.id = UuidText::v4();
    p.organizationId = BankingTestScope::kOrg;
    p.branchId = BankingTestScope::kBranch;
    p.name = name;
    p.salePrice = 10;
    p.costPrice = 6;
    service.catalog().addProduct(p);
    return p.id;
}

// One invoice item as stored. The line total is given apart from quantity and price, so a line
// discount can be expressed: 3 at 10 with a total of 27 leaves 3 off.
struct Line {
    QString product;
    double qty;
    double price;
    double lineTotal;
};

// The defaults describe a posted cash sale without tax or discount in totals format 1. Date and
// total come first because the tests fill these two in braces and set the others by name; a new
// member must go after them.
struct Header {
    QString date{};
    double total = 0;
    QString paymentType = QStringLiteral("cash");
    QString status = QStringLiteral("posted");
    QString notes{};
    double taxPercent = 0;
    int totalsFormat = 1;
    double lineSubtotal = 0;
    double discount = 0;
};

// Writes the header and its items with SQL, past the invoicing service, so a test can store any
// mix of status, totals format and figures, even ones that do not add up. It posts nothing to the
// partner ledger; a test that needs a ledger balance calls ledger() for it.
QString addInvoice(BankingTestScope& w, const QString& customer, const Header& h, const QList<Line>& lines) {
    const QString id = UuidText::v4();
    QSqlDatabase db = w.db();
    // The bound values follow the question marks, with literals in between: the customer comes
    // after the organization and branch, and a paid amount of 0 sits between the total and the
    // payment type. The literals stand apart from the BankingTestScope constants used for
    // customers and products, so a change to one needs a look at the other.
    Sql::exec(db,
              "INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, paidAmount, "
              "paymentType, invoiceStatus, createdBy, notes, taxPercent, totalsFormat, lineSubtotal, discountAmount) "
              "VALUES (?, 'org-1', 'br-1', ?, ?, ?, 0, ?, ?, 'u', ?, ?, ?, ?, ?)",
              {id, customer, h.date, h.total, h.paymentType, h.status, h.notes, h.taxPercent, h.totalsFormat,
               h.lineSubtotal, h.discount});
    // An empty list leaves an invoice without items, the form the opening balance test needs.
    for (const Line& l : lines) {
        Sql::exec(db,
                  "INSERT INTO salesInvoiceItems (id, invoiceId, productId, quantity, unitPrice, lineTotal) VALUES "
                  "(?, ?, ?, ?, ?, ?)",
                  {UuidText::v4(), id, l.product, l.qty, l.price, l.lineTotal});
    }
    return id;
}

// Posts one signed movement: a positive amount raises what the customer owes and a negative one
// lowers it. The entry type is passed on twice, first as the type and again after the reference
// id.
void ledger(BankingTestScope& w, const QString& customer, double amount, const QString& entryType,
            const QString& referenceId, const QString& date, const std::optional<QString>& voucher = std::nullopt) {
    QSqlDatabase db = w.db();
    // The insert uses the connection the transaction was opened on, so the entry belongs to that
    // transaction and lasts only with the commit.
    SqlTransaction tx(db);
    w.service().partners().ledger().insertPartnerLedger(db, entryType, {}, customer,
                                                        QStringLiteral("customer"), amount, referenceId,
                                                        entryType, LocalTimestamp::parse(date), voucher);
    tx.commit();
}

// Leaving the number out gives a null string, which is not the same as an empty one: the file name
// falls back to the id for the first and not for the second.
PartnerDirectoryRow rowFor(const QString& id, const QString& name, const QString& number = QString()) {
    PartnerDirectoryRow r;
    r.id = id;
    r.name = name;
    r.partnerNumber = number;
    return r;
}

// Builds a movement in memory, without a database. The kind and reference labels are derived from
// the entry type by PartnerStatements, so the label a test expects in a row is the program's own
// for that type.
PartnerLedgerMovement payment(const QString& date, double amount, const QString& voucher, const QString& ref,
                              const QString& type = QStringLiteral("customer_payment")) {
    PartnerLedgerMovement m;
    m.eventDate = date;
    m.amount = amount;
    m.voucherNumber = voucher;
    m.referenceId = ref;
    m.entryType = type;
    m.movementKind = PartnerStatements::ledgerMovementKindLabel(PartnerKind::Customer, type);
    m.referenceLabel = PartnerStatements::ledgerReferenceLabel(type);
    return m;
}

// The text of the page holding `needle`, 0 when none does.
int pageOf(const PdfProbe& pdf, const QString& needle) {
    // Pages count from 1, which leaves 0 free for a miss. The first page wins when the text occurs
    // again, as the totals label does in the long invoice test.
    for (int p = 1; p <= pdf.pageCount(); ++p) {
        if (pdf.pageText(p).contains(needle)) {
            return p;
        }
    }
    return 0;
}

// Queues the step that closes the preview, so it is called before the code that opens one. The
// cast is unchecked: the object name must belong to a QDialog.
void closePreview(ModalScript& script) {
    script.then("reportPdfPreviewDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
}
// Keeps the event loop turning until the script has played its steps, for at most 8 seconds. A
// timeout returns from this helper alone, so the calling test goes on to its next line with the
// failure already recorded.
void waitFor(ModalScript& script) { QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 8000); }
} // namespace

// Qt Test runs these slots in the order declared and uses a _data slot to fill the table for the
// slot of the same name. No customer or invoice id is carried from one test to the next, so a
// single test can be run alone.
class TestCustomerReports : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data();
    void fileNames();
    void invoiceTotals_data();
    void invoiceTotals();
    void invoiceShortTexts();
    void paymentLines();
    void invoicesReportOnTheDatabase();
    void longInvoiceRunsOnAndMissingInvoiceGetsItsPage_data();
    void longInvoiceRunsOnAndMissingInvoiceGetsItsPage();
    void reconciliationStatesTheBalanceOfItsDate();
    void reconciliationLetterTexts_data();
    void reconciliationLetterTexts();
    void openingMovementReport_data();
    void openingMovementReport();
    void paymentMovementDocument_data();
    void paymentMovementDocument();
    void currentFigureDocumentsAreDatedToday();
    void runBacksToTheDateAndReportsFailures();
    void rowOffersTheReports();
};

void TestCustomerReports::fileNames_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "105" << "customer_invoices_105.pdf";
    QTest::newRow("slash") << "12/A" << "customer_invoices_12_A.pdf";
    QTest::newRow("backslash") << "A\\B" << "customer_invoices_A_B.pdf";
    // A run of signs outside the kept set becomes one underscore: the three signs of ../ give one
    // and the blank gives another. The double underscore is the prefix's own followed by the first
    // of these.
    QTest::newRow("dots and blanks") << "../x y" << "customer_invoices__x_y.pdf";
    QTest::newRow("Arabic letters") << QStringLiteral("عم12") << "customer_invoices__12.pdf";
    QTest::newRow("kept signs") << "C-0012_b" << "customer_invoices_C-0012_b.pdf";
    QTest::newRow("empty number") << "" << "customer_invoices_.pdf";
    // A null number falls back to the row id, id-1:x, whose colon is replaced like any other sign;
    // the empty number above stays empty.
    QTest::newRow("no number") << QString() << "customer_invoices_id-1_x.pdf";
}

void TestCustomerReports::fileNames() {
    QFETCH(QString, number);
    QFETCH(QString, expected);
    QCOMPARE(CustomerReportReference::fileName("customer_invoices_", rowFor("id-1:x", "N", number)), expected);
}

void TestCustomerReports::invoiceTotals_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("lines");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("total");
    QTest::addColumn<QList<double>>("expected"); // subtotal, discount, tax, net
    // The discount of 150 is cut down to the 100 the lines are worth, so tax and net end at 0
    // instead of going negative.
    QTest::newRow("discount above the lines") << 1 << 100.0 << 150.0 << 10.0 << 0.0 << QList<double>{100, 100, 0, 0};
    // 100 less 10 leaves 90, 15 % of that is 13.5, and together they make the 103.5 stored as
    // total.
    QTest::newRow("stored with lines") << 1 << 100.0 << 10.0 << 15.0 << 103.5 << QList<double>{100, 10, 13.5, 103.5};
    // The stored total already holds the tax: it is split, never raised.
    QTest::newRow("older row with tax") << 0 << 0.0 << 0.0 << 15.0 << 230.0 << QList<double>{200, 0, 30, 230};
    QTest::newRow("older row without tax") << 0 << 0.0 << 0.0 << 0.0 << 200.0 << QList<double>{200, 0, 0, 200};
    // Without a lines subtotal the row is read like an older one: the total of 80 serves as the
    // subtotal, and the stored discount of 5 is not shown.
    QTest::newRow("format 1 without lines subtotal") << 1 << 0.0 << 5.0 << 0.0 << 80.0 << QList<double>{80, 0, 0, 80};
}

void TestCustomerReports::invoiceTotals() {
    QFETCH(int, format);
    QFETCH(double, lines);
    QFETCH(double, discount);
    QFETCH(double, percent);
    QFETCH(double, total);
    QFETCH(QList<double>, expected);
    const QVariantMap inv{{"totalsFormat", format}, {"lineSubtotal", lines}, {"discountAmount", discount},
                          {"taxPercent", percent}, {"total", total}};
    // For an older row the tax is worked out of the total: 230 / 1.15 gives a subtotal of 200, and
    // the remaining 30 is the tax.
    const auto t = CustomerInvoiceReportFigures::totals(inv);
    const QList<double> got{t.subtotal, t.discount, t.tax, t.net};
    for (int i = 0; i < 4; ++i) {
        // An absolute tolerance also suits the expected zeros, where the relative comparison
        // QCOMPARE makes for doubles would refuse a tiny rounding residue.
        QVERIFY2(std::fabs(got[i] - expected[i]) < 1e-9, qPrintable(QString("%1: %2").arg(i).arg(got[i])));
    }
    // Whatever the format, the printed net is what the customer was charged.
    QCOMPARE(t.net, total);
}

void TestCustomerReports::invoiceShortTexts() {
    using F = CustomerInvoiceReportFigures;
    // Quantities show at most two decimals and no trailing zeros: 2.257 rounds to 2.26 and 2.00004
    // to a bare 2. Values that are no finite number print as a dash.
    const QList<QPair<double, QString>> qty{{2, "2"},     {2.5, "2.5"},  {2.25, "2.25"}, {2.257, "2.26"},
                                            {2.00004, "2"}, {-1.5, "-1.5"}, {NAN, "—"},     {INFINITY, "—"}};
    for (const auto& [q, text] : qty) {
        QCOMPARE(F::quantityText(q), text);
    }
    // A split payment gets the title without a method, because no single one applies; an empty or
    // unknown type is titled as cash.
    QCOMPARE(F::paymentTitle("split", true), QString("Sales invoice"));
    QCOMPARE(F::paymentTitle("card", true), QString("Sales invoice — Wallet"));
    QCOMPARE(F::paymentTitle("", true), QString("Sales invoice — Cash"));
    QCOMPARE(F::paymentTitle("barter", true), QString("Sales invoice — Cash"));
    QCOMPARE(F::paymentTitle("deferred", false), QStringLiteral("فاتورة مبيعات آجل"));
    // The reference is trimmed and upper-cased, and of a long id the first eight characters are
    // left; a shorter one keeps its whole length.
    QCOMPARE(F::shortRef(" 9f3c1a2b-77aa-4bcd "), QString("9F3C1A2B"));
    QCOMPARE(F::shortRef("ab12c"), QString("AB12C"));
    QCOMPARE(F::dateLabel(QString("2024-03-05T10:00:00.000")), QString("05-03-2024 10:00:00"));
    // A text that is no timestamp is printed as it stands rather than lost; a missing value
    // becomes a dash.
    QCOMPARE(F::dateLabel(QString("yesterday")), QString("yesterday"));
    QCOMPARE(F::dateLabel(QVariant()), QStringLiteral("—"));
}

void TestCustomerReports::paymentLines() {
    // The movements are out of date order and include a sale and a return, which must not become
    // payment rows: six go in and four come out.
    const std::vector<PartnerLedgerMovement> moves{
        payment("2024-03-12T10:00:00.000", -150, "V-7", "x"),
        payment("2024-03-04T10:00:00.000", 500, "", "inv", "sale_ar"),
        payment("not a date", -10, "", "abc"),
        payment("2024-03-03T10:00:00.000", -50, "", "pay-12345678901234567-z"),
        payment("2024-03-06T10:00:00.000", 30, "", "ret", "sale_return"),
        payment("2024-03-20T10:00:00.000", -5, " ", "r-12345"),
    };
    const auto en = CustomerPaymentReportLines::build(moves, true, money);
    QCOMPARE(en.rows.size(), 4);
    // With no voucher number the digits of the reference id stand in, cut to the last eight:
    // 12345678901234567 leaves 01234567.
    QCOMPARE(en.rows[0], (QStringList{"1", "03-03-2024", "01234567", "دفعة عميل - سند قبض", "-50.00 USD"}));
    QCOMPARE(en.rows[1].mid(1, 2), (QStringList{"12-03-2024", "V-7"}));
    // A voucher number of one blank counts as none, so the digits of r-12345 are used.
    QCOMPARE(en.rows[2].mid(1, 2), (QStringList{"20-03-2024", "12345"}));
    // An unreadable date goes last; without digits the row number stands in.
    QCOMPARE(en.rows[3].mid(0, 3), (QStringList{"4", "-", "4"}));
    // The row with the unreadable date still counts: -150, -10, -50 and -5 make -215, while the
    // sale's 500 and the return's 30 stay out.
    QCOMPARE(en.total, -215.0);
    const auto ar = CustomerPaymentReportLines::build(moves, false, money);
    // The Arabic row runs the other way, with the amount in the first cell and the row number in
    // the last.
    QCOMPARE(ar.rows[0].first(), QString("-50.00 USD"));
    QCOMPARE(ar.rows[0].last(), QString("1"));

    // The number is added in the wording of the language; a blank one counts as none and leaves
    // the bare name.
    QCOMPARE(CustomerPaymentReportLines::customerTitle(rowFor("i", "N", "7"), true), QString("N (No. 7)"));
    QCOMPARE(CustomerPaymentReportLines::customerTitle(rowFor("i", "N", "7"), false), QStringLiteral("N — رقم 7"));
    QCOMPARE(CustomerPaymentReportLines::customerTitle(rowFor("i", "N", " "), true), QString("N"));
}

// Goes through the directory action instead of the builder, so the choice of invoices, their
// loading and the layout are tested together.
void TestCustomerReports::invoicesReportOnTheDatabase() {
    BankingTestScope w;
    const QString c = addCustomer(w.service(), "Rami");
    const QString other = addCustomer(w.service(), "Other");
    const QString tea = addProduct(w.service(), "Tea");
    const QString rice = addProduct(w.service(), "Rice");
    // The sales are stored in the order third, first, second; a report that kept the order of
    // insertion would put 3 March on its first page.
    Header third{"2024-03-03T09:00:00.000", 33};
    third.lineSubtotal = 33;
    addInvoice(w, c, third, {{tea, 3, 10, 27}, {rice, 1, 6, 6}});
    Header first{"2024-03-01T08:00:00.000", 230};
    // Format 0 leaves the lines subtotal at 0 and has the tax inside the total. Adding 15 % to 230
    // once more would give 264.50, the figure the page is checked not to hold.
    first.totalsFormat = 0;
    first.taxPercent = 15;
    first.paymentType = "deferred";
    first.notes = "   ";
    addInvoice(w, c, first, {{tea, 2.5, 80, 200}});
    Header second{"2024-03-02T12:00:00.000", 50};
    second.paymentType = "split";
    second.notes = "Deliver Tuesday";
    second.lineSubtotal = 50;
    addInvoice(w, c, second, {{rice, 5, 10, 50}});
    // Neither a quote nor a draft is a sale; a voided sale is gone; another
    // customer's sale is not this customer's.
    for (const QString& status : {QString("quote"), QString("draft"), QString("voided")}) {
        // The date lies inside the period, so the status alone must keep the row out. The note and
        // the odd total both mark it, and either would show in the text if it slipped through.
        Header h{"2024-03-10T10:00:00.000", 999};
        h.status = status;
        h.notes = "NOT-A-SALE";
        addInvoice(w, c, h, {{tea, 1, 999, 999}});
    }
    // This one is posted and inside the period, so only the customer keeps it out.
    Header foreign{"2024-03-10T10:00:00.000", 777};
    foreign.notes = "NOT-A-SALE";
    addInvoice(w, other, foreign, {{tea, 1, 777, 777}});

    CustomersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    CustomerReportRun run = CustomerReportActions::invoices(dir, rowFor(c, "Rami", "12/A"));
    QCOMPARE(run.fileName, QString("customer_invoices_12_A.pdf"));
    // The run works in two steps: read takes the period, gathers the data and returns a function,
    // and calling that function builds the PDF bytes. The failure test below relies on the same
    // split.
    const PdfProbe pdf(run.read({kFrom, kTo})());
    QVERIFY(pdf.isValid());
    QCOMPARE(pdf.pageCount(), 3);
    QVERIFY(!pdf.text().contains("NOT-A-SALE"));
    // The left-out sales are worth 999.00; a printed id or time may hold the digits.
    QVERIFY(!pdf.text().contains("999.00"));
    // Oldest first: 1, 2, 3 March.
    const QString p1 = pdf.pageText(1);
    const QString p2 = pdf.pageText(2);
    const QString p3 = pdf.pageText(3);
    QVERIFY2(p1.contains("01-03-2024 08:00:00") && p2.contains("02-03-2024") && p3.contains("03-03-2024"),
             qPrintable(pdf.text()));
    // Arabic (the default language): the deferred title, the stored total
    // of 230 with its 15 % tax inside it, spelled once; the blank note is none.
    QVERIFY2(p1.contains(QStringLiteral("فاتورة مبيعات آجل")), qPrintable(p1));
    QVERIFY2(p1.contains("230.00") && p1.contains("30.00") && p1.contains("200.00"), qPrintable(p1));
    QVERIFY(!p1.contains("264.50"));
    QVERIFY(p1.contains("15.00%"));
    QVERIFY(!p1.contains(QStringLiteral("ملاحظة")));
    QVERIFY(p1.contains("2.5"));
    QVERIFY(p2.contains("Deliver Tuesday") && p2.contains(QStringLiteral("ملاحظة")));
    QVERIFY(p2.contains(QStringLiteral("فاتورة مبيعات")));
    // 3 × 10 with a line total of 27 is a discount of 3; the quantity total is 4.
    QVERIFY2(p3.contains("3.00") && p3.contains("27.00") && p3.contains("33.00"), qPrintable(p3));
    QVERIFY(p3.contains("Tea") && p3.contains("Rice"));
    // Embedded fonts let the Arabic text print the same on a machine that does not have them.
    QVERIFY(pdf.allFontsEmbedded());

    // Nothing in the period: one page saying so, in either language.
    const PdfProbe none(run.read({QDate(2023, 1, 1), QDate(2023, 1, 2)})());
    QCOMPARE(none.pageCount(), 1);
    QVERIFY(none.text().contains(QStringLiteral("لا توجد فواتير في الفترة المحددة.")));
    // The run above prints in the default Arabic, so the English sentence is reached by calling
    // the builder directly. No ids and no loader are set: an empty report has to be built without
    // loading anything.
    CustomerInvoicesReportPdf::Input in;
    in.english = true;
    in.money = money;
    in.from = kFrom;
    in.to = kTo;
    QVERIFY(PdfProbe(CustomerInvoicesReportPdf::build(in)).text().contains("No invoices in the selected period."));
}

void TestCustomerReports::longInvoiceRunsOnAndMissingInvoiceGetsItsPage_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("Arabic") << false;
}

// Puts a missing invoice between a long one and a small one. Each page check starts from the page
// found before it, not from a fixed number, so a change in row height does not upset the test.
void TestCustomerReports::longInvoiceRunsOnAndMissingInvoiceGetsItsPage() {
    QFETCH(bool, english);
    BankingTestScope w;
    const QString c = addCustomer(w.service(), "Long");
    QList<Line> many;
    for (int i = 0; i < 60; ++i) {
        // Two digits with a leading zero keep one name from being the start of another: a search
        // for Item1 would also hit Item10.
        many << Line{addProduct(w.service(), QString("Item%1").arg(i, 2, 10, QChar('0'))), 1, 2, 2};
    }
    Header big{"2024-03-01T08:00:00.000", 120};
    big.lineSubtotal = 120;
    const QString bigId = addInvoice(w, c, big, many);
    Header small{"2024-03-02T08:00:00.000", 5};
    small.lineSubtotal = 5;
    small.notes = "SMALL-ONE";
    const QString smallId = addInvoice(w, c, small, {{many[0].product, 1, 5, 5}});

    CustomerInvoicesReportPdf::Input in;
    in.english = english;
    in.money = money;
    in.from = kFrom;
    in.to = kTo;
    in.currencyCode = "USD";
    in.customerName = "Long";
    // The middle id has no row in the database; its failure must not cost the invoices around it.
    in.invoiceIds = {bigId, "gone-invoice", smallId};
    // The loader holds the scope by reference, which is fine here because the build call below
    // ends before w goes away.
    in.load = [&w](const QString& id) { return w.service().invoicing().invoiceForPrint(id, "sale"); };
    const PdfProbe pdf(CustomerInvoicesReportPdf::build(in));
    // At least two pages for the sixty lines, one for the missing invoice and one for the small
    // one.
    QVERIFY(pdf.pageCount() >= 4);
    // Every line is printed; the totals come after the last line.
    const QString net = english ? "Invoice total" : QStringLiteral("إجمالي الفاتورة");
    const int last = pageOf(pdf, "Item59");
    QVERIFY(pageOf(pdf, "Item00") == 1 && last >= 2);
    const int totalsPage = pageOf(pdf, net);
    // The totals may no longer fit under the last line and move to the next page, so one page of
    // slack is allowed.
    QVERIFY(totalsPage >= last && totalsPage <= last + 1);
    // Once for each of the two invoices that load: continued pages do not repeat the label, and
    // the missing invoice has no totals.
    QCOMPARE(pdf.countOf(net), 2);
    // The missing invoice gets its own page, and the next one starts a page.
    const int missing = pageOf(pdf, "gone-invoice");
    QCOMPARE(missing, totalsPage + 1);
    QVERIFY(pdf.pageText(missing).contains(english ? "Could not load invoice" : QStringLiteral("تحميل الفاتورة")));
    QCOMPARE(pageOf(pdf, "SMALL-ONE"), missing + 1);
    QCOMPARE(pdf.pageCount(), missing + 1);
    // In Arabic the "#" column stands at the right edge, in English at the left.
    const PdfProbe::Word hash = pdf.findWord("#");
    const PdfProbe::Word item = pdf.findWord("Item00");
    // Both words must be found before their places mean anything. Two misses with equal positions
    // would otherwise let the English row pass.
    QVERIFY(hash.xMin >= 0 && item.xMin >= 0);
    QCOMPARE(hash.xMin > item.xMin, !english);
}

// The entries add up to 560 by the end of 5 March and to 360 one day later, so the figure printed
// shows which entries the letter counted.
void TestCustomerReports::reconciliationStatesTheBalanceOfItsDate() {
    BankingTestScope w;
    const QString c = addCustomer(w.service(), "Huda");
    ledger(w, c, 500, "sale_ar", "a", "2024-01-10T10:00:00.000");
    // The last millisecond of 5 March still belongs to that day and the entry below opens the
    // next, so a limit off by even one millisecond would change the balance.
    ledger(w, c, 60, "sale_post_dr", "b", "2024-03-05T23:59:59.999");
    ledger(w, c, -200, "customer_payment", "c", "2024-03-06T00:00:00.000");
    CustomersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    PartnerDirectoryRow row = rowFor(c, "Huda", "105");
    // A letter that took this figure from the row would print 360.00 for 5 March as well, which
    // the check below refuses.
    row.balanceDue = 360; // today's balance, as the directory shows it
    CustomerReportRun run = CustomerReportActions::reconciliation(dir, row);
    QCOMPARE(run.fileName, QString("customer_reconciliation_105.pdf"));
    QVERIFY(run.backToDate);
    // A letter has one date, so both ends of the period are the same day.
    const auto letterOn = [&](const QDate& day) { return PdfProbe(run.read({day, day})()).text(); };
    const QString march5 = letterOn(QDate(2024, 3, 5));
    QVERIFY2(march5.contains("560.00") && !march5.contains("360.00"), qPrintable(march5));
    // The date appears in two forms: 05-03-2024 in the sentence about the balance and 2024-03-05
    // on the date line.
    QVERIFY(march5.contains("05-03-2024") && march5.contains("2024-03-05"));
    QVERIFY(letterOn(QDate(2024, 3, 6)).contains("360.00"));
    // Before the first entry the balance is nil. The leading blank is needed, because 560.00 also
    // ends in 0.00.
    QVERIFY(letterOn(QDate(2023, 12, 31)).contains(" 0.00"));
    const PdfProbe one(run.read({QDate(2024, 3, 5), QDate(2024, 3, 5)})());
    QCOMPARE(one.pageCount(), 1);
    QVERIFY(one.allFontsEmbedded());
    QVERIFY(one.fonts().contains("NotoSansArabic"));
}

void TestCustomerReports::reconciliationLetterTexts_data() {
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("English") << false << "Sara"
                             << QStringList{"Date: 2024-03-05", "Time: 14:07:09", "Dear Sara", "Greetings,",
                                            "as of 05-03-2024 is:", "-150.00 USD", "On behalf of Sara",
                                            "Accounts manager", "Please confirm the accuracy"};
    QTest::newRow("Arabic") << true << "Sara"
                            << QStringList{QStringLiteral("التاريخ"), "2024-03-05", "14:07:09", QStringLiteral("السادة"),
                                           "Sara", QStringLiteral("تحية طيبة وبعد"), "05-03-2024",
                                           QStringLiteral("نتشرف بإخطاركم بأن رصيد حسابكم طرفنا في تاريخ"),
                                           QStringLiteral("مدير الحسابات"), "-150.00"};
    // An empty name prints as a dash in both the greeting and the signature.
    QTest::newRow("no name") << false << "" << QStringList{"Dear -", "On behalf of -"};
}

void TestCustomerReports::reconciliationLetterTexts() {
    QFETCH(bool, arabic);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    CustomerReconciliationLetterPdf::Input in;
    in.customerName = name;
    // The letter takes the balance as finished text, so sign, decimals and currency are the
    // caller's business.
    in.balanceText = money(-150);
    in.statementDate = QDate(2024, 3, 5);
    in.arabic = arabic;
    // Only the time is expected from this value: the letter shows 14:07:09 beside the statement
    // date of 2024-03-05, not the day it was built.
    in.builtAt = QDateTime(QDate(2026, 1, 2), QTime(14, 7, 9));
    const PdfProbe pdf(CustomerReconciliationLetterPdf::build(in));
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.text();
    for (const QString& e : expected) {
        QVERIFY2(text.contains(e), qPrintable(e + " | " + text));
    }
}

void TestCustomerReports::openingMovementReport_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("Arabic") << false;
}

// Checks the computed table before the PDF built from the same input, so wrong figures can be told
// from a wrong layout.
void TestCustomerReports::openingMovementReport() {
    QFETCH(bool, english);
    BankingTestScope w;
    const QString c = addCustomer(w.service(), "Omar");
    // An opening balance owed (an invoice without items) with cash paid in.
    Header opening{"2024-03-02T10:00:00.000", 500};
    opening.paymentType = "deferred";
    const QString inv = addInvoice(w, c, opening, {});
    QSqlDatabase db = w.db();
    // The cash entry names no customer; its reference to the opening invoice is what links it to
    // Omar.
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, 'org-1', 'br-1', 'in', 200, '', "
              "'customer_opening_balance', ?, '2024-03-05T10:00:00.000', 'u')",
              {UuidText::v4(), inv});
    const auto rows =
        w.service().partners().reports().customerOpeningBalanceAndCashMovementBetween(c, kFrom, kTo, english);
    CustomerOpeningMovementPdf::Input in;
    in.customerName = "Omar";
    in.from = kFrom;
    in.to = kTo;
    in.rows = rows;
    in.english = english;
    in.money = money;
    // A blank store name counts as none, and the report prints the word for store in its own
    // language.
    in.storeName = "  ";
    const auto table = CustomerOpeningMovementPdf::table(in);
    QCOMPARE(table.rows.size(), 2);
    // The three cells are date, credit and debit. The invoice of 500 is a debit and the cash of
    // 200 a credit, with a dash on the side that does not apply.
    QCOMPARE(table.rows[0].mid(2, 3), (QStringList{"02-03-2024", "-", "500.00 USD"}));
    QCOMPARE(table.rows[1].mid(2, 3), (QStringList{"05-03-2024", "200.00 USD", "-"}));
    QCOMPARE(table.credit, 200.0);
    QCOMPARE(table.debit, 500.0);
    const PdfProbe pdf(CustomerOpeningMovementPdf::build(in));
    const QString text = pdf.text();
    QVERIFY2(text.contains(english ? "Store" : QStringLiteral("المتجر")), qPrintable(text));
    QVERIFY(text.contains(english ? "Total credit" : QStringLiteral("إجمالي له")));
    QVERIFY(text.contains(english ? "Customer: Omar" : QStringLiteral("اسم العميل")) && text.contains("Omar"));
    QVERIFY(pdf.fonts().contains("NotoSansArabic"));
    const PdfProbe::Word hash = pdf.findWord("#");
    const PdfProbe::Word date = pdf.findWord("02-03-2024");
    QVERIFY(hash.xMin >= 0 && date.xMin >= 0);
    // The number column changes sides with the language, so its place against the date shows which
    // way the table runs.
    QCOMPARE(hash.xMin > date.xMin, !english);

    // No movements: one placeholder row under Description, totals of 0.
    in.rows.clear();
    const auto placeholder = CustomerOpeningMovementPdf::table(in);
    QCOMPARE(placeholder.rows.size(), 1);
    QCOMPARE(placeholder.rows[0].mid(0, 5), (QStringList{"-", "-", "-", "-", "-"}));
    QCOMPARE(placeholder.rows[0].last(),
             english ? QString("No opening balance or cash movements in this period.")
                     : QStringLiteral("لا توجد حركة رصيد افتتاحي أو نقد في الفترة المحددة."));
    const QString empty = PdfProbe(CustomerOpeningMovementPdf::build(in)).text();
    QVERIFY2(empty.contains("0.00") && empty.contains(english ? "movements" : QStringLiteral("حركة")), qPrintable(empty));
}

void TestCustomerReports::paymentMovementDocument_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("Arabic") << false;
}

void TestCustomerReports::paymentMovementDocument() {
    QFETCH(bool, english);
    std::vector<PartnerLedgerMovement> moves;
    for (int i = 0; i < 70; ++i) {
        // Days run from 1 to 28 and start over, so the seventy dates are valid and lie inside the
        // period. Seventy times -10 makes the expected -700.00.
        moves.push_back(payment(QString("2024-03-%1T10:00:00.000").arg(1 + i % 28, 2, 10, QChar('0')), -10,
                                QString("Zorv-%1").arg(i + 1), ""));
    }
    const auto lines = CustomerPaymentReportLines::build(moves, english, money);
    const PdfProbe pdf(ReportExportHelper::buildCustomerSettlementMovementPdfBytes("N (No. 7)", lines.rows, english,
                                                                                  money, kFrom, kTo, lines.total));
    // The table runs on over the pages it needs; the total prints once.
    QVERIFY(pdf.pageCount() >= 2);
    QVERIFY(pdf.text().contains("-700.00"));
    // The column title is printed once, although the table goes on over further pages.
    QCOMPARE(pdf.countOf(english ? "Voucher no." : QStringLiteral("رقم السند")), 1);
    QVERIFY(pdf.text().contains(english ? "Customer payment movement report" : QStringLiteral("السداد")));
    const PdfProbe::Word hash = pdf.findWord("#");
    const PdfProbe::Word amount = pdf.findWord("-700.00");
    QVERIFY(hash.xMin >= 0 && amount.xMin >= 0);
    QCOMPARE(hash.xMin > amount.xMin, !english);

    // Without rows there is still a document, and it says in words that the period holds no
    // payments.
    const QString none = PdfProbe(ReportExportHelper::buildCustomerSettlementMovementPdfBytes("N", {}, english, money,
                                                                                             kFrom, kTo, 0))
                             .text();
    QVERIFY(none.contains(english ? "No customer payment lines in the ledger for this period."
                                  : QStringLiteral("لا توجد حركات تسديد أو دفعات مسجّلة لهذا العميل في هذه الفترة.")));
}

void TestCustomerReports::currentFigureDocumentsAreDatedToday() {
    const auto cell = [](const QVariant& v) { return QString::number(ReportExportHelper::amountOf(v), 'f', 2); };
    // No period is passed, only the day, so the text must read as of that day.
    const QString debts = PdfProbe(ReportExportHelper::buildCustomerReceivablesDebtsPdfBytes(
                                       true, cell, {{"Owes", 150.0, 50.0, 200.0}}, std::nullopt, std::nullopt,
                                       "Customer: Owes", QDate(2026, 3, 10)))
                              .text();
    QVERIFY2(debts.contains("As of 10-03-2026") && !debts.contains("Period"), qPrintable(debts));
    // A range from 1 to 10 March is passed here, yet the sheet must name the one day and no
    // period, since its balances are current figures.
    const QString sheet = PdfProbe(ReportExportHelper::buildCustomersOpeningCashBalancesPdfBytes(
                                       {{"1", "A", "1", "2", "3"}}, "x", "y", false, QDate(2026, 3, 1),
                                       QDate(2026, 3, 10), {"", "T", "1", "2", "3"}, QDate(2026, 3, 10)))
                              .text();
    QVERIFY2(sheet.contains(QStringLiteral("كما")) && sheet.contains("10-03-2026") &&
                 !sheet.contains(QStringLiteral("للفترة")),
             qPrintable(sheet));

    // From the directory: one customer's receivables, straight to the preview.
    BankingTestScope w;
    const QString c = addCustomer(w.service(), "Rami");
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        c, 500, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {}, CustomerOpeningBalanceCashEffect::none);
    CustomersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    dir.resize(1200, 800);
    dir.show();
    ModalScript script;
    // The closing step is queued first, because openSingle leads straight to the preview.
    closePreview(script);
    CustomerReceivablesReports::openSingle(dir, rowFor(c, "Rami", "9"));
    waitFor(script);
    // The printer keeps the bytes of the last document, so they can still be read once the preview
    // is closed.
    const QString single = PdfProbe(PartnerVoucherPrinter::lastPdf()).text();
    QVERIFY2(single.contains(QStringLiteral("كما")) && !single.contains(QStringLiteral("الفترة")) &&
                 single.contains("Rami"),
             qPrintable(single));
}

// Plays whole runs: one that goes back to its date, one without that step, one that fails first in
// reading and then in building, and one cancelled at the dialog.
void TestCustomerReports::runBacksToTheDateAndReportsFailures() {
    BankingTestScope w;
    const QString c = addCustomer(w.service(), "Back");
    CustomersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    dir.resize(1200, 800);
    dir.show();
    // Pick a day, go back to the date from the preview: the dialog opens on
    // today again; a second letter for another day, then close.
    QList<QDate> seenOnOpen;
    // Makes a script step that notes the day the dialog opens on before changing it. The step
    // keeps its own copy of the day, since the argument is gone by the time the dialog appears,
    // and writes to the shared list by reference.
    const auto pick = [&](const QDate& day) {
        return [&seenOnOpen, day](QWidget* wdg) {
            auto* d = static_cast<CustomerReconciliationDateDialog*>(wdg);
            seenOnOpen << d->day();
            d->setDay(day);
            d->confirm();
        };
    };
    ModalScript script;
    script.then("customerReconciliationDateDialog", pick(QDate(2024, 3, 5)));
    // Uses the preview's own button instead of closing it, which sends the run back to the date
    // dialog; the next queued step answers that one.
    script.then("reportPdfPreviewDialog", [](QWidget* wdg) {
        wdg->findChild<QToolButton*>(QStringLiteral("backToDate"))->click();
    });
    script.then("customerReconciliationDateDialog", pick(QDate(2024, 4, 9)));
    closePreview(script);
    CustomerReportRun run = CustomerReportActions::reconciliation(dir, rowFor(c, "Back", "1"));
    run.run(&dir);
    waitFor(script);
    // Each preview counts, so one step back makes two.
    QCOMPARE(run.previews(), 2);
    // The 5 March picked first is not carried over to the second opening.
    QCOMPARE(seenOnOpen, (QList<QDate>{QDate::currentDate(), QDate::currentDate()}));
    // 9 April was picked last, so the kept document must be the second letter and not the first.
    QVERIFY(PdfProbe(PartnerVoucherPrinter::lastPdf()).text().contains("09-04-2024"));
    QCOMPARE(PartnerVoucherPrinter::lastFileName(), QString("customer_reconciliation_1.pdf"));

    // The payment report has no way back: one preview and the run ends.
    ModalScript once;
    // Confirms the period the dialog opens with, since only the course of the run matters here.
    once.then("customerReportPeriodDialog", [](QWidget* wdg) { static_cast<CustomerReportPeriodDialog*>(wdg)->confirm(); });
    once.then("reportPdfPreviewDialog", [](QWidget* wdg) {
        QVERIFY(!wdg->findChild<QToolButton*>(QStringLiteral("backToDate")));
        static_cast<QDialog*>(wdg)->reject();
    });
    CustomerReportRun payments = CustomerReportActions::payments(dir, rowFor(c, "Back", "1"));
    payments.run(&dir);
    waitFor(once);
    QCOMPARE(payments.previews(), 1);

    // A failed reading and a failed build are told; nothing is previewed.
    QStringList told;
    CustomerReportRun broken;
    // The steps of a run are functions that can be replaced. This one answers at once with March,
    // so the failures are reached without a dialog or a script.
    broken.ask = [](QWidget*, const std::function<void(const CustomerReportRun::Period&)>& asked) {
        asked({kFrom, kTo});
    };
    // Collects the messages in a list, where their wording and number can be compared.
    broken.failure = [&told](const QString& m) { told << m; };
    // Throws while the data are read, so the message is the one about loading the report.
    broken.read = [](const CustomerReportRun::Period&) -> std::function<QByteArray()> {
        throw ServiceException(QStringLiteral("no rows"));
    };
    broken.run(&dir);
    // Reading succeeds here and the returned function throws, so the failure falls in the build
    // and the message speaks of the preview.
    broken.read = [](const CustomerReportRun::Period&) -> std::function<QByteArray()> {
        return []() -> QByteArray { throw ServiceException(QStringLiteral("no font")); };
    };
    broken.run(&dir);
    QCOMPARE(told, (QStringList{QStringLiteral("تعذّر تحميل التقرير: no rows"),
                                QStringLiteral("تعذّر إنشاء المعاينة: no font")}));
    QCOMPARE(broken.previews(), 0);
    // A cancelled dialog ends the run quietly.
    ModalScript cancel;
    // Rejecting the period dialog must stop the run before anything is read or shown.
    cancel.then("customerReportPeriodDialog", [](QWidget* wdg) { static_cast<QDialog*>(wdg)->reject(); });
    CustomerReportRun quiet = CustomerReportActions::openingMovement(dir, rowFor(c, "Back", "1"));
    quiet.failure = [&told](const QString& m) { told << m; };
    quiet.run(&dir);
    waitFor(cancel);
    QCOMPARE(quiet.previews(), 0);
    // Still the two messages from the broken run: cancelling adds none.
    QCOMPARE(told.size(), 2);
}

void TestCustomerReports::rowOffersTheReports() {
    QStringList ids;
    for (const PartnerRowActionItem& item : CustomerRowActions::reportItems()) {
        ids << item.id;
    }
    // The lists are compared place by place, so a report that is added, renamed or moved in the
    // row's menu has to be changed here as well.
    QCOMPARE(ids, (QStringList{"opening_mov", "invoices", "payments", "receivables_single", "reconciliation"}));
}

// The tests show widgets and dialogs, which need the full application object this macro creates;
// the guiless variant would not do.
QTEST_MAIN(TestCustomerReports)
#include "tst_customer_reports.moc"
