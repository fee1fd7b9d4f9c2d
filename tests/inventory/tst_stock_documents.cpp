// Stock documents on a real database: inventory adjustments and opening
// stock written as drafts and posted through their pipelines (one movement
// through the stock writer, "create" and "post" outbox rows), their
// refusals and replays, the warehouse transfer outbox entry, and the stock
// invariant over random sequences of documents.
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "storage/database_service.h"
#include "inventory/warehouse_transfer_outbox.h"
#include "posting/inventory_adjustment/inventory_adjustment_post_effects.h"
#include "posting/inventory_adjustment/inventory_adjustment_posting_pipeline.h"
#include "posting/posting_context.h"
#include "posting/posting_ids.h"
#include "posting/stock_document/stock_document_payloads.h"
#include "posting/stock_document/stock_document_post_db.h"
#include "posting/inventory_adjustment/transaction_inventory_adjustment_sync_service.h"
#include "posting/opening_stock/transaction_opening_stock_sync_service.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "support/outbox_payload_lists.h"
#include "support/test_app_data.h"
#include "support/test_rows.h"
#include "foundation/local_timestamp.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// Each database test builds its own application data and a seeded World, puts stock or raw
// document rows in place, makes a call and then reads the tables back with plain SQL. Documents
// enter by several routes: the document services with a hand-built draft, the domain inventory
// service, and in one test the posting pipeline run directly inside an open transaction. The
// document services report a refusal as a result holding code, message and stage, while the domain
// service throws. World takes its connection while it is being constructed, so the application
// data must be declared before it. Refusals and replays are mostly proved by comparing a text of
// the whole state from before and after.
const QString kOrg = QStringLiteral("org-1");
const QString kBranch = QStringLiteral("br-1");
const QString kMain = QStringLiteral("wh-main");
const QString kBack = QStringLiteral("wh-back");

// Walks the object in its own order, so comparing the result with a vector pins the names, their
// number and their sequence in one check. An added, dropped or moved key fails the test.
std::vector<std::string> keys(const OrderedJson& object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
    return out;
}

// The seeded state that the tests start from, with helpers to read it back. The helpers'
// connection and the domain service both come from the same DatabaseService instance, so the SQL
// checks look at the data the service wrote.
struct World {
    QSqlDatabase db = DatabaseService::instance().database();
    AccountingService service{DatabaseService::instance()};

    // The session must be set before a test calls the domain service: those calls name neither
    // organisation, branch nor user. The products get no product_stock row here, so each test
    // starts from a quantity of zero unless it sets one.
    World() {
        service.context().setSession(AppUserSession{kOrg, kBranch, QStringLiteral("user-1"), QStringLiteral("owner"),
                                          QStringLiteral("owner")});
        int n = 0;
        // The counter makes the first warehouse the default one (isDefault 1, sortOrder 0) and the
        // second an ordinary one (0 and 1). The tests that leave the warehouse out rely on wh-main
        // coming first in this list.
        for (const QString& w : {kMain, kBack}) {
            Sql::exec(db,
                      "INSERT INTO warehouses (id, organizationId, branchId, name, code, isDefault, isActive, sortOrder, "
                      "createdAt) VALUES (?, ?, ?, ?, ?, ?, 1, ?, '2026-01-01T00:00:00.000')",
                      {w, kOrg, kBranch, w, w.toUpper(), n == 0 ? 1 : 0, n});
            ++n;
        }
        for (const char* p : {"p-1", "p-2", "p-3"}) addProduct(p);
    }
    // The id serves as the name too. With service set to true the product is one that keeps no
    // stock, which the refusal tests need.
    void addProduct(const QString& id, bool service = false) {
        TestRows::insert(db, "products", {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", id},
                                          {"isService", service ? 1 : 0}, {"createdAt", "2026-01-01T00:00:00.000"}});
    }
    // Sets the quantity outright and writes no movement. Tests can therefore count movements
    // without subtracting the seeding, but stock set this way cannot be explained from
    // stockMovements, so the random test, which compares the two, must not use it.
    void setStock(const QString& product, const QString& warehouse, double qty) {
        SqlTransaction tx(db);
        // The row has to exist first: an UPDATE on a missing row changes nothing and reports no
        // error.
        WarehouseStockMutator::ensureProductStockRow(db, kBranch, kOrg, product, warehouse, 0.0);
        Sql::exec(db, "UPDATE product_stock SET qty = ? WHERE productId = ? AND warehouseId = ?", {qty, product, warehouse});
        // The product's total is held in its own column, so it must be rebuilt after the warehouse
        // row was changed by hand, and in the same transaction, or the two would disagree.
        WarehouseStockMutator::rebuildProductStockQty(db, product);
        tx.commit();
    }
    // A product without a row in that warehouse reads as 0.0, the same as one with an empty row.
    double qty(const QString& product, const QString& warehouse) {
        const auto v = Sql::scalar(db, "SELECT qty FROM product_stock WHERE productId = ? AND warehouseId = ?", {product, warehouse});
        return v ? v->toDouble() : 0.0;
    }
    // Reads the total kept on the product, not the sum of the warehouse rows; comparing both shows
    // whether they stay in step. The product must exist, because the result is dereferenced
    // unchecked.
    double stockQty(const QString& product) {
        return Sql::scalar(db, "SELECT stockQty FROM products WHERE id = ?", {product})->toDouble();
    }
    // Table and condition are joined into the statement as text and not bound, so callers write
    // any quotes themselves. The default condition "1" is true for each row and counts the whole
    // table.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1")) {
        return Sql::count(db, "SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }
    // Gives a null JSON value when there is no such outbox row. It reads a single value, so it
    // suits documents with one row per operation.
    OrderedJson payload(const QString& entityId, const QString& operation) {
        const auto v = Sql::scalar(db, "SELECT payload_json FROM sync_outbox WHERE entity_id = ? AND operation = ?",
                                   {entityId, operation});
        return v ? OrderedJson::parse(v->toString().toStdString()) : OrderedJson();
    }
    // Reads the version from the outbox column, while the payload carries its own
    // client_row_version. Tests check both, since the two are stored separately. The row must
    // exist.
    qint64 counter(const QString& entityId, const QString& operation) {
        return Sql::scalar(db, "SELECT client_row_version FROM sync_outbox WHERE entity_id = ? AND operation = ?",
                           {entityId, operation})
            ->toLongLong();
    }
    // Stock, movements, documents and outbox as one comparable text.
    QString footprint() {
        // The rows are read in a fixed order, so equal states give equal texts. These four tables
        // enter only by their row counts: an added or removed row shows, an edit inside a row does
        // not.
        QStringList parts;
        for (const auto& r : Sql::rows(db, "SELECT productId, warehouseId, qty FROM product_stock ORDER BY productId, warehouseId"))
            parts << r.value("productId").toString() + "@" + r.value("warehouseId").toString() + "=" + r.value("qty").toString();
        for (const auto& r : Sql::rows(db, "SELECT id, stockQty FROM products ORDER BY id"))
            parts << r.value("id").toString() + "=" + r.value("stockQty").toString();
        for (const char* t : {"stockMovements", "sync_outbox", "cashTransactions", "partnerLedger"}) parts << QString::number(count(t));
        // Status and both versions are joined without a separator: a posted adj-1 with transaction
        // version 1 and row version 2 reads "adj-1:posted12". A replay that raised a version would
        // change the text. Rows of openingStocks are not included.
        for (const auto& r : Sql::rows(db, "SELECT id, adjustmentStatus, transactionVersion, rowVersion FROM inventoryAdjustments ORDER BY id"))
            parts << r.value("id").toString() + ":" + r.value("adjustmentStatus").toString() + r.value("transactionVersion").toString() + r.value("rowVersion").toString();
        return parts.join('|');
    }
};

// Builds a valid draft that a test then bends in one respect. The amount is signed: a positive one
// adds stock, a negative one removes it. The product is fixed to p-1.
InventoryAdjustmentDraftInput adjustment(const QString& id, double amount, const QString& reason = QStringLiteral("count"),
                                         const QString& warehouse = kMain) {
    InventoryAdjustmentDraftInput in;
    in.adjustmentId = id;
    in.organizationId = kOrg;
    in.branchId = kBranch;
    in.productId = QStringLiteral("p-1");
    in.warehouseId = warehouse;
    in.amount = amount;
    in.reason = reason;
    // A fixed date with odd minutes and milliseconds lets a test expect the stored text exactly,
    // down to ".123".
    in.adjustmentDate = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123));
    in.userId = QStringLiteral("user-1");
    return in;
}

// The opening stock counterpart of the draft above, also for p-1. Its quantity is a plain amount
// to add, not a signed change.
OpeningStockDraftInput opening(const QString& id, double quantity, const QString& warehouse = kMain) {
    OpeningStockDraftInput in;
    in.openingStockId = id;
    in.organizationId = kOrg;
    in.branchId = kBranch;
    in.productId = QStringLiteral("p-1");
    in.warehouseId = warehouse;
    in.quantity = quantity;
    // Five milliseconds check the padding: the payload must read "09:00:00.005", not ".5".
    in.openingDate = QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0, 5));
    in.userId = QStringLiteral("user-1");
    return in;
}

// Returns the message of the ServiceException thrown by the call. If nothing is thrown, the marker
// text comes back, so a comparison with the expected message fails instead of passing unnoticed.
// Other exception types are not caught here.
QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ServiceException& e) {
        return e.message();
    }
    return QStringLiteral("<no refusal>");
}
} // namespace

// Qt Test runs each private slot as a test, and a slot with a "_data" twin once for each row of
// that twin. The World built inside a slot therefore belongs to one row alone.
class TstStockDocuments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows one adjustment through all it should leave behind: 2 on hand plus 5 makes 7, with
    // one movement, a posted document and two outbox rows, and then posts it again.
    void adjustmentPostsOneMovementAndTwoOutboxRows() {
        TestAppData env;
        World w;
        w.setStock("p-1", kMain, 2.0);
        TransactionInventoryAdjustmentSyncService documents(DatabaseService::instance());
        // One call does two things: it stores the draft, which brings the "create" outbox row, and
        // then posts it, which brings the "post" row.
        const PostingResult r = documents.createInventoryAdjustmentDraftAndPost(adjustment("adj-1", 5.0));
        QVERIFY2(r.success(), qPrintable(r.message().value_or("")));
        QVERIFY(!r.idempotentReplay());
        // The stages appear in the order they ran. The refusal tests use the same list to show how
        // far a posting came before it stopped.
        QCOMPARE(r.completedStages(), QStringList({"validation", "inventory", "integrity", "finalize"}));

        // No condition is needed: the seeding writes no movements, so whatever is found here came
        // from the posting.
        const auto movements = Sql::rows(w.db, "SELECT * FROM stockMovements");
        QCOMPARE(movements.size(), size_t(1));
        const QVariantMap& m = movements.front();
        // The id is computed from the document's id and not drawn at random, which is why it can
        // be written out here. Posting the same document again arrives at the same id.
        QCOMPARE(m.value("id").toString(), QStringLiteral("74cf42a2-e4d8-5e92-b8d5-a9b7f8056105")); // v5 "ia:adj-1:stock"
        QCOMPARE(m.value("movementType").toString(), QStringLiteral("in"));
        QCOMPARE(m.value("quantity").toDouble(), 5.0);
        QCOMPARE(m.value("referenceType").toString(), QStringLiteral("inventory_adjustment"));
        QCOMPARE(m.value("warehouseId").toString(), kMain);
        QCOMPARE(m.value("movementDate").toString(), QStringLiteral("2026-03-05T14:07:09.123"));
        QCOMPARE(w.qty("p-1", kMain), 7.0);
        // The total equals the wh-main quantity because nothing lies in the other warehouse.
        QCOMPARE(w.stockQty("p-1"), 7.0);

        const auto row = Sql::row(w.db, "SELECT * FROM inventoryAdjustments WHERE id = 'adj-1'");
        QCOMPARE(row->value("adjustmentStatus").toString(), QStringLiteral("posted"));
        QCOMPARE(row->value("transactionVersion").toInt(), 1);
        // The draft is row version 1 and posting raises it to 2. The outbox follows the same
        // numbers: version 1 on "create", 2 on "post".
        QCOMPARE(row->value("rowVersion").toInt(), 2);

        QCOMPARE(w.count("sync_outbox"), qint64(2));
        QCOMPARE(w.counter("adj-1", "create"), qint64(1));
        QCOMPARE(w.counter("adj-1", "post"), qint64(2));
        const OrderedJson create = w.payload("adj-1", "create");
        QCOMPARE(create["client_row_version"].get<int>(), 1);
        QCOMPARE(keys(create["aggregate"]["header"]),
                 (std::vector<std::string>{"id", "company_id", "branch_id", "document_type", "status", "transaction_version",
                                           "row_version", "product_id", "quantity_delta", "adjustment_reason",
                                           "adjustment_date", "warehouse_id", "created_by_user_id"}));
        QCOMPARE(create["aggregate"]["header"]["warehouse_id"].get<std::string>(), kMain.toStdString());

        const OrderedJson post = w.payload("adj-1", "post");
        QCOMPARE(post["client_row_version"].get<int>(), 2);
        QCOMPARE(keys(post), (std::vector<std::string>{"payload_schema_version", "operation", "client_row_version", "aggregate"}));
        QCOMPARE(keys(post["aggregate"]), (std::vector<std::string>{"header", "lines", "metadata", "inventory"}));
        const OrderedJson& header = post["aggregate"]["header"];
        // The posted header differs from the draft's: warehouse_id is gone and posted_at stands at
        // the end. The key lists pin that difference for the two operations.
        QCOMPARE(keys(header),
                 (std::vector<std::string>{"id", "company_id", "branch_id", "document_type", "status", "transaction_version",
                                           "row_version", "product_id", "quantity_delta", "adjustment_reason",
                                           "adjustment_date", "created_by_user_id", "posted_at"}));
        QCOMPARE(header["status"].get<std::string>(), std::string("posted"));
        QCOMPARE(header["row_version"].get<int>(), 2);
        // The posting time appears in two places of the payload and must be the same value in
        // both.
        QCOMPARE(post["aggregate"]["metadata"]["posted_at"], header["posted_at"]);
        QCOMPARE(post["aggregate"]["inventory"].size(), size_t(1));
        QCOMPARE(OutboxPayloadLists::repeated(w.db), QStringList());
        // The raw text is searched because a numeric comparison would treat 5 and 5.0 as equal.
        // Quantities must be written with their decimal point.
        QVERIFY(post.dump().find("\"quantity\":5.0") != std::string::npos);

        // Posting again is a replay: nothing moves and nothing is journaled.
        const QString before = w.footprint();
        const PostingResult again = documents.postDraft("adj-1");
        QVERIFY(again.success());
        QVERIFY(again.idempotentReplay());
        QCOMPARE(w.footprint(), before);
    }

    void adjustmentReasons_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("accepted");
        // Spaces around the word and capital letters do not matter, and "cycle_count" is accepted
        // although the refusal text does not list it; the domain test below shows it stored as
        // "count".
        QTest::newRow("cycle count in capitals") << " CYCLE_COUNT " << true;
        QTest::newRow("correction in capitals") << "CORRECTION" << true;
        QTest::newRow("damage") << "damage" << true;
        QTest::newRow("unknown") << "theft" << false;
        // Blanks alone are trimmed to nothing and refused with the same code as an unknown word.
        QTest::newRow("empty") << "  " << false;
    }
    void adjustmentReasons() {
        QFETCH(QString, reason);
        QFETCH(bool, accepted);
        TestAppData env;
        World w;
        w.setStock("p-1", kMain, 10.0);
        TransactionInventoryAdjustmentSyncService documents(DatabaseService::instance());
        // Taking 1 from 10 can never run short, so a failure here can only come from the reason,
        // not from the stock.
        const PostingResult r = documents.createInventoryAdjustmentDraftAndPost(adjustment("adj-r", -1.0, reason));
        QCOMPARE(r.success(), accepted);
        if (accepted) {
            QCOMPARE(w.qty("p-1", kMain), 9.0);
            return;
        }
        QCOMPARE(*r.code(), QStringLiteral("invalid_adjustment_reason"));
        QCOMPARE(*r.message(), QStringLiteral("adjustment_reason must be one of count/damage/loss/gain/correction"));
        QCOMPARE(*r.failedStage(), QStringLiteral("validation"));
        QCOMPARE(w.qty("p-1", kMain), 10.0);
        QCOMPARE(w.count("stockMovements"), qint64(0));
        // Only "post" rows are asked for. A failed posting does not take back the draft, which
        // stays in the table with status "draft".
        QCOMPARE(w.count("sync_outbox", "operation = 'post'"), qint64(0));
        QCOMPARE(Sql::scalar(w.db, "SELECT adjustmentStatus FROM inventoryAdjustments")->toString(), QStringLiteral("draft"));
    }

    void headerReasonFallsBackToTheStoredOne() {
        // The header's reason is invalid, the stored one valid: the stored one is used.
        TestAppData env;
        World w;
        w.setStock("p-1", kMain, 10.0);
        // Written by plain SQL and not through the service, so the test controls the stored
        // values: delta 2, reason "loss". The status is left to the column's default.
        Sql::exec(w.db, "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, quantityDelta, "
                        "adjustmentReason, adjustmentDate, createdBy, warehouseId) VALUES ('adj-h', ?, ?, 'p-1', 2, 'loss', "
                        "'2026-03-05T10:00:00.000', 'user-1', ?)",
                  {kOrg, kBranch, kMain});
        // The pipeline runs inside a transaction that the test opens and owns. The checks below
        // read over the same connection and so see the uncommitted work, and the rollback at the
        // end discards it.
        SqlTransaction tx(w.db);
        MapTransactionAggregate aggregate = *StockDocumentPostDb::loadDraftAggregate(w.db, StockDocumentKind::inventoryAdjustment(), "adj-h");
        // Only the aggregate in memory is changed. The table row keeps its valid reason, which is
        // what the fallback finds.
        aggregate.header.extras["adjustment_reason"] = "bogus";
        aggregate.header.extras["quantity_delta"] = "3.5"; // a text holding a number is read as that number
        PostingContext context(aggregate, w.db, "inventory_adjustment");
        const PostingResult r = InventoryAdjustmentPostingPipeline::create().run(context);
        QVERIFY2(r.success(), qPrintable(r.message().value_or("")));
        QCOMPARE(*context.scratch().get<QString>("resolved_adjustment_reason"), QStringLiteral("loss"));
        // 10 plus 3.5 gives 13.5. Had the stored delta of 2 been used, this would be 12, so the
        // header's quantity wins even though its reason did not.
        QCOMPARE(w.qty("p-1", kMain), 13.5);
        tx.rollback();
    }

    // A warehouse that sales took below zero still takes a gain or a
    // correction upwards: a count that finds more than the books hold is
    // recorded, and the stock comes closer to what is on the shelf. Only a
    // removal is held against the stock on hand.
    void aGainOnAWarehouseBelowZeroIsRecorded_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("after");
        // The result, -10 + 3 = -7, is still negative and yet accepted. The stock check therefore
        // cannot simply refuse whatever ends below zero; it has to look at the direction of the
        // change.
        QTest::newRow("stays below zero") << -10.0 << 3.0 << -7.0;
        QTest::newRow("back to zero") << -4.0 << 4.0 << 0.0;
        QTest::newRow("above zero") << -2.0 << 5.0 << 3.0;
    }
    void aGainOnAWarehouseBelowZeroIsRecorded() {
        QFETCH(double, stock);
        QFETCH(double, gain);
        QFETCH(double, after);
        TestAppData env;
        World w;
        w.setStock("p-1", kMain, stock);
        TransactionInventoryAdjustmentSyncService documents(DatabaseService::instance());
        const PostingResult r = documents.createInventoryAdjustmentDraftAndPost(adjustment("adj-g", gain, "gain"));
        QVERIFY2(r.success(), qPrintable(r.message().value_or("")));
        QCOMPARE(w.qty("p-1", kMain), after);
        QCOMPARE(w.count("stockMovements"), qint64(1));
    }

    // Shows how much a refused posting leaves behind: the draft and its "create" row stay, while
    // stock, movements and the "post" row do not appear.
    void removalBeyondStockIsRefusedAndWritesNothing() {
        TestAppData env;
        World w;
        w.setStock("p-1", kMain, 2.0);
        TransactionInventoryAdjustmentSyncService documents(DatabaseService::instance());
        // Brings the stock from 2 to 3 and leaves one movement, so the later checks compare
        // against a state that is not empty.
        documents.createInventoryAdjustmentDraftAndPost(adjustment("adj-ok", 1.0)); // some history first
        const QString before = w.footprint();
        // 3 - 4 would be -1, so the inventory stage refuses. Validation has already passed by
        // then, which is why it is the one completed stage.
        const PostingResult r = documents.createInventoryAdjustmentDraftAndPost(adjustment("adj-3", -4.0));
        QVERIFY(!r.success());
        QCOMPARE(*r.code(), QStringLiteral("insufficient_stock"));
        QCOMPARE(*r.message(), QStringLiteral("insufficient_stock:p-1"));
        QCOMPARE(*r.failedStage(), QStringLiteral("inventory"));
        QCOMPARE(r.completedStages(), QStringList({"validation"}));
        QCOMPARE(w.qty("p-1", kMain), 3.0);
        // Only the draft and its "create" row were added.
        QCOMPARE(w.count("stockMovements"), qint64(1));
        QCOMPARE(w.count("sync_outbox", "entity_id = 'adj-3'"), qint64(1));
        QCOMPARE(Sql::scalar(w.db, "SELECT adjustmentStatus FROM inventoryAdjustments WHERE id = 'adj-3'")->toString(),
                 QStringLiteral("draft"));
        // The draft and its outbox row are the expected leftovers. With both removed by hand the
        // state must equal the earlier text; if either stayed, the footprint would differ for a
        // harmless reason.
        Sql::exec(w.db, "DELETE FROM inventoryAdjustments WHERE id = 'adj-3'");
        Sql::exec(w.db, "DELETE FROM sync_outbox WHERE entity_id = 'adj-3'");
        QCOMPARE(w.footprint(), before);

        // The domain operation reports the posting's own text.
        QCOMPARE(refusal([&] { w.service.inventory().createInventoryAdjustment("count", "p-1", kMain, -3.5); }),
                 QStringLiteral("insufficient_stock:p-1"));
        QCOMPARE(w.qty("p-1", kMain), 3.0);
    }

    void additionIsAcceptedOnNegativeStock() {
        // Sales may leave a warehouse below zero; a positive correction must
        // still go through, while a further removal is refused.
        TestAppData env;
        World w;
        w.setStock("p-1", kMain, -4.0);
        // -4 + 3 leaves -1. The returned id is the document's own, so the movement can be found
        // through its referenceId.
        const QString id = w.service.inventory().createInventoryAdjustment("correction", "p-1", kMain, 3.0);
        QCOMPARE(w.qty("p-1", kMain), -1.0);
        QCOMPARE(w.count("stockMovements", "referenceId = '" + id + "' AND movementType = 'in'"), qint64(1));
        // A removal from stock that is already negative is refused however small it is.
        QCOMPARE(refusal([&] { w.service.inventory().createInventoryAdjustment("loss", "p-1", kMain, -0.5); }),
                 QStringLiteral("insufficient_stock:p-1"));
        QCOMPARE(w.qty("p-1", kMain), -1.0);
    }

    void domainRefusals_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "p-1" << 0.0 << "count" << "كمية التعديل يجب أن تكون غير صفرية.";
        // An amount this small counts as zero: the domain check works with a tolerance and does
        // not compare with exactly 0.0.
        QTest::newRow("tiny") << "p-1" << 1e-10 << "count" << "كمية التعديل يجب أن تكون غير صفرية.";
        QTest::newRow("unknown product") << "p-x" << 1.0 << "count" << "الصنف غير موجود.";
        QTest::newRow("service product") << "svc" << 1.0 << "count" << "أصناف الخدمة لا تحتفظ بكمية في المستودع.";
        QTest::newRow("bad reason") << "p-1" << 1.0 << "theft" << "سبب التعديل غير صالح.";
    }
    void domainRefusals() {
        QFETCH(QString, product);
        QFETCH(double, amount);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        TestAppData env;
        World w;
        // Added for every row, though only the "service product" row uses it.
        w.addProduct("svc", true);
        QCOMPARE(refusal([&] { w.service.inventory().createInventoryAdjustment(reason, product, std::nullopt, amount); }), message);
        // These refusals leave no draft at all. Short stock is different: it is found during
        // posting, when the draft and its "create" row already exist.
        QCOMPARE(w.count("inventoryAdjustments"), qint64(0));
        QCOMPARE(w.count("sync_outbox"), qint64(0));
    }

    void domainAdjustmentAuditsAndUsesTheDefaultWarehouse() {
        TestAppData env;
        World w;
        // Three inputs are tidied in one call: the reason " Cycle_Count " becomes "count", the
        // blank warehouse becomes the default wh-main, and the blank note becomes no note.
        const QString id = w.service.inventory().createInventoryAdjustment(" Cycle_Count ", "p-2", QStringLiteral("  "), 4.0, "  ");
        QCOMPARE(w.qty("p-2", kMain), 4.0);
        const auto row = Sql::row(w.db, "SELECT * FROM inventoryAdjustments WHERE id = ?", {id});
        QCOMPARE(row->value("adjustmentReason").toString(), QStringLiteral("count"));
        // Blank notes are stored as NULL, not as spaces or an empty text.
        QVERIFY(row->value("notes").isNull());
        // The audit text shows the tidied reason, and the amount with its decimal point.
        QCOMPARE(Sql::scalar(w.db, "SELECT details FROM auditLogs WHERE entityId = ?", {id})->toString(),
                 QStringLiteral("Stock adjustment delta 4.0 (count)"));
    }

    void draftWithExistingMovementIsRefused() {
        TestAppData env;
        World w;
        w.setStock("p-1", kMain, 5.0);
        Sql::exec(w.db, "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, quantityDelta, "
                        "adjustmentReason, adjustmentDate, createdBy) VALUES ('adj-e', ?, ?, 'p-1', 1, 'gain', "
                        "'2026-03-05T10:00:00.000', 'u')",
                  {kOrg, kBranch});
        // This movement has an id of its own, not the computed one, and is tied to the draft by
        // referenceType and referenceId. An adjustment that already has such an effect is refused,
        // unlike the opening stock further below, which is completed as a replay.
        Sql::exec(w.db, "INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, quantity, "
                        "referenceType, referenceId, movementDate, createdBy) VALUES ('m-x', ?, ?, 'p-1', 'in', 1, "
                        "'inventory_adjustment', 'adj-e', 'x', 'u')",
                  {kOrg, kBranch});
        TransactionInventoryAdjustmentSyncService documents(DatabaseService::instance());
        const PostingResult r = documents.postDraft("adj-e");
        QCOMPARE(*r.code(), QStringLiteral("post_effects_exist"));
        // An unknown id gives a failed result from the validation stage and no exception. As that
        // is the first stage, the list of completed ones is empty.
        const PostingResult missing = documents.postDraft("adj-none");
        QCOMPARE(*missing.code(), QStringLiteral("adjustment_not_found"));
        QCOMPARE(*missing.failedStage(), QStringLiteral("validation"));
        QVERIFY(missing.completedStages().isEmpty());
        // The draft was inserted by SQL, so there is not even a "create" row, and a refused
        // posting adds none.
        QCOMPARE(w.count("sync_outbox"), qint64(0));
    }

    void integrityRefusesForeignEffects_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        // The number at the end of the message is the count of rows found, here the single one
        // inserted below.
        QTest::newRow("cash row") << "cashTransactions" << "Unexpected cash transactions for adjustment: 1";
        QTest::newRow("ledger row") << "partnerLedger" << "Unexpected ledger entries for adjustment: 1";
    }
    void integrityRefusesForeignEffects() {
        QFETCH(QString, table);
        QFETCH(QString, message);
        TestAppData env;
        World w;
        Sql::exec(w.db, "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, quantityDelta, "
                        "adjustmentReason, adjustmentDate, createdBy) VALUES ('adj-i', ?, ?, 'p-1', 2, 'gain', "
                        "'2026-03-05T10:00:00.000', 'u')",
                  {kOrg, kBranch});
        // An adjustment has no business with cash or partners, so a row in either table that names
        // adj-i as its source must stop the posting. The table name comes from the data row.
        TestRows::insert(w.db, table, {{"id", "foreign"}, {"organizationId", kOrg}, {"branchId", kBranch},
                                       {"referenceType", "inventory_adjustment"}, {"referenceId", "adj-i"}});
        // Taken after the foreign row was inserted, so that row counts on both sides of the
        // comparison.
        const QString before = w.footprint();
        TransactionInventoryAdjustmentSyncService documents(DatabaseService::instance());
        const PostingResult r = documents.postDraft("adj-i");
        QCOMPARE(*r.code(), QStringLiteral("posting_integrity_violation"));
        QCOMPARE(*r.message(), message);
        QCOMPARE(*r.failedStage(), QStringLiteral("integrity"));
        QCOMPARE(w.footprint(), before); // the movement of the inventory stage was rolled back
    }

    void openingStockPostsReplaysAndWritesItsPayloads() {
        TestAppData env;
        World w;
        // The warehouse already holds 10, and the result of 14 shows that opening stock is added
        // to what is there and does not replace it.
        w.setStock("p-1", kBack, 10.0);
        OpeningStockDocumentService documents(DatabaseService::instance());
        const PostingResult r = documents.post(opening("os-1", 4.0, kBack));
        QVERIFY2(r.success(), qPrintable(r.message().value_or("")));
        QCOMPARE(w.qty("p-1", kBack), 14.0);
        QCOMPARE(w.stockQty("p-1"), 14.0);
        QCOMPARE(Sql::scalar(w.db, "SELECT id FROM stockMovements")->toString(),
                 QStringLiteral("c466f627-410b-596c-8920-9d3c817418cc")); // v5 "os:os-1:stock"

        const OrderedJson create = w.payload("os-1", "create");
        QCOMPARE(create["client_row_version"].get<int>(), 1);
        const OrderedJson& ch = create["aggregate"]["header"];
        // The draft header names the warehouse, while the posted header further down leaves it out
        // and adds posted_at, the same pattern as for adjustments.
        QCOMPARE(keys(ch), (std::vector<std::string>{"id", "company_id", "branch_id", "document_type", "status",
                                                     "transaction_version", "row_version", "product_id", "opening_quantity",
                                                     "opening_date", "warehouse_id", "created_by_user_id"}));
        QCOMPARE(ch["status"].get<std::string>(), std::string("draft"));
        // A draft has transaction version 0 and row version 1; posting moves them to 1 and 2.
        QCOMPARE(ch["transaction_version"].get<int>(), 0);
        QCOMPARE(ch["row_version"].get<int>(), 1);
        QCOMPARE(ch["opening_date"].get<std::string>(), std::string("2026-03-05T09:00:00.005"));
        QCOMPARE(create["aggregate"]["lines"].size(), size_t(0));
        // The draft's metadata holds the schema version alone. The posting time joins it only in
        // the "post" payload.
        QCOMPARE(create["aggregate"]["metadata"].dump(), std::string(R"({"payload_schema_version":1})"));

        const OrderedJson post = w.payload("os-1", "post");
        QCOMPARE(post["client_row_version"].get<int>(), 2);
        QCOMPARE(w.counter("os-1", "post"), qint64(2));
        const OrderedJson& ph = post["aggregate"]["header"];
        QCOMPARE(keys(ph), (std::vector<std::string>{"id", "company_id", "branch_id", "document_type", "status",
                                                     "transaction_version", "row_version", "product_id", "opening_quantity",
                                                     "opening_date", "created_by_user_id", "posted_at"}));
        QCOMPARE(ph["status"].get<std::string>(), std::string("posted"));
        QCOMPARE(ph["transaction_version"].get<int>(), 1);
        QCOMPARE(ph["row_version"].get<int>(), 2);
        // Compared as text, because "4" and "4.0" are equal as numbers.
        QCOMPARE(ph["opening_quantity"].dump(), std::string("4.0"));
        QCOMPARE(keys(post["aggregate"]), (std::vector<std::string>{"header", "lines", "metadata", "inventory"}));
        QCOMPARE(keys(post["aggregate"]["metadata"]), (std::vector<std::string>{"payload_schema_version", "posted_at"}));
        QCOMPARE(post["aggregate"]["metadata"]["posted_at"], ph["posted_at"]);
        QCOMPARE(post["aggregate"]["inventory"].size(), size_t(1));
        // The movement's id is given twice, as movement_id and as id, and the key list has no
        // warehouse among its fields.
        QCOMPARE(keys(post["aggregate"]["inventory"][0]),
                 (std::vector<std::string>{"movement_id", "id", "product_id", "quantity", "movement_type", "reference_type",
                                           "reference_id", "movement_date", "created_by_user_id"}));

        const QString before = w.footprint();
        const PostingResult again = documents.postDraft("os-1");
        QVERIFY(again.success());
        QVERIFY(again.idempotentReplay());
        QCOMPARE(w.footprint(), before);
        QCOMPARE(w.count("sync_outbox", "entity_id = 'os-1'"), qint64(2));

        const PostingResult missing = documents.postDraft("os-none");
        QCOMPARE(*missing.code(), QStringLiteral("opening_stock_not_found"));
        QCOMPARE(*missing.failedStage(), QStringLiteral("validation"));
    }

    void openingStockWithoutWarehouseGoesToTheDefault() {
        TestAppData env;
        World w;
        OpeningStockDocumentService documents(DatabaseService::instance());
        // A blank warehouse is treated as none given. The key is left out of the "create" payload
        // altogether, and posting then picks the default warehouse, which the movement records.
        QVERIFY(documents.post(opening("os-2", 3.0, QStringLiteral(" "))).success());
        QVERIFY(!w.payload("os-2", "create")["aggregate"]["header"].contains("warehouse_id"));
        QCOMPARE(w.qty("p-1", kMain), 3.0);
        QCOMPARE(Sql::scalar(w.db, "SELECT warehouseId FROM stockMovements")->toString(), kMain);
    }

    void openingStockDraftWithItsMovementIsCompletedAsReplay() {
        TestAppData env;
        World w;
        Sql::exec(w.db, "INSERT INTO openingStocks (id, organizationId, branchId, productId, openingQuantity, openingDate, "
                        "createdBy) VALUES ('os-3', ?, ?, 'p-1', 2, '2026-03-05T10:00:00.000', 'u')",
                  {kOrg, kBranch});
        // The movement is given the very id that posting would compute for os-3. The state is that
        // of a document whose movement exists while its own row is still a draft.
        Sql::exec(w.db, "INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, quantity, "
                        "referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, ?, 'p-1', 'in', 2, "
                        "'opening_stock', 'os-3', 'x', 'u')",
                  {PostingIds::forName("os:os-3:stock"), kOrg, kBranch});
        OpeningStockDocumentService documents(DatabaseService::instance());
        const PostingResult r = documents.postDraft("os-3");
        QVERIFY2(r.success(), qPrintable(r.message().value_or("")));
        QVERIFY(r.idempotentReplay());
        const auto row = Sql::row(w.db, "SELECT * FROM openingStocks WHERE id = 'os-3'");
        QCOMPARE(row->value("openingStatus").toString(), QStringLiteral("posted"));
        // Completing the replay changes the document row like a normal posting, from version 1 to
        // 2, although no movement and no outbox row is written.
        QCOMPARE(row->value("rowVersion").toInt(), 2);
        QCOMPARE(w.count("stockMovements"), qint64(1));
        QCOMPARE(w.qty("p-1", kMain), 0.0); // the stock is not moved a second time
        QCOMPARE(w.count("sync_outbox"), qint64(0));
    }

    void domainOpeningStockRefusalsAndAudit() {
        TestAppData env;
        World w;
        w.addProduct("svc", true);
        // Zero and negative amounts share one refusal. Opening stock can only add, whereas an
        // adjustment may also carry a minus.
        QCOMPARE(refusal([&] { w.service.inventory().createOpeningStock("p-1", 0.0); }),
                 QStringLiteral("كمية الرصيد الافتتاحي يجب أن تكون موجبة."));
        QCOMPARE(refusal([&] { w.service.inventory().createOpeningStock("p-1", -2.0); }),
                 QStringLiteral("كمية الرصيد الافتتاحي يجب أن تكون موجبة."));
        QCOMPARE(refusal([&] { w.service.inventory().createOpeningStock("p-x", 2.0); }), QStringLiteral("الصنف غير موجود."));
        QCOMPARE(refusal([&] { w.service.inventory().createOpeningStock("svc", 2.0); }),
                 QStringLiteral("أصناف الخدمة لا تحتفظ بكمية في المستودع."));
        // None of the four refusals above left a document behind.
        QCOMPARE(w.count("openingStocks"), qint64(0));
        const QString id = w.service.inventory().createOpeningStock("p-3", 2.5, kBack);
        QCOMPARE(w.qty("p-3", kBack), 2.5);
        QCOMPARE(Sql::scalar(w.db, "SELECT details FROM auditLogs WHERE entityId = ?", {id})->toString(),
                 QStringLiteral("Opening stock quantity 2.5"));
    }

    void failureText_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        // This message passes through unchanged, which is why the domain tests can expect the bare
        // "insufficient_stock:p-1".
        QTest::newRow("message") << "insufficient_stock" << "insufficient_stock:p-1" << "insufficient_stock:p-1";
        // Without a message the text is chosen by the code.
        QTest::newRow("code only") << "posting_conflict" << ""
                                   << "المستند مُرحَّل من قبل أو تغيّر في أثناء الحفظ، فلم يُرحَّل مرة أخرى. افتحه من جديد وتحقق منه.";
        // An English message does not reach the user: the Arabic text belonging to the code
        // replaces it.
        QTest::newRow("English words") << "invalid_quantity_delta" << "quantity_delta must be non-zero"
                                       << "كمية التسوية يجب ألا تكون صفراً.";
        QTest::newRow("neither") << "" << "" << "تعذّر ترحيل المستند، ولم يُحفظ منه شيء. حاول مرة أخرى.";
    }
    void failureText() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, text);
        // An empty cell in the data table stands for no message, so it is turned into nullopt and
        // not passed on as an empty text.
        const PostingResult r = PostingResult::failed(code, message.isEmpty() ? std::nullopt : std::optional<QString>(message),
                                                      "inventory", {});
        // The table's empty cell is an empty string and not a null one. The row with neither code
        // nor message is checked with a null code.
        if (code.isEmpty()) {
            QCOMPARE(StockDocumentPayloads::postFailureMessage(PostingResult::failed(QString(), std::nullopt, "inventory", {})), text);
        } else {
            QCOMPARE(StockDocumentPayloads::postFailureMessage(r), text);
        }
    }

    // Checks the outbox entry alone. No stock is seeded, and recording still succeeds, so the
    // entry does not depend on the quantities on hand.
    void transferOutboxEntry() {
        TestAppData env;
        World w;
        WarehouseTransferOutbox::Transfer t;
        t.transferId = "tr-1";
        t.organizationId = kOrg;
        t.branchId = kBranch;
        t.fromWarehouseId = kMain;
        t.toWarehouseId = kBack;
        t.transferDate = QDateTime(QDate(2026, 3, 6), QTime(8, 30));
        // Blank notes must leave no trace: the header's key list below has no "notes". The second
        // transfer shows the key when there is a real text.
        t.notes = QStringLiteral("   ");
        t.createdByUserId = "user-1";
        QVERIFY(!WarehouseTransferOutbox::record(DatabaseService::instance(), t)); // no lines: nothing written
        QCOMPARE(w.count("sync_outbox"), qint64(0));

        t.lines = {{"l-1", "p-1", 2.0}, {"l-2", "p-2", 1.5}};
        QVERIFY(WarehouseTransferOutbox::record(DatabaseService::instance(), t));
        QCOMPARE(w.count("sync_outbox", "entity_type = 'warehouse_transfer' AND operation = 'post'"), qint64(1));
        const OrderedJson p = w.payload("tr-1", "post");
        // A transfer has no draft step and so no "create" row. Its "post" entry starts at version
        // 1, where a posted adjustment is at 2.
        QCOMPARE(p["client_row_version"].get<int>(), 1);
        const OrderedJson& h = p["aggregate"]["header"];
        QCOMPARE(keys(h), (std::vector<std::string>{"id", "company_id", "branch_id", "document_type", "status",
                                                    "transaction_version", "row_version", "from_warehouse_id",
                                                    "to_warehouse_id", "transfer_date", "created_by_user_id"}));
        QCOMPARE(h["status"].get<std::string>(), std::string("posted"));
        // A time without seconds or milliseconds is still written in full, ending in ":00.000".
        QCOMPARE(h["transfer_date"].get<std::string>(), std::string("2026-03-06T08:30:00.000"));
        const OrderedJson& lines = p["aggregate"]["lines"];
        QCOMPARE(lines.size(), size_t(2));
        // Each line carries its id under two names, and both must hold the same value.
        for (const auto& l : lines) QCOMPARE(l["line_id"], l["id"]);
        QCOMPARE(lines[0].dump(), std::string(R"({"line_id":"l-1","id":"l-1","product_id":"p-1","quantity":2.0})"));

        // A new id keeps the lookup by entity and operation to a single row; with tr-1 again there
        // could be two candidates.
        t.transferId = "tr-2";
        t.notes = QStringLiteral("to the back room");
        QVERIFY(WarehouseTransferOutbox::record(DatabaseService::instance(), t));
        QCOMPARE(w.payload("tr-2", "post")["aggregate"]["header"]["notes"].get<std::string>(), std::string("to the back room"));
    }

    void stockStaysConsistentOverRandomDocuments() {
        TestAppData env;
        World w;
        // The fixed seed gives the same sequence of documents on each run, so a failure can be
        // repeated. Adding, removing or reordering a draw in the loop shifts all the draws after
        // it.
        QRandomGenerator random(20260305);
        const QStringList products = {"p-1", "p-2", "p-3"};
        const QStringList warehouses = {kMain, kBack};
        const QStringList reasons = InventoryAdjustmentPostEffects::reasons();
        int refused = 0;
        for (int i = 0; i < 40; ++i) {
            const QString product = products[random.bounded(products.size())];
            const QString warehouse = warehouses[random.bounded(warehouses.size())];
            // The upper bound is exclusive, so the draw is 1 to 19 and the amount 0.5 to 9.5 in
            // steps of a half. Halves are exact in binary, so the sums further down gather no
            // rounding error.
            const double amount = random.bounded(1, 20) / 2.0;
            // About one document in three is an opening stock. It only adds, so it needs no
            // refusal branch.
            if (random.bounded(3) == 0) {
                w.service.inventory().createOpeningStock(product, amount, warehouse);
                continue;
            }
            const double signedAmount = random.bounded(2) == 0 ? amount : -amount;
            // Must be read before the call: both outcomes are judged by what this quantity plus
            // the signed amount would give.
            const double before = w.qty(product, warehouse);
            try {
                w.service.inventory().createInventoryAdjustment(reasons[random.bounded(reasons.size())], product, warehouse, signedAmount);
                QVERIFY(before + signedAmount >= -1e-9);
            } catch (const ServiceException& e) {
                QCOMPARE(e.message(), "insufficient_stock:" + product);
                // The refusal must be justified: with 2 on hand, -2.5 may be refused, but -2 may
                // not.
                QVERIFY(before + signedAmount < 0);
                ++refused;
            }
        }
        // Guards the test itself. A sequence without a refusal would leave the catch branch
        // untried, so a changed seed or draw order has to produce at least one.
        QVERIFY(refused > 0);
        for (const QString& product : products) {
            double sum = 0.0;
            for (const QString& warehouse : warehouses) {
                // SUM over no rows is NULL, and COALESCE turns it into 0 for a product that never
                // entered this warehouse.
                const double in = Sql::scalar(w.db, "SELECT COALESCE(SUM(quantity), 0) FROM stockMovements WHERE productId = ? "
                                                    "AND warehouseId = ? AND movementType = 'in'", {product, warehouse})->toDouble();
                const double out = Sql::scalar(w.db, "SELECT COALESCE(SUM(quantity), 0) FROM stockMovements WHERE productId = ? "
                                                     "AND warehouseId = ? AND movementType = 'out'", {product, warehouse})->toDouble();
                // Holds because the test starts with no stock and never sets any by hand: what
                // lies in a warehouse is exactly what its movements brought in minus what they
                // took out.
                QCOMPARE(w.qty(product, warehouse), in - out);
                QVERIFY(w.qty(product, warehouse) >= 0.0);
                sum += w.qty(product, warehouse);
            }
            // The total kept on the product must equal the sum over both warehouses after all the
            // documents, refused ones included.
            QCOMPARE(w.stockQty(product), sum);
        }
        // Every posted document has its "create" and "post" rows, each refused one its draft and "create" row only.
        QCOMPARE(w.count("sync_outbox", "operation = 'post'"), qint64(40 - refused));
        QCOMPARE(w.count("sync_outbox", "operation = 'create'"), qint64(40));
    }
};

// Runs the slots without a graphical application. The include below is needed because a class with
// Q_OBJECT is defined in this source file itself, so its generated meta-object code must be
// compiled along with it.
QTEST_GUILESS_MAIN(TstStockDocuments)
#include "tst_stock_documents.moc"
