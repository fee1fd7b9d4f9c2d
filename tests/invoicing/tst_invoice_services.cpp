// Creating, voiding and reading sales and purchase invoices on a real
// database: posting effects, numbering, credit limit, splits, overpayments,
// the void round trip and the print payload.
#include "core/domain_context.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_service.h"
#include "posting/posting_ids.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

InvoiceLineInput line(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

struct Shop {
    CatalogTestScope scope;
    QString p1, p2, customer, supplier, w2;

    Shop() {
        p1 = scope.addProduct(QStringLiteral("Tea"), {}, 10);
        p2 = scope.addProduct(QStringLiteral("Sugar"), {}, 10);
        customer = addPartner("customers", "C", 0);
        supplier = addPartner("suppliers", "S", 0);
    }
    InvoicingService& invoices() { return scope.service().invoicing(); }
    QString addPartner(const char* table, const char* name, double limit) {
        const QString id = UuidText::v4();
        QSqlDatabase db = scope.db();
        TestRows::insert(db, table,
                         {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name},
                          {"creditLimit", limit}, {"createdAt", "2026-01-01T00:00:00.000"}});
        return id;
    }
    double scalar(const QString& sql, const QVariantList& binds = {}) {
        QSqlDatabase db = scope.db();
        const auto v = Sql::scalar(db, sql, binds);
        return v ? v->toDouble() : 0.0;
    }
    double cashBox() {
        return scalar("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) "
                      "FROM cashTransactions");
    }
    double balance(const QString& kind, const QString& partner) {
        return scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE partnerKind = ? AND partnerId = ?",
                      {kind, partner});
    }
    double ledgerSum() { return scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger"); }
    // Stock per warehouse, cash box and both partners' balances as one text.
    QString state() {
        QStringList parts;
        QSqlDatabase db = scope.db();
        for (const auto& r : Sql::rows(db, "SELECT productId, warehouseId, qty FROM product_stock WHERE ABS(qty) > 1e-9 "
                                           "ORDER BY productId, warehouseId")) {
            parts << r.value("productId").toString().left(4) + "/" + QString::number(r.value("qty").toDouble(), 'g', 12);
        }
        parts << QString::number(cashBox(), 'g', 12) << QString::number(balance("customer", customer), 'g', 12)
              << QString::number(balance("supplier", supplier), 'g', 12);
        return parts.join('|');
    }
    InvoiceCreateInput input(std::optional<QString> partner, const QString& type, std::optional<double> paid,
                             std::vector<InvoiceLineInput> lines = {}) {
        InvoiceCreateInput in;
        in.partnerId = std::move(partner);
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        in.lines = lines.empty() ? std::vector<InvoiceLineInput>{line(p1, 3, 10), line(p2, 2, 5)} : lines;
        in.paymentType = type;
        in.paidAmount = paid;
        return in;
    }
    qint64 count(const QString& sql, const QVariantList& binds = {}) { return scope.count(sql, binds); }
    bool stockSumsHold() {
        return count("SELECT COUNT(*) FROM products p WHERE ABS(p.stockQty - (SELECT COALESCE(SUM(qty), 0) FROM "
                     "product_stock s WHERE s.productId = p.id)) > 1e-9") == 0;
    }
};
} // namespace

class TestInvoiceServices : public QObject {
    Q_OBJECT
private slots:
    void cashSalePostsEverythingOnce() {
        Shop shop;
        const QString id = shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt));
        QCOMPARE(shop.scope.stockQty(shop.p1), 7.0);
        QVERIFY(shop.stockSumsHold());
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceType = 'sale' AND movementType = 'out' "
                            "AND referenceId = ?",
                            {id}),
                 qint64(2));
        QCOMPARE(shop.cashBox(), 40.0);
        QCOMPARE(shop.balance("customer", shop.customer), 0.0);
        QCOMPARE(shop.ledgerSum(), 0.0);
        const auto header = shop.invoices().invoiceHeaderById(id, true);
        QCOMPARE(header->value("invoiceStatus").toString(), QStringLiteral("posted"));
        QCOMPARE(header->value("transactionVersion").toInt(), 1);
        QCOMPARE(header->value("rowVersion").toInt(), 2);
        QCOMPARE(header->value("paidAmount").toDouble(), 40.0);
        QVERIFY(!header->value("postedAt").toString().isEmpty());
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ? AND operation IN ('create', 'post')",
                            {id}),
                 qint64(2));
        QSqlDatabase db = shop.scope.db();
        const auto post = OrderedJson::parse(
            Sql::scalar(db, "SELECT payload_json FROM sync_outbox WHERE entity_id = ? AND operation = 'post'", {id})
                ->toString()
                .toStdString());
        QCOMPARE(post["client_row_version"].get<int>(), 2);
        QCOMPARE(post["aggregate"]["header"]["status"].get<std::string>(), std::string("posted"));
        QCOMPARE(post["aggregate"]["cash"].size(), size_t(1));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ?", {id}), qint64(1));
    }

    void numbersFollowEachOtherAndFailedPostingsKeepTheirs() {
        Shop shop;
        const QString a = shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt));
        const QString refused = CatalogTestScope::refusal(
            [&] { shop.invoices().createSale(shop.input(QStringLiteral("no-such-customer"), "cash", std::nullopt)); });
        QCOMPARE(refused, QStringLiteral("Customer does not exist"));
        const QString b = shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt));
        const QString p = shop.invoices().createPurchase(shop.input(std::nullopt, "cash", std::nullopt));
        QCOMPARE(shop.invoices().invoiceDisplayNumber(a, true), QStringLiteral("0001"));
        QCOMPARE(shop.invoices().invoiceDisplayNumber(b, true), QStringLiteral("0003"));
        QCOMPARE(shop.invoices().invoiceDisplayNumber(p, false), QStringLiteral("0001"));
        QCOMPARE(shop.invoices().invoiceDisplayNumber(QStringLiteral("nope"), true), QStringLiteral("-"));
        // The refused one stays a draft with nothing posted for it.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'draft' AND invoiceNumber = 2"),
                 qint64(1));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements m JOIN salesInvoices s ON s.id = m.referenceId "
                            "WHERE s.invoiceStatus = 'draft'"),
                 qint64(0));
        // Walk-in sales use the organization's walk-in customer.
        QCOMPARE(shop.invoices().invoiceHeaderById(a, true)->value("customerId").toString(),
                 TransactionWalkInPartners::walkInCustomerId(kOrg));
    }

    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("message");
        QTest::newRow("cash paid short") << "cash" << 30.0 << "paid_short:40.0:30.0";
        QTest::newRow("card paid short") << "card" << 0.0 << "paid_short:40.0:0.0";
        QTest::newRow("deferred over limit") << "deferred" << 0.0 << "credit_limit_exceeded:50.0:20.0:40.0";
    }
    void refusalsWriteNothing() {
        QFETCH(QString, type);
        QFETCH(double, paid);
        Shop shop;
        const QString limited = shop.addPartner("customers", "L", 50);
        QSqlDatabase db = shop.scope.db();
        TestRows::insert(db, "partnerLedger",
                         {{"id", "old"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"partnerKind", "customer"},
                          {"partnerId", limited}, {"entryType", "opening"}, {"referenceType", "opening"},
                          {"referenceId", "x"}, {"amountSigned", 30.0}, {"entryDate", "2026-01-01T00:00:00.000"},
                          {"createdBy", "u"}});
        const QString before = shop.state();
        QTEST(CatalogTestScope::refusal([&] { shop.invoices().createSale(shop.input(limited, type, paid)); }),
              "message");
        QCOMPARE(shop.state(), before);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoices"), qint64(0));
        // With the override the sale on account goes through.
        if (type == QLatin1String("deferred")) {
            auto in = shop.input(limited, type, paid);
            in.allowCreditLimitOverride = true;
            shop.invoices().createSale(in);
            QCOMPARE(shop.balance("customer", limited), 70.0);
        }
    }

    void creditEvaluation() {
        Shop shop;
        const QString c = shop.addPartner("customers", "L", 1000);
        QSqlDatabase db = shop.scope.db();
        TestRows::insert(db, "partnerLedger",
                         {{"id", "o1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"partnerKind", "customer"},
                          {"partnerId", c}, {"entryType", "opening"}, {"referenceType", "opening"}, {"referenceId", "x"},
                          {"amountSigned", 1000.0}, {"entryDate", "2026-01-01T00:00:00.000"}, {"createdBy", "u"}});
        auto s = shop.invoices().evaluateCustomerCreditForSale(c, std::nullopt, 0.0000005);
        QVERIFY(s && s->isAtOrOverLimit && !s->wouldExceed);
        QVERIFY(shop.invoices().evaluateCustomerCreditForSale(c, std::nullopt, 0.01)->wouldExceed);
        QVERIFY(!shop.invoices().evaluateCustomerCreditForSale(shop.customer, std::nullopt, 1e9)->wouldExceed);
        QVERIFY(!shop.invoices().evaluateCustomerCreditForSale(shop.customer, std::nullopt, 1)->remainingCredit);
        QVERIFY(!shop.invoices().evaluateCustomerCreditForSale(QStringLiteral("  "), std::nullopt, 1));
    }

    void overpaymentAndDownPayments_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("keepCredit");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("customerBalance");
        QTest::newRow("change handed back") << "cash" << 50.0 << false << 40.0 << 0.0;
        QTest::newRow("change kept as credit") << "cash" << 50.0 << true << 50.0 << -10.0;
        QTest::newRow("deferred, nothing paid") << "deferred" << 0.0 << false << 0.0 << 40.0;
        QTest::newRow("deferred with down payment") << "deferred" << 15.0 << false << 15.0 << 25.0;
    }
    void overpaymentAndDownPayments() {
        QFETCH(QString, type);
        QFETCH(double, paid);
        QFETCH(bool, keepCredit);
        Shop shop;
        auto in = shop.input(shop.customer, type, paid);
        in.creditOverpayToCustomer = keepCredit;
        const QString id = shop.invoices().createSale(in);
        QTEST(shop.cashBox(), "cash");
        QTEST(shop.balance("customer", shop.customer), "customerBalance");
        QCOMPARE(shop.invoices().saleInvoiceHasOverpayCredit(id), keepCredit);
        QCOMPARE(shop.invoices().saleInvoiceOpenReceivableAmount(id), type == "deferred" ? 40.0 - paid : 0.0);
    }

    void splitsAreStoredWithThePosting() {
        Shop shop;
        auto in = shop.input(shop.customer, "cash", std::nullopt);
        in.paymentSplits = QList<InvoicePaymentSplitInput>{{"cash", 20}, {"card", 5}, {"deferred", 15}, {"bank", 0}};
        const QString id = shop.invoices().createSale(in);
        QCOMPARE(shop.invoices().listInvoicePaymentSplits(id, "sale"),
                 (QList<InvoicePaymentSplitInput>{{"cash", 20}, {"wallet", 5}, {"deferred", 15}}));
        QCOMPARE(shop.count("SELECT MAX(lineOrder) FROM invoice_payment_splits WHERE invoiceId = ?", {id}), qint64(2));
        const auto header = shop.invoices().invoiceHeaderById(id, true);
        QCOMPARE(header->value("paymentType").toString(), QStringLiteral("split"));
        QCOMPARE(header->value("paidAmount").toDouble(), 25.0);
        QCOMPARE(shop.balance("customer", shop.customer), 15.0);
        QCOMPARE(shop.invoices().saleInvoiceOpenReceivableAmount(id), 15.0);
        const InvoicePrintPayload payload = shop.invoices().invoiceForPrint(id, "sale");
        QCOMPARE(payload.paymentSplits.size(), 3);
    }

    void purchaseSetsCostAndOverpaymentStaysWithTheSupplier() {
        Shop shop;
        auto in = shop.input(shop.supplier, "cash", 60.0, {line(shop.p1, 2, 5), line(shop.p1, 4, 6)});
        const QString id = shop.invoices().createPurchase(in);
        QCOMPARE(shop.scalar("SELECT costPrice FROM products WHERE id = ?", {shop.p1}), 6.0);
        QCOMPARE(shop.scope.stockQty(shop.p1), 16.0);
        QCOMPARE(shop.cashBox(), -60.0);
        QCOMPARE(shop.balance("supplier", shop.supplier), -26.0); // the supplier owes the store the 26 over 34
        QCOMPARE(shop.ledgerSum(), 0.0); // the overpayment rows cancel out
        QCOMPARE(shop.invoices().purchaseInvoiceOpenPayableAmount(id), 0.0);
    }

    void voidPutsEverythingBack_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("keepCredit");
        QTest::addColumn<bool>("split");
        QTest::newRow("cash sale") << true << "cash" << 40.0 << false << false;
        QTest::newRow("overpaid sale, change back") << true << "cash" << 50.0 << false << false;
        QTest::newRow("overpaid sale, credit kept") << true << "cash" << 50.0 << true << false;
        QTest::newRow("deferred sale") << true << "deferred" << 0.0 << false << false;
        QTest::newRow("deferred sale, down payment") << true << "deferred" << 10.0 << false << false;
        QTest::newRow("split sale") << true << "cash" << 0.0 << false << true;
        QTest::newRow("cash purchase") << false << "cash" << 40.0 << false << false;
        QTest::newRow("overpaid purchase") << false << "cash" << 55.0 << false << false;
        QTest::newRow("deferred purchase, down payment") << false << "deferred" << 10.0 << false << false;
        QTest::newRow("split purchase") << false << "cash" << 0.0 << false << true;
    }
    void voidPutsEverythingBack() {
        QFETCH(bool, sale);
        QFETCH(QString, type);
        QFETCH(double, paid);
        QFETCH(bool, keepCredit);
        QFETCH(bool, split);
        Shop shop;
        shop.w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
        const QString before = shop.state();
        auto in = shop.input(sale ? shop.customer : shop.supplier, type, paid);
        in.creditOverpayToCustomer = keepCredit;
        in.warehouseId = shop.w2;
        if (split) {
            in.paymentSplits = QList<InvoicePaymentSplitInput>{{"cash", 25}, {"deferred", 15}};
        }
        const QString id = sale ? shop.invoices().createSale(in) : shop.invoices().createPurchase(in);
        QVERIFY(shop.state() != before);
        QCOMPARE(shop.scope.qty(shop.p1, shop.w2), sale ? -3.0 : 3.0);
        sale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
        QCOMPARE(shop.state(), before);
        QVERIFY(shop.stockSumsHold());
        QCOMPARE(shop.invoices().invoiceHeaderById(id, sale)->value("invoiceStatus").toString(),
                 QStringLiteral("voided"));
        QCOMPARE(shop.invoices().invoiceHeaderById(id, sale)->value("rowVersion").toInt(), 3);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ? AND operation = 'void'", {id}),
                 qint64(1));
        QCOMPARE(CatalogTestScope::refusal([&] {
                     sale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
                 }),
                 QStringLiteral("الفاتورة ملغاة مسبقًا."));
        QVERIFY(sale ? shop.invoices().listRecentSalesInvoices(10).empty()
                     : shop.invoices().listRecentPurchaseInvoices(10).empty());
    }

    void voidRefusesDraftsAndInvoicesWithReturns() {
        Shop shop;
        CatalogTestScope::refusal(
            [&] { shop.invoices().createSale(shop.input(QStringLiteral("ghost"), "cash", std::nullopt)); });
        QSqlDatabase db = shop.scope.db();
        const QString draft = Sql::scalar(db, "SELECT id FROM salesInvoices")->toString();
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().voidSaleInvoice(draft); }),
                 QStringLiteral("لا يمكن تعديل أو إلغاء إلا فاتورة مرحّلة."));
        const QString id = shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt));
        TestRows::insert(db, "salesReturns",
                         {{"id", "r1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"originalInvoiceId", id},
                          {"returnDate", "2026-03-06T00:00:00.000"}, {"total", 10.0}, {"refundPaymentType", "cash"},
                          {"createdBy", "u"}, {"returnStatus", "posted"}});
        const QString before = shop.state();
        QVERIFY(CatalogTestScope::refusal([&] { shop.invoices().voidSaleInvoice(id); }).contains("مرتجعات"));
        QCOMPARE(shop.state(), before);
    }

    void printPayload() {
        Shop shop;
        const QString id = shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt));
        QSqlDatabase db = shop.scope.db();
        Sql::exec(db, "DELETE FROM products WHERE id = ?", {shop.p2});
        const InvoicePrintPayload payload = shop.invoices().invoiceForPrint(id, "sale");
        QCOMPARE(payload.items.size(), 2);
        QCOMPARE(payload.partnerName, std::optional<QString>("C"));
        QVERIFY(payload.warehouseName.has_value());
        QCOMPARE(payload.invoice.value("id").toString(), id);
        int missing = 0;
        for (const auto& item : payload.items) {
            if (!item.productName) {
                ++missing;
                QVERIFY(item.saleUnits.isEmpty());
            }
        }
        QCOMPARE(missing, 1);
        QCOMPARE(payload.toVariantMap().keys(),
                 (QStringList{"invoice", "items", "partnerName", "paymentSplits", "type", "warehouseName"}));
        // A blank warehouse prints the branch's default one; an unknown one none.
        Sql::exec(db, "UPDATE salesInvoices SET warehouseId = NULL WHERE id = ?", {id});
        QVERIFY(shop.invoices().invoiceForPrint(id, "sale").warehouseName.has_value());
        Sql::exec(db, "UPDATE salesInvoices SET warehouseId = 'gone' WHERE id = ?", {id});
        QVERIFY(!shop.invoices().invoiceForPrint(id, "sale").warehouseName.has_value());
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().invoiceForPrint(QStringLiteral("x"), "sale"); }),
                 QStringLiteral("لم يتم العثور على الفاتورة."));
    }

    // Random create/void sequences: stock sums hold after every step, the
    // ledger of every posting balances, and voiding everything brings stock,
    // cash box and partner balances back to where they started.
    void randomSequencesKeepTheBooks() {
        for (quint32 seed : {1u, 7u, 42u}) {
            Shop shop;
            shop.w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
            QRandomGenerator rng(seed);
            const QString start = shop.state();
            std::vector<std::pair<QString, bool>> live;
            const QStringList types{"cash", "card", "bank", "deferred", "check"};
            for (int step = 0; step < 30; ++step) {
                const bool sale = rng.bounded(2) == 0;
                if (!live.empty() && rng.bounded(4) == 0) {
                    const auto [id, isSale] = live[rng.bounded(int(live.size()))];
                    isSale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
                    live.erase(std::find(live.begin(), live.end(), std::make_pair(id, isSale)));
                } else {
                    const QString type = types[rng.bounded(types.size())];
                    const double q = 1 + rng.bounded(5);
                    const double total = q * 2.5;
                    const bool deferred = type == "deferred";
                    const double paid = deferred ? rng.bounded(3) * 1.0 : total + rng.bounded(3);
                    auto in = shop.input(sale ? shop.customer : shop.supplier, type, paid,
                                         {line(rng.bounded(2) ? shop.p1 : shop.p2, q, 2.5)});
                    in.creditOverpayToCustomer = rng.bounded(2) == 0;
                    in.warehouseId = rng.bounded(2) ? shop.w2 : QString();
                    if (rng.bounded(5) == 0) {
                        in.paymentSplits = QList<InvoicePaymentSplitInput>{{"cash", 1}, {"deferred", total - 1}};
                    }
                    const QString id = sale ? shop.invoices().createSale(in) : shop.invoices().createPurchase(in);
                    live.emplace_back(id, sale);
                }
                QVERIFY2(shop.stockSumsHold(), qPrintable(QString::number(seed)));
            }
            for (const auto& [id, isSale] : live) {
                isSale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
            }
            QCOMPARE(shop.state(), start);
        }
    }
};

QTEST_GUILESS_MAIN(TestInvoiceServices)
#include "tst_invoice_services.moc"
