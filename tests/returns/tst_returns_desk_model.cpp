// The returns desk without its widgets: the cart and its caps, the
// partner-field search on a fake clock, the one-box auto-open, the scanner,
// loads superseded or failed, saving one return per invoice on a real
// database, the policy messages, editing a saved return, and random desk
// sessions that must never take back more than was sold.
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_service.h"
#include "returns/returns_desk_model.h"
#include "returns/returns_service.h"
#include "settings/store_settings_store.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include "support/side_of.h"
#include <QRandomGenerator>

#include <QtTest>
#include <cmath>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// Builds a listing line from which nothing has been returned yet, as sold and remaining quantity
// are equal. The invoice number and payment kind stay at their defaults, so a test that depends on
// either sets it afterwards.
ReturnableLine row(const QString& invoice, const QString& product, double remaining, double price = 10,
                   const QString& barcode = {}, const QString& name = {}, const QString& unit = QStringLiteral("قطعة")) {
    ReturnableLine l;
    l.invoiceId = invoice;
    l.productId = product;
    // An unnamed line takes its product id as its name, so a line built with only an id still has
    // text that a name filter can match.
    l.productName = name.isEmpty() ? product : name;
    l.barcode = barcode;
    l.unitLabel = unit;
    l.unitPrice = price;
    l.soldQty = remaining;
    l.remainingQty = remaining;
    return l;
}

// Serves both directions: the same input type carries the lines of a new invoice and the lines
// handed straight to createSaleReturn.
InvoiceLineInput sold(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// Only the type, a fresh id and the barcode are filled in. A test that opens the hit as an invoice
// has to set invoiceId itself, because id is a random value unrelated to any invoice row.
ReturnSearchHit hitOf(const QString& type, const QString& barcode = {}) {
    ReturnSearchHit h;
    h.hitType = type;
    h.id = UuidText::v4();
    h.barcode = barcode;
    return h;
}

// A store with two products, one customer and one supplier, on which the database tests run real
// invoices and returns. The scope is declared first because the constructor body and all the
// helpers go through it. Most helpers take a sale flag that picks customer or supplier and the
// matching tables, so one test body can cover both sides.
struct DeskShop {
    CatalogTestScope scope;
    QString tea, sugar, customer, supplier;

    DeskShop() {
        tea = scope.addProduct(QStringLiteral("Tea"), QStringLiteral("1111"), 50);
        sugar = scope.addProduct(QStringLiteral("Sugar"), QStringLiteral("2222"), 50);
        customer = addPartner("customers", "C");
        supplier = addPartner("suppliers", "S");
    }
    ReturnsService& returns() { return scope.service().returns(); }
    QString addPartner(const char* table, const char* name) { return scope.addPartner(table, name); }
    // Creates an invoice dated daysAgo days before now and returns its id. The date matters to the
    // return window: the policy test passes 9 to land outside a window of 7 days, while the
    // default of 1 stays inside it.
    QString invoice(bool sale, const QString& type, std::vector<InvoiceLineInput> lines, int daysAgo = 1) {
        InvoiceCreateInput in;
        in.partnerId = sale ? customer : supplier;
        in.invoiceDate = LocalTimestamp::currentDateTime().addDays(-daysAgo);
        in.lines = lines;
        in.paymentKind = PaymentKinds::fromStored(type);
        // A deferred invoice is created with nothing paid, so its whole total stays on the
        // partner's balance. The edit test relies on this: 5 x 10 plus 2 x 4 leaves 58 owed before
        // any return. Other payment types keep the input's default paid amount.
        if (type == QLatin1String("deferred")) {
            in.paidAmount = 0.0;
        }
        return sale ? scope.service().invoicing().createSale(in).invoiceId
                    : scope.service().invoicing().createPurchase(in).invoiceId;
    }
    QString partner(bool sale) const { return sale ? customer : supplier; }
    // The name is spliced into SQL text because a bound parameter can only stand for a value, not
    // for a table. It comes from two fixed literals.
    QString table(bool sale) const { return sale ? QStringLiteral("salesReturns") : QStringLiteral("purchaseReturns"); }
    double scalar(const QString& sql, const QVariantList& binds = {}) { return scope.number(sql, binds); }
    QString textOf(const QString& sql, const QVariantList& binds = {}) { return scope.text(sql, binds); }
    // Net cash over all transactions: rows of type 'in' add and every other type subtracts.
    // COALESCE turns the NULL that SUM gives on an empty table into 0.
    double cashBox() {
        return scalar("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) FROM "
                      "cashTransactions");
    }
    // Sums the signed ledger of the shop's one customer or one supplier, so a test can compare the
    // balance before and after a return without knowing which entries were posted.
    double balance(bool sale) {
        return scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE partnerId = ?", {partner(sale)});
    }
    // Posted returned quantity of a product on one invoice.
    double returned(bool sale, const QString& invoice, const QString& product) {
        // The status filter is what makes this usable after an edit: the replaced return is
        // voided, so its quantities drop out and only those of its replacement count.
        return scalar(QStringLiteral("SELECT COALESCE(SUM(ri.quantity), 0) FROM %1 ri JOIN %2 r ON r.id = ri.returnId "
                                     "WHERE r.originalInvoiceId = ? AND ri.productId = ? AND r.returnStatus = 'posted'")
                          .arg(sale ? "salesReturnItems" : "purchaseReturnItems", table(sale)),
                      {invoice, product});
    }
    // Changes only the return window in days and the amount cap, starting from the stored
    // preferences. The policy rows pass 0 for the limit they are not testing and expect that limit
    // to raise no message.
    void setPolicies(qint64 window, double cap) {
        StoreSettingsStore().patchStoreUiPreferences([&](const StoreUiPreferences& p) {
            return p.copyWith({.returnWindowDays = window, .returnMaxAmountWithoutSupervisor = cap});
        });
    }
};
} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. The test body then runs once per row, so the desks, carts and stores
// built inside it start fresh for every row.
class TestReturnsDeskModel : public QObject {
    Q_OBJECT
private slots:
    void cartClampsToWhatRemains_data() {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("inCart"); // 0: the line is not in the cart
        QTest::newRow("above what remains") << 5.0 << 3.0 << 3.0;
        QTest::newRow("all that remains") << 3.0 << 3.0 << 3.0;
        QTest::newRow("part") << 1.5 << 3.0 << 1.5;
        QTest::newRow("zero removes") << 0.0 << 3.0 << 0.0;
        QTest::newRow("negative removes") << -1.0 << 3.0 << 0.0;
        // This row and the next pin the edge of what counts as zero: a quantity of 1e-9 is treated
        // as none, and 2e-9 is still a real quantity.
        QTest::newRow("1e-9 removes") << 1e-9 << 3.0 << 0.0;
        QTest::newRow("2e-9 stays") << 2e-9 << 3.0 << 2e-9;
        QTest::newRow("nothing remains") << 1.0 << 0.0 << 0.0;
        // Every ordered comparison with NaN is false, so a plain check for small or negative
        // values would let it through. The row demands that such input ends with no line, even
        // though one was there before.
        QTest::newRow("not a number") << std::nan("") << 3.0 << 0.0;
    }
    void cartClampsToWhatRemains() {
        QFETCH(double, asked);
        QFETCH(double, remaining);
        QFETCH(double, inCart);
        ReturnsDeskCart cart;
        const ReturnableLine r = row("inv-a", "p1", remaining);
        cart.setQuantity(r, 1); // a line already there is replaced or removed
        cart.setQuantity(r, asked);
        // QCOMPARE compares doubles relative to their size, so an expected 0 matches only 0 and
        // the 2e-9 row cannot pass with an empty cart.
        QCOMPARE(cart.quantityOf("inv-a|p1"), inCart);
        QCOMPARE(cart.lines().size(), size_t(inCart > 0 ? 1 : 0));
        if (inCart > 0) {
            // The cap stored on the line is what remained on the invoice, not what was asked for:
            // asking 5 of 3 and asking 1.5 of 3 both leave a maximum of 3.
            QCOMPARE(cart.lines().front().maxQuantity, remaining);
        }
    }

    void cartKeysOrderAndTotals() {
        ReturnsDeskCart cart;
        const ReturnableLine a1 = row("inv-a", "p1", 3, 10);
        const ReturnableLine b1 = row("inv-b", "p1", 2, 10.5);
        const ReturnableLine a2 = row("inv-a", "p2", 4, 2.25, {}, "Sugar", QString());
        cart.setQuantity(a1, 1);
        cart.setQuantity(b1, 2);
        cart.setQuantity(a2, 1);
        // One product from two invoices: two lines, one product.
        QCOMPARE(cart.lines().size(), size_t(3));
        // Products are counted by id across invoices: p1 from inv-a and p1 from inv-b count once,
        // and p2 makes two.
        QCOMPARE(cart.productCount(), 2);
        // Each line is priced from its own invoice, even for the same product: 1 x 10, 2 x 10.5
        // and 1 x 2.25 give 33.25.
        QCOMPARE(cart.total(), 10.0 + 21.0 + 2.25);
        // The line was built with a blank unit, and the cart fills in a general word for unit
        // instead of showing nothing.
        QCOMPARE(cart.lines()[2].unitLabel, QStringLiteral("وحدة"));
        // Raising keeps the place; removing and adding again goes last.
        cart.bump(a1);
        // The line key is the invoice id and the product id joined by a bar. That keeps the same
        // product from two invoices apart, and other tests use this text to look up quantities.
        QCOMPARE(cart.lines()[0].lineKey, QStringLiteral("inv-a|p1"));
        QCOMPARE(cart.lines()[0].quantity, 2.0);
        cart.setQuantity(b1, 0);
        cart.setQuantity(b1, 1);
        QCOMPARE(cart.lines().back().lineKey, QStringLiteral("inv-b|p1"));
        // Bumping stops at what remains.
        cart.bump(a1);
        // The line stood at 2 of 3, so the first of these two bumps reaches the cap and the second
        // has to leave it there.
        cart.bump(a1);
        QCOMPARE(cart.quantityOf("inv-a|p1"), 3.0);
        // A line of an open invoice's listing without its invoice takes the
        // desk's.
        ReturnableLine bare = row({}, "p3", 1);
        // The last two arguments are the open invoice's id and number. They are needed because a
        // line without an invoice id would otherwise get a key that does not tell invoices apart.
        cart.setQuantity(bare, 1, "inv-c", "0042");
        QCOMPARE(cart.lines().back().lineKey, QStringLiteral("inv-c|p3"));
        QCOMPARE(cart.lines().back().invoiceNumber, QStringLiteral("0042"));
    }

    // Groups appear in the order in which their invoice first entered the cart, and lines keep
    // cart order inside a group. The cart A, B, A therefore gives two groups, with p1 and p3 both
    // under A. The saving test relies on the same order when it matches return ids to invoices.
    void saveGroupsFollowTheCart() {
        ReturnsDeskCart cart;
        cart.setQuantity(row("A", "p1", 5), 1);
        cart.setQuantity(row("B", "p2", 5), 2);
        cart.setQuantity(row("A", "p3", 5), 3);
        const auto groups = cart.groups();
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].originalInvoiceId, QStringLiteral("A"));
        QCOMPARE(groups[0].lines.size(), size_t(2));
        QCOMPARE(groups[0].lines[0].productId, QStringLiteral("p1"));
        QCOMPARE(groups[0].lines[1].productId, QStringLiteral("p3"));
        QCOMPARE(groups[1].originalInvoiceId, QStringLiteral("B"));
        QCOMPARE(groups[1].lines[0].quantity, 2.0);
    }

    // Moves every piece of desk state away from its default before the reset, since a field that
    // was never changed would pass the checks below even if reset ignored it.
    void resetGoesBackToTheEmptyDesk() {
        ReturnsDeskModel desk(DocumentSide::Sale);
        // The payment kind passed here is the hint that switches the refund to the partner's
        // account once the load finishes.
        const qint64 load = desk.beginOpenPartner("c1", "Ali", PaymentKind::Deferred);
        desk.finishLoad(load, {row("A", "p1", 2)});
        QVERIFY(desk.refundToAccount());
        desk.setReason("أخرى");
        desk.bump(desk.returnableLines().front());
        desk.reset();
        QCOMPARE(desk.reason(), QStringLiteral("تغيير رأي"));
        QCOMPARE(desk.refundKind(), RefundKind::Cash);
        QVERIFY(desk.cart().isEmpty());
        QVERIFY(!desk.hasContext());
        QVERIFY(desk.returnableLines().empty());
        // The placeholder returns to the prompt to choose a customer instead of keeping Ali's
        // name. The purchase desk asks for a supplier.
        QCOMPARE(desk.partnerPlaceholder(), QStringLiteral("اختر العميل"));
        QCOMPARE(ReturnsDeskModel(DocumentSide::Purchase).partnerPlaceholder(),
                 QStringLiteral("اختر المورد"));
    }

    void typingSearchesAfterThePause_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("recent");
        QTest::addColumn<bool>("partners");
        QTest::addColumn<bool>("unified");
        // A single digit is enough for the unified search, while text starting with a letter needs
        // three characters. The partner search runs for any text that is not blank.
        QTest::newRow("one digit") << "5" << false << true << true;
        QTest::newRow("two letters") << "ab" << false << true << false;
        QTest::newRow("three letters") << "abc" << false << true << true;
        QTest::newRow("arabic three") << "علي" << false << true << true;
        // Blank text counts as an empty field: the plan offers recent partners and runs neither
        // search.
        QTest::newRow("blanks") << "   " << true << false << false;
        // The leading blank is trimmed before the first character is judged, so this counts as
        // starting with a digit although it has only two characters.
        QTest::newRow("digit after blank") << " 7x" << false << true << true;
    }
    void typingSearchesAfterThePause() {
        QFETCH(QString, text);
        QFETCH(bool, recent);
        QFETCH(bool, partners);
        QFETCH(bool, unified);
        qint64 now = 1000;
        // The desk reads the time through this lambda, which captures now by reference. Moving the
        // variable is all it takes to let time pass, so the test never waits.
        ReturnsDeskModel desk(DocumentSide::Sale, [&] { return now; });
        QVERIFY(!desk.takeDueSearch());
        desk.partnerTextEdited(QStringLiteral("x"));
        now += 200;
        desk.partnerTextEdited(text); // restarts the pause
        // The second edit came at 1200, so at 1459 one millisecond of the 260 is left. Measured
        // from the first edit at 1000 the pause would already be over, which is how this shows
        // that typing restarts it.
        now += 259;
        QCOMPARE(desk.msecsUntilSearch(), std::optional<qint64>(1));
        QVERIFY(!desk.takeDueSearch());
        now += 1;
        const auto plan = desk.takeDueSearch();
        QVERIFY(plan);
        QCOMPARE(plan->showRecentPartners, recent);
        QCOMPARE(plan->searchPartners, partners);
        QCOMPARE(plan->unifiedSearch, unified);
        QCOMPARE(plan->text, text.trimmed());
        // It fires once.
        QVERIFY(!desk.takeDueSearch());
        QVERIFY(!desk.msecsUntilSearch());
        // With a partner open typing searches nothing.
        desk.finishLoad(desk.beginOpenPartner("c1", "Ali"), {});
        desk.partnerTextEdited(text);
        // 300 is past the 260 pause, so the missing search comes from the open partner and not
        // from asking too early.
        now += 300;
        QVERIFY(!desk.takeDueSearch());
    }

    void oneBoxSearchOpensByItself_data() {
        QTest::addColumn<QStringList>("hits"); // "type:barcode"
        QTest::addColumn<int>("kind");
        const int nothing = int(ReturnsDeskAutoOpen::Kind::Nothing);
        const int invoice = int(ReturnsDeskAutoOpen::Kind::Invoice);
        const int product = int(ReturnsDeskAutoOpen::Kind::ProductPath);
        // An invoice opens by itself only when it is the one invoice and no product was hit;
        // partner hits do not stand in the way.
        QTest::newRow("one invoice") << QStringList{"invoice:x", "partner:y"} << invoice;
        QTest::newRow("two invoices") << QStringList{"invoice:x", "invoice:y"} << nothing;
        // A single product with a barcode wins over an invoice, even when both were found.
        QTest::newRow("invoice and barcode product") << QStringList{"product:12", "invoice:x"} << product;
        // A product without a barcode cannot be opened itself, yet its presence is enough to keep
        // the single invoice from opening.
        QTest::newRow("invoice and product without barcode")
            << QStringList{"product:", "invoice:x"} << nothing;
        QTest::newRow("product without barcode") << QStringList{"product:"} << nothing;
        QTest::newRow("two barcode products") << QStringList{"product:1", "product:2"} << nothing;
        QTest::newRow("partners only") << QStringList{"partner:a"} << nothing;
    }
    void oneBoxSearchOpensByItself() {
        QFETCH(QStringList, hits);
        QFETCH(int, kind);
        std::vector<ReturnSearchHit> list;
        for (const QString& h : hits) {
            // Splits the row's text at the first colon: "product:12" becomes a product with
            // barcode 12, and "product:" becomes a product with an empty barcode.
            list.push_back(hitOf(h.section(':', 0, 0), h.section(':', 1)));
        }
        const ReturnsDeskAutoOpen open = ReturnsDeskModel::autoOpenFor(list);
        QCOMPARE(int(open.kind), kind);
    }

    void scannerMatchesTheOpenLines_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        const int added = int(ReturnsDeskScanResult::Kind::AddedToCart);
        const int several = int(ReturnsDeskScanResult::Kind::SeveralMatches);
        const int notFound = int(ReturnsDeskScanResult::Kind::NotFound);
        const QString addedText = QStringLiteral("أُضيف إلى السلة");
        // 123 is the whole barcode of the line "short" and also the end of 00123 on the line
        // "long". An exact match gets no preference here: two candidates mean nothing is added.
        QTest::newRow("short code equals one, ends the other") << true << "123" << several << "" << "";
        QTest::newRow("long code") << true << "00123" << added << "A|long" << addedText;
        // Matching the end of a barcode is enough when only one line fits: 555 ends 444555 and no
        // other barcode in the list.
        QTest::newRow("code ends a barcode") << true << "555" << added << "A|tail" << addedText;
        // A name matches in any letter case and adds the line just as a barcode does, but the
        // result carries no text.
        QTest::newRow("by name, no message") << true << "sugar" << added << "A|sugar" << "";
        QTest::newRow("blanks around") << true << " 00123 " << added << "A|long" << addedText;
        QTest::newRow("no match, customer")
            << true << "999" << notFound << "" << QStringLiteral("لم يُعثر على الصنف في قائمة هذا عميل");
        QTest::newRow("no match, supplier")
            << false << "999" << notFound << "" << QStringLiteral("لم يُعثر على الصنف في قائمة هذا مورد");
    }
    void scannerMatchesTheOpenLines() {
        QFETCH(bool, sale);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QString, message);
        ReturnsDeskModel desk(sideOf(sale));
        ReturnSearchHit invoice = hitOf("invoice");
        invoice.invoiceId = "A";
        invoice.invoiceNumber = 12;
        // The lines come without an invoice id, so the keys expected above, such as A|long, can
        // only be right if the desk fills in the invoice taken from the hit.
        desk.finishLoad(desk.beginOpenInvoice(invoice),
                        {row({}, "short", 2, 1, "123", "Tea"), row({}, "long", 2, 1, "00123", "Coffee"),
                         row({}, "tail", 2, 1, "444555", "Rice"), row({}, "sugar", 2, 1, {}, "Sugar")});
        const ReturnsDeskScanResult r = desk.scan(code);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.message, message);
        QCOMPARE(r.lineKey, key);
        // The filter keeps the code so the panel shows what it matched.
        QCOMPARE(desk.filterText(), code.trimmed());
        // A scan adds one unit of one line or leaves the cart alone; several matches and no match
        // both have to leave it empty.
        QCOMPARE(desk.cart().lines().size(), size_t(key.isEmpty() ? 0 : 1));
        if (!key.isEmpty()) {
            QCOMPARE(desk.cart().quantityOf(key), 1.0);
            // The hit's number 12 is shown padded with zeros to four digits.
            QCOMPARE(desk.cart().lines().front().invoiceNumber, QStringLiteral("0012"));
        }
    }

    // Without an open partner or invoice there are no lines to match, so the desk tells its caller
    // to search the store. Blank input is dropped before that question comes up.
    void scanWithNothingOpenSearchesTheStore() {
        ReturnsDeskModel desk(DocumentSide::Sale);
        QCOMPARE(int(desk.scan("  ").kind), int(ReturnsDeskScanResult::Kind::Ignored));
        QCOMPARE(int(desk.scan("123").kind), int(ReturnsDeskScanResult::Kind::SearchStore));
    }

    void openingSetsTheRefundFromThePaymentType_data() {
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<bool>("toAccount");
        QTest::newRow("deferred") << "deferred" << true;
        QTest::newRow("cash") << "cash" << false;
        QTest::newRow("card") << "card" << false;
        // Stored payment types may carry blanks and capitals. The padded text still has to end in
        // a refund to the account, while a blank type falls back to cash.
        QTest::newRow("deferred, padded and in capitals") << " DEFERRED " << true;
        QTest::newRow("blank") << "" << false;
    }
    void openingSetsTheRefundFromThePaymentType() {
        QFETCH(QString, paymentType);
        QFETCH(bool, toAccount);
        ReturnsDeskModel desk(DocumentSide::Sale);
        ReturnSearchHit invoice = hitOf("invoice");
        invoice.paymentKind = PaymentKinds::fromStored(paymentType);
        invoice.customerId = "c1";
        desk.finishLoad(desk.beginOpenInvoice(invoice), {row({}, "p1", 1)});
        QCOMPARE(desk.refundToAccount(), toAccount);
        QCOMPARE(desk.partnerId(), QStringLiteral("c1"));
        // A partner without a hint takes its newest line's payment type.
        ReturnableLine newest = row("A", "p1", 1);
        newest.paymentKind = PaymentKinds::fromStored(paymentType);
        // The first line in the list decides. The second keeps its default payment kind and must
        // not influence the result, whichever type the row gives to the first.
        desk.finishLoad(desk.beginOpenPartner("c1", "Ali"), {newest, row("B", "p1", 1)});
        QCOMPARE(desk.refundToAccount(), toAccount);
    }

    // Each begin call returns a token, and finishLoad or failLoad has an effect only with the
    // token of the latest load. Both return false for an older token, or for one that a reset has
    // dropped, and then leave the desk as it is.
    void staleAndFailedLoadsNeverMixPartners() {
        ReturnsDeskModel desk(DocumentSide::Sale);
        const quint64 first = desk.beginOpenPartner("c-a", "A");
        const quint64 second = desk.beginOpenPartner("c-b", "B");
        // The first partner's lines arrive late: dropped.
        QVERIFY(!desk.finishLoad(first, {row("inv-of-a", "p1", 2)}));
        QVERIFY(desk.returnableLines().empty());
        // Dropping the late result must not end the loading state, because the second partner's
        // lines are still on their way.
        QVERIFY(desk.isLoading());
        QVERIFY(desk.finishLoad(second, {row("inv-of-b", "p1", 2)}));
        QCOMPARE(desk.returnableLines().front().invoiceId, QStringLiteral("inv-of-b"));
        desk.bump(desk.returnableLines().front());
        // Opening A fails: B's lines and cart do not stay under A.
        const quint64 third = desk.beginOpenPartner("c-a", "A");
        QVERIFY(desk.failLoad(third));
        QVERIFY(!desk.isLoading());
        QVERIFY(desk.returnableLines().empty());
        QVERIFY(desk.cart().isEmpty());
        // A late failure of a superseded load changes nothing.
        const quint64 fourth = desk.beginOpenPartner("c-b", "B");
        desk.finishLoad(fourth, {row("inv-of-b", "p1", 2)});
        // The third load has already failed and been followed by a fourth. Without the token check
        // this late call would empty the lines that the fourth has just delivered.
        QVERIFY(!desk.failLoad(third));
        QCOMPARE(desk.returnableLines().size(), size_t(1));
        // A reset drops whatever was still loading.
        const quint64 fifth = desk.beginOpenPartner("c-a", "A");
        desk.reset();
        QVERIFY(!desk.finishLoad(fifth, {row("inv-of-a", "p1", 2)}));
        QVERIFY(desk.returnableLines().empty());
    }

    void focusProductOfTheOpenedPartner() {
        ReturnsDeskModel desk(DocumentSide::Sale);
        // The last argument names a product to focus on. Only one line has it, so that line goes
        // into the cart with all of its remaining quantity, 3.
        desk.finishLoad(desk.beginOpenPartner("c1", "Ali"), {row("A", "p1", 3, 1, {}, "Tea"), row("A", "p2", 1)},
                        "p1");
        QCOMPARE(desk.cart().quantityOf("A|p1"), 3.0);
        // Now two invoices carry the product, so the desk cannot tell which one is meant. It puts
        // nothing in the cart and sets the filter to the product's name, leaving both lines to
        // choose from. The line added by the previous opening is gone as well.
        desk.finishLoad(desk.beginOpenPartner("c1", "Ali"),
                        {row("A", "p1", 3, 1, {}, "Tea"), row("B", "p1", 1, 1, {}, "Tea")}, "p1");
        QVERIFY(desk.cart().isEmpty());
        QCOMPARE(desk.filterText(), QStringLiteral("Tea"));
        QCOMPARE(desk.filteredLines().size(), size_t(2));
    }

    // A quantity typed on a cart line: capped at what its open line has
    // left; a line of the return under edit may also take back what that
    // return holds, and keeps its own maximum when the open lines lack it;
    // 0 takes the line out; a key nobody knows changes nothing.
    void lineQuantityIsCapped_data() {
        QTest::addColumn<double>("openRemaining"); // below 0: no open line
        QTest::addColumn<double>("editedMax");     // below 0: not in the edited return
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("expected");
        QTest::newRow("open line") << 2.0 << -1.0 << 5.0 << 2.0;
        QTest::newRow("within the open line") << 2.0 << -1.0 << 1.5 << 1.5;
        // The cap is the larger of the two limits: with 1 left on the open line and a maximum of 3
        // on the edited one, a typed 5 becomes 3. The next row turns it round, where 4 and 3 give
        // 4.
        QTest::newRow("edited, its return holds more") << 1.0 << 3.0 << 5.0 << 3.0;
        QTest::newRow("edited, the open line has more") << 4.0 << 3.0 << 5.0 << 4.0;
        QTest::newRow("edited, not open") << -1.0 << 4.0 << 9.0 << 4.0;
        QTest::newRow("edited, not open, within") << -1.0 << 4.0 << 2.5 << 2.5;
        QTest::newRow("zero takes it out") << 2.0 << 3.0 << 0.0 << 0.0;
        QTest::newRow("unknown key") << -1.0 << -1.0 << 2.0 << 0.0;
    }
    void lineQuantityIsCapped() {
        QFETCH(double, openRemaining);
        QFETCH(double, editedMax);
        QFETCH(double, typed);
        QFETCH(double, expected);
        ReturnsDeskModel desk(DocumentSide::Sale);
        // The line of invoice B is there in every row as a bystander; its quantity must still be 0
        // at the end, whatever is typed for the other key.
        std::vector<ReturnableLine> open = {row("B", "p2", 5)};
        if (openRemaining >= 0) {
            open.push_back(row("A", "p1", openRemaining, 10));
        }
        QVERIFY(desk.finishLoad(desk.beginOpenPartner("c1", "Ali"), open));
        if (editedMax >= 0) {
            ReturnsDeskCartLine held;
            held.lineKey = QStringLiteral("A|p1");
            held.invoiceId = QStringLiteral("A");
            held.invoiceNumber = QStringLiteral("0007");
            held.productId = QStringLiteral("p1");
            held.unitLabel = QStringLiteral("قطعة");
            held.unitPrice = 10;
            held.maxQuantity = editedMax;
            held.quantity = 1;
            // putLoaded stores the line as given, with its own maximum, the way a line of a saved
            // return enters the cart. The line starts at 1, so every expected value in the edited
            // rows is a real change.
            desk.cart().putLoaded(held);
        }
        // In the rows without an edited line the cart is still empty here, so the desk has to find
        // the open line by its key and create the cart line from it.
        desk.setLineQuantity(QStringLiteral("A|p1"), typed);
        QCOMPARE(desk.cart().quantityOf(QStringLiteral("A|p1")), expected);
        QCOMPARE(desk.cart().quantityOf(QStringLiteral("B|p2")), 0.0);
        if (expected > 0) {
            QCOMPARE(desk.cart().lines().front().invoiceId, QStringLiteral("A"));
        }
    }

    // The voucher of a save names each line's invoice and lists each
    // invoice once, the first one as its original.
    void voucherFollowsTheCart() {
        ReturnsDeskModel desk(DocumentSide::Sale);
        std::vector<ReturnableLine> open = {row("A", "p1", 2, 10, {}, "Tea"), row("B", "p2", 3, 4, {}, "Sugar"),
                                            row("A", "p3", 1, 7, {}, "Oil")};
        // The numbers are set after building because row leaves them out. Two lines share number
        // 7, which lets the checks below tell labels given per line from invoices listed once.
        open[0].invoiceNumber = 7;
        open[1].invoiceNumber = 9;
        open[2].invoiceNumber = 7;
        QVERIFY(desk.finishLoad(desk.beginOpenPartner("c1", "Ali"), open));
        desk.setReason(QStringLiteral("  صنف خاطئ "));
        desk.setRefundToAccount(true);
        // Takes every open line at its full remaining quantity: 2 of p1, 3 of p2 and 1 of p3, in
        // listing order.
        desk.fillAllRemaining();
        const ReturnVoucherInput v = desk.voucherInput();
        QCOMPARE(v.lines.size(), size_t(3));
        // Labels run parallel to the lines, so 0007 appears twice, while the list of original
        // invoices below holds A only once.
        QCOMPARE(v.lineInvoiceLabels, QStringList({"0007", "0009", "0007"}));
        QCOMPARE(v.originalInvoiceIds, QStringList({"A", "B"}));
        QCOMPARE(v.originalInvoiceId, QStringLiteral("A"));
        QCOMPARE(v.productNames.value("p2"), QStringLiteral("Sugar"));
        QCOMPARE(v.lines[1].quantity, 3.0);
        QCOMPARE(v.lines[1].unitPrice, 4.0);
        QCOMPARE(v.partnerName, QStringLiteral("Ali"));
        QCOMPARE(v.reason, QStringLiteral("صنف خاطئ"));
        QVERIFY(v.refundToAccount);
        QVERIFY(v.side == DocumentSide::Sale);
    }

    // The products panel's rows: one per product in the order first listed,
    // summing only the lines the filter keeps (name, barcode or invoice
    // number, any case, blanks around ignored), with what is in the cart.
    void productGroupsFollowTheFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("groups");
        // Each entry reads product, remaining, in cart. Tea has 3 left on A and 1 on B, which
        // makes 4, and the three bumps below put 2 and 1 of them in the cart, which makes 3.
        QTest::newRow("no filter") << QString() << "tea:4:3,sugar:2:0,oil:4:0";
        QTest::newRow("name, other case") << "GREEN" << "tea:4:3";
        QTest::newRow("barcode") << "777" << "oil:4:0";
        // Only invoice B's lines survive this filter, so tea shows 1 remaining and 1 in the cart.
        // Both sums shrink with the filter, not just the remaining one. The filter matches the
        // padded form of the number.
        QTest::newRow("invoice number") << "0040" << "tea:1:1,oil:4:0";
        QTest::newRow("blanks around") << "  0012 " << "tea:3:2,sugar:2:0";
        QTest::newRow("nothing matches") << "zzz" << "";
    }
    void productGroupsFollowTheFilter() {
        QFETCH(QString, filter);
        QFETCH(QString, groups);
        std::vector<ReturnableLine> lines = {row("A", "tea", 3, 10, "6001", "Green tea"),
                                             row("A", "sugar", 2, 4, "6002", "Sugar"),
                                             row("B", "tea", 1, 12, "6001", "Green tea"),
                                             row("B", "oil", 4, 7, "777", "Oil")};
        for (ReturnableLine& l : lines) {
            l.invoiceNumber = l.invoiceId == QLatin1String("A") ? 12 : 40;
        }
        ReturnsDeskModel desk(DocumentSide::Sale);
        QVERIFY(desk.finishLoad(desk.beginOpenPartner("c1", "Ali"), lines));
        // Index 0 is tea on invoice A, bumped twice, and index 2 is tea on invoice B, bumped once.
        // This happens before the filter is set, so the cart is the same in every row.
        desk.bump(desk.returnableLines()[0]);
        desk.bump(desk.returnableLines()[0]);
        desk.bump(desk.returnableLines()[2]);
        desk.setFilterText(filter);
        QStringList shown;
        for (const ReturnsDeskProductGroup& g : desk.productGroups()) {
            for (const ReturnableLine* l : g.lines) {
                QCOMPARE(l->productId, g.productId);
            }
            // The numbers are formatted without trailing zeros, so 4.0 appears as 4 and the
            // expected strings stay short. With no groups the joined text is empty, as the last
            // row expects.
            shown << QStringLiteral("%1:%2:%3").arg(g.productId).arg(g.remaining).arg(g.inCart);
        }
        QCOMPARE(shown.join(QLatin1Char(',')), groups);
    }

    void savingMakesOneReturnPerInvoice_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("toAccount");
        QTest::newRow("sale, cash") << true << false;
        QTest::newRow("sale, credit") << true << true;
        QTest::newRow("purchase, cash") << false << false;
        QTest::newRow("purchase, credit") << false << true;
    }
    void savingMakesOneReturnPerInvoice() {
        QFETCH(bool, sale);
        QFETCH(bool, toAccount);
        DeskShop shop;
        const QString a = shop.invoice(sale, "deferred", {sold(shop.tea, 3, 10), sold(shop.sugar, 2, 5)});
        const QString b = shop.invoice(sale, "deferred", {sold(shop.tea, 2, 10)});
        ReturnsDeskModel desk(sideOf(sale));
        QVERIFY(desk.openPartner(shop.returns(), shop.partner(sale), "P").isEmpty());
        QCOMPARE(desk.returnableLines().size(), size_t(3));
        desk.setRefundToAccount(toAccount);
        // Finds a line by invoice and product, so the test does not depend on the order in which
        // the service lists them. It returns a copy.
        auto lineOf = [&](const QString& inv, const QString& product) {
            for (const ReturnableLine& l : desk.returnableLines()) {
                if (l.invoiceId == inv && l.productId == product) {
                    return l;
                }
            }
            return ReturnableLine{};
        };
        // The quantities go in as A, B, A on purpose: the save has to gather both lines of A into
        // one return and still put A's return first.
        desk.setQuantity(lineOf(a, shop.tea), 1);
        desk.setQuantity(lineOf(b, shop.tea), 2);
        desk.setQuantity(lineOf(a, shop.sugar), 1);
        // A blank reason is refused before anything is saved.
        desk.setReason("   ");
        QCOMPARE(desk.save(shop.returns()).message, QStringLiteral("اختر سبب المرتجع."));
        QCOMPARE(shop.scope.count("SELECT COUNT(*) FROM " + shop.table(sale)), qint64(0));
        desk.setReason(" صنف خاطئ ");
        const ReturnsDeskSaveResult saved = desk.save(shop.returns());
        QVERIFY2(saved.saved, qPrintable(saved.message));
        QCOMPARE(saved.returnIds.size(), size_t(2));
        const QString t = shop.table(sale);
        QCOMPARE(shop.textOf("SELECT originalInvoiceId FROM " + t + " WHERE id = ?", {saved.returnIds[0]}), a);
        QCOMPARE(shop.textOf("SELECT originalInvoiceId FROM " + t + " WHERE id = ?", {saved.returnIds[1]}), b);
        QCOMPARE(shop.scope.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE returnId = ?")
                                      .arg(sale ? "salesReturnItems" : "purchaseReturnItems"),
                                  {saved.returnIds[0]}),
                 qint64(2));
        // The refund type and the reason are read from the second return, which shows that they
        // are written to every return of the save and not just to the first.
        QCOMPARE(shop.textOf("SELECT refundPaymentType FROM " + t + " WHERE id = ?", {saved.returnIds[1]}),
                 toAccount ? QStringLiteral("credit") : QStringLiteral("cash"));
        QCOMPARE(shop.textOf("SELECT returnReason FROM " + t + " WHERE id = ?", {saved.returnIds[1]}),
                 QStringLiteral("صنف خاطئ"));
        // Two different products, two returns, and 1 x 10 + 2 x 10 + 1 x 5 = 35. Tea was returned
        // on both invoices but counts as one product.
        QCOMPARE(desk.successLine(), QStringLiteral("2 صنف · 2 سند · 35.00"));
        QVERIFY(desk.showsSuccess());
        QVERIFY(desk.cart().isEmpty());
        // Pressing save again has nothing left to save.
        QVERIFY(!desk.save(shop.returns()).saved);
        QCOMPARE(shop.scope.count("SELECT COUNT(*) FROM " + t), qint64(2));
    }

    void refusedSaveKeepsTheCartAndSavesNothing() {
        DeskShop shop;
        const QString a = shop.invoice(true, "cash", {sold(shop.tea, 3, 10)});
        const QString b = shop.invoice(true, "cash", {sold(shop.tea, 2, 10)});
        ReturnsDeskModel desk(DocumentSide::Sale);
        desk.openPartner(shop.returns(), shop.customer, "C");
        for (const ReturnableLine& l : desk.returnableLines()) {
            // The cart now holds 3 from A and 2 from B, both valid at this moment. The desk keeps
            // working from this listing when the store changes under it.
            desk.setQuantity(l, l.remainingQty);
        }
        // Another desk takes back B's goods meanwhile.
        shop.returns().createSaleReturn(shop.customer, {sold(shop.tea, 2, 10)}, b, RefundKind::Cash, {});
        const ReturnsDeskSaveResult refused = desk.save(shop.returns());
        QVERIFY(!refused.saved);
        QVERIFY(refused.message.startsWith(QStringLiteral("Exception: ")));
        QCOMPARE(desk.cart().lines().size(), size_t(2));
        // A's part would have been fine alone, but the save is all or nothing across invoices, so
        // nothing is taken back on A. The 2 on B belong to the other desk's return.
        QCOMPARE(shop.returned(true, a, shop.tea), 0.0);
        QCOMPARE(shop.returned(true, b, shop.tea), 2.0);
    }

    void repeatedReturnsAskFirst_data() {
        QTest::addColumn<int>("earlier");
        QTest::addColumn<QString>("question");
        QTest::newRow("two earlier") << 2 << "";
        // The question starts at three earlier returns of the product within 30 days and names the
        // actual count; two pass without it.
        QTest::newRow("three earlier") << 3 << "تكرار مرتجعات لنفس الصنف (3 خلال 30 يوماً). المتابعة؟";
        QTest::newRow("four earlier") << 4 << "تكرار مرتجعات لنفس الصنف (4 خلال 30 يوماً). المتابعة؟";
    }
    void repeatedReturnsAskFirst() {
        QFETCH(int, earlier);
        QFETCH(QString, question);
        DeskShop shop;
        // Ten of each leave enough over even after four earlier returns, so tea is still listed
        // and can go into the cart.
        const QString inv = shop.invoice(true, "cash", {sold(shop.tea, 10, 10), sold(shop.sugar, 10, 1)});
        for (int i = 0; i < earlier; ++i) {
            shop.returns().createSaleReturn(shop.customer, {sold(shop.tea, 1, 10)}, inv, RefundKind::Cash,
                                            "تالف");
        }
        ReturnsDeskModel desk(DocumentSide::Sale);
        desk.openPartner(shop.returns(), shop.customer, "C");
        // The question counts only the first cart line's product.
        std::vector<ReturnableLine> lines = desk.returnableLines();
        // The order of the listing is not what is tested, so tea is moved to the front and the
        // other lines keep their order. Tea then enters the cart first and becomes the product the
        // question is about.
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const ReturnableLine& x, const ReturnableLine& y) {
                             return x.productId == shop.tea && y.productId != shop.tea;
                         });
        for (const ReturnableLine& l : lines) {
            desk.setQuantity(l, 1);
        }
        QCOMPARE(desk.firstCartProductId(), shop.tea);
        const auto rows = shop.returns().listReturnAnomalies(DocumentSide::Sale, 30, desk.partnerId(),
                                                             desk.firstCartProductId());
        // No question comes back as an empty optional, which value_or turns into the empty text
        // used in the table.
        QCOMPARE(ReturnsDeskModel::repeatedReturnQuestion(rows).value_or(QString()), question);
    }

    void policyMessagesReachTheDesk_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<double>("cap");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("message");
        const QString over =
            QStringLiteral("Exception: مبلغ المرتجع (150.00) يتجاوز السقف المسموح (100.00). يلزم مشرف أو مدير.");
        const QString late =
            QStringLiteral("Exception: انتهت مدة الإرجاع المسموحة (7 يوماً من تاريخ الفاتورة). يلزم مشرف أو مدير.");
        // All 15 units at 10 make 150 against a cap of 100, and the message names both amounts.
        QTest::newRow("cashier over the cap") << "cashier" << qint64(0) << 100.0 << 1 << over;
        QTest::newRow("cashier past the window") << "cashier" << qint64(7) << 0.0 << 9 << late;
        QTest::newRow("cashier within both") << "cashier" << qint64(7) << 200.0 << 1 << "";
        // These roles return the same 150 from an invoice 9 days old, past both the cap and the
        // window, and still get no message.
        for (const char* role : {"owner", "branch_manager", "accountant"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 passes both").arg(role)))
                << role << qint64(7) << 100.0 << 9 << "";
        }
    }
    void policyMessagesReachTheDesk() {
        QFETCH(QString, role);
        QFETCH(qint64, window);
        QFETCH(double, cap);
        QFETCH(int, daysAgo);
        QFETCH(QString, message);
        DeskShop shop;
        const QString inv = shop.invoice(true, "cash", {sold(shop.tea, 15, 10)}, daysAgo);
        shop.setPolicies(window, cap);
        // The invoice and the policies are set up before the role changes, so only opening the
        // invoice and saving the return run as the role under test.
        shop.scope.signInAs(role);
        ReturnsDeskModel desk(DocumentSide::Sale);
        ReturnSearchHit hit = hitOf("invoice");
        hit.invoiceId = inv;
        hit.customerId = shop.customer;
        QCOMPARE(desk.openInvoice(shop.returns(), hit), QString());
        desk.setQuantity(desk.returnableLines().front(), 15);
        const ReturnsDeskSaveResult r = desk.save(shop.returns());
        QCOMPARE(r.message, message);
        QCOMPARE(r.saved, message.isEmpty());
        // A refused return stays in the cart; only a successful save empties it.
        QCOMPARE(desk.cart().isEmpty(), message.isEmpty());
    }

    void editingReplacesTheSavedReturn() {
        DeskShop shop;
        const QString inv = shop.invoice(true, "deferred", {sold(shop.tea, 5, 10), sold(shop.sugar, 2, 4)});
        const QString old = shop.returns().createSaleReturn(shop.customer, {sold(shop.tea, 2, 10)}, inv,
                                                            RefundKind::Credit, {});
        QSqlDatabase db = shop.scope.db();
        // Puts the saved return into a form where the reason column is empty and the reason stands
        // in the notes behind a prefix. Loading has to take it from there and drop the prefix.
        Sql::exec(db, "UPDATE salesReturns SET returnReason = NULL, notes = ? WHERE id = ?",
                  {QStringLiteral("سبب: كمية زائدة"), old});
        ReturnsDeskModel desk(DocumentSide::Sale);
        QCOMPARE(desk.loadReturnForEdit(shop.returns(), old), QString());
        QVERIFY(desk.isEditing());
        QCOMPARE(desk.reason(), QStringLiteral("كمية زائدة"));
        QVERIFY(desk.refundToAccount());
        QCOMPARE(desk.cart().lines().size(), size_t(1));
        // 2 in the saved return and 3 still on the invoice.
        QCOMPARE(desk.cart().lines().front().maxQuantity, 5.0);
        // Both figures are taken with the first return still posted, so they include its credit of
        // 20: 58 owed less 20 leaves 38. The refused save has to leave exactly these values.
        const double cashBefore = shop.cashBox();
        const double balanceBefore = shop.balance(true);
        // Asking for more than the invoice has: refused, the saved return
        // stands with its effects.
        ReturnsDeskCartLine tooMuch = desk.cart().lines().front();
        // The quantity is put in through putLoaded because setQuantity would cap it at 5. That way
        // the 6 reaches the save, and the refusal has to come from there.
        tooMuch.quantity = 6;
        desk.cart().putLoaded(tooMuch);
        const ReturnsDeskSaveResult refused = desk.save(shop.returns());
        QVERIFY(!refused.saved);
        QCOMPARE(shop.textOf("SELECT returnStatus FROM salesReturns WHERE id = ?", {old}), QStringLiteral("posted"));
        QCOMPARE(shop.returned(true, inv, shop.tea), 2.0);
        QCOMPARE(shop.balance(true), balanceBefore);
        QCOMPARE(shop.cashBox(), cashBefore);
        // The desk stays in edit mode after the refusal, so the next save still replaces the old
        // return instead of adding a second one.
        QVERIFY(desk.isEditing());
        // Within the limit: voided and replaced.
        tooMuch.quantity = 4;
        desk.cart().putLoaded(tooMuch);
        for (const ReturnableLine& l : desk.returnableLines()) {
            if (l.productId == shop.sugar) {
                // Sugar was not part of the saved return. The edit adds it from the open invoice
                // lines, so the replacement holds a line the original never had.
                desk.setQuantity(l, 1);
            }
        }
        const ReturnsDeskSaveResult saved = desk.save(shop.returns());
        QVERIFY2(saved.saved, qPrintable(saved.message));
        QCOMPARE(shop.textOf("SELECT returnStatus FROM salesReturns WHERE id = ?", {old}), QStringLiteral("voided"));
        QCOMPARE(shop.returned(true, inv, shop.tea), 4.0);
        QCOMPARE(shop.returned(true, inv, shop.sugar), 1.0);
        // The invoice is 58 and the new return credits 4 x 10 + 1 x 4 = 44, leaving 14. This holds
        // only if the old credit of 20 was undone; with both credits in place it would be -6.
        QCOMPARE(shop.balance(true), 50.0 + 8.0 - 44.0);
        QVERIFY(!desk.isEditing());
        // A voided return does not load.
        ReturnsDeskModel again(DocumentSide::Sale);
        QCOMPARE(again.loadReturnForEdit(shop.returns(), old), QStringLiteral("لا يمكن تعديل مرتجع ملغى."));
        QVERIFY(!again.isEditing());
        QVERIFY(!again.loadReturnForEdit(shop.returns(), "missing").isEmpty());
    }

    void randomSessionsNeverReturnMoreThanWasSold() {
        for (const bool sale : {true, false}) {
            DeskShop shop;
            QRandomGenerator rng(sale ? 20261216u : 61u);
            std::vector<QString> invoices;
            std::map<QString, std::map<QString, double>> soldQty;
            for (int i = 0; i < 4; ++i) {
                // Between 1 and 4 teas and between 1 and 3 sugars per invoice. The quantities are
                // small, so the random steps soon reach what remains.
                const double t = 1 + rng.bounded(4);
                const double s = 1 + rng.bounded(3);
                invoices.push_back(shop.invoice(sale, i % 2 ? "cash" : "deferred",
                                                {sold(shop.tea, t, 10), sold(shop.sugar, s, 3)}));
                soldQty[invoices.back()][shop.tea] = t;
                soldQty[invoices.back()][shop.sugar] = s;
            }
            // The starting figures are taken after the invoices and before any return, so every
            // later difference comes from returns alone.
            const double stockTea = shop.scope.stockQty(shop.tea);
            const double cash0 = shop.cashBox();
            const double balance0 = shop.balance(sale);
            ReturnsDeskModel desk(sideOf(sale));
            // The rival keeps its own cart and listing, which go out of date whenever the other
            // desk saves. It gets about one step in four, so saves based on old quantities do
            // occur.
            ReturnsDeskModel rival(sideOf(sale)); // a second desk on the same store
            for (int step = 0; step < 80; ++step) {
                ReturnsDeskModel& d = rng.bounded(4) == 0 ? rival : desk;
                switch (rng.bounded(7)) {
                case 6: {
                    // Edit a saved return: change one of its lines.
                    const QString id = shop.textOf("SELECT id FROM " + shop.table(sale) +
                                                   " WHERE returnStatus = 'posted' ORDER BY random() LIMIT 1");
                    // Goes on only if a posted return exists, it loads without a message and it
                    // has lines. The desk then stays in edit mode, and a later save step may
                    // replace that return.
                    if (!id.isEmpty() && d.loadReturnForEdit(shop.returns(), id).isEmpty() && !d.cart().isEmpty()) {
                        ReturnsDeskCartLine l = d.cart().lines().front();
                        // Shifts the quantity by -0.499, 0.001 or 0.501 and caps it at the line's
                        // maximum. The extra thousandth brings in fractions that the half steps
                        // used elsewhere never produce.
                        l.quantity = std::min(l.maxQuantity, l.quantity + (rng.bounded(3) - 1) * 0.5 + 1e-3);
                        d.cart().putLoaded(l);
                    }
                    break;
                }
                case 0:
                    d.openPartner(shop.returns(), shop.partner(sale), "P");
                    break;
                case 1: {
                    ReturnSearchHit hit = hitOf("invoice");
                    // Only the invoice id is set on the hit; unlike in the policy test, the
                    // customer id stays blank.
                    hit.invoiceId = invoices[rng.bounded(int(invoices.size()))];
                    d.openInvoice(shop.returns(), hit);
                    break;
                }
                case 2:
                case 3:
                    if (!d.returnableLines().empty()) {
                        const ReturnableLine& l = d.returnableLines()[rng.bounded(int(d.returnableLines().size()))];
                        if (rng.bounded(2)) {
                            d.bump(l);
                        } else {
                            // Asks for 0 to 3.5 in steps of a half: 0 removes the line, and
                            // anything above what remains is capped.
                            d.setQuantity(l, rng.bounded(8) * 0.5);
                        }
                    }
                    break;
                case 4:
                    // These are the barcodes of tea and sugar. Depending on what is open, the scan
                    // may add a line, match lines of several invoices, or find nothing open at
                    // all.
                    d.scan(rng.bounded(2) ? QStringLiteral("1111") : QStringLiteral("2222"));
                    break;
                default:
                    d.setRefundToAccount(rng.bounded(2));
                    // The result is ignored because refusals are expected here, from an empty cart
                    // or an outdated listing. What counts is the state of the store after all the
                    // steps.
                    d.save(shop.returns());
                    break;
                }
            }
            // Never more than was sold, and the books say what the saved
            // returns say.
            double teaBack = 0, cash = 0, credit = 0;
            for (const QString& inv : invoices) {
                for (const QString& p : {shop.tea, shop.sugar}) {
                    // The small allowance covers rounding in sums of fractional quantities; it is
                    // far below the thousandth by which edits shift a line.
                    QVERIFY(shop.returned(sale, inv, p) <= soldQty[inv][p] + 1e-9);
                }
                teaBack += shop.returned(sale, inv, shop.tea);
            }
            QSqlDatabase db = shop.scope.db();
            // Adds up the posted returns by how they were refunded. Voided ones are left out, so
            // the checks below also prove that voiding undid their cash, credit and stock.
            for (const auto& r : Sql::rows(db, "SELECT total, refundPaymentType FROM " + shop.table(sale) +
                                                   " WHERE returnStatus = 'posted'")) {
                (r.value("refundPaymentType").toString() == "cash" ? cash : credit) += r.value("total").toDouble();
            }
            // Guards the comparisons below: if every save had been refused, all differences would
            // be zero and the books would agree without testing anything.
            QVERIFY(shop.scope.count("SELECT COUNT(*) FROM " + shop.table(sale) + " WHERE returnStatus = 'posted'") > 0);
            // Some saves were edits that replaced a saved return.
            QVERIFY(shop.scope.count("SELECT COUNT(*) FROM " + shop.table(sale) + " WHERE returnStatus = 'voided'") > 0);
            // Goods taken back from a customer raise the stock, and goods sent back to a supplier
            // lower it.
            QCOMPARE(shop.scope.stockQty(shop.tea), stockTea + (sale ? teaBack : -teaBack));
            // A cash refund leaves the box on a sale and enters it on a purchase. The tolerance is
            // half of a hundredth, enough for rounding but not for a wrong amount.
            QVERIFY(std::fabs(shop.cashBox() - (cash0 + (sale ? -cash : cash))) < 0.005);
            // Credit lowers the balance on both sides, since less is owed by the customer or to
            // the supplier. That is why the sign does not depend on the side, as it does for cash
            // and stock.
            QVERIFY(std::fabs(shop.balance(sale) - (balance0 - credit)) < 0.005);
        }
    }
};

// Supplies main and the application object, then runs every test slot. The generated moc code is
// included after it because a class with Q_OBJECT defined in a source file needs its meta-object
// compiled in the same unit.
QTEST_MAIN(TestReturnsDeskModel)
#include "tst_returns_desk_model.moc"
