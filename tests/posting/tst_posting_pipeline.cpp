// The posting road end to end on a small test kind: a sale-like document
// with lines, posted through validation, inventory, accounting, integrity
// and finalize with the shared stage bodies, the real stock writer and the
// real effect and outbox tables.
#include "storage/database_service.h"
#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "posting/document_posting_service.h"
#include "posting/post_integrity_verifier.h"
#include "posting/posting_context.h"
#include "posting/posting_ids.h"
#include "posting/posting_stage.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "posting/transactions/transaction_posting_pipeline.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "support/outbox_payload_lists.h"
#include "support/posting_test_schema.h"
#include "support/test_app_data.h"
#include "support/test_rows.h"
#include "foundation/local_timestamp.h"

#include <QtTest>

namespace {
// The type name is used twice on purpose: loadDraft writes it as the header's document_type and
// postSpec passes it as the entity type, and validation refuses the post when the two differ.
const QString kType = QStringLiteral("test_document");
// Tags each effect row this kind plans. Replay detection counts movements under this reference
// plus the document id, so changing it would make earlier postings look unposted.
const QString kReference = QStringLiteral("test_sale");
const QString kOrg = QStringLiteral("org-1");
const QString kBranch = QStringLiteral("br-1");

// Looks the document up by id and gives nullopt when there is no such row. Validation, the
// integrity verifier and loadDraft share it, so they read the same columns.
std::optional<QVariantMap> loadRow(QSqlDatabase& db, const QString& id) {
    return Sql::row(db, "SELECT * FROM testDocuments WHERE id = ? LIMIT 1", {id});
}

// ---- the test kind's stages -------------------------------------------
class TestValidationStage : public PostingStage {
public:
    QString stageId() const override { return QStringLiteral("validation"); }
    PostingStageResult run(PostingContext& ctx) const override {
        const auto& h = ctx.aggregate().header;
        // The header checks need no database and come first, so a malformed aggregate is refused
        // before any query runs.
        if (h.id.isEmpty()) {
            return PostingStageResult::failure(QStringLiteral("missing_id"), QStringLiteral("Header id is required for post"));
        }
        if (h.documentType != ctx.entityType()) {
            return PostingStageResult::failure(QStringLiteral("document_type_mismatch"),
                                               QStringLiteral("document_type must match entity_type"));
        }
        QSqlDatabase& db = ctx.transaction();
        const auto row = loadRow(db, h.id);
        if (!row) {
            return PostingStageResult::failure(QStringLiteral("document_not_found"),
                                               QStringLiteral("Document does not exist locally"));
        }
        PostingVersionRules::Messages texts;
        texts.alreadyPosted = QStringLiteral("Document already posted with newer transaction_version");
        // The aggregate's header is checked against the status and version stored in the row,
        // because loadDraft writes "draft" into the header whatever the row says. A voided row is
        // therefore caught here, with "Post requires draft status, got voided".
        const auto check = PostingVersionRules::checkStoredState(
            h, row->value("documentStatus").toString(),
            PostingVersionRules::storedVersion(row->value("transactionVersion")), texts);
        if (check.outcome == PostingVersionRules::Outcome::Refused) {
            return check.failure;
        }
        // A run is a replay if the version rules say so, or if any movement already exists under
        // this document's reference. The second test catches a row that is still a draft although
        // its stock effects were written. Movements with the same ids under another reference do
        // not count.
        bool replay = check.outcome == PostingVersionRules::Outcome::Replay ||
                      Sql::count(db, "SELECT COUNT(*) FROM stockMovements WHERE referenceType = ? AND referenceId = ?",
                                 {kReference, h.id}) > 0;
        // Lines and products are checked for a first posting only. A replay must not be refused
        // because, say, a product has since been deleted.
        if (!replay) {
            if (ctx.aggregate().lines.empty()) {
                return PostingStageResult::failure(QStringLiteral("missing_lines"), QStringLiteral("At least one line is required"));
            }
            // Every product is looked up before a later stage writes anything, so an unknown one
            // on the last line still fails in validation with no stage completed.
            for (const auto& line : ctx.aggregate().lines) {
                const QString product = PostingValues::text(line.field("product_id"));
                if (!Sql::scalar(db, "SELECT id FROM products WHERE id = ?", {product})) {
                    return PostingStageResult::failure(QStringLiteral("product_not_found"),
                                                       QStringLiteral("Product ") + product + QStringLiteral(" does not exist"));
                }
            }
            ctx.scratch().set(QStringLiteral("validated_at"), LocalTimestamp::now());
        } else {
            ctx.scratch().set(QStringLiteral("idempotent_replay"), true);
        }
        // Planning runs for replays too, because the integrity stage reads the planned lists from
        // the scratch whether or not this run is a replay.
        plan(ctx);
        return PostingStageResult::proceed();
    }

private:
    // Turns the aggregate into lists of intended effects and writes nothing to the database. The
    // ids derive from the document id plus a line id or role, so planning the same document again
    // yields the same ids, and rows already written can be recognised by them.
    static void plan(PostingContext& ctx) {
        const auto& agg = ctx.aggregate();
        const QString author = PostingStageSteps::effectAuthor(ctx);
        const QString date = PostingValues::text(agg.header.extra("document_date"));
        std::vector<PostInventoryEffect> inventory;
        for (const auto& line : agg.lines) {
            PostInventoryEffect e;
            // For line doc-1-l1 of doc-1 this is the id the tests rebuild with the same three
            // arguments when they seed or look up a movement. Changing the prefix or the arguments
            // here means changing them there.
            e.id = PostingIds::stockMovementId("si", agg.header.id, line.lineId);
            e.productId = PostingValues::text(line.field("product_id"));
            // The quantity stays positive and the direction is carried by movementType. The
            // inventory stage negates it when it changes stock.
            e.quantity = PostingValues::asDouble(line.field("quantity"));
            e.movementType = "out";
            e.referenceType = kReference;
            e.referenceId = agg.header.id;
            e.movementDate = date;
            e.createdBy = author;
            inventory.push_back(e);
        }
        // The amount comes from the header, not from summing the lines. A header that disagrees
        // with its lines is thus planned as it stands and is caught later by the integrity stage.
        const double total = PostingValues::asDouble(agg.header.extra("total"));
        // Builds one ledger leg. The role decides both the id and the entry type, so each role may
        // appear once per document: "dr" gives a customer row of type test_dr, any other role a
        // supplier row.
        const auto ledger = [&](const QString& role, const QString& partner, double amount) {
            PostAccountingEffect e;
            e.id = PostingIds::accountingEntryId("si", agg.header.id, role);
            e.partnerKind = role == "dr" ? "customer" : "supplier";
            e.partnerId = partner;
            e.entryType = "test_" + role;
            e.referenceType = kReference;
            e.referenceId = agg.header.id;
            e.amountSigned = amount;
            e.entryDate = date;
            e.createdBy = author;
            return e;
        };
        // The two legs carry opposite signs and cancel out: a total of 30 gives +30 for the
        // customer and -30 for revenue. A new leg has to keep the sum at zero.
        std::vector<PostAccountingEffect> accounting = {
            ledger("dr", PostingValues::text(agg.header.extra("partner_id")), total),
            ledger("revenue", PostingIds::organizationScopedId("si", "sales-revenue", agg.header.companyId), -total)};
        std::vector<PostCashEffect> cash;
        const double paid = PostingValues::asDouble(agg.header.extra("paid_amount"));
        // The small threshold keeps rounding residue from counting as a payment. Only an explicit
        // false suppresses the cash row; with the flag absent it is still planned.
        if (paid > 1e-9 && !ctx.scratch().isFalse(QStringLiteral("record_cash_box_movement"))) {
            PostCashEffect c;
            c.id = PostingIds::cashTransactionId("si", agg.header.id);
            c.transactionType = "in";
            c.amount = paid;
            c.description = "test sale";
            c.referenceType = kReference;
            c.referenceId = agg.header.id;
            c.transactionDate = date;
            c.createdBy = author;
            cash.push_back(c);
        }
        // The keys and the exact vector types form the contract with the stages that read them
        // back, such as the integrity stage's get calls. The cash list is stored even when it is
        // empty.
        ctx.scratch().set(QStringLiteral("inventory"), inventory);
        ctx.scratch().set(QStringLiteral("accounting"), accounting);
        ctx.scratch().set(QStringLiteral("cash"), cash);
    }
};

class TestInventoryStage : public PostingStage {
public:
    QString stageId() const override { return QStringLiteral("inventory"); }
    PostingStageResult run(PostingContext& ctx) const override {
        const auto& h = ctx.aggregate().header;
        // The header says "refuse" while the stock writer takes "allow", hence the negation.
        const bool allowNegative = !PostingValues::isTrue(h.extra("refuse_negative_stock"));
        // The callback supplies only the stock change and returns the warehouse it touched, which
        // ends up in the movement row. A quantity of 2 is applied as -2, taking p-1 from 5 to 3.
        // If the movement id is already taken, stock must stay as it is.
        return PostingStageSteps::runInventory(ctx, true, [&](QSqlDatabase& db, const PostInventoryEffect& e) {
            return WarehouseStockMutator::applyDelta(db, h.branchId, h.companyId, e.productId, -e.quantity, std::nullopt,
                                                     allowNegative)
                .warehouseId;
        });
    }
};

class TestAccountingStage : public PostingStage {
public:
    QString stageId() const override { return QStringLiteral("accounting"); }
    // The cash row is written in this stage along with the ledger rows, so an error from the cash
    // table surfaces here, after stock has already moved.
    PostingStageResult run(PostingContext& ctx) const override { return PostingStageSteps::runAccounting(ctx, true, false); }
};

class TestIntegrityStage : public PostingStage {
public:
    QString stageId() const override { return QStringLiteral("integrity"); }
    PostingStageResult run(PostingContext& ctx) const override {
        // The check runs after the effects are written, so a violation has to undo them. With
        // lines worth 30 and a header total of 31 the post fails here with three stages completed,
        // and stock and tables end up as they were.
        return PostingStageSteps::runIntegrity(ctx, [&] {
            // The verifier gets reduced views: ids for movements, ids and signed amounts for
            // ledger rows. Both lists must already be in the scratch, since the results of get are
            // dereferenced directly; plan guarantees that by setting them on every successful
            // validation.
            std::vector<PostInventoryEffectView> inv;
            for (const auto& e : *ctx.scratch().get<std::vector<PostInventoryEffect>>("inventory")) inv.push_back({e.id});
            std::vector<PostAccountingEffectView> acct;
            for (const auto& e : *ctx.scratch().get<std::vector<PostAccountingEffect>>("accounting"))
                acct.push_back({e.id, e.amountSigned});
            // The row loader and the status column name are passed in because they belong to this
            // document kind.
            PostIntegrityVerifier::verify(acct, ctx, inv, loadRow, kReference, "documentStatus");
        });
    }
};

class TestFinalizeStage : public PostingStage {
public:
    QString stageId() const override { return QStringLiteral("finalize"); }
    PostingStageResult run(PostingContext& ctx) const override {
        // Finalizing moves the row to posted, raises its versions and stamps postedAt. The message
        // covers the case where the row changed between validation and this update.
        return PostingStageSteps::runFinalize(
            ctx, {"testDocuments", "documentStatus", "Document was already posted or modified concurrently", true});
    }
};

class TestDocumentPostingPipeline : public TransactionPostingPipeline {
public:
    PostingPipelineRunner::Stages buildStages() const override {
        // The order matters: validation fills the scratch the later stages depend on, integrity
        // needs the effects to be written, and finalize comes last so that a document is marked
        // posted only once everything before it has passed.
        return {std::make_shared<TestValidationStage>(), std::make_shared<TestInventoryStage>(),
                std::make_shared<TestAccountingStage>(), std::make_shared<TestIntegrityStage>(),
                std::make_shared<TestFinalizeStage>()};
    }
    static PostingPipeline create() {
        // The kind has no state of its own, so one instance, built on the first call, serves every
        // pipeline. create is static so that PostSpec can hold it as a plain function pointer.
        static const TestDocumentPostingPipeline kind;
        return kind.toPipeline();
    }
};

// ---- the test kind's draft rows and aggregate -------------------------
struct Draft {
    QString id = QStringLiteral("doc-1");
    QList<std::pair<QString, double>> lines = {{"p-1", 2.0}, {"p-2", 1.0}}; // product, quantity at price 10
    // The defaults agree with each other: 2 x 10 + 1 x 10 = 30, fully paid. A test that changes
    // the lines and expects to pass integrity must change this total as well.
    double headerTotal = 30.0;
    double paid = 30.0;
    // The flag has no column of its own. draftSpec stores it as partner id "strict" and loadDraft
    // turns that back into refuse_negative_stock.
    bool refuseNegativeStock = false;
};

// Rebuilds the aggregate from the stored rows, for saving as well as for posting, so both start
// from the same shape. A missing row gives nullopt, which the service reports with the spec's
// notFoundCode.
std::optional<MapTransactionAggregate> loadDraft(QSqlDatabase& db, const QString& id) {
    const auto row = loadRow(db, id);
    if (!row) return std::nullopt;
    OrderedJson header = OrderedJson::object();
    header["id"] = id.toStdString();
    header["company_id"] = row->value("organizationId").toString().toStdString();
    header["branch_id"] = row->value("branchId").toString().toStdString();
    header["document_type"] = kType.toStdString();
    // Always "draft", even if the row is posted or voided. The stored status is judged in
    // validation, which reads the row again.
    header["status"] = "draft";
    header["transaction_version"] = PostingVersionRules::storedVersion(row->value("transactionVersion"));
    header["row_version"] = PostingVersionRules::storedVersion(row->value("rowVersion"), 1);
    header["partner_id"] = row->value("partnerId").toString().toStdString();
    header["document_date"] = row->value("documentDate").toString().toStdString();
    header["line_subtotal"] = row->value("lineSubtotal").toDouble();
    header["discount_amount"] = row->value("discountAmount").toDouble();
    header["tax_percent"] = row->value("taxPercent").toDouble();
    header["total"] = row->value("total").toDouble();
    header["paid_amount"] = row->value("paidAmount").toDouble();
    header["created_by_user_id"] = row->value("createdBy").toString().toStdString();
    header["refuse_negative_stock"] = row->value("partnerId").toString() == "strict";
    OrderedJson lines = OrderedJson::array();
    // The ids sort as text, which matches the insertion order for up to nine lines; l10 would come
    // before l2. The refused-stock case relies on this order to have its first line move stock
    // before the second fails.
    for (const auto& l : Sql::rows(db, "SELECT * FROM testDocumentLines WHERE documentId = ? ORDER BY id", {id})) {
        OrderedJson line = OrderedJson::object();
        line["line_id"] = l.value("id").toString().toStdString();
        line["id"] = l.value("id").toString().toStdString();
        line["product_id"] = l.value("productId").toString().toStdString();
        line["quantity"] = l.value("quantity").toDouble();
        line["unit_price"] = l.value("unitPrice").toDouble();
        line["line_total"] = l.value("lineTotal").toDouble();
        lines.push_back(line);
    }
    return MapTransactionAggregate::fromParts(header, lines, OrderedJson::parse(R"({"payload_schema_version":1})"));
}

DocumentPostingService::DraftSpec draftSpec(const Draft& d) {
    // The draft is captured by value because the service calls this later, when the caller's
    // object may be gone.
    return {kType, [d](QSqlDatabase& db) {
                double subtotal = 0;
                int n = 0;
                for (const auto& [product, qty] : d.lines) {
                    // Numbering starts at 1, so the first line of doc-1 becomes doc-1-l1, the id
                    // the tests use to rebuild movement ids.
                    const QString lineId = QString("%1-l%2").arg(d.id).arg(++n);
                    Sql::exec(db, "INSERT INTO testDocumentLines (id, documentId, productId, quantity, unitPrice, lineTotal) "
                                  "VALUES (?, ?, ?, ?, 10, ?)",
                              {lineId, d.id, product, qty, qty * 10});
                    subtotal += qty * 10;
                }
                // The subtotal is computed from the lines while the total is taken from the draft,
                // which lets a test store a header that contradicts its lines. Status and versions
                // are not set here and come from the table.
                Sql::exec(db, "INSERT INTO testDocuments (id, organizationId, branchId, partnerId, documentDate, lineSubtotal, "
                              "total, paidAmount, createdBy) VALUES (?, ?, ?, ?, '2026-03-05T10:00:00.000', ?, ?, ?, 'user-1')",
                          {d.id, kOrg, kBranch, d.refuseNegativeStock ? "strict" : "cust-1", subtotal, d.headerTotal, d.paid});
                // Dereferenced without a check because the row was inserted just above on the same
                // connection.
                return *loadDraft(db, d.id);
            }};
}

DocumentPostingService::PostSpec postSpec(std::optional<bool> recordCash = std::nullopt) {
    DocumentPostingService::PostSpec spec;
    spec.entityType = kType;
    spec.notFoundCode = QStringLiteral("document_not_found");
    spec.loadDraft = loadDraft;
    spec.createPipeline = &TestDocumentPostingPipeline::create;
    // Without a value no seeding takes place and the key stays absent, which is a different case
    // from a stored true or false.
    if (recordCash) {
        const bool flag = *recordCash;
        spec.seedScratch = [flag](PostingScratch& s) { s.set(QStringLiteral("record_cash_box_movement"), flag); };
    }
    return spec;
}

struct World {
    QSqlDatabase db;
    // Must be declared before the service, which is constructed with it: members are initialized
    // in declaration order.
    TransactionSyncOutboxWriter outbox{DatabaseService::instance()};
    DocumentPostingService service{DatabaseService::instance(), outbox};

    World() : db(DatabaseService::instance().database()) {
        PostingTestSchema::ensure(db);
        for (const char* p : {"p-1", "p-2"}) {
            TestRows::insert(db, "products", {{"id", p}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", p},
                                              {"createdAt", "2026-01-01T00:00:00.000"}});
            // Opening stock goes through the real stock writer, so each product starts at 5 and
            // later postings work on stock set up the same way.
            WarehouseStockMutator::applyDelta(db, kBranch, kOrg, p, 5.0);
        }
    }
    // The default condition "1" is true for every row, so the count then covers the whole table.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1")) {
        return Sql::count(db, "SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }
    // The product must exist, since the result is dereferenced without a check.
    double stock(const QString& product) {
        return Sql::scalar(db, "SELECT stockQty FROM products WHERE id = ?", {product})->toDouble();
    }
    // Everything a posting may write, as one comparable text.
    QString footprint() {
        // After the default draft is posted the text reads 2|2|1|2|posted|1|2|, then the posting
        // time, then |3|4: two movements, two ledger rows, one cash row, two outbox rows, status,
        // versions and stock. Rows are counted, not compared by content.
        QStringList parts;
        for (const char* t : {"stockMovements", "partnerLedger", "cashTransactions", "sync_outbox"}) parts << QString::number(count(t));
        // There is no WHERE clause, so this expects a test to hold exactly one document.
        const auto row = Sql::row(db, "SELECT documentStatus, transactionVersion, rowVersion, postedAt FROM testDocuments");
        parts << row->value("documentStatus").toString() << row->value("transactionVersion").toString()
              << row->value("rowVersion").toString() << row->value("postedAt").toString();
        parts << QString::number(stock("p-1")) << QString::number(stock("p-2"));
        return parts.join('|');
    }
    // Takes a single row per operation, so it suits tests with one document; the row must exist.
    OrderedJson payload(const QString& operation) {
        return OrderedJson::parse(
            Sql::scalar(db, "SELECT payload_json FROM sync_outbox WHERE operation = ?", {operation})->toString().toStdString());
    }
};
} // namespace

class TestPostingPipeline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void postsDraftOnceThenReplays() {
        // Declared before World in every test, so that it is set up first and destroyed last.
        TestAppData env;
        World w;
        w.service.saveDraft(draftSpec(Draft{}));
        QCOMPARE(w.count("sync_outbox"), qint64(1));
        const OrderedJson create = w.payload("create");
        QCOMPARE(create["client_row_version"].get<int>(), 1);
        QCOMPARE(create["aggregate"]["header"]["status"].get<std::string>(), std::string("draft"));

        const PostingResult first = w.service.postDraft(postSpec(), "doc-1");
        QVERIFY2(first.success(), qPrintable(first.message().value_or("")));
        QVERIFY(!first.idempotentReplay());
        QCOMPARE(first.completedStages(), QStringList({"validation", "inventory", "accounting", "integrity", "finalize"}));
        const auto row = Sql::row(w.db, "SELECT * FROM testDocuments");
        QCOMPARE(row->value("documentStatus").toString(), QStringLiteral("posted"));
        QCOMPARE(row->value("transactionVersion").toInt(), 1);
        QCOMPARE(row->value("rowVersion").toInt(), 2);
        QVERIFY(!row->value("postedAt").toString().isEmpty());
        QCOMPARE(w.count("stockMovements", "referenceType = 'test_sale'"), qint64(2));
        QCOMPARE(Sql::scalar(w.db, "SELECT id FROM stockMovements WHERE productId = 'p-1'")->toString(),
                 PostingIds::stockMovementId("si", "doc-1", "doc-1-l1"));
        QVERIFY(!Sql::scalar(w.db, "SELECT warehouseId FROM stockMovements LIMIT 1")->toString().isEmpty());
        QCOMPARE(w.count("partnerLedger"), qint64(2));
        QCOMPARE(w.count("cashTransactions"), qint64(1));
        // Both products start at 5, and the lines take 2 and 1.
        QCOMPARE(w.stock("p-1"), 3.0);
        QCOMPARE(w.stock("p-2"), 4.0);

        const OrderedJson post = w.payload("post");
        // The outbox must carry the state after finalize, not the draft as it was loaded: row
        // version 2, status posted, transaction version 1.
        QCOMPARE(post["client_row_version"].get<int>(), 2);
        QCOMPARE(post["aggregate"]["header"]["status"].get<std::string>(), std::string("posted"));
        QCOMPARE(post["aggregate"]["header"]["transaction_version"].get<int>(), 1);
        QCOMPARE(post["aggregate"]["metadata"]["inventory"].size(), size_t(2));
        QCOMPARE(OutboxPayloadLists::repeated(w.db), QStringList());
        QCOMPARE(Sql::scalar(w.db, "SELECT client_row_version FROM sync_outbox WHERE operation = 'post'")->toInt(), 2);
        // Compares the text because a parsed number would hide the difference: a whole quantity
        // has to stay a decimal, 2.0 and not 2.
        QVERIFY(QString::fromStdString(post.dump()).contains("\"quantity\":2.0"));

        // Posting again changes nothing and journals nothing.
        const QString before = w.footprint();
        const PostingResult again = w.service.postDraft(postSpec(), "doc-1");
        QVERIFY(again.success());
        QVERIFY(again.idempotentReplay());
        QCOMPARE(w.footprint(), before);
        QCOMPARE(w.count("sync_outbox", "operation = 'post'"), qint64(1));
    }

    void failedPostingLeavesTheDraft_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("failedStage");
        // The number of stages that finished before the failing one, for example 3 when integrity
        // fails after validation, inventory and accounting.
        QTest::addColumn<int>("completed");
        QTest::newRow("integrity after writes") << 0 << "posting_integrity_violation"
                                                << "Header total mismatch: computed=30.0 header=31.0" << "integrity" << 3;
        // The draft asks for 6 of p-1 while only 5 are in stock.
        QTest::newRow("stock refused") << 1 << "insufficient_stock" << "insufficient_stock:p-1" << "inventory" << 1;
        QTest::newRow("unknown product") << 2 << "product_not_found" << "Product p-9 does not exist" << "validation" << 0;
        QTest::newRow("voided row") << 3 << "invalid_status_for_post" << "Post requires draft status, got voided"
                                    << "validation" << 0;
    }
    void failedPostingLeavesTheDraft() {
        QFETCH(int, variant);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, failedStage);
        QFETCH(int, completed);
        TestAppData env;
        World w;
        Draft d;
        if (variant == 0) d.headerTotal = 31.0;
        if (variant == 1) {
            d.refuseNegativeStock = true;
            d.lines = {{"p-2", 1.0}, {"p-1", 6.0}}; // the first line moves stock before the second is refused
            // 1 x 10 + 6 x 10 = 70, so the total is consistent and the stock refusal is the only
            // reason to fail.
            d.headerTotal = 70.0;
        }
        // The header total stays at 30 although the lines add up to 20. That does not matter,
        // because validation stops at p-9 before integrity runs.
        if (variant == 2) d.lines = {{"p-1", 1.0}, {"p-9", 1.0}};
        w.service.saveDraft(draftSpec(d));
        // Done after saving, since a draft cannot be created as voided, and before the footprint,
        // so the voided status is part of the state that must survive.
        if (variant == 3) Sql::exec(w.db, "UPDATE testDocuments SET documentStatus = 'voided'");
        const QString before = w.footprint();
        const PostingResult r = w.service.postDraft(postSpec(), "doc-1");
        QVERIFY(!r.success());
        QCOMPARE(*r.code(), code);
        QCOMPARE(*r.message(), message);
        QCOMPARE(*r.failedStage(), failedStage);
        QCOMPARE(r.completedStages().size(), completed);
        QCOMPARE(w.footprint(), before); // stock, effects, status, versions and outbox as before
        QCOMPARE(w.count("sync_outbox", "operation = 'post'"), qint64(0));
    }

    void missingDraftIsAResult() {
        TestAppData env;
        World w;
        const PostingResult r = w.service.postDraft(postSpec(), "nope");
        QVERIFY(!r.success());
        QCOMPARE(*r.code(), QStringLiteral("document_not_found"));
        // The validation stage gives a text with this same code, so an empty message shows that
        // the answer came from the service's notFoundCode, when loadDraft found nothing.
        QVERIFY(!r.message());
        QCOMPARE(*r.failedStage(), QStringLiteral("validation"));
        QVERIFY(r.completedStages().isEmpty());
    }

    void databaseErrorPropagatesAfterRollback() {
        TestAppData env;
        World w;
        w.service.saveDraft(draftSpec(Draft{}));
        // The cash table refuses rows: the accounting stage throws after the
        // inventory stage already moved stock.
        Sql::exec(w.db, "CREATE TRIGGER refuse_cash BEFORE INSERT ON cashTransactions BEGIN SELECT RAISE(ABORT, 'disk'); END");
        const QString before = w.footprint();
        // A database error is thrown to the caller, whereas a business refusal comes back as a
        // failed result. In both cases the writes must be rolled back.
        QVERIFY_THROWS_EXCEPTION(DatabaseException, w.service.postDraft(postSpec(), "doc-1"));
        QCOMPARE(w.footprint(), before);
        // The connection is usable and the draft still posts once the fault is gone.
        Sql::exec(w.db, "DROP TRIGGER refuse_cash");
        // A transaction left open by the failure would get in the way here, so this also checks
        // that the rollback was complete.
        QVERIFY(w.service.postDraft(postSpec(), "doc-1").success());
    }

    void outboxFailureNeverFailsTheDocument() {
        TestAppData env;
        World w;
        // Installed before the draft is saved, so both the create row and the post row are
        // refused.
        Sql::exec(w.db, "CREATE TRIGGER outbox_down BEFORE INSERT ON sync_outbox BEGIN SELECT RAISE(ABORT, 'outbox down'); END");
        // The expectation has to be registered before the call that logs it. Qt also fails the
        // test if the warning never appears, so the loss of an outbox row must be logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outbox row not written: test_document doc-1 create"));
        w.service.saveDraft(draftSpec(Draft{}));
        QCOMPARE(w.count("testDocuments"), qint64(1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outbox row not written: test_document doc-1 post"));
        const PostingResult r = w.service.postDraft(postSpec(), "doc-1");
        QVERIFY(r.success()); // committed: reporting a failure would invite a second posting
        QCOMPARE(Sql::scalar(w.db, "SELECT documentStatus FROM testDocuments")->toString(), QStringLiteral("posted"));
        QCOMPARE(w.count("stockMovements"), qint64(2));
        QCOMPARE(w.count("sync_outbox"), qint64(0));
    }

    void cashFlagFalseRemovesCashRow_data() {
        QTest::addColumn<int>("flag"); // -1 absent, 0 false, 1 true
        QTest::addColumn<qint64>("cashRows");
        QTest::newRow("absent") << -1 << qint64(1);
        QTest::newRow("false") << 0 << qint64(0);
        QTest::newRow("true") << 1 << qint64(1);
    }
    void cashFlagFalseRemovesCashRow() {
        QFETCH(int, flag);
        QFETCH(qint64, cashRows);
        TestAppData env;
        World w;
        w.service.saveDraft(draftSpec(Draft{}));
        // Three cases are squeezed into an int: -1 calls postSpec without a value and leaves the
        // key unset, 0 and 1 pass false and true. The draft is fully paid, so only the flag
        // decides about the cash row.
        const auto spec = flag < 0 ? postSpec() : postSpec(flag == 1);
        QVERIFY(w.service.postDraft(spec, "doc-1").success());
        QCOMPARE(w.count("cashTransactions"), cashRows);
    }

    void draftLeftHalfPostedIsFinalizedOnReplay() {
        // Stock movements already there (an interrupted earlier run of
        // another device's data): the run is a replay that writes no second
        // movement but still marks the draft posted.
        TestAppData env;
        World w;
        w.service.saveDraft(draftSpec(Draft{}));
        // Only the movement of the first line is seeded, and the stock is left at 5. One match
        // under the reference is enough to make the run a replay.
        Sql::exec(w.db, "INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, quantity, "
                        "referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, ?, 'p-1', 'out', 2, 'test_sale', "
                        "'doc-1', 'x', 'u')",
                  {PostingIds::stockMovementId("si", "doc-1", "doc-1-l1"), kOrg, kBranch});
        const PostingResult r = w.service.postDraft(postSpec(), "doc-1");
        QVERIFY(r.success());
        QVERIFY(r.idempotentReplay());
        QCOMPARE(w.count("stockMovements"), qint64(1));
        // Still 5 because the replay must not apply the seeded movement to stock; a value of 3
        // would mean the line had been applied again.
        QCOMPARE(w.stock("p-1"), 5.0);
        const auto row = Sql::row(w.db, "SELECT documentStatus, transactionVersion, rowVersion FROM testDocuments");
        QCOMPARE(row->value("documentStatus").toString(), QStringLiteral("posted"));
        QCOMPARE(row->value("rowVersion").toInt(), 2);
        QCOMPARE(w.count("sync_outbox", "operation = 'post'"), qint64(0)); // replays journal nothing
    }

    void rowsWhoseIdsAreTakenAreWrittenOnce() {
        // A movement and a ledger row already carry this document's ids
        // under another reference, so the post is no replay: the line whose
        // movement is there moves no stock, the other does, and the taken
        // ledger id is left as it was, with no second row.
        TestAppData env;
        World w;
        w.service.saveDraft(draftSpec(Draft{}));
        Sql::exec(w.db, "INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, quantity, "
                        "referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, ?, 'p-1', 'out', 2, 'elsewhere', "
                        "'doc-0', 'x', 'u')",
                  {PostingIds::stockMovementId("si", "doc-1", "doc-1-l1"), kOrg, kBranch});
        // Only the "dr" id is taken, so the revenue leg is still written and the table ends with
        // two rows, one of them under the other reference.
        Sql::exec(w.db, "INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, entryType, "
                        "referenceType, referenceId, amountSigned, entryDate, createdBy) VALUES (?, ?, ?, 'customer', "
                        "'cust-1', 'test_dr', 'elsewhere', 'doc-0', 30, 'x', 'u')",
                  {PostingIds::accountingEntryId("si", "doc-1", "dr"), kOrg, kBranch});
        const PostingResult r = w.service.postDraft(postSpec(), "doc-1");
        QVERIFY2(r.success(), qPrintable(r.message().value_or("")));
        QVERIFY(!r.idempotentReplay());
        // p-1 keeps its 5 because its movement id was taken, while p-2 goes from 5 to 4.
        QCOMPARE(w.stock("p-1"), 5.0);
        QCOMPARE(w.stock("p-2"), 4.0);
        QCOMPARE(w.count("stockMovements"), qint64(2));
        QCOMPARE(w.count("stockMovements", "referenceType = 'test_sale' AND productId = 'p-2'"), qint64(1));
        QCOMPARE(w.count("partnerLedger"), qint64(2));
        QCOMPARE(w.count("partnerLedger", "referenceType = 'elsewhere'"), qint64(1));
        QCOMPARE(w.count("cashTransactions"), qint64(1));
    }
};

// Runs the tests without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPostingPipeline)
#include "tst_posting_pipeline.moc"
