// Sales and purchase returns on a real database: creating them under the
// return policies, their posting (stock, ledger, refund cash, quantity cap
// against the original invoice, carried tax and discount), voiding them,
// what may still be returned, the search, the insights, and random
// sequences of sales, returns and voids.
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/ordered_json.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "posting/posting_ids.h"
#include "posting/returns/return_posting_kind.h"
#include "posting/returns/transaction_return_sync_service.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "returns/returns_service.h"
#include "settings/store_settings_store.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/outbox_payload_lists.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include "support/side_of.h"
#include <QRandomGenerator>
#include <QRegularExpression>

#include <QtTest>
#include <cmath>

namespace {
// Needed where a test writes rows or posts a draft without going through the services, which fill
// in the organization and the branch themselves.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

InvoiceLineInput line(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// Returns the keys in the order in which they stand in the JSON. The tests compare whole lists, so
// a key that is moved, added or missing makes them differ.
std::vector<std::string> keysOf(const OrderedJson& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// A small store for one test: two products, Tea with a barcode and Sugar without one, a customer
// and a supplier. The scope is the first member, so the database exists before the constructor
// adds to it and outlives the ids taken from it. The boolean in its helpers picks the side: true
// for sales, false for purchases.
struct Shop {
    CatalogTestScope scope;
    QString p1, p2, customer, supplier;

    Shop() {
        p1 = scope.addProduct(QStringLiteral("Tea"), QStringLiteral("1111"), 20);
        p2 = scope.addProduct(QStringLiteral("Sugar"), {}, 20);
        customer = addPartner("customers", "C", "0500");
        supplier = addPartner("suppliers", "S", "0600");
    }
    ReturnsService& returns() { return scope.service().returns(); }
    InvoicingService& invoices() { return scope.service().invoicing(); }
    QString addPartner(const char* table, const char* name, const char* phone = "") {
        return scope.addPartner(table, QString::fromUtf8(name), QString::fromUtf8(phone));
    }
    double scalar(const QString& sql, const QVariantList& binds = {}) { return scope.number(sql, binds); }
    QString textOf(const QString& sql, const QVariantList& binds = {}) { return scope.text(sql, binds); }
    void exec(const QString& sql, const QVariantList& binds = {}) {
        QSqlDatabase db = scope.db();
        Sql::exec(db, sql, binds);
    }
    // The box has no stored balance here; it is the sum of its rows, with 'in' added and the
    // others subtracted. COALESCE turns the null sum of an empty table into 0.
    double cashBox() {
        return scalar("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) "
                      "FROM cashTransactions");
    }
    // A positive balance is what is still open on invoices, for a customer as for a supplier: an
    // unpaid invoice of 103.5 gives 103.5 on either side. A return refunded on credit lowers it.
    double balance(const QString& kind, const QString& partner) {
        return scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE partnerKind = ? AND partnerId = ?",
                      {kind, partner});
    }
    // Adds up the ledger rows written for one document, whatever partner or account they belong
    // to. Balanced postings cancel out, for example -103.5 + 90 + 13.5 = 0.
    double documentBalance(const QString& referenceId) {
        return scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE referenceId = ?", {referenceId});
    }
    // Stock per warehouse, the cash box and both partners' balances.
    QString state() {
        // A text snapshot for comparing the books before and after a step. It holds sums and
        // quantities, not the rows behind them, so a void that adds reversing rows can bring back
        // the same text. The fixed ordering makes two snapshots comparable, and twelve significant
        // digits hide tiny floating-point differences.
        QStringList parts;
        QSqlDatabase db = scope.db();
        for (const auto& r : Sql::rows(db, "SELECT productId, warehouseId, qty FROM product_stock ORDER BY productId, "
                                           "warehouseId")) {
            parts << r.value("productId").toString().left(6) + "@" + r.value("warehouseId").toString().left(6) + "=" +
                         QString::number(r.value("qty").toDouble(), 'g', 12);
        }
        parts << QString::number(cashBox(), 'g', 12) << QString::number(balance("customer", customer), 'g', 12)
              << QString::number(balance("supplier", supplier), 'g', 12);
        return parts.join('|');
    }
    QString invoice(bool sale, const QString& type, std::vector<InvoiceLineInput> lines = {}, double discount = 0,
                    double tax = 0, std::optional<QString> partner = std::nullopt) {
        InvoiceCreateInput in;
        // An omitted partner means the shop's own customer or supplier. A given but empty string
        // is passed on as it is, which is how the tests ask for a walk-in sale.
        in.partnerId = partner ? partner : std::optional<QString>(sale ? customer : supplier);
        in.invoiceDate = LocalTimestamp::currentDateTime().addDays(-1);
        // Without lines the invoice is 3 x 10 + 2 x 5 = 40. Several tests below count on this
        // default.
        in.lines = lines.empty() ? std::vector<InvoiceLineInput>{line(p1, 3, 10), line(p2, 2, 5)} : lines;
        in.paymentKind = PaymentKinds::fromStored(type);
        in.discountAmount = discount;
        in.taxPercent = tax;
        // Nothing is paid on a deferred invoice, so its full total stays on the partner's account
        // and the effect of a refund can be read from there.
        if (type == QLatin1String("deferred")) {
            in.paidAmount = 0.0;
        }
        return sale ? invoices().createSale(in).invoiceId : invoices().createPurchase(in).invoiceId;
    }
    // The refund given by its stored code, read as a stored row is.
    QString createReturn(bool sale, const QString& invoiceId, std::vector<InvoiceLineInput> lines,
                         const QString& refundCode = QStringLiteral("credit"), const QString& reason = {}) {
        // Going through the stored-code reader lets a test pass a code such as " CASH " with
        // blanks and capitals. The two service calls take the partner in different places: first
        // for a sale, last for a purchase.
        const RefundKind refund = RefundKinds::fromStored(refundCode);
        return sale ? returns().createSaleReturn(customer, lines, invoiceId, refund, reason)
                    : returns().createPurchaseReturn(lines, invoiceId, refund, reason, supplier);
    }
    void voidReturn(bool sale, const QString& id) {
        sale ? returns().voidSaleReturn(id) : returns().voidPurchaseReturn(id);
    }
    // Zero switches a limit off: (0, 5) leaves just the amount cap and (7, 0) just the window. The
    // other preferences are carried over by copyWith.
    void setPolicies(qint64 window, double cap) {
        StoreSettingsStore().patchStoreUiPreferences([&](const StoreUiPreferences& p) {
            return p.copyWith({.returnWindowDays = window, .returnMaxAmountWithoutSupervisor = cap});
        });
    }
    qint64 count(const QString& sql, const QVariantList& binds = {}) { return scope.count(sql, binds); }
    // The name is joined into the SQL text because SQL cannot bind a table name as a parameter. It
    // can be one of two fixed names.
    QString table(bool sale) const { return sale ? QStringLiteral("salesReturns") : QStringLiteral("purchaseReturns"); }
};
} // namespace

// There is no shared setup: a test function builds its own Shop, so each data row starts from a
// new store. The boolean column "sale" runs the same steps on both sides, with the signs turned
// where stock and cash move the other way.
class TestReturnsService : public QObject {
    Q_OBJECT
private slots:
    // The odd spellings are deliberate: the code has to be stored trimmed and in lower case,
    // whatever form it came in.
    void createPostsStockLedgerAndRefund_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("refund");
        QTest::newRow("sale credit") << true << "credit";
        QTest::newRow("sale cash") << true << " CASH ";
        QTest::newRow("purchase credit") << false << "Credit";
        QTest::newRow("purchase cash") << false << "cash";
    }
    void createPostsStockLedgerAndRefund() {
        QFETCH(bool, sale);
        QFETCH(QString, refund);
        Shop shop;
        // The invoice is 3 x 10 + 2 x 5.5 = 41, all unpaid. The return below takes back 2 x 10 + 1
        // x 5.5 = 25.5, so a credit refund leaves 15.5 on the account, while a cash refund leaves
        // the full 41 and moves the box instead.
        const QString inv = shop.invoice(sale, "deferred", {line(shop.p1, 3, 10), line(shop.p2, 2, 5.5)});
        const double stockBefore = shop.scope.stockQty(shop.p1);
        const QString partnerKind = sale ? "customer" : "supplier";
        const QString partner = sale ? shop.customer : shop.supplier;
        const double balanceBefore = shop.balance(partnerKind, partner);
        const double cashBefore = shop.cashBox();
        const QString id = shop.createReturn(sale, inv, {line(shop.p1, 2, 10), line(shop.p2, 1, 5.5)}, refund,
                                             QStringLiteral("تغيير رأي"));
        const bool cash = refund.trimmed().toLower() == "cash";
        // Stock comes back on a sales return and leaves on a purchase return.
        QCOMPARE(shop.scope.stockQty(shop.p1), stockBefore + (sale ? 2.0 : -2.0));
        // One movement is written for each of the two returned lines, under the return's own id.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ? AND referenceType = ? AND "
                            "movementType = ?",
                            {id, sale ? "sale_return" : "purchase_return", sale ? "in" : "out"}),
                 qint64(2));
        // A cash refund pays out of (or into) the box and leaves the account
        // alone; a credit refund settles on the account.
        QCOMPARE(shop.balance(partnerKind, partner), balanceBefore - (cash ? 0.0 : 25.5));
        QCOMPARE(shop.cashBox(), cashBefore + (cash ? (sale ? -25.5 : 25.5) : 0.0));
        // Even with a cash refund, the ledger rows of the return itself must cancel out.
        QCOMPARE(shop.documentBalance(id), 0.0);
        const QString t = shop.table(sale);
        QCOMPARE(shop.textOf("SELECT returnStatus FROM " + t + " WHERE id = ?", {id}), QStringLiteral("posted"));
        QCOMPARE(shop.scalar("SELECT total FROM " + t + " WHERE id = ?", {id}), 25.5);
        QCOMPARE(shop.scalar("SELECT lineSubtotal FROM " + t + " WHERE id = ?", {id}), 25.5);
        QCOMPARE(shop.scalar("SELECT paidAmount FROM " + t + " WHERE id = ?", {id}), 25.5);
        QCOMPARE(shop.scalar("SELECT transactionVersion FROM " + t + " WHERE id = ?", {id}), 1.0);
        // The return is first created as a draft with row version 1 and then raised to 2 by its
        // posting. The two outbox payloads below carry these same numbers, while the transaction
        // version stays 1.
        QCOMPARE(shop.scalar("SELECT rowVersion FROM " + t + " WHERE id = ?", {id}), 2.0);
        // The reason is kept twice: as given in its own column, and behind a fixed prefix in the
        // notes. The cash row's description uses the prefixed form too.
        QCOMPARE(shop.textOf("SELECT notes FROM " + t + " WHERE id = ?", {id}), QStringLiteral("سبب: تغيير رأي"));
        QCOMPARE(shop.textOf("SELECT returnReason FROM " + t + " WHERE id = ?", {id}), QStringLiteral("تغيير رأي"));
        QCOMPARE(shop.textOf("SELECT refundPaymentType FROM " + t + " WHERE id = ?", {id}), refund.trimmed().toLower());
        if (cash) {
            QCOMPARE(shop.textOf("SELECT description FROM cashTransactions WHERE referenceId = ?", {id}),
                     QStringLiteral("سبب: تغيير رأي"));
        }
        // The audit text writes the number in its short form, 25.5, not as a money amount with two
        // decimals.
        QCOMPARE(shop.textOf("SELECT details FROM auditLogs WHERE entityId = ?", {id}),
                 (sale ? QStringLiteral("Sale return total ") : QStringLiteral("Purchase return total ")) + "25.5");
        // One "create" and one "post" row, with their fixed key order.
        QSqlDatabase db = shop.scope.db();
        // Creating and posting each leave their own outbox row, told apart by the operation. The
        // payload is parsed with its key order kept, as that order is checked next.
        const auto create = OrderedJson::parse(
            shop.textOf("SELECT payload_json FROM sync_outbox WHERE entity_id = ? AND operation = 'create'", {id})
                .toStdString());
        const auto post = OrderedJson::parse(
            shop.textOf("SELECT payload_json FROM sync_outbox WHERE entity_id = ? AND operation = 'post'", {id})
                .toStdString());
        QCOMPARE(create["client_row_version"].get<int>(), 1);
        QCOMPARE(post["client_row_version"].get<int>(), 2);
        // Sales and purchase headers differ in this one key, which stands at the same position in
        // both.
        const std::string partnerKey = sale ? "customer_id" : "supplier_id";
        const std::vector<std::string> createHeader{"id", "company_id", "branch_id", "document_type", "status",
                                                    "transaction_version", "row_version", "original_invoice_id",
                                                    partnerKey, "return_date", "refund_payment_type", "payment_type",
                                                    "line_subtotal", "discount_amount", "tax_percent", "total",
                                                    "paid_amount", "notes", "created_by_user_id"};
        QVERIFY(keysOf(create["aggregate"]["header"]) == createHeader);
        // The posted header is the created one with the posting time added at the end; the keys
        // before it keep their places.
        std::vector<std::string> postHeader = createHeader;
        postHeader.push_back("posted_at");
        QVERIFY(keysOf(post["aggregate"]["header"]) == postHeader);
        QVERIFY((keysOf(post["aggregate"]) ==
                 std::vector<std::string>{"header", "lines", "metadata", "inventory", "accounting", "cash"}));
        // A credit refund has an empty cash list, but the "cash" key is still present, as the key
        // list just above requires.
        QCOMPARE(post["aggregate"]["cash"].size(), size_t(cash ? 1 : 0));
        QCOMPARE(post["aggregate"]["inventory"].size(), size_t(2));
        QCOMPARE(OutboxPayloadLists::repeated(db), QStringList());
        const std::string priceKey = sale ? "unit_price" : "unit_cost";
        QVERIFY((keysOf(create["aggregate"]["lines"][0]) ==
                 std::vector<std::string>{"line_id", "id", "product_id", "quantity", priceKey, "line_total"}));
        // The refund's cash row travels in the post payload; the box row
        // itself gets no outbox row of its own.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ?", {id}), qint64(2));
    }

    // The word "inv" stands for the invoice the test creates; the other values are sent as
    // written. The case without lines uses the real invoice, so the missing lines are the one
    // thing that can be refused.
    void refusalsBeforeAnythingIsWritten_data() {
        QTest::addColumn<QString>("refund");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("message");
        QTest::newRow("no lines") << "cash" << false << "inv" << "لا توجد بنود للمرتجع.";
        QTest::newRow("no invoice") << "cash" << true << "  " << "يجب تحديد الفاتورة الأصلية للمرتجع.";
        QTest::newRow("unknown invoice") << "cash" << true << "nope" << "الفاتورة الأصلية للمرتجع غير موجودة.";
    }
    void refusalsBeforeAnythingIsWritten() {
        QFETCH(QString, refund);
        QFETCH(bool, withLines);
        QFETCH(QString, invoice);
        QFETCH(QString, message);
        Shop shop;
        const QString inv = shop.invoice(true, "cash");
        const QString target = invoice == "inv" ? inv : invoice;
        std::vector<InvoiceLineInput> lines;
        if (withLines) {
            lines.push_back(line(shop.p1, 1, 10));
        }
        // refusal() gives back the text of the error that the call threw, or "<no refusal>" when
        // it went through.
        QCOMPARE(CatalogTestScope::refusal([&] { shop.createReturn(true, target, lines, refund); }), message);
        // Not even a draft may be left. These checks come before the first write, unlike a failure
        // during the posting, which leaves its draft behind.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesReturns"), qint64(0));
    }

    // A return is refunded at most at the price its product was sold (bought)
    // at on the invoice, whoever calls the service; the invoice's discount
    // then takes its share as it did on the sale. A line's quantity and
    // price read as the program's sentence, never the posting's words.
    void refundNeverAboveWhatWasPaid_data() {
        // The invoice prices Tea at 10.50. The cases stand on the limit, under it, one cent over
        // it and far over it, on both sides; zero and negative quantities and a negative price
        // have messages of their own.
        QTest::addColumn<bool>("sale");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString aboveSale = AppLocalizations::rtnErrSalePriceAboveInvoice();
        const QString aboveCost = AppLocalizations::rtnErrPurchasePriceAboveInvoice();
        QTest::newRow("sale at its price") << true << 1.0 << 10.5 << QString();
        QTest::newRow("sale below its price") << true << 1.0 << 9.0 << QString();
        QTest::newRow("sale at 1000") << true << 1.0 << 1000.0 << aboveSale;
        QTest::newRow("sale a cent above") << true << 1.0 << 10.51 << aboveSale;
        QTest::newRow("purchase at 1000") << false << 1.0 << 1000.0 << aboveCost;
        QTest::newRow("purchase at its cost") << false << 2.0 << 10.5 << QString();
        QTest::newRow("no quantity") << true << 0.0 << 10.5 << AppLocalizations::rtnErrInvalidQuantity();
        QTest::newRow("negative quantity") << true << -1.0 << 10.5 << AppLocalizations::rtnErrInvalidQuantity();
        QTest::newRow("negative price") << true << 1.0 << -1.0 << AppLocalizations::rtnErrInvalidPrice();
    }
    void refundNeverAboveWhatWasPaid() {
        QFETCH(bool, sale);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QString, message);
        Shop shop;
        // 3 x 10.50 + 2 x 5 = 41.50 with 4.15 off (a tenth): paid 37.35.
        const QString inv = shop.invoice(sale, "cash", {line(shop.p1, 3, 10.5), line(shop.p2, 2, 5)}, 4.15);
        // The invoice is paid in cash, so the box already holds a sum (or a minus for a purchase).
        // The refund is therefore measured as a change from this point.
        const double before = shop.cashBox();
        const QString refusal =
            CatalogTestScope::refusal([&] { shop.createReturn(sale, inv, {line(shop.p1, quantity, price)}, "cash"); });
        if (message.isEmpty()) {
            QCOMPARE(refusal, QString("<no refusal>"));
            // A tenth off the return as off the invoice.
            const double refund = std::fabs(shop.cashBox() - before);
            // With the tenth taken off, one unit at 10.50 refunds 9.45, one at 9 refunds 8.10 and
            // two at 10.50 refund 18.90. The absolute value above makes the check fit both sides,
            // since a sales return lowers the box and a purchase return raises it.
            QCOMPARE(refund, MoneyRounding::round(quantity * price * 0.9, 2));
            return;
        }
        QCOMPARE(refusal, message);
        // The posting layer words its own refusals by line; such text must not reach the user.
        QVERIFY(!refusal.contains("Line "));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM " + shop.table(sale)), qint64(0));
        QCOMPARE(shop.cashBox(), before);
    }

    // The texts of the returns read in English in the English interface.
    void refusalsReadInTheInterfaceLanguage_data() {
        // This column is a key that selects the call made in the test, not a text that is
        // compared. The second column is the full English sentence, with the amounts and days
        // filled in.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("english");
        QTest::newRow("unknown invoice") << "unknown invoice"
                                         << "The original invoice of the return was not found.";
        QTest::newRow("no invoice") << "no invoice"
                                    << "The original invoice of the return must be chosen.";
        QTest::newRow("no lines") << "no lines"
                                  << "The return has no lines.";
        QTest::newRow("price above the invoice")
            << "price above"
            << "The returned item is priced above its price on the original invoice.";
        QTest::newRow("another customer") << "another customer"
                                          << "The return must be for the customer of the original invoice.";
        QTest::newRow("amount cap") << "amount cap"
                                    << "The return amount (10.00) is above the allowed limit (5.00). A "
                                       "supervisor or manager is needed.";
        QTest::newRow("return window") << "return window"
                                       << "The return period has ended (7 days from the invoice date). A "
                                          "supervisor or manager is needed.";
        QTest::newRow("reading a blank id") << "read blank"
                                            << "The return id is not valid.";
        QTest::newRow("voiding an unknown return") << "void unknown"
                                                   << "The return was not found.";
    }
    void refusalsReadInTheInterfaceLanguage() {
        QFETCH(QString, refusal);
        QFETCH(QString, english);
        Shop shop;
        // A cash invoice with the default lines, so Tea stands on it at 10. That makes 99 too high
        // a price, and the 10.00 of the plain return too much for a cap of 5.
        const QString inv = shop.invoice(true, "cash");
        const QString other = shop.addPartner("customers", "Other");
        // A cashier may not pass the store's return policies.
        if (refusal == "amount cap") {
            shop.setPolicies(0, 5);
            shop.scope.signInAs("cashier");
        } else if (refusal == "return window") {
            shop.setPolicies(7, 0);
            shop.scope.signInAs("cashier");
            shop.exec("UPDATE salesInvoices SET invoiceDate = ? WHERE id = ?",
                      {LocalTimestamp::format(LocalTimestamp::currentDateTime().addDays(-8)), inv});
        }
        // Run twice, once per language. This works because a refused call writes nothing, so the
        // second run meets the same data and is refused for the same reason; the row count at the
        // end confirms it.
        const auto attempt = [&] {
            if (refusal == "unknown invoice") {
                shop.createReturn(true, "nope", {line(shop.p1, 1, 10)}, "cash");
            } else if (refusal == "no invoice") {
                shop.createReturn(true, " ", {line(shop.p1, 1, 10)}, "cash");
            } else if (refusal == "no lines") {
                shop.createReturn(true, inv, {}, "cash");
            } else if (refusal == "price above") {
                shop.createReturn(true, inv, {line(shop.p1, 1, 99)}, "cash");
            } else if (refusal == "another customer") {
                shop.returns().createSaleReturn(other, {line(shop.p1, 1, 10)}, inv, RefundKind::Cash, {});
            } else if (refusal == "read blank") {
                shop.returns().getReturnDocumentForEdit(DocumentSide::Sale, QStringLiteral("  "));
            } else if (refusal == "void unknown") {
                shop.voidReturn(true, QStringLiteral("nope"));
            } else {
                // Reached by the amount cap and return window cases. The call itself is an
                // ordinary return; what gets it refused is the policy and the cashier role set up
                // above.
                shop.createReturn(true, inv, {line(shop.p1, 1, 10)}, "cash");
            }
        };
        const QString arabic = CatalogTestScope::refusal(attempt);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QString inEnglish = CatalogTestScope::refusal(attempt);
        // Set back before the comparisons. A failing QCOMPARE leaves the function at once, and the
        // singleton would then stay in English for the tests that follow.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(inEnglish, english);
        // The same refusal in Arabic, in its own words.
        QVERIFY2(arabic != english &&
                     arabic.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))),
                 qPrintable(arabic));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesReturns"), qint64(0));
    }

    // The age is given in hours so that the edge of the window can be hit, and the price is the
    // whole amount of the return because one unit is returned. An empty message means the return
    // is accepted.
    void policies_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<double>("cap");
        QTest::addColumn<int>("ageHours");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("message");
        // An excess of 0.0000000005 over the cap is treated as rounding noise and passes; the next
        // case, a cent over, is refused.
        QTest::newRow("cap edge passes") << "cashier" << qint64(0) << 1000.0 << 1 << 1000.0000000005 << "";
        QTest::newRow("cap exceeded")
            << "cashier" << qint64(0) << 1000.0 << 1 << 1000.01
            << "مبلغ المرتجع (1000.01) يتجاوز السقف المسموح (1000.00). يلزم مشرف أو مدير.";
        // The role is matched regardless of capitals and blanks around it.
        QTest::newRow("manager passes cap") << " Branch_Manager " << qint64(0) << 1000.0 << 1 << 1000.01 << "";
        // Age counts in whole days: 7 x 24 + 23 hours is still day 7 and passes a window of 7,
        // while 8 x 24 hours in the next case does not.
        QTest::newRow("window edge passes") << "cashier" << qint64(7) << 0.0 << 7 * 24 + 23 << 10.0 << "";
        QTest::newRow("window passed")
            << "cashier" << qint64(7) << 0.0 << 8 * 24 << 10.0
            << "انتهت مدة الإرجاع المسموحة (7 يوماً من تاريخ الفاتورة). يلزم مشرف أو مدير.";
        // Both limits are broken here, and the message of the cap is the one that must come out.
        QTest::newRow("cap before window")
            << "cashier" << qint64(7) << 5.0 << 8 * 24 << 10.0
            << "مبلغ المرتجع (10.00) يتجاوز السقف المسموح (5.00). يلزم مشرف أو مدير.";
        QTest::newRow("accountant passes window") << "accountant" << qint64(7) << 0.0 << 30 * 24 << 10.0 << "";
    }
    void policies() {
        QFETCH(QString, role);
        QFETCH(qint64, window);
        QFETCH(double, cap);
        QFETCH(int, ageHours);
        QFETCH(double, price);
        QFETCH(QString, message);
        Shop shop;
        // Sold at 2000, so that a return at 1000.01 is not stopped by the rule that a refund may
        // not exceed the invoice's price.
        const QString inv = shop.invoice(true, "cash", {line(shop.p1, 1, 2000)});
        // The age is written straight into the stored invoice. It comes before the return, because
        // the window is measured from the stored invoice date.
        shop.exec("UPDATE salesInvoices SET invoiceDate = ? WHERE id = ?",
                  {LocalTimestamp::format(LocalTimestamp::currentDateTime().addSecs(-qint64(ageHours) * 3600)), inv});
        shop.setPolicies(window, cap);
        // Signing in comes last, so the sale is made under the scope's starting user and the
        // tested role applies to the return.
        shop.scope.signInAs(role);
        const QString got =
            CatalogTestScope::refusal([&] { shop.createReturn(true, inv, {line(shop.p1, 1, price)}, "credit"); });
        QCOMPARE(got, message.isEmpty() ? QStringLiteral("<no refusal>") : message);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesReturns"), qint64(message.isEmpty() ? 1 : 0));
    }

    void quantityCapAndOriginalInvoiceInsideThePosting_data() {
        QTest::addColumn<bool>("sale");
        QTest::newRow("sale") << true;
        QTest::newRow("purchase") << false;
    }
    void quantityCapAndOriginalInvoiceInsideThePosting() {
        QFETCH(bool, sale);
        Shop shop;
        // Tea stands on two lines, 3 at 10 and 2 at 9. The cap works per product over both, so 5
        // units may come back; this is why the return of 4 below is accepted although no single
        // line holds that many.
        const QString inv = shop.invoice(sale, "cash", {line(shop.p1, 3, 10), line(shop.p1, 2, 9)});
        const QString other = shop.scope.addProduct(QStringLiteral("Salt"), {}, 10);
        QCOMPARE(CatalogTestScope::refusal([&] { shop.createReturn(sale, inv, {line(other, 1, 1)}); }),
                 QStringLiteral("الصنف المرتجع غير موجود في الفاتورة الأصلية."));
        shop.createReturn(sale, inv, {line(shop.p1, 4, 10)});
        const QString exceeded = QStringLiteral("الكمية المرتجعة تتجاوز الكمية المتبقية للإرجاع في الفاتورة الأصلية.");
        // One unit is left after the 4. Asking for 1.0001 is already too much, and in the next
        // check 0.6 + 0.6 = 1.2 is refused although neither line is above 1 by itself.
        QCOMPARE(CatalogTestScope::refusal([&] { shop.createReturn(sale, inv, {line(shop.p1, 1.0001, 10)}); }),
                 exceeded);
        // Two lines of one product count together.
        QCOMPARE(CatalogTestScope::refusal(
                     [&] { shop.createReturn(sale, inv, {line(shop.p1, 0.6, 10), line(shop.p1, 0.6, 10)}); }),
                 exceeded);
        // A draft return (its posting failed) takes nothing back.
        QSqlDatabase db = shop.scope.db();
        // Written directly into the tables to get a draft holding one unit. If drafts counted as
        // returned, nothing would be left and the return of the last unit below would be refused.
        TestRows::insert(db, shop.table(sale),
                         {{"id", "draft-1"}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {sale ? "customerId" : "supplierId", sale ? shop.customer : shop.supplier},
                          {"originalInvoiceId", inv}, {"returnDate", LocalTimestamp::now()}, {"total", 10.0},
                          {"refundPaymentType", "cash"}, {"createdBy", "u"}, {"returnStatus", "draft"}});
        TestRows::insert(db, sale ? "salesReturnItems" : "purchaseReturnItems",
                         {{"id", "draft-line"}, {"returnId", "draft-1"}, {"productId", shop.p1}, {"quantity", 1.0},
                          {sale ? "unitPrice" : "unitCost", 10.0}, {"lineTotal", 10.0}});
        const QString last = shop.createReturn(sale, inv, {line(shop.p1, 1, 10)});
        // A product with nothing left is dropped from the list, not shown with a remaining
        // quantity of 0.
        QCOMPARE(shop.returns().returnableItemsForInvoice(inv, sideOf(sale)).size(), size_t(0));
        // Voiding a return gives its quantity back to what may be returned.
        shop.voidReturn(sale, last);
        shop.createReturn(sale, inv, {line(shop.p1, 1, 10)});
        QVERIFY(shop.returns().returnableItemsForInvoice(inv, sideOf(sale)).empty());
    }

    // Covers the rule twice: first in the service, for a voided invoice and a price quote, then in
    // the posting itself. Both documents are refused with the same sentence and offer no
    // returnable lines.
    void voidedInvoicesAndQuotesTakeNoReturns() {
        Shop shop;
        const QString voided = shop.invoice(true, "cash");
        shop.invoices().voidSaleInvoice(voided);
        const QString refused = QStringLiteral(
            "لا يمكن الإرجاع إلا من فاتورة مرحّلة؛ الفاتورة الأصلية ملغاة أو عرض سعر أو غير مرحّلة.");
        QCOMPARE(CatalogTestScope::refusal([&] { shop.createReturn(true, voided, {line(shop.p1, 1, 10)}); }), refused);
        PriceQuoteInput quote;
        quote.lines = {line(shop.p1, 1, 10)};
        const QString q = shop.invoices().createPriceQuote(quote);
        QCOMPARE(CatalogTestScope::refusal([&] { shop.createReturn(true, q, {line(shop.p1, 1, 10)}); }), refused);
        QVERIFY(shop.returns().returnableItemsForInvoice(voided, DocumentSide::Sale).empty());
        QVERIFY(shop.returns().returnableItemsForInvoice(q, DocumentSide::Sale).empty());
        // The posting refuses it too, in its own transaction, when the
        // invoice was voided after the desk looked.
        const QString inv = shop.invoice(true, "cash");
        // Built by hand and given to the posting service, which passes by the checks of
        // ReturnsService. What is tested is the posting's own look at the invoice.
        ReturnDraftInput input;
        input.organizationId = kOrg;
        input.branchId = kBranch;
        input.partnerId = shop.customer;
        input.lines = {{UuidText::v4(), shop.p1, 1, 10}};
        input.lineSubtotal = input.total = input.paidAmount = 10;
        input.originalInvoiceId = inv;
        input.refund = RefundKind::Cash;
        input.returnDate = LocalTimestamp::currentDateTime();
        input.returnId = UuidText::v4();
        input.userId = QStringLiteral("user-1");
        // The order matters: the input is complete while the invoice is still good, and the void
        // comes between preparing and posting.
        shop.invoices().voidSaleInvoice(inv);
        const double cash = shop.cashBox();
        const PostingResult result =
            TransactionReturnSyncService(DatabaseService::instance()).createSalesReturnDraftAndPost(input);
        // The posting service reports a refusal in its result instead of throwing, with a code
        // that programs can compare.
        QVERIFY(!result.success());
        QCOMPARE(*result.code(), QStringLiteral("original_invoice_not_returnable"));
        QCOMPARE(shop.cashBox(), cash);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ?", {input.returnId}), qint64(0));
        // The draft is stored before the posting and survives its failure, while stock and cash
        // stay untouched. Because a draft moved nothing, voiding it has nothing to reverse and is
        // refused.
        QCOMPARE(shop.textOf("SELECT returnStatus FROM salesReturns WHERE id = ?", {input.returnId}),
                 QStringLiteral("draft"));
        // A draft return cannot be voided: it moved nothing.
        QCOMPARE(CatalogTestScope::refusal([&] { shop.returns().voidSaleReturn(input.returnId); }),
                 QStringLiteral("لا يمكن إلغاء مرتجع غير مرحّل؛ لم يُسجَّل له أي أثر."));
    }

    void taxAndDiscountAreCarried_data() {
        QTest::addColumn<bool>("sale");
        QTest::newRow("sale") << true;
        QTest::newRow("purchase") << false;
    }
    void taxAndDiscountAreCarried() {
        QFETCH(bool, sale);
        Shop shop;
        // 3 x 10 + 2 x 35 = 100, discount 10, tax 15 %: 103.5 on account.
        const QString inv = shop.invoice(sale, "deferred", {line(shop.p1, 3, 10), line(shop.p2, 2, 35)}, 10, 15);
        // The two sides keep their balances under different partner kinds, so the kind and the
        // partner have to be chosen together.
        const QString partnerKind = sale ? "customer" : "supplier";
        const QString partner = sale ? shop.customer : shop.supplier;
        const double invoiceTotal = shop.scalar(
            QStringLiteral("SELECT total FROM ") + (sale ? "salesInvoices" : "purchaseInvoices") + " WHERE id = ?", {inv});
        QCOMPARE(invoiceTotal, 103.5);
        QCOMPARE(shop.balance(partnerKind, partner), 103.5);
        // The caller gives no tax and no discount; the return takes both from the invoice. Its
        // discount is the line's share of the goods: 10 x 35 / 100 = 3.5.
        const QString half = shop.createReturn(sale, inv, {line(shop.p2, 1, 35)});
        QCOMPARE(shop.scalar("SELECT taxPercent FROM " + shop.table(sale) + " WHERE id = ?", {half}), 15.0);
        QCOMPARE(shop.scalar("SELECT discountAmount FROM " + shop.table(sale) + " WHERE id = ?", {half}), 3.5);
        // (35 - 3.5) x 1.15 = 36.225, rounded to cents.
        QCOMPARE(shop.scalar("SELECT total FROM " + shop.table(sale) + " WHERE id = ?", {half}), 36.23);
        // The trial return has to be voided first. Otherwise one unit of Sugar would be missing
        // and the whole invoice could not come back.
        shop.voidReturn(sale, half);
        // The whole invoice back: exactly what was charged, tax row included.
        const QString full = shop.createReturn(sale, inv, {line(shop.p1, 3, 10), line(shop.p2, 2, 35)});
        // Calculated again from the lines this is (100 - 10) x 1.15 = 103.5, so a complete return
        // leaves no rounding rest on the account.
        QCOMPARE(shop.scalar("SELECT total FROM " + shop.table(sale) + " WHERE id = ?", {full}), invoiceTotal);
        QCOMPARE(shop.balance(partnerKind, partner), 0.0);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ? AND entryType = ?",
                            {full, sale ? "sale_return_dr_tax" : "purchase_return_cr_tax"}),
                 qint64(1));
        QCOMPARE(shop.documentBalance(full), 0.0);
        // Expects one ledger row per entry type. The partner's row is negative and the goods and
        // tax rows are positive: -103.5 + 90 + 13.5 = 0, the same on both sides though the entry
        // types have other names.
        const auto row = [&](const char* entryType) {
            return shop.scalar("SELECT amountSigned FROM partnerLedger WHERE referenceId = ? AND entryType = ?",
                               {full, entryType});
        };
        if (sale) {
            QCOMPARE(row("sale_return_cr_customer"), -103.5);
            QCOMPARE(row("sale_return_dr_sales"), 90.0);
            QCOMPARE(row("sale_return_dr_tax"), 103.5 - 90.0);
        } else {
            QCOMPARE(row("purchase_return_ap"), -103.5);
            QCOMPARE(row("purchase_return_cr_purchases"), 90.0);
            QCOMPARE(row("purchase_return_cr_tax"), 103.5 - 90.0);
        }
    }

    void invoiceWithPostedReturnsIsNotChanged_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("operation");
        // Builds six rows, two sides by three operations, with names such as "purchase void".
        for (const bool sale : {true, false}) {
            for (const char* op : {"edit", "void", "delete"}) {
                QTest::addRow("%s %s", sale ? "sale" : "purchase", op) << sale << QString::fromLatin1(op);
            }
        }
    }
    void invoiceWithPostedReturnsIsNotChanged() {
        QFETCH(bool, sale);
        QFETCH(QString, operation);
        Shop shop;
        const QString inv = shop.invoice(sale, "cash", {line(shop.p1, 3, 10)});
        const QString id = shop.createReturn(sale, inv, {line(shop.p1, 3, 10)});
        // Used twice: first it must be refused while the return stands, then, unchanged, it must
        // go through once the return is voided. This shows that the return alone was in the way.
        const auto run = [&] {
            if (operation == "edit") {
                InvoiceCreateInput in;
                in.partnerId = sale ? shop.customer : shop.supplier;
                in.invoiceDate = LocalTimestamp::currentDateTime();
                in.lines = {line(shop.p1, 1, 10)};
                in.paymentKind = PaymentKind::Cash;
                sale ? shop.invoices().updateSaleInvoice(inv, in) : shop.invoices().updatePurchaseInvoice(inv, in);
            } else if (operation == "void") {
                sale ? shop.invoices().voidSaleInvoice(inv) : shop.invoices().voidPurchaseInvoice(inv);
            } else {
                sale ? shop.invoices().deleteSaleInvoice(inv) : shop.invoices().deletePurchaseInvoice(inv);
            }
        };
        const QString before = shop.state();
        // Looks for the phrase about standing returns rather than the whole sentence, and then
        // makes sure that the refused operation moved no stock, cash or balance.
        QVERIFY(CatalogTestScope::refusal(run).contains(QStringLiteral("مرتجعات قائمة")));
        QCOMPARE(shop.state(), before);
        shop.voidReturn(sale, id);
        QCOMPARE(CatalogTestScope::refusal(run), QStringLiteral("<no refusal>"));
    }

    void theReturnGoesToTheInvoicesPartner() {
        Shop shop;
        const QString inv = shop.invoice(true, "deferred", {line(shop.p1, 3, 10)});
        const QString other = shop.addPartner("customers", "Other");
        // A partner who is not the invoice's customer is refused, although that partner exists and
        // the line itself is fine.
        QCOMPARE(CatalogTestScope::refusal([&] {
                     shop.returns().createSaleReturn(other, {line(shop.p1, 1, 10)}, inv, RefundKind::Credit,
                                                     {});
                 }),
                 QStringLiteral("يجب أن يكون المرتجع لعميل الفاتورة الأصلية نفسه."));
        // Without a partner, the return takes the invoice's customer. One unit of 10 is credited
        // against the unpaid 30, which leaves 20.
        const QString id = shop.returns().createSaleReturn(std::nullopt, {line(shop.p1, 1, 10)}, inv,
                                                           RefundKind::Credit, {});
        QCOMPARE(shop.textOf("SELECT customerId FROM salesReturns WHERE id = ?", {id}), shop.customer);
        QCOMPARE(shop.balance("customer", shop.customer), 20.0);
        // A walk-in sale's return stays with the walk-in customer.
        const QString walkInSale = shop.invoice(true, "cash", {line(shop.p1, 1, 10)}, 0, 0, QString());
        // The empty partner on both the sale and its return stands for the walk-in customer, whose
        // stored id is worked out from the organization.
        const QString walkInReturn = shop.returns().createSaleReturn(QString(), {line(shop.p1, 1, 10)},
                                                                     walkInSale, RefundKind::Cash, {});
        QCOMPARE(shop.textOf("SELECT customerId FROM salesReturns WHERE id = ?", {walkInReturn}),
                 TransactionWalkInPartners::walkInCustomerId(kOrg));
    }

    // The column "refusal" picks the change that makes the edit unacceptable; the message is the
    // one expected for it. Every case must leave the earlier return as it was.
    void refusedEditLeavesTheSavedReturnStanding_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("message");
        const QString exceeded = QStringLiteral("الكمية المرتجعة تتجاوز الكمية المتبقية للإرجاع في الفاتورة الأصلية.");
        QTest::newRow("sale, above what is returnable") << true << "quantity" << exceeded;
        QTest::newRow("purchase, above what is returnable") << false << "quantity" << exceeded;
        QTest::newRow("sale, second invoice refused") << true << "second" << exceeded;
        QTest::newRow("sale, other customer")
            << true << "partner" << QStringLiteral("يجب أن يكون المرتجع لعميل الفاتورة الأصلية نفسه.");
        QTest::newRow("sale, amount cap")
            << true << "cap"
            << QStringLiteral("مبلغ المرتجع (50.00) يتجاوز السقف المسموح (40.00). يلزم مشرف أو مدير.");
        QTest::newRow("purchase, amount cap")
            << false << "cap"
            << QStringLiteral("مبلغ المرتجع (50.00) يتجاوز السقف المسموح (40.00). يلزم مشرف أو مدير.");
    }
    void refusedEditLeavesTheSavedReturnStanding() {
        QFETCH(bool, sale);
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        Shop shop;
        const QString inv = shop.invoice(sale, "deferred", {line(shop.p1, 5, 10), line(shop.p2, 2, 5)});
        const QString second = shop.invoice(sale, "deferred", {line(shop.p1, 1, 10)});
        // Two of the five units of Tea are already returned. An edit replaces this return, so its
        // two units are available again while the new quantity is judged.
        const QString old = shop.createReturn(sale, inv, {line(shop.p1, 2, 10)}, "cash");
        const QString before = shop.state();
        std::optional<QString> partner = sale ? shop.customer : shop.supplier;
        // An acceptable edit by itself, kept by the cases that fail for another reason: the second
        // invoice or the partner.
        std::vector<ReturnSaveGroup> groups{{inv, {line(shop.p1, 3, 10)}}};
        if (refusal == "quantity") {
            // Asks for 5.5 where 5 were sold. That is too much even after the old return's 2 units
            // are given back.
            groups = {{inv, {line(shop.p1, 5.5, 10)}}};
        } else if (refusal == "second") {
            // The second invoice sold one unit and is asked for two. The first group is fine, so
            // this shows that a failure in a later group also undoes what came before it.
            groups.push_back({second, {line(shop.p1, 2, 10)}});
        } else if (refusal == "partner") {
            partner = shop.addPartner("customers", "Other");
        } else if (refusal == "cap") {
            // Five units at 10 make 50, above the cap of 40. The cap and the cashier role are set
            // after the old return was saved, so they apply to the edit.
            groups = {{inv, {line(shop.p1, 5, 10)}}};
            shop.setPolicies(0, 40);
            shop.scope.signInAs(QStringLiteral("cashier"));
        }
        QCOMPARE(CatalogTestScope::refusal([&] {
                     shop.returns().replaceReturn(sideOf(sale), old, partner, groups, RefundKind::Credit,
                                                  "كمية زائدة");
                 }),
                 message);
        // The saved return, its stock, cash and account effects, and what
        // may still be returned stay exactly as they were.
        const QString t = shop.table(sale);
        QCOMPARE(shop.textOf("SELECT returnStatus FROM " + t + " WHERE id = ?", {old}), QStringLiteral("posted"));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM " + t), qint64(1));
        QCOMPARE(shop.state(), before);
        // A single movement, the one of the first posting. If the old return had been voided and
        // put back, its id would have further rows.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ?", {old}), qint64(1));
        const auto left = shop.returns().returnableItemsForInvoice(inv, sideOf(sale));
        QCOMPARE(left.size(), size_t(2));
        for (const ReturnableLine& l : left) {
            // Of Tea 5 - 2 = 3 are left, as before the refused edit; Sugar still has its full 2.
            QCOMPARE(l.remainingQty, l.productId == shop.p1 ? 3.0 : 2.0);
        }
        // The same edit within the limits voids the old return and records
        // its replacement; the old quantity counts as returnable again.
        shop.setPolicies(0, 0);
        // The cap case left a cashier signed in, so the user is set back for every case before the
        // edit that must succeed.
        shop.scope.signInAs(QStringLiteral("owner"));
        // Five units are accepted only because the old return is voided within the same edit; with
        // it still standing, 3 would be left.
        const auto ids =
            shop.returns().replaceReturn(sideOf(sale), old, sale ? shop.customer : shop.supplier,
                                         {{inv, {line(shop.p1, 5, 10)}}}, RefundKind::Cash, "كمية زائدة");
        QCOMPARE(ids.size(), size_t(1));
        QCOMPARE(shop.textOf("SELECT returnStatus FROM " + t + " WHERE id = ?", {old}), QStringLiteral("voided"));
        QCOMPARE(shop.textOf("SELECT returnStatus FROM " + t + " WHERE id = ?", {ids[0]}), QStringLiteral("posted"));
        // Posted returns are summed, which leaves out the voided one: the result is 5, not 7.
        QCOMPARE(shop.scalar("SELECT SUM(quantity) FROM " + QString(sale ? "salesReturnItems" : "purchaseReturnItems") +
                                 " ri JOIN " + t + " r ON r.id = ri.returnId WHERE r.returnStatus = 'posted'"),
                 5.0);
        // The invoices are unpaid, so the box holds nothing but refunds. On the sales side that is
        // -20 for the old return, +20 for its void and -50 for the new one.
        QCOMPARE(shop.cashBox(), sale ? -50.0 : 50.0);
        // Editing a return that is no longer standing is refused and records
        // nothing.
        QCOMPARE(CatalogTestScope::refusal([&] {
                     shop.returns().replaceReturn(sideOf(sale), old, std::nullopt,
                                                  {{inv, {line(shop.p1, 1, 10)}}}, RefundKind::Cash, {});
                 }),
                 QStringLiteral("المرتجع ملغى مسبقًا."));
        // Still two documents: the voided return and its replacement.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM " + t), qint64(2));
    }

    void severalInvoicesSaveTogetherOrNotAtAll_data() {
        QTest::addColumn<bool>("sale");
        QTest::newRow("sale") << true;
        QTest::newRow("purchase") << false;
    }
    void severalInvoicesSaveTogetherOrNotAtAll() {
        QFETCH(bool, sale);
        Shop shop;
        const QString a = shop.invoice(sale, "cash", {line(shop.p1, 3, 10), line(shop.p2, 2, 5)});
        const QString b = shop.invoice(sale, "cash", {line(shop.p1, 1, 10)});
        const std::optional<QString> partner = sale ? shop.customer : shop.supplier;
        const QString before = shop.state();
        // The second invoice asks for more than it sold: the first one's
        // return is not kept either.
        std::vector<ReturnSaveGroup> groups{{a, {line(shop.p1, 2, 10), line(shop.p2, 1, 5)}},
                                            {b, {line(shop.p1, 2, 10)}}};
        // The first group is acceptable and the second asks for 2 units of an invoice that sold 1.
        // The groups are saved as one unit, so neither a return nor a change of stock or cash may
        // remain.
        QCOMPARE(CatalogTestScope::refusal([&] {
                     shop.returns().createReturnGroups(sideOf(sale), partner, groups, RefundKind::Cash,
                                                       "تالف");
                 }),
                 QStringLiteral("الكمية المرتجعة تتجاوز الكمية المتبقية للإرجاع في الفاتورة الأصلية."));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM " + shop.table(sale)), qint64(0));
        QCOMPARE(shop.state(), before);
        // Saving again once corrected takes each invoice's goods back once.
        groups[1].lines = {line(shop.p1, 1, 10)};
        // A group without lines is skipped: three groups go in and two ids come out, in the order
        // of the groups that had lines.
        groups.push_back({b, {}});
        const auto ids =
            shop.returns().createReturnGroups(sideOf(sale), partner, groups, RefundKind::Cash, "تالف");
        QCOMPARE(ids.size(), size_t(2));
        QCOMPARE(shop.textOf("SELECT originalInvoiceId FROM " + shop.table(sale) + " WHERE id = ?", {ids[0]}), a);
        QCOMPARE(shop.textOf("SELECT originalInvoiceId FROM " + shop.table(sale) + " WHERE id = ?", {ids[1]}), b);
        // From 3 and 2 units, 2 and 1 were returned, so both products have exactly one left. A
        // larger number taken back would mean that the refused attempt had counted too.
        for (const ReturnableLine& l : shop.returns().returnableItemsForInvoice(a, sideOf(sale))) {
            QCOMPARE(l.remainingQty, 1.0);
        }
        QVERIFY(shop.returns().returnableItemsForInvoice(b, sideOf(sale)).empty());
        // A retry of the very same save is refused whole.
        QVERIFY(!CatalogTestScope::refusal([&] {
                     shop.returns().createReturnGroups(sideOf(sale), partner, groups, RefundKind::Cash,
                                                       "تالف");
                 }).isEmpty());
        QCOMPARE(shop.count("SELECT COUNT(*) FROM " + shop.table(sale)), qint64(2));
        // With nothing but an empty group there is no line at all, and the save is refused instead
        // of returning an empty list of ids.
        QCOMPARE(
            CatalogTestScope::refusal([&] {
                shop.returns().createReturnGroups(sideOf(sale), partner, {{b, {}}}, RefundKind::Cash, "تالف");
            }),
            QStringLiteral("لا توجد بنود للمرتجع."));
    }

    // The reason is part of the cases because the void's texts depend on it: with a reason they
    // repeat it, without one they fall back to a fixed wording.
    void voidPutsBackExactlyWhatThePostingWrote_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("invoiceType");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sale cash invoice, cash refund") << true << "cash" << "cash" << "تالف";
        QTest::newRow("sale cash invoice, cash refund, no reason") << true << "cash" << "cash" << "";
        QTest::newRow("sale deferred invoice, cash refund") << true << "deferred" << "cash" << "تالف";
        QTest::newRow("sale deferred invoice, credit refund") << true << "deferred" << "credit" << "تالف";
        QTest::newRow("sale credit refund, no reason") << true << "deferred" << "credit" << "";
        QTest::newRow("purchase cash invoice, cash refund") << false << "cash" << "cash" << "";
        QTest::newRow("purchase deferred invoice, credit refund") << false << "deferred" << "credit" << "تالف";
        QTest::newRow("purchase credit refund, no reason") << false << "deferred" << "credit" << "";
    }
    void voidPutsBackExactlyWhatThePostingWrote() {
        QFETCH(bool, sale);
        QFETCH(QString, invoiceType);
        QFETCH(QString, refund);
        QFETCH(QString, reason);
        Shop shop;
        // A second warehouse, used for the invoice. A return that moved goods in the default
        // warehouse would be noticed by the count below and by the per-warehouse snapshot.
        const QString w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
        InvoiceCreateInput in;
        in.partnerId = sale ? shop.customer : shop.supplier;
        in.invoiceDate = LocalTimestamp::currentDateTime();
        in.lines = {line(shop.p1, 3, 10), line(shop.p2, 2, 5)};
        in.paymentKind = PaymentKinds::fromStored(invoiceType);
        in.warehouseId = w2;
        // Unpaid, as in Shop::invoice(), which is not used here because it does not take a
        // warehouse.
        if (invoiceType == "deferred") {
            in.paidAmount = 0.0;
        }
        const QString inv =
            sale ? shop.invoices().createSale(in).invoiceId : shop.invoices().createPurchase(in).invoiceId;
        const QString before = shop.state();
        const QString id =
            shop.createReturn(sale, inv, {line(shop.p1, 2, 10), line(shop.p2, 1, 5)}, refund, reason);
        // The goods move in the original invoice's warehouse.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ? AND warehouseId = ?", {id, w2}),
                 qint64(2));
        // Makes sure that the return changed something. Without it, a return and a void that both
        // did nothing would pass the next comparison.
        QVERIFY(shop.state() != before);
        shop.voidReturn(sale, id);
        QCOMPARE(shop.state(), before);
        QCOMPARE(shop.textOf("SELECT returnStatus FROM " + shop.table(sale) + " WHERE id = ?", {id}),
                 QStringLiteral("voided"));
        // The void does not delete the posting's movements. It adds one reversing row per line
        // under the same return id, told apart by its reference type.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ? AND referenceType = ?",
                            {id, sale ? "sale_return_void" : "purchase_return_void"}),
                 qint64(2));
        // The refund decides where the reversal is looked for: a credit refund is reversed on the
        // partner's account and has no cash rows, a cash refund is reversed in the box and has no
        // rows on the partner's account.
        if (refund == "credit") {
            const QString partner = sale ? shop.customer : shop.supplier;
            QCOMPARE(shop.textOf("SELECT notes FROM partnerLedger WHERE referenceId = ? AND partnerId = ? AND "
                                 "referenceType LIKE '%_void'",
                                 {id, partner}),
                     reason.isEmpty() ? (sale ? QStringLiteral("إلغاء مرتجع بيع") : QStringLiteral("إلغاء مرتجع شراء"))
                                      : QStringLiteral("إلغاء مرتجع: سبب: تالف"));
            // The return took 2 x 10 + 1 x 5 = 25 off the account, so its void has to add 25
            // again.
            QCOMPARE(shop.scalar("SELECT amountSigned FROM partnerLedger WHERE referenceId = ? AND partnerId = ? AND "
                                 "referenceType LIKE '%_void' AND entryType = ?",
                                 {id, partner, sale ? "sale_return" : "purchase_return"}),
                     25.0);
            QCOMPARE(shop.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {id}), qint64(0));
        } else {
            QCOMPARE(shop.textOf("SELECT description FROM cashTransactions WHERE referenceId = ? AND referenceType "
                                 "LIKE '%_void'",
                                 {id}),
                     !reason.isEmpty() ? QStringLiteral("سبب: تالف")
                                       : (sale ? QStringLiteral("إلغاء مرتجع بيع نقدي")
                                               : QStringLiteral("إلغاء مرتجع شراء نقدي")));
            // Voiding a sales return brings the refunded cash back in; voiding a purchase return
            // pays out again what the supplier had refunded.
            QCOMPARE(shop.textOf("SELECT transactionType FROM cashTransactions WHERE referenceId = ? AND "
                                 "referenceType LIKE '%_void'",
                                 {id}),
                     sale ? QStringLiteral("in") : QStringLiteral("out"));
            QCOMPARE(shop.count("SELECT COUNT(*) FROM partnerLedger WHERE partnerId = ? AND referenceId = ?",
                                {sale ? shop.customer : shop.supplier, id}),
                     qint64(0));
        }
        // Counted after the first void, so the second attempt can be shown to add no further
        // movements.
        const double writtenAfter = shop.count("SELECT COUNT(*) FROM stockMovements");
        QCOMPARE(CatalogTestScope::refusal([&] { shop.voidReturn(sale, id); }), QStringLiteral("المرتجع ملغى مسبقًا."));
        QCOMPARE(double(shop.count("SELECT COUNT(*) FROM stockMovements")), writtenAfter);
        QCOMPARE(shop.textOf("SELECT details FROM auditLogs WHERE entityId = ? AND action = 'void'", {id}),
                 sale ? QStringLiteral("Voided sale return") : QStringLiteral("Voided purchase return"));
        QCOMPARE(CatalogTestScope::refusal([&] { shop.voidReturn(sale, QStringLiteral("nope")); }),
                 QStringLiteral("المرتجع غير موجود."));
    }

    void purchaseReturnBeyondStockStaysADraft() {
        Shop shop;
        // Tea starts at 20 and rises to 25 with this purchase. Selling 23 leaves 2, fewer than the
        // 5 that the return would send back.
        const QString inv = shop.invoice(false, "cash", {line(shop.p1, 5, 10)});
        // Sell most of it, so the warehouse holds less than the return takes.
        shop.invoice(true, "cash", {line(shop.p1, 23, 12)});
        const double stock = shop.scope.stockQty(shop.p1);
        const QString got = CatalogTestScope::refusal([&] { shop.createReturn(false, inv, {line(shop.p1, 5, 10)}, "cash"); });
        // This refusal comes from the posting as a code followed by the product id, not as a
        // sentence for the user.
        QCOMPARE(got, QStringLiteral("insufficient_stock:") + shop.p1);
        QCOMPARE(shop.scope.stockQty(shop.p1), stock);
        // The shortage is found during the posting, after the draft was stored, so the draft
        // stays. Its stock and cash rows must be missing, and the invoice still offers all 5 units
        // for return.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM purchaseReturns WHERE returnStatus = 'draft'"), qint64(1));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceType = 'purchase_return'"), qint64(0));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'purchase_return'"), qint64(0));
        // The draft never counts as returned.
        const auto lines = shop.returns().returnableItemsForInvoice(inv, DocumentSide::Purchase);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].remainingQty, 5.0);
    }

    void postingAgainIsAReplay() {
        Shop shop;
        const QString inv = shop.invoice(true, "cash");
        const QString id = shop.createReturn(true, inv, {line(shop.p1, 1, 10)}, "cash");
        // Adds up the rows of four tables in one number, so a new row in one of them changes it.
        const qint64 rows = shop.count("SELECT (SELECT COUNT(*) FROM stockMovements) + (SELECT COUNT(*) FROM "
                                       "partnerLedger) + (SELECT COUNT(*) FROM cashTransactions) + (SELECT COUNT(*) "
                                       "FROM sync_outbox)");
        // Posts a return that is already posted. This counts as success and is flagged as a
        // replay, so a caller may repeat a posting without writing its effects twice.
        const PostingResult again =
            TransactionReturnSyncService(DatabaseService::instance()).postDraft(ReturnPostingKind::sales(), id);
        QVERIFY(again.success());
        QVERIFY(again.idempotentReplay());
        QCOMPARE(shop.count("SELECT (SELECT COUNT(*) FROM stockMovements) + (SELECT COUNT(*) FROM partnerLedger) + "
                            "(SELECT COUNT(*) FROM cashTransactions) + (SELECT COUNT(*) FROM sync_outbox)"),
                 rows);
        // A draft whose movements are already there is refused, never replayed.
        QSqlDatabase db = shop.scope.db();
        TestRows::insert(db, "salesReturns",
                         {{"id", "draft-2"}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"customerId", shop.customer}, {"originalInvoiceId", inv},
                          {"returnDate", LocalTimestamp::now()}, {"total", 10.0}, {"lineSubtotal", 10.0},
                          {"paidAmount", 10.0}, {"refundPaymentType", "credit"}, {"createdBy", "u"},
                          {"returnStatus", "draft"}});
        TestRows::insert(db, "salesReturnItems",
                         {{"id", "l-2"}, {"returnId", "draft-2"}, {"productId", shop.p1}, {"quantity", 1.0},
                          {"unitPrice", 10.0}, {"lineTotal", 10.0}});
        // The reference type and id tie this movement to the draft, which gives the state of
        // effects being present while the document is not posted.
        TestRows::insert(db, "stockMovements",
                         {{"id", "m-2"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"productId", shop.p1},
                          {"movementType", "in"}, {"quantity", 1.0}, {"referenceType", "sale_return"},
                          {"referenceId", "draft-2"}, {"movementDate", LocalTimestamp::now()}, {"createdBy", "u"}});
        // Not taken for a replay: the document still says draft, so the existing movement is a
        // contradiction and the posting stops with a code and leaves the status alone.
        const PostingResult exists =
            TransactionReturnSyncService(DatabaseService::instance()).postDraft(ReturnPostingKind::sales(), "draft-2");
        QCOMPARE(*exists.code(), QStringLiteral("post_effects_exist"));
        QCOMPARE(*exists.message(), QStringLiteral("Stock movements already exist for this return"));
        QCOMPARE(shop.textOf("SELECT returnStatus FROM salesReturns WHERE id = 'draft-2'"), QStringLiteral("draft"));
        // An unknown id fails at the validation stage and comes back as a result, not as an
        // exception.
        const PostingResult missing =
            TransactionReturnSyncService(DatabaseService::instance()).postDraft(ReturnPostingKind::sales(), "nope");
        QCOMPARE(*missing.code(), QStringLiteral("return_not_found"));
        QCOMPARE(*missing.failedStage(), QStringLiteral("validation"));
    }

    void returnableLines() {
        Shop shop;
        // This gives Tea a unit name on the product. Sugar gets its label from the invoice line
        // instead, so both sources of a unit label are covered.
        shop.exec("UPDATE products SET unitName = 'قطعة' WHERE id = ?", {shop.p1});
        // Twelve base units at 2 each, entered as one carton. The returnable quantities and the
        // price offered later are still per base unit.
        InvoiceLineInput carton = line(shop.p2, 12, 2);
        carton.unitLabel = QStringLiteral("كرتونة");
        carton.entryFactor = 12;
        // The larger line of Tea comes second: its price is the one offered.
        const QString inv = shop.invoice(true, "cash", {line(shop.p1, 2, 9), line(shop.p1, 3, 10), carton});
        // Takes back 4 of the 5 units of Tea and all but a trace of the Sugar.
        const QString id = shop.createReturn(true, inv, {line(shop.p1, 4, 10), line(shop.p2, 11.99995, 2)});
        auto lines = shop.returns().returnableItemsForInvoice(inv, DocumentSide::Sale);
        // 12 - 11.99995 leaves 0.00005: not listed.
        QCOMPARE(lines.size(), size_t(1));
        // The two lines of Tea are merged into one entry: 2 + 3 sold, 4 returned, 1 left. This is
        // also why the invoice and product ids are enough to make the line's key.
        QCOMPARE(lines[0].soldQty, 5.0);
        QCOMPARE(lines[0].returnedQty, 4.0);
        QCOMPARE(lines[0].remainingQty, 1.0);
        QCOMPARE(lines[0].unitPrice, 10.0);
        QCOMPARE(lines[0].unitLabel, QStringLiteral("قطعة"));
        QCOMPARE(lines[0].lineKey(), inv + "|" + shop.p1);
        // Voiding the return makes its quantities available again, so Sugar comes back into the
        // list. The list has to be read anew, as the earlier result is a copy of an older state.
        shop.returns().voidSaleReturn(id);
        lines = shop.returns().returnableItemsForInvoice(inv, DocumentSide::Sale);
        QCOMPARE(lines.size(), size_t(2));
        // By product name: Sugar, then Tea.
        QCOMPARE(lines[0].productId, shop.p2);
        QCOMPARE(lines[0].unitLabel, QStringLiteral("كرتونة"));
        QCOMPARE(lines[0].unitPrice, 2.0);
        QCOMPARE(lines[1].remainingQty, 5.0);
        // The price of the larger line, not the 9 of the smaller one and not the average of 9.60.
        QCOMPARE(lines[1].unitPrice, 10.0);
        // The partner listing keeps to the window; the invoice listing does not.
        shop.exec("UPDATE salesInvoices SET invoiceDate = ? WHERE id = ?",
                  {LocalTimestamp::format(LocalTimestamp::currentDateTime().addDays(-31)), inv});
        // The invoice is now 31 days old, but no window is set yet, so the partner listing still
        // offers both products.
        QCOMPARE(shop.returns().listReturnableLinesForPartner(DocumentSide::Sale, shop.customer).size(),
                 size_t(2));
        shop.setPolicies(30, 0);
        // A window of 30 days hides the invoice from the listing by partner and from the one by
        // product. The listing for a product and partner together still finds it, as does the
        // invoice's own listing below.
        QCOMPARE(shop.returns().listReturnableLinesForPartner(DocumentSide::Sale, shop.customer).size(),
                 size_t(0));
        QCOMPARE(shop.returns().listReturnableInvoicesForProduct(DocumentSide::Sale, shop.p1).size(),
                 size_t(0));
        QCOMPARE(shop.returns()
                     .listReturnableLinesForProductPartner(DocumentSide::Sale, shop.customer, shop.p1)
                     .size(),
                 size_t(1));
        QCOMPARE(shop.returns().returnableItemsForInvoice(inv, DocumentSide::Sale).size(), size_t(2));
        const auto traded = shop.returns().listPartnersWhoTradedProduct(DocumentSide::Sale, shop.p1);
        QCOMPARE(traded.size(), size_t(1));
        QCOMPARE(traded[0].id, shop.customer);
        // A blank id gives an empty list, not a refusal.
        QVERIFY(shop.returns().returnableItemsForInvoice(QStringLiteral("  "), DocumentSide::Sale).empty());
    }

    // Percent and underscore are wildcards of SQL's LIKE and must lose that meaning: "50%" must
    // not find "50xoff", and "a_b" must not find "axb". The list order is part of the comparison.
    // Customer C appears for "50" through its phone number 0500.
    void searchMatchesWhatWasTypedLiterally_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("partners");
        QTest::newRow("percent") << "50%" << QStringList{"50%off"};
        QTest::newRow("underscore") << "a_b" << QStringList{"a_b"};
        QTest::newRow("plain") << "50" << QStringList{"50%off", "50xoff", "C"};
        QTest::newRow("phone") << "0777" << QStringList{"a_b"};
        QTest::newRow("blank") << "  " << QStringList{};
    }
    void searchMatchesWhatWasTypedLiterally() {
        QFETCH(QString, query);
        QFETCH(QStringList, partners);
        Shop shop;
        shop.addPartner("customers", "50%off");
        shop.addPartner("customers", "50xoff");
        shop.addPartner("customers", "a_b", "0777");
        shop.addPartner("customers", "axb");
        QStringList found;
        // The unified search mixes products, invoices and partners, so the partner hits are picked
        // out here.
        for (const ReturnSearchHit& hit :
             shop.returns().smartReturnUnifiedSearch(DocumentSide::Sale, query)) {
            if (hit.hitType == "partner") {
                found << hit.title;
            }
        }
        QCOMPARE(found, partners);
        QStringList picked;
        for (const ReturnPartnerRow& row :
             shop.returns().searchReturnPartners(DocumentSide::Sale, 40, query)) {
            picked << row.name;
        }
        // The two searches differ on a blank query: the unified one finds nothing, while the
        // picker offers partners without a search text, so there is no common result to compare.
        if (!query.trimmed().isEmpty()) {
            QCOMPARE(picked, partners);
        }
    }

    void searchFindsProductsInvoicesAndPartners() {
        Shop shop;
        // Together with the shop's own Tea, 16 products contain the word. The search is expected
        // to stop at 12.
        for (int i = 0; i < 15; ++i) {
            shop.scope.addProduct(QStringLiteral("Tea %1").arg(i));
        }
        const QString inv = shop.invoice(true, "cash");
        const auto hits = shop.returns().smartReturnUnifiedSearch(DocumentSide::Sale, QStringLiteral("1111"));
        QVERIFY(!hits.empty());
        QCOMPARE(hits[0].hitType, QStringLiteral("product"));
        QCOMPARE(hits[0].id, shop.p1);
        QCOMPARE(hits[0].subtitle, QStringLiteral("باركود: 1111"));
        QCOMPARE(hits[0].barcode, QStringLiteral("1111"));
        int products = 0;
        for (const ReturnSearchHit& hit :
             shop.returns().smartReturnUnifiedSearch(DocumentSide::Sale, QStringLiteral("Tea"))) {
            products += hit.hitType == "product" ? 1 : 0;
        }
        QCOMPARE(products, 12);
        // The text is the customer's phone number and not an invoice number, so the invoice is
        // found through its customer.
        const auto byNumber =
            shop.returns().smartReturnUnifiedSearch(DocumentSide::Sale, QStringLiteral("0500"));
        bool invoiceHit = false;
        for (const ReturnSearchHit& hit : byNumber) {
            if (hit.hitType == "invoice") {
                invoiceHit = true;
                QCOMPARE(hit.invoiceId, inv);
                QCOMPARE(hit.title, QStringLiteral("فاتورة 0001"));
                // The default lines give 3 x 10 + 2 x 5 = 40, written here with one decimal, after
                // the customer's name.
                QCOMPARE(hit.subtitle, QStringLiteral("C — 40.0"));
                QCOMPARE(*hit.customerId, shop.customer);
            }
        }
        QVERIFY(invoiceHit);
        // The shown words follow the interface language.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // Both English searches run before the language is set back, and the checks follow
        // afterwards, so a failing check cannot leave the program in English.
        const auto english =
            shop.returns().smartReturnUnifiedSearch(DocumentSide::Sale, QStringLiteral("1111"));
        const auto englishInvoice =
            shop.returns().smartReturnUnifiedSearch(DocumentSide::Sale, QStringLiteral("0500"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(english.at(0).subtitle, QStringLiteral("Barcode: 1111"));
        QStringList invoiceTitles;
        for (const ReturnSearchHit& hit : englishInvoice) {
            if (hit.hitType == "invoice") {
                invoiceTitles << hit.title;
            }
        }
        QCOMPARE(invoiceTitles, QStringList{QStringLiteral("Invoice 0001")});
        // The picker: partners with invoices, the walk-in one never.
        shop.invoice(true, "cash", {}, 0, 0, QString());
        // Without a search text the picker lists partners that have invoices. The walk-in sale
        // just made adds neither a row nor to the customer's count, which stays at 1.
        const auto recent = shop.returns().searchReturnPartners(DocumentSide::Sale, 40, QString());
        QCOMPARE(recent.size(), size_t(1));
        QCOMPARE(recent[0].id, shop.customer);
        QCOMPARE(*recent[0].invoicesCount, qint64(1));
        for (int i = 0; i < 90; ++i) {
            shop.addPartner("customers", "Z");
        }
        // The requested limit is kept between 1 and 80: asking for 0 gives one row, and asking for
        // 500 gives 80 of the 90 partners.
        QCOMPARE(shop.returns().searchReturnPartners(DocumentSide::Sale, 0, QStringLiteral("Z")).size(),
                 size_t(1));
        QCOMPARE(shop.returns().searchReturnPartners(DocumentSide::Sale, 500, QStringLiteral("Z")).size(),
                 size_t(80));
    }

    void invoiceNumbersMatchAsText() {
        Shop shop;
        QStringList ids;
        // The number 12 is part of 112 and 120 but not of 7, so a match anywhere in the number is
        // told apart from an exact one.
        for (const int number : {12, 112, 120, 7}) {
            const QString id = shop.invoice(true, "cash", {line(shop.p1, 1, 10)});
            shop.exec("UPDATE salesInvoices SET invoiceNumber = ? WHERE id = ?", {number, id});
            ids << id;
        }
        QStringList found;
        for (const ReturnSearchHit& hit :
             shop.returns().smartReturnUnifiedSearch(DocumentSide::Sale, QStringLiteral("12"))) {
            if (hit.hitType == "invoice") {
                found << hit.title;
            }
        }
        // Sorted because the order of the hits is not what this test is about.
        found.sort();
        QCOMPARE(found, (QStringList{"فاتورة 0012", "فاتورة 0112", "فاتورة 0120"}));
    }

    void readingReturns() {
        Shop shop;
        const QString inv = shop.invoice(true, "cash");
        // The return is 1 x 5 + 1 x 10 = 15, and its reason comes back in the notes behind the
        // fixed prefix.
        const QString id = shop.createReturn(true, inv, {line(shop.p2, 1, 5), line(shop.p1, 1, 10)}, "cash", "x");
        const ReturnDocument doc = shop.returns().getReturnDocumentForEdit(DocumentSide::Sale, id);
        QCOMPARE(doc.total, 15.0);
        QCOMPARE(doc.partnerId, shop.customer);
        QCOMPARE(*doc.partnerName, QStringLiteral("C"));
        QCOMPARE(*doc.originalInvoiceNumber, qint64(1));
        QCOMPARE(doc.returnStatus, QStringLiteral("posted"));
        QCOMPARE(doc.notes, QStringLiteral("سبب: x"));
        QCOMPARE(doc.items.size(), size_t(2));
        QCOMPARE(*doc.items[0].productName, QStringLiteral("Sugar"));
        QCOMPARE(CatalogTestScope::refusal(
                     [&] { shop.returns().getReturnDocumentForEdit(DocumentSide::Sale, " "); }),
                 QStringLiteral("معرّف المرتجع غير صالح."));
        // Sales and purchase returns are kept in separate tables, so a sales id asked for on the
        // purchase side is not found.
        QCOMPARE(CatalogTestScope::refusal(
                     [&] { shop.returns().getReturnDocumentForEdit(DocumentSide::Purchase, id); }),
                 QStringLiteral("المرتجع غير موجود."));
        // A voided return stays in the recent list, with its status, but is left out of the
        // returns of a period. The posted return made afterwards does count there.
        shop.returns().voidSaleReturn(id);
        const auto recent = shop.returns().listRecentSaleReturns(10);
        QCOMPARE(recent.size(), size_t(1));
        QCOMPARE(recent[0].returnStatus, QStringLiteral("voided"));
        const QDate today = LocalTimestamp::currentDateTime().date();
        QVERIFY(shop.returns().saleReturnsBetween(today, today).empty());
        shop.createReturn(true, inv, {line(shop.p1, 1, 10)});
        QCOMPARE(shop.returns().saleReturnsBetween(today, today).size(), size_t(1));
    }

    void insights() {
        Shop shop;
        shop.setPolicies(14, 0);
        const QDateTime now = LocalTimestamp::currentDateTime();
        // Sales of 10 x 200 = 2000 give the report a round base. The returns below are refunded at
        // 50 a unit, which is allowed because it is under the price sold.
        const QString inv = shop.invoice(true, "cash", {line(shop.p1, 10, 200)});
        shop.exec("UPDATE salesInvoices SET invoiceDate = ? WHERE id = ?", {LocalTimestamp::format(now.addDays(-16)), inv});
        // No window while the returns are made, as the invoice is 16 days old by then. The 14 days
        // are set again afterwards for the report, which uses them to tell which returns were
        // late.
        shop.setPolicies(0, 0);
        const QString a = shop.createReturn(true, inv, {line(shop.p1, 1, 50)}, "cash", QStringLiteral("تالف"));
        const QString b = shop.createReturn(true, inv, {line(shop.p1, 1, 50)}, "cash");
        const QString c = shop.createReturn(true, inv, {line(shop.p1, 1, 50)}, "cash");
        // Made and then voided to show that it is left out: the report must count three returns
        // and 150, not four and 200.
        const QString voided = shop.createReturn(true, inv, {line(shop.p1, 1, 50)}, "cash");
        shop.returns().voidSaleReturn(voided);
        shop.setPolicies(14, 0);
        // b carries its reason only in the note; c came 14 days 20 hours
        // after the invoice (not late), a and b 16 days after (late).
        shop.exec("UPDATE salesReturns SET returnReason = NULL, notes = 'سبب: تالف' WHERE id = ?", {b});
        // Lateness is counted in whole days: 14 days and 20 hours are still day 14 and within the
        // window.
        shop.exec("UPDATE salesReturns SET returnDate = ? WHERE id = ?",
                  {LocalTimestamp::format(now.addDays(-16).addSecs(14 * 86400 + 20 * 3600)), c});
        const ReturnsInsights report = shop.returns().returnsInsightsReport(30, DocumentSide::Sale);
        QCOMPARE(report.days, 30);
        QCOMPARE(report.salesTotal, 2000.0);
        QCOMPARE(report.returnsCount, qint64(3));
        QCOMPARE(report.returnsTotal, 150.0);
        // 150 returned against 2000 sold.
        QCOMPARE(report.returnRatePercent, 7.5);
        QCOMPARE(report.reasons.size(), size_t(2));
        QCOMPARE(report.reasons[0].reason, QStringLiteral("تالف"));
        // One of the two has the reason in its own column and the other just in the notes, behind
        // the prefix, yet they fall into one group. The return without a reason is counted under
        // the word for unspecified.
        QCOMPARE(report.reasons[0].cnt, qint64(2));
        QCOMPARE(report.reasons[1].reason, QStringLiteral("غير محدد"));
        QCOMPARE(report.returnWindowDays, qint64(14));
        QCOMPARE(report.lateReturnsCount, qint64(2));
        QCOMPARE(report.topPartners.size(), size_t(1));
        QCOMPARE(report.topPartners[0].returnsCount, qint64(3));
        QCOMPARE(report.topProducts.size(), size_t(1));
        QCOMPARE(report.topProducts[0].qty, 3.0);
        // The three returns share one customer and one product, which is enough for a single
        // anomaly row.
        QCOMPARE(report.anomalies.size(), size_t(1));
        Q_UNUSED(a);
        // Nothing sold in the period: the rate is 0, the returns still count.
        shop.exec("UPDATE salesInvoices SET invoiceDate = ?", {LocalTimestamp::format(now.addDays(-60))});
        // The invoice is now 60 days old and outside the period of 30, so the rate must not divide
        // by the zero sales. Measured from the new invoice date, the third return is late as well.
        const ReturnsInsights unsold = shop.returns().returnsInsightsReport(30, DocumentSide::Sale);
        QCOMPARE(unsold.salesTotal, 0.0);
        QCOMPARE(unsold.returnsTotal, 150.0);
        QCOMPARE(unsold.returnRatePercent, 0.0);
        QCOMPARE(unsold.lateReturnsCount, qint64(3));
        // The period is kept between 1 and 365 days.
        QCOMPARE(shop.returns().returnsInsightsReport(0, DocumentSide::Sale).days, 1);
        QCOMPARE(shop.returns().returnsInsightsReport(1000, DocumentSide::Sale).days, 365);
    }

    void anomaliesNeedThreeReturns() {
        Shop shop;
        const QString inv = shop.invoice(true, "cash", {line(shop.p1, 10, 10)});
        shop.createReturn(true, inv, {line(shop.p1, 1, 10)});
        shop.createReturn(true, inv, {line(shop.p1, 1, 10)});
        // Two returns of the same product by the same customer are not yet an anomaly; the third
        // one makes a single row with their count and quantity.
        QVERIFY(shop.returns().listReturnAnomalies(DocumentSide::Sale, 30).empty());
        shop.createReturn(true, inv, {line(shop.p1, 1, 10)});
        const auto rows = shop.returns().listReturnAnomalies(DocumentSide::Sale, 30, shop.customer, shop.p1);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].returnsCount, qint64(3));
        QCOMPARE(rows[0].qty, 3.0);
        // The row belongs to one product, so filtering by the other product gives nothing.
        QVERIFY(shop.returns().listReturnAnomalies(DocumentSide::Sale, 30, std::nullopt, shop.p2).empty());
    }

    // Random sales and purchases, partial returns (some asking too much),
    // voids of returns, and voids of the invoices that are refused while
    // returns stand.
    void randomSequencesKeepTheBooks() {
        int made = 0;
        int refusedVoids = 0;
        // Fixed seeds, so a failing sequence can be run again. A new Shop is made for each seed,
        // and the two counters run over all of them.
        for (quint32 seed = 1; seed <= 4; ++seed) {
            QRandomGenerator rng(seed);
            Shop shop;
            struct Doc {
                bool sale;
                QString id;
                bool voided = false;
            };
            std::vector<Doc> invoices;
            // Returns still posted, with their side, newest at the back.
            std::vector<std::pair<bool, QString>> live;
            for (int step = 0; step < 30; ++step) {
                // Out of ten values, 0 and 1 create an invoice, 2 to 5 try a return, and 6 and 7
                // void the newest standing return. The rest try to void an invoice, which 6 and 7
                // do too when no return stands. The first step creates an invoice whatever the
                // number.
                const int action = rng.bounded(10);
                if (invoices.empty() || action < 2) {
                    const bool sale = rng.bounded(2) == 0;
                    const QString type = rng.bounded(2) ? QStringLiteral("cash") : QStringLiteral("deferred");
                    invoices.push_back({sale, shop.invoice(sale, type,
                                                           {line(shop.p1, 1 + rng.bounded(4), 10),
                                                            line(shop.p2, 1 + rng.bounded(3), 4)},
                                                           rng.bounded(2) ? 2.0 : 0.0, rng.bounded(2) ? 15.0 : 0.0)});
                } else if (action < 6) {
                    Doc& doc = invoices[rng.bounded(static_cast<quint32>(invoices.size()))];
                    if (doc.voided) {
                        continue;
                    }
                    const bool first = rng.bounded(2) != 0;
                    const QString product = first ? shop.p1 : shop.p2;
                    // Between 0.5 and 3 units in steps of a half, while an invoice holds 1 to 4 of
                    // Tea and 1 to 3 of Sugar. Some requests are therefore too large and lead into
                    // the refusal below.
                    const double qty = 0.5 * (1 + rng.bounded(6));
                    const QString before = shop.state();
                    try {
                        // At the invoice's price, as the screens copy it.
                        const QString id = shop.createReturn(doc.sale, doc.id, {line(product, qty, first ? 10 : 4)},
                                                             rng.bounded(2) ? "cash" : "credit");
                        ++made;
                        if (rng.bounded(2)) {
                            shop.voidReturn(doc.sale, id);
                            // Half of the accepted returns are voided straight away, and the void
                            // has to restore the books exactly as they were before the return.
                            QCOMPARE(shop.state(), before);
                        } else {
                            live.push_back({doc.sale, id});
                        }
                    } catch (const ServiceException&) {
                        // A refused return may leave a draft, but stock, cash and balances must
                        // not have moved.
                        QCOMPARE(shop.state(), before);
                    }
                } else if (action < 8 && !live.empty()) {
                    // Copies the entry out, so the id stays valid after it is removed from the
                    // list.
                    const auto [sale, id] = live.back();
                    live.pop_back();
                    shop.voidReturn(sale, id);
                } else {
                    Doc& doc = invoices[rng.bounded(static_cast<quint32>(invoices.size()))];
                    if (doc.voided) {
                        continue;
                    }
                    QSqlDatabase db = shop.scope.db();
                    // Asked before the attempt, because its answer is the prediction: the void
                    // must be refused exactly when a posted return stands. A refused invoice stays
                    // in play and can be tried again later.
                    const bool hasLive = InvoicingService::hasLiveReturns(db, sideOf(doc.sale), doc.id);
                    const QString got = CatalogTestScope::refusal([&] {
                        doc.sale ? shop.invoices().voidSaleInvoice(doc.id) : shop.invoices().voidPurchaseInvoice(doc.id);
                    });
                    QCOMPARE(got == QStringLiteral("<no refusal>"), !hasLive);
                    refusedVoids += hasLive ? 1 : 0;
                    doc.voided = !hasLive;
                }
                // Never more back than was sold, per invoice and product.
                for (const bool sale : {true, false}) {
                    const QString kind = sale ? "sales" : "purchase";
                    // Checked after the steps that reach this point, for both sides. The
                    // placeholder becomes "sales" or "purchase" wherever it stands in the table
                    // names. Posted returns are summed per invoice and product and set against the
                    // quantity sold, with a small tolerance for floating-point sums.
                    QCOMPARE(shop.count(QStringLiteral(
                                            "SELECT COUNT(*) FROM (SELECT r.originalInvoiceId, ri.productId, "
                                            "SUM(ri.quantity) AS q, (SELECT SUM(quantity) FROM %1InvoiceItems it "
                                            "WHERE it.invoiceId = r.originalInvoiceId AND it.productId = ri.productId) "
                                            "AS sold FROM %1ReturnItems ri JOIN %1Returns r ON r.id = ri.returnId WHERE "
                                            "r.returnStatus = 'posted' GROUP BY r.originalInvoiceId, ri.productId) "
                                            "WHERE q > sold + 1e-9")
                                            .arg(kind)),
                             qint64(0));
                }
                // Each return's rows, its void's included, balance.
                QCOMPARE(shop.count("SELECT COUNT(*) FROM (SELECT referenceId FROM partnerLedger WHERE referenceType "
                                    "LIKE '%return%' GROUP BY referenceId HAVING ABS(SUM(amountSigned)) > 1e-6)"),
                         qint64(0));
            }
            // Every return payload parses, with the envelope's fixed order.
            QSqlDatabase db = shop.scope.db();
            // Reads the payloads of both sides for this seed, so the envelope and its key order
            // are tested on whatever mix of operations the sequence produced.
            for (const QVariantMap& r : Sql::rows(db, "SELECT payload_json FROM sync_outbox WHERE entity_type IN "
                                                      "('sales_return', 'purchase_return')")) {
                const OrderedJson payload = OrderedJson::parse(r.value("payload_json").toString().toStdString());
                QVERIFY((keysOf(payload) == std::vector<std::string>{"payload_schema_version", "operation",
                                                                      "client_row_version", "aggregate"}));
                QCOMPARE(keysOf(payload["aggregate"]["header"]).front(), std::string("id"));
            }
        }
        // The sequences did reach every branch.
        QVERIFY(made > 10);
        QVERIFY(refusedVoids > 0);
    }
};

// These tests use no widgets, so an application object without a graphical interface is enough and
// the program can run without a display.
QTEST_GUILESS_MAIN(TestReturnsService)
#include "tst_returns_service.moc"
