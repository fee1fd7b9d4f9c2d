// The report queries on a real database file: statuses, day bounds, the
// payment-kind filter with split invoices, paging, opening balances, cash
// against invoices, estimated tax, profit by product, stock, expiry,
// inventory counts and the refusal without the right.
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "core/change_notices.h"
#include "core/domain_context.h"
#include "core/security_preferences.h"
#include "reports/dashboard_figures_service.h"
#include "foundation/ordered_json.h"
#include "domain/accounting_service.h"
#include "reports/query_report_formatters.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "storage/sql.h"
#include "support/report_test_shop.h"

#include <QTimeZone>
#include <QMap>
#include <QtTest>

namespace {
using Item = ReportTestShop::Item;
// The period most tests ask for, all of March 2026 with both end days inside. Rows meant to fall
// outside are dated just before or after it, such as 2026-02-28T23:59:59.999 or
// 2026-04-01T00:00:00.000, so moving either date changes many expected lists.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

// One field of typed rows, each as its text.
template <class Row, class Field>
QStringList column(const QList<Row>& rows, Field Row::*field) {
    // Goes through QVariant so that ids, names and amounts compare as plain text: an amount of 9.0
    // comes out as "9". The order of the rows is kept, so one comparison checks both the content
    // and the sorting.
    QStringList out;
    for (const Row& r : rows) {
        out << QVariant::fromValue(r.*field).toString();
    }
    return out;
}

// A figure of typed rows, each as its cell's text ("5" for a whole number
// or a real of no fraction, none empty).
template <class Row>
QStringList column(const QList<Row>& rows, ReportNumber Row::*field) {
    // For a ReportNumber member both templates match and the compiler takes this one as the more
    // specialised. It reads the figure through cell(), so ReportNumber needs no conversion of its
    // own from QVariant to text.
    QStringList out;
    for (const Row& r : rows) {
        out << (r.*field).cell().toString();
    }
    return out;
}

// The invoices of deferred sales.
QList<InvoiceListRow> invoicesOf(const QList<DeferredSaleRow>& rows) {
    // A member pointer cannot reach through the nested invoice of a DeferredSaleRow, so the
    // invoices are copied out in order, and column() can then read their fields as it does for the
    // other invoice lists.
    QList<InvoiceListRow> out;
    for (const DeferredSaleRow& r : rows) {
        out << r.invoice;
    }
    return out;
}
} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads it with QFETCH. Tests that need stored
// data build their own ReportTestShop, put in rows by its helpers or by direct SQL, and read them
// back through the services. Expected figures count only what the same test stored, so rows shared
// between tests would break them.
class TestReportQueries : public QObject {
    Q_OBJECT
private slots:
    // Voided invoices and price quotes are in no list or total; an invoice
    // without a status counts as posted; a voided purchase is in none.
    void statusesDecideWhatCounts() {
        ReportTestShop shop;
        shop.sale("2026-03-05T10:00:00.000", 100, "cash", "posted");
        shop.sale("2026-03-05T11:00:00.000", 50, "cash");
        shop.sale("2026-03-05T12:00:00.000", 70, "cash", "voided");
        shop.sale("2026-03-05T13:00:00.000", 30, "cash", "quote");
        shop.purchase("2026-03-05T10:00:00.000", 40, "cash");
        shop.purchase("2026-03-05T10:00:00.000", 400, "cash", "voided");
        ReportsService& r = shop.service().reports();
        // The posted 100 and the 50 without a status give 150 over 2 invoices. Had the voided 70
        // and the quote 30 counted, it would read 250 over 4, so a slip in the status rule shows
        // in both fields.
        QCOMPARE(r.salesInvoicesBetweenSummary(kFrom, kTo), (InvoiceCountSum{2, 150.0}));
        QCOMPARE(r.salesInvoicesBetween(kFrom, kTo).size(), 2);
        const InvoicePeriodSummary sales = r.salesSummaryBetween(kFrom, kTo);
        QCOMPARE(sales.invoicesCount, qint64(2));
        QCOMPARE(sales.total, 150.0);
        // The average is the total over the counted invoices: 150 / 2 = 75.
        QCOMPARE(sales.average, 75.0);
        QCOMPARE(r.purchaseInvoicesBetweenSummary(kFrom, kTo), (InvoiceCountSum{1, 40.0}));
        QCOMPARE(r.purchasesSummaryBetween(kFrom, kTo).total, 40.0);
        // A period without invoices: nothing to average.
        const InvoicePeriodSummary none = r.salesSummaryBetween(QDate(2026, 5, 1), QDate(2026, 5, 31));
        // With a count of 0 the average has to be a plain 0. A bare 0 / 0 in doubles gives NaN,
        // which would fail the comparison below.
        QCOMPARE(none.invoicesCount, qint64(0));
        QCOMPARE(none.average, 0.0);
        // Both counted invoices are cash, so they share one group: a missing status must not split
        // them from the posted one.
        QCOMPARE(r.salesTotalsByPaymentTypeBetween(kFrom, kTo).size(), 1);
    }

    void dayBounds_data() {
        // The rows sit close to either side of both bounds. The start and the last millisecond of
        // the period belong to it, so an exclusive comparison, or an end bound cut to whole
        // seconds, would flip one of the expected answers.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("inside");
        QTest::newRow("first millisecond") << "2026-03-01T00:00:00.000" << true;
        QTest::newRow("last millisecond") << "2026-03-31T23:59:59.999" << true;
        // Three more digits than the bound: past the day's end.
        QTest::newRow("microseconds past the end") << "2026-03-31T23:59:59.999500" << false;
        QTest::newRow("day before") << "2026-02-28T23:59:59.999" << false;
        QTest::newRow("day after") << "2026-04-01T00:00:00.000" << false;
    }
    void dayBounds() {
        QFETCH(QString, stored);
        QFETCH(bool, inside);
        ReportTestShop shop;
        shop.sale(stored, 10);
        ReportsService& r = shop.service().reports();
        // The shop holds this one invoice only, so the count itself says whether the stored moment
        // fell inside.
        QCOMPARE(r.salesInvoicesBetweenSummary(kFrom, kTo).count, inside ? 1 : 0);
        // A period that ends before it starts matches nothing.
        QCOMPARE(r.salesInvoicesBetweenSummary(kTo, kFrom).count, 0);
        QCOMPARE(r.salesInvoicesBetween(kTo, kFrom).size(), 0);
    }

    // The filter matches the stored type after normalisation; invoices paid
    // by splits match through their splits and come after the single-kind
    // ones, each group newest first.
    void paymentKindFilter_data() {
        // Each total stands for one invoice of the test below, from 1 on 1 March to 9 on 9 March,
        // so a list of totals names the matching invoices and their order at once.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("none") << "" << QStringList{"9", "8", "7", "6", "5", "4", "3", "2", "1"};
        // Wallet (4), bank (5), Card (6), transfer (7) and wire (8) all normalise to card and come
        // newest first; the split invoice 1 follows, matched by its wallet part.
        QTest::newRow("card") << "card" << QStringList{"8", "7", "6", "5", "4", "1"};
        // The unknown voucher (9) and the invoice without a type (3) read as cash, then both split
        // invoices follow, as each has a cash part.
        QTest::newRow("cash") << "cash" << QStringList{"9", "3", "2", "1"};
        // No invoice here is stored as deferred; number 2 is found only through its deferred
        // split.
        QTest::newRow("deferred") << "deferred" << QStringList{"2"};
        QTest::newRow("check") << "check" << QStringList{};
        // The filter text is normalised like the stored type: trimmed and in lower case it is
        // "card", so it has to give the same list as the plain word.
        QTest::newRow("filter with capitals and blanks") << " CARD " << QStringList{"8", "7", "6", "5", "4", "1"};
    }
    void paymentKindFilter() {
        QFETCH(QString, filter);
        QFETCH(QStringList, totals);
        ReportTestShop shop;
        // The total names the invoice; later days are newer.
        const QString s1 = shop.sale("2026-03-01T10:00:00.000", 1, "split");
        // The parts add up to the invoice's total, 0.5 + 0.5 = 1. The second argument tells which
        // kind of document the id belongs to, which matters for the purchase split added further
        // down.
        shop.split(s1, "sale", "cash", 0.5);
        shop.split(s1, "sale", "wallet", 0.5);
        const QString s2 = shop.sale("2026-03-02T10:00:00.000", 2, "split");
        shop.split(s2, "sale", "cash", 1);
        shop.split(s2, "sale", "deferred", 1);
        shop.sale("2026-03-03T10:00:00.000", 3, QVariant());  // none reads cash
        shop.sale("2026-03-04T10:00:00.000", 4, "wallet");
        shop.sale("2026-03-05T10:00:00.000", 5, "bank");
        shop.sale("2026-03-06T10:00:00.000", 6, "Card");
        shop.sale("2026-03-07T10:00:00.000", 7, "transfer");
        shop.sale("2026-03-08T10:00:00.000", 8, "wire");
        shop.sale("2026-03-09T10:00:00.000", 9, "voucher"); // unknown reads cash
        // A split kept on a purchase never answers for a sale.
        shop.split(s2, "purchase", "check", 2);
        const QList<InvoiceListRow> rows = shop.service().reports().salesInvoicesBetween(kFrom, kTo, filter);
        QCOMPARE(column(rows, &InvoiceListRow::total), totals);
        // Paged through the database: the same rows, two at a time.
        QStringList paged;
        // Ten pages of two cover up to 20 rows and at most 9 match, so the last pages are empty
        // and add nothing. For card, the page at offset 4 holds 4 and 1: it crosses from the
        // single-kind invoices to the split ones, where paging two groups could lose or repeat a
        // row.
        for (int offset = 0; offset < 20; offset += 2) {
            paged += column(shop.service().reports().salesInvoicesBetween(kFrom, kTo, filter, 2, offset),
                            &InvoiceListRow::total);
        }
        QCOMPARE(paged, totals);
        // An offset at the number of matching invoices gives an empty page.
        QVERIFY(shop.service().reports().salesInvoicesBetween(kFrom, kTo, filter, 80, int(totals.size())).isEmpty());
    }

    void pageLimits_data() {
        // The expected counts show the limits kept: a page has from 1 to 200 rows and an offset
        // below 0 counts as 0. With 210 invoices stored, a start at 200 leaves 10 for the last
        // page, even though 80 are asked for.
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("rows");
        QTest::newRow("limit 0 reads one row") << 0 << 0 << 1;
        QTest::newRow("negative limit reads one row") << -5 << 0 << 1;
        QTest::newRow("500 reads 200") << 500 << 0 << 200;
        QTest::newRow("negative offset reads from the start") << 80 << -10 << 80;
        QTest::newRow("last page") << 80 << 200 << 10;
    }
    void pageLimits() {
        QFETCH(int, limit);
        QFETCH(int, offset);
        QFETCH(int, rows);
        ReportTestShop shop;
        QSqlDatabase db = shop.db();
        // SQLite commits each statement on its own outside a transaction, which is slow for 210
        // sales. The commit has to come before the report is read.
        db.transaction();
        // More invoices than the largest page of 200, or the row that asks for 500 could not tell
        // a capped page from a full list.
        for (int i = 0; i < 210; ++i) {
            shop.sale("2026-03-10T10:00:00.000", i); // one instant: the id decides
        }
        db.commit();
        QCOMPARE(shop.service().reports().salesInvoicesBetween(kFrom, kTo, {}, limit, offset).size(), rows);
    }

    // Invoices of one instant page by their id: no page repeats or skips.
    void pagesOfEqualDatesNeverRepeat() {
        ReportTestShop shop;
        QStringList stored;
        for (int i = 0; i < 45; ++i) {
            stored << shop.sale("2026-03-10T10:00:00.000", 1);
        }
        QStringList seen;
        // Offsets 0, 10, 20, 30 and 40 read the 45 invoices, the last page holding 5.
        for (int offset = 0; offset < 45; offset += 10) {
            seen += column(shop.service().reports().salesInvoicesBetween(kFrom, kTo, {}, 10, offset), &InvoiceListRow::id);
        }
        // The size alone is not enough: one invoice repeated and another skipped still makes 45.
        // The comparison with the sorted ids below catches that.
        QCOMPARE(seen.size(), 45);
        // Among equal dates the largest id comes first, and the ids are sorted here because
        // nothing says they grow in the order the sales were made.
        std::sort(stored.begin(), stored.end(), std::greater<>());
        QCOMPARE(seen, stored);
    }

    void openingBalancesAreInvoicesWithoutItems() {
        ReportTestShop shop;
        const QString tea = shop.product("Tea", 2);
        const QString ali = shop.customer("Ali");
        // The empty fourth argument is a missing status, so the invoice counts as posted. It has
        // no item lines, which is what makes it an opening balance; the deferred sale on the next
        // line has a line of Tea and must stay out of that list.
        const QString opening = shop.sale("2026-03-02T09:00:00.000", 300, "deferred", {}, ali);
        shop.sale("2026-03-03T09:00:00.000", 20, "deferred", {}, ali, {{tea, 2, 20}});
        shop.purchase("2026-03-02T09:00:00.000", 500, "deferred");
        // Has no items either, so only its status keeps it out of the purchase opening balances,
        // which must read 500 alone.
        shop.purchase("2026-03-02T09:00:00.000", 600, "deferred", "voided");
        ReportsService& r = shop.service().reports();
        const QList<InvoiceListRow> openings = r.salesOpeningBalancesBetween(kFrom, kTo);
        QCOMPARE(column(openings, &InvoiceListRow::id), QStringList{opening});
        QCOMPARE(openings.first().partnerName, std::optional<QString>(QStringLiteral("Ali")));
        QCOMPARE(openings.first().partnerId, std::optional<QString>(ali));
        QCOMPARE(column(r.purchaseOpeningBalancesBetween(kFrom, kTo), &InvoiceListRow::total), QStringList{"500"});
        // An opening balance stays in the general lists and totals.
        QCOMPARE(r.salesInvoicesBetweenSummary(kFrom, kTo).sum, 320.0);
        // Newest first: the 20 of 3 March, then the opening balance of 2 March, which is a
        // deferred invoice like the others here.
        QCOMPARE(column(invoicesOf(r.salesDeferredBetween(kFrom, kTo)), &InvoiceListRow::total),
                 (QStringList{"20", "300"}));
        // Ali's debt joins the opening balance and the later sale in one row: 300 + 20 = 320 over
        // 2 invoices. Leaving out the opening balance would understate what a customer owes.
        const QList<PartnerDeferredTotalRow> byCustomer = r.deferredSalesTotalsByCustomerBetween(kFrom, kTo);
        QCOMPARE(byCustomer.size(), 1);
        QCOMPARE(byCustomer.first().partnerName, QStringLiteral("Ali"));
        QCOMPARE(byCustomer.first().invoicesCount, qint64(2));
        QCOMPARE(byCustomer.first().deferredTotal, 320.0);
        QCOMPARE(r.customerInvoiceTotalsBetween(ali, kFrom, kTo), (InvoiceCountSum{2, 320.0}));
        // An id that matches no customer gives a count and a sum of zero, not an error.
        QCOMPARE(r.customerInvoiceTotalsBetween(QStringLiteral("nobody"), kFrom, kTo), (InvoiceCountSum{0, 0.0}));
        // The deferred list names each invoice by its number.
        shop.sale("2026-03-04T09:00:00.000", 45, "deferred", {}, ali, {}, 0, {}, 17);
        // Read again because the sale of 4 March was stored after the earlier reads. As the newest
        // one it comes first, so first() is the invoice with number 17.
        const QList<DeferredSaleRow> deferred = r.salesDeferredBetween(kFrom, kTo);
        QCOMPARE(deferred.first().invoice.invoiceNumber, std::optional<qint64>(17));
        QCOMPARE(deferred.first().invoice.partnerName, std::optional<QString>(QStringLiteral("Ali")));
        QCOMPARE(deferred.first().invoice.paymentKind, PaymentKind::Deferred);
    }

    // The deferred list holds the counted invoices stored exactly as
    // "deferred", newest first; a text that only reads as deferred, a split
    // with a deferred part, a quote and a voided invoice are not in it.
    void deferredListKeepsTheStoredType_data() {
        QTest::addColumn<QVariant>("paymentType");
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("listed");
        QTest::newRow("deferred without a status") << QVariant("deferred") << QVariant() << true;
        QTest::newRow("posted deferred") << QVariant("deferred") << QVariant("posted") << true;
        QTest::newRow("quote") << QVariant("deferred") << QVariant("quote") << false;
        QTest::newRow("voided") << QVariant("deferred") << QVariant("voided") << false;
        // Stricter than the payment-kind filter, which normalises the stored text and takes "Card"
        // for card. This list compares the stored type as it is, so capitals and blanks keep an
        // invoice out.
        QTest::newRow("capitals and blanks") << QVariant(" Deferred ") << QVariant() << false;
        QTest::newRow("split with a deferred part") << QVariant("split") << QVariant() << false;
        QTest::newRow("cash") << QVariant("cash") << QVariant() << false;
    }
    void deferredListKeepsTheStoredType() {
        QFETCH(QVariant, paymentType);
        QFETCH(QVariant, status);
        QFETCH(bool, listed);
        ReportTestShop shop;
        // A plain deferred invoice that belongs in the list in every case. It proves that a
        // missing candidate was left out by its type or status and not by an empty result, and
        // being a day older it also checks the order.
        const QString older = shop.sale("2026-03-04T10:00:00.000", 5, "deferred");
        const QString candidate = shop.sale("2026-03-05T10:00:00.000", 7, paymentType, status);
        // A split invoice carries its kinds in its split rows, so it needs a real deferred part
        // here; without one its absence from the list would say nothing.
        if (paymentType == QVariant("split")) {
            shop.split(candidate, "sale", "deferred", 7);
        }
        const QList<DeferredSaleRow> rows = shop.service().reports().salesDeferredBetween(kFrom, kTo);
        QCOMPARE(column(invoicesOf(rows), &InvoiceListRow::id), listed ? (QStringList{candidate, older}) : QStringList{older});
    }

    // Deferred invoices of one instant come by id, the largest first, after
    // the newer ones.
    void deferredListOfOneInstantById() {
        ReportTestShop shop;
        QStringList sameInstant;
        for (int i = 0; i < 5; ++i) {
            // The first total is 0 and its invoice is expected as well: the list goes by the
            // stored type and status, not by an amount above 0.
            sameInstant << shop.sale("2026-03-10T10:00:00.000", i, "deferred");
        }
        // Stored last and a day later, it must come first whatever its id is: the date decides
        // before the id.
        const QString newer = shop.sale("2026-03-11T10:00:00.000", 9, "deferred");
        std::sort(sameInstant.begin(), sameInstant.end(), std::greater<>());
        QCOMPARE(column(invoicesOf(shop.service().reports().salesDeferredBetween(kFrom, kTo)), &InvoiceListRow::id),
                 QStringList{newer} + sameInstant);
    }

    // A customer's lines of the period summed per product, by name; the
    // products that are gone all read "?" and keep the order of their ids.
    // Other customers' invoices, quotes, voided invoices and invoices
    // outside the period are not counted.
    void customerProductTotalsByName() {
        ReportTestShop shop;
        const QString tea = shop.product("Tea", 2);
        const QString apple = shop.product("Apple", 1);
        const QString ali = shop.customer("Ali");
        const QString other = shop.customer("Other");
        // The lines name two product ids that were never stored. Their sums must still appear, so
        // the lines cannot be dropped when no product is found for them.
        shop.sale("2026-03-02T09:00:00.000", 28, "cash", {}, ali,
                  {{tea, 2, 20}, {QStringLiteral("gone-2"), 1, 5}, {apple, 1, 3}});
        // Another status and payment type for the same customer, both counted: Tea adds up to 2 +
        // 1 = 3 pieces and 20 + 10 = 30 over the two invoices.
        shop.sale("2026-03-20T09:00:00.000", 19, "deferred", "posted", ali, {{tea, 1, 10}, {QStringLiteral("gone-1"), 3, 9}});
        shop.sale("2026-03-21T09:00:00.000", 99, "cash", "quote", ali, {{tea, 9, 99}});
        shop.sale("2026-03-22T09:00:00.000", 99, "cash", "voided", ali, {{apple, 9, 99}});
        shop.sale("2026-03-22T09:00:00.000", 50, "cash", {}, other, {{tea, 5, 50}});
        // The first instant after the period. Counted by mistake, it would raise Tea from 3 to 10
        // pieces.
        shop.sale("2026-04-01T00:00:00.000", 70, "cash", {}, ali, {{tea, 7, 70}});
        const QList<CustomerProductTotalRow> rows = shop.service().reports().customerProductTotalsBetween(ali, kFrom, kTo);
        // "?" sorts before the letters, so the missing products lead. gone-1 with 3 for 9 comes
        // before gone-2 with 1 for 5, though gone-2 was sold first; the two stay separate rows
        // because the sums go by product id and not by the shown name.
        QCOMPARE(column(rows, &CustomerProductTotalRow::productName), (QStringList{"?", "?", "Apple", "Tea"}));
        QCOMPARE(column(rows, &CustomerProductTotalRow::quantitySold), (QStringList{"3", "1", "1", "3"}));
        QCOMPARE(column(rows, &CustomerProductTotalRow::lineTotal), (QStringList{"9", "5", "3", "30"}));
        QVERIFY(shop.service().reports().customerProductTotalsBetween(QStringLiteral("nobody"), kFrom, kTo).isEmpty());
    }

    // A partner's cash rows of the period against its counted invoices: the
    // direction and reference type of its kind, the invoice's date of no
    // matter, the cash row's date inside the period.
    void cashAgainstTheirInvoices_data() {
        // True stands for a customer and sales, false for a supplier and purchases. The invoice
        // column is a keyword the test turns into a stored invoice: "own", "older" (dated before
        // the period), "other" (another partner's), "voided" or "quote".
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("cashDate");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("referenceType");
        QTest::addColumn<bool>("listed");
        const QString in = QStringLiteral("in");
        const QString out = QStringLiteral("out");
        const QString sale = QStringLiteral("sale");
        const QString purchase = QStringLiteral("purchase");
        const QString inside = QStringLiteral("2026-03-05T09:00:00.000");
        QTest::newRow("receipt") << true << "own" << inside << in << sale << true;
        QTest::newRow("receipt of an invoice before the period") << true << "older" << inside << in << sale << true;
        QTest::newRow("receipt after the period") << true << "own" << "2026-04-01T00:00:00.000" << in << sale << false;
        // One millisecond before the period. Together with the receipt of the same older invoice
        // inside it, this shows that the cash row's own date decides.
        QTest::newRow("receipt before the period") << true << "older" << "2026-02-28T23:59:59.999" << in << sale << false;
        QTest::newRow("money out against a sale") << true << "own" << inside << out << sale << false;
        QTest::newRow("a void's reference") << true << "own" << inside << out << "sale_void" << false;
        QTest::newRow("another customer's sale") << true << "other" << inside << in << sale << false;
        QTest::newRow("voided sale") << true << "voided" << inside << in << sale << false;
        QTest::newRow("quote") << true << "quote" << inside << in << sale << false;
        QTest::newRow("payment") << false << "own" << inside << out << purchase << true;
        QTest::newRow("payment of a purchase before the period") << false << "older" << inside << out << purchase << true;
        QTest::newRow("money in against a purchase") << false << "own" << inside << in << purchase << false;
        QTest::newRow("another supplier's purchase") << false << "other" << inside << out << purchase << false;
        QTest::newRow("voided purchase") << false << "voided" << inside << out << purchase << false;
        // The id is that of a counted purchase, but the reference type says sale, so the id alone
        // must not be enough to match.
        QTest::newRow("a purchase under the sale reference") << false << "own" << inside << out << sale << false;
    }
    void cashAgainstTheirInvoices() {
        QFETCH(bool, sales);
        QFETCH(QString, invoice);
        QFETCH(QString, cashDate);
        QFETCH(QString, direction);
        QFETCH(QString, referenceType);
        QFETCH(bool, listed);
        ReportTestShop shop;
        const QString partner = sales ? shop.customer("Ali") : shop.supplier("Sam");
        const QString stranger = sales ? shop.customer("Other") : shop.supplier("Other");
        // Makes the invoice on the side under test, so the rest of the test reads the same for
        // sales and purchases.
        const auto document = [&](const QString& date, const QVariant& status, const QString& owner) {
            return sales ? shop.sale(date, 10, "cash", status, owner) : shop.purchase(date, 10, "cash", status, owner);
        };
        const QString kind = sales ? QStringLiteral("sale") : QStringLiteral("purchase");
        const QString mine = document("2026-03-03T09:00:00.000", {}, partner);
        // A control row that belongs in the list in every case: when the candidate is left out,
        // the result must still hold this one, so an empty list cannot pass for a correct refusal.
        shop.cash("2026-03-03T09:00:01.000", sales ? "in" : "out", 10, kind, mine);
        // The keywords "voided" and "quote" are also the stored status texts, so they are used as
        // they are; the other keywords leave the status missing.
        const QVariant status = invoice == QLatin1String("voided") || invoice == QLatin1String("quote") ? QVariant(invoice)
                                                                                                        : QVariant();
        const QString candidate =
            document(invoice == QLatin1String("older") ? "2026-02-10T09:00:00.000" : "2026-03-02T09:00:00.000", status,
                     invoice == QLatin1String("other") ? stranger : partner);
        // The amount does not decide anything here. Direction, reference type, date and the
        // invoice pointed at are what the table varies.
        shop.cash(cashDate, direction, 20, referenceType, candidate);
        ReportsService& r = shop.service().reports();
        const QList<InvoiceCashRow> rows = sales ? r.cashReceiptsFromCustomerSalesBetween(partner, kFrom, kTo)
                                                 : r.cashPaymentsToSupplierPurchasesBetween(partner, kFrom, kTo);
        // The candidate's cash row is dated after the control's.
        QCOMPARE(column(rows, &InvoiceCashRow::invoiceId), listed ? (QStringList{candidate, mine}) : QStringList{mine});
    }

    // Cash rows of one instant come by their id, the largest first.
    void cashOfOneInstantById() {
        ReportTestShop shop;
        const QString ali = shop.customer("Ali");
        const QString sale = shop.sale("2026-03-02T09:00:00.000", 100, "deferred", {}, ali);
        // The amounts 1 to 5 tell the rows apart. All else about them is equal, the instant
        // included, so only the id can order them.
        for (int i = 1; i <= 5; ++i) {
            shop.cash("2026-03-09T09:00:00.000", "in", i, "sale", sale);
        }
        QSqlDatabase db = shop.db();
        QStringList byId;
        // The ids are not known to the test, so the expected order is read from the table itself,
        // with the amounts turned into text the same way column() does it.
        for (const QVariantMap& c : Sql::rows(db, "SELECT amount FROM cashTransactions ORDER BY id DESC")) {
            byId << c.value("amount").toString();
        }
        QCOMPARE(column(shop.service().reports().cashReceiptsFromCustomerSalesBetween(ali, kFrom, kTo),
                        &InvoiceCashRow::amount),
                 byId);
    }

    // Descriptions as stored down the rows, a repeated one after the same
    // and after another: each row's own, the empty text as empty, a number
    // as its text, bytes that are not plain UTF-8 as SQLite reads them.
    void cashDescriptionsDownTheRows() {
        ReportTestShop shop;
        const QString ali = shop.customer("Ali");
        const QString sale = shop.sale("2026-03-02T09:00:00.000", 100, "deferred", {}, ali);
        // These are SQL literals, quotes included, to be pasted into an UPDATE. That way one row
        // can get a number and another a text made from raw bytes, which a bound QString could not
        // express.
        const QStringList stored{QStringLiteral("'Sales invoice payment'"), QStringLiteral("'Sales invoice payment'"),
                                 QStringLiteral("'Other'"), QStringLiteral("'Sales invoice payment'"),
                                 QStringLiteral("''"), QStringLiteral("5"), QString::fromUtf8("'\xd8\xaf\xd9\x81\xd8\xb9\xd8\xa9'"),
                                 QString::fromUtf8("'\xd8\xaf\xd9\x81\xd8\xb9\xd8\xa9'"), QStringLiteral("CAST(x'41c3' AS TEXT)"),
                                 QStringLiteral("CAST(x'41c3' AS TEXT)"), QStringLiteral("'Sales invoice payment'")};
        QSqlDatabase db = shop.db();
        QSqlQuery q(db);
        // Row i is dated at second 59 - i and has the amount 11 - i: the first gets 09:00:59 and
        // 11, the last 09:00:49 and 1. The falling seconds keep the written order in a
        // newest-first list, and the unique amount lets the UPDATE find its one row.
        for (int i = 0; i < stored.size(); ++i) {
            // Listed newest first: in the order written here.
            shop.cash(QStringLiteral("2026-03-09T09:00:%1.000").arg(59 - i, 2, 10, QLatin1Char('0')), "in",
                      stored.size() - i, "sale", sale);
            // The literal is filled in before the amount, so a literal holding a mark such as %2
            // would be replaced in turn by the second arg(). None of the texts above has one.
            QVERIFY2(q.exec(QStringLiteral("UPDATE cashTransactions SET description = %1 WHERE amount = %2")
                                .arg(stored[i])
                                .arg(stored.size() - i)),
                     qPrintable(q.lastError().text()));
        }
        // The expected texts are read back with a plain QSqlQuery and not taken from the literals,
        // so the report must agree with Qt's own reading of each value, the odd bytes included.
        QStringList expected;
        QList<bool> nulls;
        QVERIFY(q.exec(QStringLiteral("SELECT description FROM cashTransactions ORDER BY transactionDate DESC")));
        while (q.next()) {
            expected << q.value(0).toString();
            nulls << q.value(0).isNull();
        }
        const QList<InvoiceCashRow> rows = shop.service().reports().cashReceiptsFromCustomerSalesBetween(ali, kFrom, kTo);
        QCOMPARE(column(rows, &InvoiceCashRow::description), expected);
        // Qt treats a null QString and an empty one as equal, so the comparison of texts above
        // cannot tell them apart. The null flags are compared on their own for that reason.
        QList<bool> readNulls;
        for (const InvoiceCashRow& r : rows) {
            readNulls << r.description.isNull();
        }
        QCOMPARE(readNulls, nulls);
    }

    void cashAgainstInvoicesFollowsTheInvoice() {
        ReportTestShop shop;
        const QString ali = shop.customer("Ali");
        const QString other = shop.customer("Other");
        const QString paid = shop.sale("2026-03-02T09:00:00.000", 100, "cash", {}, ali);
        const QString voided = shop.sale("2026-03-02T09:00:00.000", 50, "cash", "voided", ali);
        const QString foreign = shop.sale("2026-03-02T09:00:00.000", 70, "cash", {}, other);
        // Three receipts that differ only in the invoice behind them: a counted one, a voided one
        // and one of another customer. Only the first may be listed for Ali.
        shop.cash("2026-03-02T09:00:01.000", "in", 100, "sale", paid);
        shop.cash("2026-03-02T09:00:01.000", "in", 50, "sale", voided);
        shop.cash("2026-03-02T09:00:01.000", "in", 70, "sale", foreign);
        // Points at the counted invoice, but goes out and has the void's reference type, so it is
        // not a receipt of that sale.
        shop.cash("2026-03-02T09:00:02.000", "out", 100, "sale_void", paid);
        const QList<InvoiceCashRow> rows = shop.service().reports().cashReceiptsFromCustomerSalesBetween(ali, kFrom, kTo);
        QCOMPARE(column(rows, &InvoiceCashRow::invoiceId), QStringList{paid});
        QCOMPARE(rows.first().transactionDate, QStringLiteral("2026-03-02T09:00:01.000"));
        QCOMPARE(rows.first().amount, 100.0);
    }

    // The cash movement report made as it is read, with totals summed by
    // SQL, equals the period's stored rows shown one by one and summed in
    // memory: newest first, in, out and other kinds, rows outside the period
    // left out.
    void cashMovementReportShowsThePeriodsRows() {
        ReportTestShop shop;
        shop.cash("2026-03-02T09:00:00.000", "in", 100.25, "sale", "S-1");
        shop.cash("2026-03-03T10:00:00.000", "out", 40.5, "purchase", "P-1");
        // Neither in nor out. It must still appear as a row, and the totals must treat it just as
        // the in-memory sum does.
        shop.cash("2026-03-03T11:00:00.000", "adjust", 7, "manual", "M-1");
        shop.cash("2026-03-04T12:00:00.000", "in", 12, "customer_payment", "C-1");
        // Dated before the period and larger than the other amounts together, so it would stand
        // out in the totals if it were counted.
        shop.cash("2026-02-27T12:00:00.000", "in", 1000, "sale", "OLD");
        const CashMovementReport report = shop.service().reports().cashMovementReportBetween(kFrom, kTo);
        QList<ReportRow> raw;
        // The same period read through the cash book gives the plain rows; the formatters then
        // build from them what the report should show. A change to the report's SQL or to the
        // formatters that is not made in both places fails here.
        for (const CashMovementRow& r : shop.service().cash().book().cashMovementBetween(kFrom, kTo)) {
            raw.append({{QStringLiteral("transactionDate"), r.transactionDate},
                        {QStringLiteral("transactionType"), r.transactionType},
                        {QStringLiteral("amount"), r.amount},
                        {QStringLiteral("description"), r.description},
                        {QStringLiteral("referenceType"), r.referenceType},
                        {QStringLiteral("referenceId"), r.referenceId}});
        }
        // Four of the five stored rows are in the period. Checking this first keeps the two
        // comparisons below from passing on two empty lists.
        QCOMPARE(raw.size(), 4);
        QCOMPARE(report.rows, QueryReportFormatters::localizeCashMovementRows(raw));
        QCOMPARE(report.totals, QueryReportFormatters::cashMovementTotals(raw));
        // A period without cash rows: a SUM over no rows is NULL in SQL, yet the totals have to
        // equal those the formatter gives for an empty list.
        const ReportRow none = shop.service().reports().cashMovementReportBetween(QDate(2030, 1, 1), QDate(2030, 1, 31)).totals;
        QCOMPARE(none, QueryReportFormatters::cashMovementTotals(QList<ReportRow>{}));
    }

    void estimatedTax() {
        ReportTestShop shop;
        const QString tea = shop.product("Tea", 2);
        // The fourth argument freezes the product, which matters in one of the two tax lists only.
        const QString frozen = shop.product("Old", 2, 0, true);
        const QString ali = shop.customer("Ali");
        // Ali's invoice at 15 percent: 300 x 0.15 = 45, with the 200 of the frozen product
        // included.
        shop.sale("2026-03-02T09:00:00.000", 300, "cash", {}, ali, {{tea, 1, 100}, {frozen, 1, 200}});
        shop.sale("2026-03-02T09:00:00.000", 50, "cash", {}, {}, {{tea, 1, 50}});
        shop.sale("2026-03-02T09:00:00.000", 999, "cash", "quote", ali, {{tea, 1, 999}});
        shop.sale("2026-03-03T09:00:00.000", 20, "cash", {}, {}, {{"gone-product", 1, 20}});
        ReportsService& r = shop.service().reports();
        const QList<EstimatedTaxRow> byCustomer = r.estimatedSalesTaxByCustomerBetween(kFrom, kTo, 15);
        // Sales without a customer are gathered under one label of their own: (50 + 20) x 0.15 =
        // 10.5, the sale of the missing product included. The quote of 999 is in neither row.
        QCOMPARE(column(byCustomer, &EstimatedTaxRow::name), (QStringList{"Ali", "بدون عميل"}));
        QCOMPARE(byCustomer.at(0).estimatedTax, 45.0); // frozen items stay here
        QCOMPARE(byCustomer.at(1).estimatedTax, 10.5);
        const QList<EstimatedTaxRow> byProduct = r.estimatedSalesTaxByProductBetween(kFrom, kTo, 15);
        // Frozen items are left out here; a product that is gone stays under "?".
        QCOMPARE(column(byProduct, &EstimatedTaxRow::name), (QStringList{"?", "Tea"}));
        // 20 x 0.15 = 3 for the missing product; Tea has (100 + 50) x 0.15 = 22.5 over both its
        // sales, and the frozen product's 200 is in no row.
        QCOMPARE(byProduct.at(0).estimatedTax, 3.0);
        QCOMPARE(byProduct.at(1).estimatedTax, 22.5);
        // A rate of 0 still lists both names, with a tax of 0; it does not empty the list.
        const QList<EstimatedTaxRow> none = r.estimatedSalesTaxByCustomerBetween(kFrom, kTo, 0);
        QCOMPARE(none.size(), 2);
        QCOMPARE(none.first().estimatedTax, 0.0);
    }

    // Revenue, cost at today's cost price and profit per product; a product
    // sold under its cost loses; a deleted product stays under "?"; a frozen
    // product is left out.
    void profitByProduct() {
        ReportTestShop shop;
        const QString cheap = shop.product("Cheap", 10);
        const QString tea = shop.product("Tea", 2);
        const QString frozen = shop.product("Frozen", 1, 0, true);
        const QString other = shop.scope().addWarehouse("W2");
        // Sold at 8 with a cost of 10, so the profit is 8 - 10 = -2 and must stay negative, not be
        // cut at 0.
        shop.sale("2026-03-02T09:00:00.000", 8, "cash", {}, {}, {{cheap, 1, 8}});
        // The last argument books this sale in the second warehouse, the only one there, which the
        // filtered call at the end relies on.
        shop.sale("2026-03-02T09:00:00.000", 30, "cash", {}, {}, {{tea, 3, 30}, {frozen, 1, 5}}, 0, other);
        shop.sale("2026-03-02T09:00:00.000", 10, "cash", {}, {}, {{QStringLiteral("gone"), 2, 10}});
        shop.sale("2026-03-02T09:00:00.000", 99, "cash", "voided", {}, {{tea, 9, 99}});
        const QList<ProductProfitRow> rows = shop.service().reports().profitByProductBetween(kFrom, kTo);
        QCOMPARE(column(rows, &ProductProfitRow::productName), (QStringList{"?", "Cheap", "Tea"}));
        QCOMPARE(column(rows, &ProductProfitRow::quantitySold), (QStringList{"2", "1", "3"}));
        QCOMPARE(column(rows, &ProductProfitRow::revenue), (QStringList{"10", "8", "30"}));
        QCOMPARE(rows.at(1).grossProfit, -2.0);
        // Three pieces at a cost of 2 give 6, and 30 - 6 = 24 is the profit.
        QCOMPARE(rows.at(2).costEstimate, 6.0);
        QCOMPARE(rows.at(2).grossProfit, 24.0);
        // A product that is gone has no cost price to read, so its cost counts as 0 and the whole
        // revenue of 10 is profit.
        QCOMPARE(rows.at(0).grossProfit, 10.0);
        // Today's cost decides.
        QSqlDatabase db = shop.db();
        Sql::exec(db, "UPDATE products SET costPrice = 5 WHERE id = ?", {tea});
        // The stored sale is unchanged, but its cost is now 3 x 5 = 15, so the profit falls from
        // 24 to 15. Past periods therefore change when a cost price is edited.
        QCOMPARE(shop.service().reports().profitByProductBetween(kFrom, kTo).at(2).grossProfit, 15.0);
        // With a warehouse given, only its sales count: Tea remains, the frozen product on the
        // same invoice stays out, and Cheap and the missing product were sold elsewhere.
        QCOMPARE(column(shop.service().reports().profitByProductBetween(kFrom, kTo, other), &ProductProfitRow::productName),
                 QStringList{"Tea"});
    }

    void stockLists() {
        ReportTestShop shop;
        const QString main = shop.defaultWarehouse();
        const QString w2 = shop.scope().addWarehouse("W2");
        // The third argument is the product's own quantity, while stock() sets the quantity in one
        // warehouse. The two are kept apart on purpose below: Banana has -2 of its own but 4 in
        // W2.
        const QString a = shop.product("apple", 2, 5);
        const QString b = shop.product("Banana", 3, -2);
        const QString z = shop.product("zero", 1, 0);
        shop.product("frozen", 1, 9, true);
        shop.stock(a, main, 5);
        shop.stock(b, w2, 4);
        ReportsService& r = shop.service().reports();
        // Without a warehouse every product that is not frozen, zero and
        // negative included, in plain text order.
        QCOMPARE(column(r.inventoryReport(), &InventoryReportRow::name), (QStringList{"Banana", "apple", "zero"}));
        // Banana's own quantity times its cost, -2 x 3 = -6: a negative stock lowers the value and
        // is not counted as 0.
        QCOMPARE(r.inventoryReport().first().stockValue.toDouble(), -6.0);
        // With one only the quantities above 0 there.
        QCOMPARE(column(r.inventoryReport(w2), &InventoryReportRow::name), QStringList{"Banana"});
        // An empty id reads the default warehouse: apple has its 5 there, while Banana's 4 are in
        // W2 and show as 0.
        const WarehouseStockList list = r.listWarehouseStockReport({});
        // This list ignores case when sorting, so apple comes before Banana. The inventory report
        // above sorts plain text, where capitals come first.
        QCOMPARE(column(list.rows, &WarehouseStockListRow::name), (QStringList{"apple", "Banana", "zero"}));
        QCOMPARE(column(list.rows, &WarehouseStockListRow::stockQty), (QStringList{"5", "0", "0"}));
        // An unknown warehouse id does not fail; the list gets a general name in place of the
        // warehouse's own.
        QCOMPARE(r.listWarehouseStockReport(QStringLiteral("missing")).warehouseName, QStringLiteral("المستودع"));
        Q_UNUSED(z);
    }

    void expiryPerWarehouse() {
        ReportTestShop shop;
        const QString main = shop.defaultWarehouse();
        const QString w2 = shop.scope().addWarehouse("W2");
        const QString w3 = shop.scope().addWarehouse("W3");
        const QString milk = shop.product("Milk", 1);
        const QString jam = shop.product("Jam", 1);
        const QString late = shop.product("Late", 1);
        QSqlDatabase db = shop.db();
        // The three dates go in by SQL: two inside March, one of them with a time part, and one in
        // April that must stay out although that product has stock.
        Sql::exec(db, "UPDATE products SET expiryDate = '2026-03-10' WHERE id = ?", {milk});
        Sql::exec(db, "UPDATE products SET expiryDate = '2026-03-05T08:00:00.000' WHERE id = ?", {jam});
        Sql::exec(db, "UPDATE products SET expiryDate = '2026-04-05' WHERE id = ?", {late});
        shop.stock(milk, main, 3);
        shop.stock(milk, w2, 1);
        shop.stock(jam, w3, 2);
        shop.stock(late, main, 2);
        ReportsService& r = shop.service().reports();
        const QList<ExpiryReportRow> all = r.inventoryExpiryBetween(kFrom, kTo);
        // a time part still compares by date
        QCOMPARE(column(all, &ExpiryReportRow::name), (QStringList{"Jam", "Milk", "Milk"}));
        // Milk is listed once for each warehouse that holds it, so over all it gives two rows and
        // in W2 just one.
        QCOMPARE(column(r.inventoryExpiryBetween(kFrom, kTo, w2), &ExpiryReportRow::name), QStringList{"Milk"});
    }

    // Stock + sold − returned: a sale of 5 and a return of 2 of a product
    // that now has 10 gives 13.
    void inventoryCounts() {
        ReportTestShop shop;
        const QString main = shop.defaultWarehouse();
        const QString drinks = shop.category("Drinks");
        const QString empty = shop.category("Empty");
        const QString tea = shop.product("Tea", 2, 10, false, drinks);
        // No stock but one sale in the period: the case that keeps a category in the count when
        // its stock alone would not.
        const QString sold = shop.product("Sold out", 1, 0, false, drinks);
        const QString bare = shop.product("No stock rows", 1, 7);
        shop.product("Idle", 1, 0, false, empty);
        shop.stock(tea, main, 10);
        const QString sale = shop.sale("2026-03-02T09:00:00.000", 50, "cash", {}, {}, {{tea, 5, 50}, {sold, 1, 3}});
        shop.salesReturn("2026-03-03T09:00:00.000", 20, {}, sale, {{tea, 2, 20}});
        // Voided, so it must not lower the figure. Counted, it would make 10 + 5 - 4 = 11 in place
        // of 13.
        shop.salesReturn("2026-03-03T09:00:00.000", 20, "voided", sale, {{tea, 2, 20}});
        ReportsService& r = shop.service().reports();
        // The id of Tea is passed with blanks around it and must still match, so ids are trimmed
        // before the lookup.
        const QList<InventoryProductCountRow> rows =
            r.inventoryProductCountBetween(kFrom, kTo, {QStringLiteral(" %1 ").arg(tea), bare}, {});
        QCOMPARE(column(rows, &InventoryProductCountRow::name), (QStringList{"No stock rows", "Tea"}));
        QCOMPARE(rows.at(1).figures.totalQty.toDouble(), 13.0);
        // The cost covers the stock of today only, 10 x 2 = 20; the pieces sold and returned are
        // not in it.
        QCOMPARE(rows.at(1).figures.totalCost.toDouble(), 20.0);
        QCOMPARE(rows.at(1).categoryName, QStringLiteral("Drinks"));
        // A product without any stock row reads its own quantity.
        QCOMPARE(rows.at(0).figures.stockQty.toDouble(), 7.0);
        // An id of blanks alone is no choice of product and gives no rows, rather than falling
        // back to all products.
        QVERIFY(r.inventoryProductCountBetween(kFrom, kTo, {QStringLiteral("  ")}, {}).isEmpty());
        // A category with a sale but no stock is listed, an idle one is not.
        const QList<InventoryCategoryCountRow> categories = r.inventoryCategoryCountBetween(kFrom, kTo, {});
        // "-" stands for products without a category, here the one with 7 of its own. The category
        // named Empty has neither stock nor sales and is left out.
        QCOMPARE(column(categories, &InventoryCategoryCountRow::categoryName), (QStringList{"-", "Drinks"}));
        // Five of Tea and one of Sold out, both in Drinks.
        QCOMPARE(categories.at(1).figures.qtySold.toDouble(), 6.0);
    }

    // Over all warehouses the count by category (the kept stock figures per
    // category and the period's sales and returns) equals the same count
    // of every product summed by its category's name: a missing category,
    // a product without one, a frozen product with a sale, negative
    // stock, a quote, a voided sale and return, and a sale outside the
    // period; and it follows a product moved to another category. The same
    // over a period of whole months, one that cuts months, and a year; and
    // after the only sales of a category without stock went again, in
    // quantities whose kept sums do not come back to exactly nought.
    void categoryCountsEqualTheProductCounts() {
        ReportTestShop shop;
        const QString main = shop.defaultWarehouse();
        const QString drinks = shop.category("Drinks");
        const QString juice = shop.category("Juice");
        const QString food = shop.category("Food");
        const QString tea = shop.product("Tea", 2, 10, false, drinks);
        const QString cola = shop.product("Cola", 3, -4, false, juice);
        const QString rice = shop.product("Rice", 1.5, 20, false, food);
        // Its category id matches no category, so it must fall under "-" together with the product
        // that has no category at all.
        const QString lost = shop.product("Lost", 1, 3, false, QStringLiteral("no-such-category"));
        const QString none = shop.product("None", 1, 0);
        const QString frozen = shop.product("Frozen", 1, 9, true, food);
        shop.stock(tea, main, 10);
        shop.stock(cola, main, -4);
        shop.stock(rice, main, 20);
        const QString sale = shop.sale("2026-03-02T09:00:00.000", 50, "cash", {}, {},
                                       {{tea, 5, 50}, {cola, 2, 6}, {none, 1, 1}, {frozen, 4, 4}});
        shop.sale("2026-03-05T09:00:00.000", 10, "cash", "quote", {}, {{rice, 7, 10}});
        shop.sale("2026-03-06T09:00:00.000", 10, "cash", "voided", {}, {{rice, 8, 10}});
        shop.sale("2026-04-02T09:00:00.000", 10, "cash", {}, {}, {{rice, 9, 10}});
        shop.sale("2026-03-07T09:00:00.000", 10, "deferred", {}, {}, {{lost, 1, 10}});
        shop.salesReturn("2026-03-03T09:00:00.000", 20, {}, sale, {{tea, 2, 20}, {frozen, 1, 1}});
        shop.salesReturn("2026-03-03T09:00:00.000", 20, "voided", sale, {{cola, 2, 20}});
        ReportsService& r = shop.service().reports();
        // The second period starts a day late and runs into April, so it takes in the sale of 2
        // April but neither month as a whole. The third covers the twelve months up to the end of
        // March 2026.
        const QList<std::pair<QDate, QDate>> periods{
            {kFrom, kTo}, {QDate(2026, 3, 2), QDate(2026, 4, 3)}, {QDate(2025, 4, 1), kTo}};
        // A failing QVERIFY2 or QCOMPARE returns from this lambda only: the failure is recorded
        // and the test goes on with its next step. The step's name and the dates go into the
        // message to tell the runs apart.
        const auto check = [&](const char* step) {
          for (const auto& [from, to] : periods) {
            QSqlDatabase db = shop.db();
            QStringList ids;
            // The ids are read anew on each call, frozen products included, because a later step
            // adds a product that must be in the sums too.
            for (const QVariantMap& p : Sql::rows(db, "SELECT id FROM products")) {
                ids << p.value("id").toString();
            }
            // Summed by name; only categories with stock, sales or returns.
            QMap<QString, QList<double>> want;
            for (const InventoryProductCountRow& row : r.inventoryProductCountBetween(from, to, ids, {})) {
                QList<double>& sums = want[row.categoryName];
                // The map makes an empty list for a new category and resize fills it with zeros.
                // For further products of that category the size is already 4 and the sums stay.
                sums.resize(4);
                sums[0] += row.figures.stockQty.toDouble();
                sums[1] += row.figures.qtySold.toDouble();
                sums[2] += row.figures.qtyReturned.toDouble();
                sums[3] += row.figures.totalCost.toDouble();
            }
            // Applies the listing rule to the expected sums: a category stays with anything above
            // 0 in stock, sales or returns. Juice has a stock of -4 but stays through its sale of
            // 2. erase() returns the next entry, so the loop must not step forward itself after
            // it.
            for (auto it = want.begin(); it != want.end();) {
                it = (it->at(0) > 0 || it->at(1) > 0 || it->at(2) > 0) ? std::next(it) : want.erase(it);
            }
            const QList<InventoryCategoryCountRow> got = r.inventoryCategoryCountBetween(from, to, {});
            const QString where = QStringLiteral("%1, %2 to %3")
                                      .arg(QString::fromLatin1(step), from.toString(Qt::ISODate), to.toString(Qt::ISODate));
            const QStringList names = column(got, &InventoryCategoryCountRow::categoryName);
            // QMap hands out its keys sorted, so this checks the order of the categories by name
            // as well as which ones are listed.
            QVERIFY2(names == QStringList(want.keys()), qPrintable(where + QStringLiteral(": ") + names.join(QLatin1Char(','))));
            for (const InventoryCategoryCountRow& row : got) {
                const QList<double> sums = want.value(row.categoryName);
                const InventoryCountFigures& f = row.figures;
                // Compared with == on purpose: QCOMPARE allows doubles a small difference, and
                // here both ways of counting must give the very same figure.
                QVERIFY2(f.stockQty.toDouble() == sums[0] && f.qtySold.toDouble() == sums[1] &&
                             f.qtyReturned.toDouble() == sums[2] && f.totalCost.toDouble() == sums[3],
                         qPrintable(where + QStringLiteral(": ") + row.categoryName));
                // The total follows from the other three in each row; Drinks in March has 10 + 5 -
                // 2 = 13.
                QCOMPARE(f.totalQty.toDouble(), sums[0] + sums[1] - sums[2]);
            }
          }
        };
        check("as stored");
        QCOMPARE(column(r.inventoryCategoryCountBetween(kFrom, kTo, {}), &InventoryCategoryCountRow::categoryName),
                 (QStringList{"-", "Drinks", "Food", "Juice"}));
        QSqlDatabase db = shop.db();
        // These changes go straight to the products table, past the services, and the kept figures
        // per category have to follow them all the same. Moving Tea leaves Drinks without any
        // product, so that category drops out of the list.
        Sql::exec(db, "UPDATE products SET categoryId = ? WHERE id = ?", {food, tea});
        Sql::exec(db, "UPDATE products SET isFrozen = 0 WHERE id = ?", {frozen});
        Sql::exec(db, "UPDATE products SET stockQty = 25, costPrice = 4 WHERE id = ?", {rice});
        check("after the changes");
        const QString spices = shop.category("Spices");
        const QString pepper = shop.product("Pepper", 1, 0, false, spices);
        // 0.1 and 0.2 have no exact double. Adding both and taking both away again leaves about
        // 2.8e-17 instead of 0, and a plain test for a sum above 0 would then keep Spices listed.
        const QString first = shop.sale("2026-03-10T09:00:00.000", 1, "cash", {}, {}, {{pepper, 0.1, 0.5}});
        const QString second = shop.sale("2026-03-11T09:00:00.000", 1, "cash", {}, {}, {{pepper, 0.2, 0.5}});
        // Spices must be listed while its sales count, otherwise its absence at the end would
        // prove nothing.
        QVERIFY(column(r.inventoryCategoryCountBetween(kFrom, kTo, {}), &InventoryCategoryCountRow::categoryName)
                    .contains("Spices"));
        // The sales go by a change of status and not by deletion, so the kept sums must react to
        // an update of the invoice alone.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id IN (?, ?)", {first, second});
        check("after the only sales of a category went again");
        QVERIFY(!column(r.inventoryCategoryCountBetween(kFrom, kTo, {}), &InventoryCategoryCountRow::categoryName)
                     .contains("Spices"));
    }

    void movementsOfChosenProducts() {
        ReportTestShop shop;
        const QString main = shop.defaultWarehouse();
        const QString tea = shop.product("Tea", 2);
        const QString jam = shop.product("Jam", 2);
        shop.movement(tea, "2026-03-02T09:00:00.000", "out", 2, main);
        shop.movement(tea, "2026-03-04T09:00:00.000", "in", 5, main);
        shop.movement(jam, "2026-03-03T09:00:00.000", "in", 1, main);
        ReportsService& r = shop.service().reports();
        const QList<StockMovementReportRow> moves = r.stockMovementsBetween(kFrom, kTo);
        // Newest first over all products: the 5 of 4 March, the 1 of Jam on 3 March, then the 2 of
        // 2 March. Each quantity occurs once and so names its movement.
        QCOMPARE(column(moves, &StockMovementReportRow::quantity), (QStringList{"5", "1", "2"}));
        QCOMPARE(column(moves, &StockMovementReportRow::productName), (QStringList{"Tea", "Jam", "Tea"}));
        QCOMPARE(column(moves, &StockMovementReportRow::movementType), (QStringList{"in", "in", "out"}));
        // The same order for a chosen product, without Jam's movement that lies between the two.
        const QList<ProductMovementRow> teaMoves = r.stockMovementsForProductsBetween({tea}, kFrom, kTo);
        QCOMPARE(teaMoves.size(), 2);
        QCOMPARE(teaMoves.at(0).movement.movementType, QStringLiteral("in"));
        QCOMPARE(teaMoves.at(1).movement.movementType, QStringLiteral("out"));
        QCOMPARE(teaMoves.at(1).movement.productName, QStringLiteral("Tea"));
        QCOMPARE(teaMoves.at(1).movement.quantity, 2.0);
        // As with the product counts, a blank id chooses nothing and does not widen the list to
        // all products.
        QVERIFY(r.stockMovementsForProductsBetween({QStringLiteral(" ")}, kFrom, kTo).isEmpty());
    }

    // The home's counts and month comparison leave out quotes and voided
    // invoices; on 1 March the previous month is the whole of February.
    void homeCountsAndMonthOverMonth() {
        ReportTestShop shop;
        // The service gets a clock that reads this variable by reference, so setting it later
        // moves the service's time without building it again. 2028 is a leap year, which puts 29
        // February inside the previous month.
        QDateTime now(QDate(2028, 3, 1), QTime(9, 0));
        DashboardFiguresService home(shop.service().context(), shop.service().reports(), shop.service().inventory(), [&] { return now; });
        shop.sale("2028-02-01T00:00:00.000", 10);
        shop.sale("2028-02-29T23:59:59.999", 20);
        shop.sale("2028-02-15T10:00:00.000", 40, "cash", "quote");
        shop.sale("2028-02-15T10:00:00.000", 80, "cash", "voided");
        shop.sale("2028-03-01T08:00:00.000", 5);
        // One millisecond before February, with an amount large enough to show at once if the
        // month began too early.
        shop.sale("2028-01-31T23:59:59.999", 1000);
        shop.purchase("2028-02-10T10:00:00.000", 7);
        shop.expense("2028-02-10T10:00:00.000", 3);
        shop.cash("2028-02-10T10:00:00.000", "in", 50);
        shop.cash("2028-02-11T10:00:00.000", "out", 20);
        const MonthOverMonth m = home.dashboardMonthOverMonth();
        // Sales 10 + 20 = 30, purchases 7, expenses 3 and net cash 50 - 20 = 30. The quote of 40
        // and the voided 80 are left out.
        QCOMPARE(m.previousMonth, (PeriodTotals{30, 7, 3, 30}));
        QCOMPARE(m.currentMonth, (PeriodTotals{5, 0, 0, 0}));
        QCOMPARE(home.kpiDocumentCountsBetween(QDate(2028, 2, 1), QDate(2028, 2, 29)), (DocumentCounts{2, 1, 1}));
        // A period that ends before it starts counts nothing, as in the reports.
        QCOMPARE(home.kpiDocumentCountsBetween(QDate(2028, 2, 29), QDate(2028, 2, 1)), (DocumentCounts{0, 0, 0}));
        now = QDateTime(QDate(2027, 3, 1), QTime(0, 0)); // February of 28 days
        // With the clock in March 2027 the previous month is February 2027, where nothing was
        // sold. The sales of 2028 must not match by month alone.
        QCOMPARE(home.dashboardMonthOverMonth().previousMonth.sales, 0.0);
    }

    void sameCalendarDay_data() {
        QTest::addColumn<QDateTime>("a");
        QTest::addColumn<QDateTime>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("times ignored") << QDateTime(QDate(2026, 3, 5), QTime(0, 0))
                                       << QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59, 999)) << true;
        QTest::newRow("next day") << QDateTime(QDate(2026, 3, 5), QTime(23, 59))
                                  << QDateTime(QDate(2026, 3, 6), QTime(0, 0)) << false;
        // Each in its own zone, never converted.
        QTest::newRow("own zones") << QDateTime(QDate(2026, 3, 5), QTime(23, 0), QTimeZone(0))
                                   << QDateTime(QDate(2026, 3, 5), QTime(1, 0), QTimeZone(3600 * 5)) << true;
        QTest::newRow("another year") << QDateTime(QDate(2025, 3, 5), QTime(1, 0))
                                      << QDateTime(QDate(2026, 3, 5), QTime(1, 0)) << false;
    }
    void sameCalendarDay() {
        QFETCH(QDateTime, a);
        QFETCH(QDateTime, b);
        // QTEST compares with the column "same" of the current row. In the row with two zones,
        // 01:00 at five hours ahead is 20:00 UTC of 4 March, so converting either value first
        // would put them on different days.
        QTEST(DashboardFiguresService::datesSameCalendarDay(a, b), "same");
    }

    // The home's figures caches: emptied when someone else signs in and
    // after a restore or a data reset; the stock value leaves out frozen
    // products.
    void homeCachesFollowTheSession() {
        ReportTestShop shop;
        QDateTime now(QDate(2026, 3, 20), QTime(9, 0));
        DashboardFiguresService home(shop.service().context(), shop.service().reports(), shop.service().inventory(), [&] { return now; });
        shop.product("Tea", 2, 10);
        shop.product("Ice", 5, 10, true);
        // 10 of Tea at 2 make 20; the frozen Ice would add 50. This call also fills the cache,
        // with sales of 0 for the day, which the next steps depend on.
        QCOMPARE(home.kpiSummary().stockValue, 20.0);
        shop.sale("2026-03-20T08:00:00.000", 10);
        QCOMPARE(home.kpiSummary().sales, 0.0); // cached
        // Organisation and branch stay the same and only the person signed in changes, so the
        // cache cannot go by the place alone. The sale stored above shows up only after this.
        shop.service().context().setSession(AppUserSession{CatalogTestScope::kOrg, CatalogTestScope::kBranch,
                                                           QStringLiteral("user-2"), QStringLiteral("owner"),
                                                           QStringLiteral("other")});
        QCOMPARE(home.kpiSummary().sales, 10.0);
        shop.sale("2026-03-20T08:00:00.000", 10);
        // The read before has filled the cache again for the new session, so the second sale stays
        // unseen until a notice comes.
        QCOMPARE(home.kpiSummary().sales, 10.0);
        // The notice that all data changed is enough to empty the cache without a new sign-in, and
        // both sales are then summed: 10 + 10 = 20.
        shop.service().context().changes().notify(ChangeNotices::allData());
        QCOMPARE(home.kpiSummary().sales, 20.0);
    }

    void refusedWithoutTheRight() {
        ReportTestShop shop;
        shop.service().context().setSecurity(SecurityPreferences::fromJson(
            OrderedJson::parse(R"({"rolePermissions": {"cashier": {"viewFinancialReports": false}}})")));
        shop.scope().signInAs("cashier");
        // Makes sure the right is really off for this session; otherwise the refusals below would
        // be tested under the wrong condition.
        QVERIFY(!shop.service().context().permissions().canViewFinancialReports());
        // The call is wrapped in a lambda so that the helper can run it and hand back the text of
        // the refusal. The period and filter are valid, so the missing right is the only reason to
        // refuse.
        const QString refusal = CatalogTestScope::refusal([&] { shop.service().reports().salesInvoicesBetween(kFrom, kTo); });
        QCOMPARE(refusal, QStringLiteral("ليس لديك صلاحية عرض التقارير المالية."));
        // A report of another kind must refuse with the same text, so the check is not tied to the
        // invoice list.
        QCOMPARE(CatalogTestScope::refusal([&] { shop.service().reports().storeMovementSummaryBetween(kFrom, kTo, 0); }),
                 refusal);
    }
};

// Makes the main function that runs the slots. The class has Q_OBJECT and is declared in a .cpp,
// so the moc output has to be included after it or the meta-object would be missing at link time.
QTEST_MAIN(TestReportQueries)
#include "tst_report_queries.moc"
