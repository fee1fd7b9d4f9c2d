// The shared posting contract: deterministic ids, the stage runner and its
// abort, the document aggregate and its envelope, post amounts, the version
// rules and the integrity verifier's findings.
#include "l10n/app_locale_state.h"
#include "storage/database_service.h"
#include "posting/post_amounts.h"
#include "posting/post_accounting_effect.h"
#include "posting/post_cash_effect.h"
#include "posting/post_integrity_verifier.h"
#include "posting/post_inventory_effect.h"
#include "posting/posting_context.h"
#include "posting/posting_ids.h"
#include "posting/posting_integrity_exception.h"
#include "posting/posting_pipeline.h"
#include "posting/posting_pipeline_abort_exception.h"
#include "posting/posting_refusal_text.h"
#include "posting/posting_result.h"
#include "posting/posting_stage.h"
#include "posting/posting_stage_result.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_transaction_guard.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/lines/line_post_payload.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "posting/transactions/transaction_posting_pipeline.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "posting/transactions/transaction_payload_serializer.h"
#include "foundation/local_timestamp.h"
#include "storage/sql.h"
#include "support/posting_test_schema.h"
#include "support/test_app_data.h"
#include "foundation/uuid_text.h"

#include <QtTest>

namespace {
// Expected values in this suite are written as JSON literals. A malformed literal throws here, so
// a typing slip shows up as a failing test and not as an odd value later on.
OrderedJson parse(const char* text) { return OrderedJson::parse(text); }
QString dump(const OrderedJson& j) { return QString::fromUtf8(JsonText::dumpCompact(j)); }

// A stage that records its call and answers as scripted.
class ScriptedStage : public PostingStage {
public:
    // The effect may be left out and the call list may be null; run() tests both before using
    // them. The effect lets a test write into the shared context from inside the pipeline, as a
    // real stage would.
    ScriptedStage(QString id, PostingStageResult result, QStringList* calls,
                  std::function<void(PostingContext&)> effect = {})
        : _id(std::move(id)), _result(std::move(result)), _calls(calls), _effect(std::move(effect)) {}
    QString stageId() const override { return _id; }
    // The order is record, effect, answer. The id is appended before anything else, so a stage
    // that answers with failure still appears in the call list. The scripted answer is returned
    // unchanged on each run.
    PostingStageResult run(PostingContext& context) const override {
        if (_calls) {
            _calls->append(_id);
        }
        if (_effect) {
            _effect(context);
        }
        return _result;
    }

private:
    QString _id;
    PostingStageResult _result;
    // Not owned. The list belongs to the test function and has to outlive every pipeline run that
    // uses this stage. Since run() is const, the calls are recorded through this pointer and not
    // in the stage itself.
    QStringList* _calls;
    std::function<void(PostingContext&)> _effect;
};

// Breaks off with a C++ exception where ScriptedStage would return a failure result. It keeps no
// record of its call, so its id never turns up in a test's call list.
class ThrowingStage : public PostingStage {
public:
    QString stageId() const override { return QStringLiteral("inventory"); }
    PostingStageResult run(PostingContext&) const override { throw std::runtime_error("disk full"); }
};

// Builds a context with no header fields, lines or metadata. The default-constructed QSqlDatabase
// is an invalid connection, so this context only suits stages that leave the database alone, as
// the scripted ones do. The type matters only to tests that look at it.
PostingContext emptyContext(const QString& type = QStringLiteral("sales_invoice")) {
    return PostingContext(MapTransactionAggregate::fromParts(OrderedJson::object(), OrderedJson::array(),
                                                             OrderedJson::object()),
                          QSqlDatabase(), type);
}

// Shorthand for a stage that always lets the pipeline go on. Pass nullptr for the call list when a
// test is only interested in the result.
std::shared_ptr<const PostingStage> proceedStage(const QString& id, QStringList* calls,
                                                 std::function<void(PostingContext&)> effect = {}) {
    return std::make_shared<ScriptedStage>(id, PostingStageResult::proceed(), calls, std::move(effect));
}
} // namespace

// Qt Test runs each private slot as a test. A slot named like another one plus "_data" fills the
// table for it, and the test then runs once per row, fetching the columns by name with QFETCH. The
// column names and types in both slots therefore have to match.
class TestPostingContract : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void uuidV5MatchesStandardVectors_data() {
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString dns = QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
        // The two published vectors of the DNS namespace.
        QTest::newRow("dns www.example.com") << dns << "www.example.com" << "2ed6657d-e927-568b-95e1-2665a8aea6a2";
        QTest::newRow("dns python.org") << dns << "python.org" << "886313e1-3b8a-5372-9b90-0c9aee199e5d";
        // The same id is expected from PostingIds::cashTransactionId("si", "inv-1") in the next
        // test. Together the two rows pin both the name that is built, "si:inv-1:cash:0", and the
        // namespace that the "si" prefix uses.
        QTest::newRow("sales cash") << dns << "si:inv-1:cash:0" << "2cd44d3e-f764-5968-9a65-798413ec6fec";
        // A name with Arabic letters pins the bytes that go into the hash. Plain ASCII names would
        // give the same id under several encodings and would not notice a change.
        QTest::newRow("utf-8 name") << dns << QString::fromUtf8("si:فاتورة:cash:0")
                                    << "349ecd88-7aa4-537e-a7a3-d8d814d95206";
    }
    void uuidV5MatchesStandardVectors() {
        QFETCH(QString, nameSpace);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The result is compared as text, so the form counts as well: lower case, with hyphens and
        // without braces.
        QCOMPARE(UuidText::v5(QUuid(nameSpace), name), expected);
    }

    // The ids are computed while the table is filled, so each row carries a finished value and the
    // test only compares. The literals fix the ids for good: any change to a prefix, a separator
    // or a namespace changes the hash and fails here.
    void postingIdsUseTheirNamespaces_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const QString inv = QStringLiteral("inv-1");
        const QString org = QStringLiteral("org-1");
        QTest::newRow("si cash") << PostingIds::cashTransactionId("si", inv) << "2cd44d3e-f764-5968-9a65-798413ec6fec";
        // The invoice id is the same as in the row above and only the prefix differs, yet the ids
        // must not meet. A sale and a purchase that happen to share an id still get separate cash
        // rows.
        QTest::newRow("pi cash") << PostingIds::cashTransactionId("pi", inv) << "2868f5cf-4487-5ce7-b0ac-bd77c260e661";
        QTest::newRow("si stock line") << PostingIds::stockMovementId("si", inv, "line-1")
                                       << "218a702e-6633-57ea-8438-6f12bc957b04";
        QTest::newRow("si acct") << PostingIds::accountingEntryId("si", inv, "sale_post_dr")
                                 << "00f28a7f-572b-5187-b699-59fdfb38f0ea";
        // Voiding has its own id, different from the "pi cash" id of the same invoice, so the
        // reversing entry can stand beside the original one.
        QTest::newRow("pi void cash") << PostingIds::voidCashTransactionId("pi", inv)
                                      << "6fe5c03c-55d2-596d-a98b-b84545bc15dc";
        QTest::newRow("sales revenue") << PostingIds::organizationScopedId("si", "sales-revenue", org)
                                       << "2f0b8c61-7882-5b89-b575-b397e57b556e";
        // The organization id is the only input, so asking again for the same organization gives
        // the same walk-in partner, with nothing to look up first. Customer and supplier differ
        // for the same organization.
        QTest::newRow("walk-in customer") << PostingIds::walkInCustomerId(org) << "0dde0bcc-b888-5247-b1e8-c367384b1bd5";
        QTest::newRow("walk-in supplier") << PostingIds::walkInSupplierId(org) << "a9d0b8a1-3fc6-5da0-a23b-b498e8330d4f";
        // For these documents the caller names the part ("ledger", "cash", "stock") itself. The
        // part is hashed with the prefix and the document id, which lets one payment own several
        // ids.
        QTest::newRow("cp ledger") << PostingIds::documentScopedId("cp", "pay-1", "ledger")
                                   << "62411e2a-f7e2-5ceb-9b14-18a9317a7c5b";
        QTest::newRow("sp cash") << PostingIds::documentScopedId("sp", "pay-1", "cash")
                                 << "b51a48e1-b0c9-598e-a170-33b66b3e1078";
        QTest::newRow("ia stock") << PostingIds::documentScopedId("ia", "adj-1", "stock")
                                  << "74cf42a2-e4d8-5e92-b8d5-a9b7f8056105";
        QTest::newRow("os stock") << PostingIds::documentScopedId("os", "os-1", "stock")
                                  << "c466f627-410b-596c-8920-9d3c817418cc";
    }
    void postingIdsUseTheirNamespaces() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // A prefix without a namespace throws instead of falling back to some default. A silent
    // fallback would hand out ids that look valid but belong to no known document kind.
    void unknownPrefixIsRefused() { QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PostingIds::forName("xx:1")); }

    // The plain good path: every stage proceeds, so the list written by the stages themselves and
    // the list reported by the result must agree. The result then carries no code, message or
    // failed stage.
    void runnerRunsAllStagesInOrder() {
        QStringList calls;
        PostingPipeline pipeline({proceedStage("validation", &calls), proceedStage("inventory", &calls),
                                  proceedStage("finalize", &calls)});
        PostingContext ctx = emptyContext();
        const PostingResult r = pipeline.run(ctx);
        QVERIFY(r.success());
        QCOMPARE(calls, QStringList({"validation", "inventory", "finalize"}));
        QCOMPARE(r.completedStages(), calls);
        QVERIFY(!r.code() && !r.message() && !r.failedStage());
        QVERIFY(!r.idempotentReplay());
    }

    // The code column holds what the result must report, not what the stage gave. In the last two
    // rows the stage gives no code and the runner has to supply "stage_failed".
    void runnerStopsAtFirstFailure_data() {
        QTest::addColumn<int>("failingIndex");
        QTest::addColumn<bool>("withCode");
        QTest::addColumn<bool>("withMessage");
        QTest::addColumn<QString>("expectedCode");
        QTest::newRow("first stage") << 0 << true << true << "missing_id";
        QTest::newRow("third stage") << 2 << true << false << "missing_id";
        QTest::newRow("no code") << 1 << false << true << "stage_failed";
        QTest::newRow("nothing") << 3 << false << false << "stage_failed";
    }
    void runnerStopsAtFirstFailure() {
        QFETCH(int, failingIndex);
        QFETCH(bool, withCode);
        QFETCH(bool, withMessage);
        QFETCH(QString, expectedCode);
        const QStringList ids = {"validation", "inventory", "accounting", "integrity", "finalize"};
        QStringList calls;
        // Five stages are built in the loop and exactly one of them, at failingIndex, fails. With
        // index 2, "validation" and "inventory" complete, "accounting" is called and fails, and
        // "integrity" and "finalize" must stay untouched.
        PostingPipelineRunner::Stages stages;
        for (int i = 0; i < ids.size(); ++i) {
            if (i == failingIndex) {
                stages.push_back(std::make_shared<ScriptedStage>(
                    ids[i],
                    PostingStageResult::failure(withCode ? std::optional<QString>("missing_id") : std::nullopt,
                                                withMessage ? std::optional<QString>("Header id is required for post")
                                                            : std::nullopt),
                    &calls));
            } else {
                // Every proceeding stage sets the replay flag. In the rows where the failing stage
                // is not the first, the flag is therefore already true when the run stops, which
                // gives the last check of this test its meaning.
                stages.push_back(proceedStage(ids[i], &calls, [](PostingContext& c) {
                    c.scratch().set(QStringLiteral("idempotent_replay"), true);
                }));
            }
        }
        PostingContext ctx = emptyContext();
        const PostingResult r = PostingPipeline(stages).run(ctx);
        QVERIFY(!r.success());
        QCOMPARE(*r.code(), expectedCode);
        // A missing message stays missing. Only the code has a default, so callers must be ready
        // for a failed result without any words.
        QCOMPARE(r.message().has_value(), withMessage);
        QCOMPARE(*r.failedStage(), ids[failingIndex]);
        // The failing stage counts as called but not as completed, hence the difference of one
        // between the two lists. For index 2 that is two completed ids and three calls.
        QCOMPARE(r.completedStages(), ids.mid(0, failingIndex));
        QCOMPARE(calls, ids.mid(0, failingIndex + 1)); // later stages never ran
        QVERIFY(!r.idempotentReplay());                // even though a stage set the flag
    }

    // The flag must be a real boolean. The text "true" and the integer 1 are refused, although a
    // loose conversion would accept both, so a value that merely looks true cannot turn a posting
    // into a replay.
    void replayFlagNeedsBooleanTrue_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("expected");
        QTest::newRow("bool true") << 0 << true;
        QTest::newRow("text true") << 1 << false;
        QTest::newRow("integer 1") << 2 << false;
        QTest::newRow("bool false") << 3 << false;
        QTest::newRow("missing") << 4 << false;
    }
    void replayFlagNeedsBooleanTrue() {
        QFETCH(int, kind);
        QFETCH(bool, expected);
        PostingContext ctx = emptyContext();
        const QString key = QStringLiteral("idempotent_replay");
        switch (kind) {
        case 0: ctx.scratch().set(key, true); break;
        case 1: ctx.scratch().set(key, QStringLiteral("true")); break;
        case 2: ctx.scratch().set(key, 1); break;
        case 3: ctx.scratch().set(key, false); break;
        // The "missing" row leaves the scratch empty, which must read as false and not raise an
        // error.
        default: break;
        }
        // A pipeline without stages still follows the scratch flag.
        const PostingResult r = PostingPipeline({}).run(ctx);
        QVERIFY(r.success());
        QVERIFY(r.completedStages().isEmpty());
        QCOMPARE(r.idempotentReplay(), expected);
    }

    // The scratch is the stages' working space. A key there named "code" must not leak into the
    // result: the outcome comes from the stage answers alone, and here the only stage proceeds.
    void successIgnoresFailureLookingScratch() {
        PostingContext ctx = emptyContext();
        ctx.scratch().set(QStringLiteral("code"), QStringLiteral("posting_conflict"));
        const PostingResult r = PostingPipeline({proceedStage("validation", nullptr)}).run(ctx);
        QVERIFY(r.success() && !r.code() && !r.failedStage() && !r.message());
    }

    // The runner turns only failure answers into failed results. A thrown exception leaves run()
    // as it is, so no PostingResult exists and the caller has to handle it. "finalize" is not
    // reached, and the call list holds just "validation" because the throwing stage records
    // nothing.
    void stageExceptionsPassThrough() {
        QStringList calls;
        PostingPipeline pipeline({proceedStage("validation", &calls), std::make_shared<ThrowingStage>(),
                                  proceedStage("finalize", &calls)});
        PostingContext ctx = emptyContext();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pipeline.run(ctx));
        QCOMPARE(calls, QStringList({"validation"}));
    }

    void toPipelineCopiesFreshStages() {
        class TwoStages : public TransactionPostingPipeline {
        public:
            // Creates new stage objects on each call, as a real pipeline kind is expected to,
            // which is what the pointer comparison below relies on.
            PostingPipelineRunner::Stages buildStages() const override {
                return {proceedStage("validation", nullptr), proceedStage("finalize", nullptr)};
            }
        };
        const TwoStages kind;
        const PostingPipeline a = kind.toPipeline();
        const PostingPipeline b = kind.toPipeline();
        QCOMPARE(a.stageIds(), QStringList({"validation", "finalize"}));
        // Both pipelines are still alive at this point, so different addresses do mean different
        // objects and not one address used twice.
        QVERIFY(a.stages()[0] != b.stages()[0]); // new stage objects per posting
        QCOMPARE(&a.runner(), &b.runner());      // one shared runner
    }

    void abortGuardThrowsOnlyOnFailure() {
        // A successful result must come back quietly. There is no assertion because an exception
        // escaping from this call would fail the test by itself.
        PostingTransactionGuard::abortPostingTransactionIfFailed(PostingResult::succeeded({"validation"}, false));
        const PostingResult failed =
            PostingResult::failed(QStringLiteral("posting_conflict"), std::nullopt, "finalize", {"validation"});
        // A plain try block is used in place of QVERIFY_THROWS_EXCEPTION because the caught
        // exception is examined too: its text, and the complete result it carries to the caller.
        // QFAIL covers the case where nothing was thrown.
        try {
            PostingTransactionGuard::abortPostingTransactionIfFailed(failed);
            QFAIL("no abort");
        } catch (const PostingPipelineAbortException& e) {
            QCOMPARE(e.toString(), QStringLiteral("PostingPipelineAbortException(posting_conflict)"));
            QCOMPARE(*e.result().failedStage(), QStringLiteral("finalize"));
        }
        // The abort is reported through the cloud reporter once the caller
        // has gone on, with the four entries of its context.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^PostingPipelineAbortException: "));
        // Expected messages have to be announced before they are logged, and Qt Test fails the
        // test if an announced one never arrives. The dot option lets ".*" run across line breaks,
        // so the entries may stand on separate lines but must come in this order.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("ZORV_SYNC_ERROR.*posting_transaction_abort.*"
                                                               "posting_conflict.*posting_failed_stage.*finalize"),
                                                QRegularExpression::DotMatchesEverythingOption));
        // The report waits in the event queue, and this call lets it out. Without it neither
        // announced message would appear before the test ends. The application object that owns
        // the queue comes from the main macro at the end of the file.
        QCoreApplication::processEvents();
        // A failure without a code carries "stage_failed", also in the text.
        const PostingResult noCode = PostingResult::failed(std::nullopt, std::nullopt, "validation", {});
        QCOMPARE(PostingPipelineAbortException(noCode).toString(),
                 QStringLiteral("PostingPipelineAbortException(stage_failed)"));
        // An integrity exception always shows its fixed code in brackets and then the finding,
        // while the abort exception above shows the code alone.
        QCOMPARE(PostingIntegrityException("Tax amount integrity failed").toString(),
                 QStringLiteral("PostingIntegrityException(posting_integrity_violation): Tax amount integrity failed"));
        QCOMPARE(PostingStageResult::decisionText(PostingStageDecision::failure),
                 QStringLiteral("PostingStageDecision.failure"));
    }

    // A state error packs a code and its subject into one text. The part before the colon becomes
    // the code, while the message keeps the full text, so "insufficient_stock:p-1" still tells
    // which product was short.
    void stateErrorBecomesCodedFailure() {
        const auto r = PostingStageResult::fromStateError(QStringLiteral("insufficient_stock:p-1"));
        QVERIFY(r.isFailure());
        QCOMPARE(*r.code, QStringLiteral("insufficient_stock"));
        QCOMPARE(*r.message, QStringLiteral("insufficient_stock:p-1"));
    }

    void headerReadsTolerantly_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("version");
        QTest::newRow("no status") << R"({"id":"a"})" << "draft" << qint64(0);
        QTest::newRow("text version") << R"({"status":"posted","transaction_version":"3"})" << "posted" << qint64(3);
        // A fractional version loses its fraction and is not rounded: 2.9 gives 2.
        QTest::newRow("real version") << R"({"transaction_version":2.9})" << "draft" << qint64(2);
        QTest::newRow("bad version") << R"({"transaction_version":"x"})" << "draft" << qint64(0);
        // A status that is present but null counts as missing and becomes "draft". The version
        // shows that the cut goes towards zero: -2.9 gives -2, where rounding down would give -3.
        QTest::newRow("null status") << R"({"status":null,"transaction_version":-2.9})" << "draft" << qint64(-2);
    }
    // Reading a header does not throw on odd fields. Text that is no number yields version 0, the
    // same as no version at all, so later version rules see it as a document that was never
    // posted.
    void headerReadsTolerantly() {
        QFETCH(QString, input);
        QFETCH(QString, status);
        QFETCH(qint64, version);
        const auto h = MapTransactionHeader::fromJson(OrderedJson::parse(input.toStdString()));
        QCOMPARE(h.status, status);
        QCOMPARE(h.transactionVersion, version);
    }

    void aggregateKeepsKeyOrder() {
        // The keys are mixed up on purpose. On output the known header fields come first in a
        // fixed order, with "draft" filled in for the missing status. The others (total,
        // customer_id, notes) follow in the order they had here, and a null extra is kept.
        const OrderedJson header = parse(
            R"({"total":115.0,"id":"inv-1","customer_id":"c-1","row_version":1,"company_id":"org","branch_id":"br","document_type":"sales_invoice","transaction_version":0,"notes":null})");
        // Three ways to name a line: by "id" alone, by "line_id" alone, and not at all. "line_id"
        // is always written first, taken from "id" if need be; an "id" that was given is kept
        // beside it. The unnamed line gets an empty id and is not dropped.
        const OrderedJson lines = parse(R"([{"id":"l1","product_id":"p1","quantity":2},{"product_id":"p2","line_id":"l2"},{"quantity":1}])");
        // Metadata is cleaned as it is read. A device id of blanks counts as absent and is not
        // written back, the version text "2" becomes a number, the time loses its outer spaces,
        // and the unknown "note" moves behind the known keys.
        const OrderedJson metadata = parse(R"({"note":"x","origin_device_id":"   ","payload_schema_version":"2","occurred_at":" 2026-01-01 "})");
        const auto agg = MapTransactionAggregate::fromParts(header, lines, metadata);
        QCOMPARE(agg.lines.size(), size_t(3));
        QCOMPARE(agg.lines[0].lineId, QStringLiteral("l1"));
        QCOMPARE(agg.lines[2].lineId, QString());
        QVERIFY(!agg.metadata.originDeviceId);
        const QString expected = QStringLiteral(
            R"({"header":{"id":"inv-1","company_id":"org","branch_id":"br","document_type":"sales_invoice","status":"draft","transaction_version":0,"row_version":1,"total":115.0,"customer_id":"c-1","notes":null},)"
            R"("lines":[{"line_id":"l1","id":"l1","product_id":"p1","quantity":2},{"line_id":"l2","product_id":"p2"},{"line_id":"","quantity":1}],)"
            R"("metadata":{"payload_schema_version":2,"occurred_at":"2026-01-01","note":"x"}})");
        QCOMPARE(dump(agg.toJson()), expected);
        // Reading the JSON form back and writing it again changes nothing.
        QCOMPARE(dump(MapTransactionAggregate::fromJson(agg.toJson()).toJson()), expected);
    }

    void aggregateCopiesItsInput() {
        OrderedJson header = parse(R"({"id":"a","extra":1})");
        const auto agg = MapTransactionAggregate::fromParts(header, OrderedJson::array(), OrderedJson::object());
        // Changes the caller's object after the aggregate was built. The aggregate must still hold
        // 1, so later edits to the input cannot alter a document that is being posted.
        header["extra"] = 2;
        QCOMPARE(agg.header.extras["extra"].get<int>(), 1);
    }

    void rereadingDropsForeignLineEntries() {
        // The line list holds a number, an object and a text, and only the object survives.
        // Metadata that is not an object is read as empty and takes schema version 1.
        const auto agg = MapTransactionAggregate::fromJson(parse(R"({"header":{"id":"a"},"lines":[1,{"id":"l"},"x"],"metadata":5})"));
        QCOMPARE(agg.lines.size(), size_t(1));
        QCOMPARE(agg.metadata.payloadSchemaVersion, qint64(1));
        // The header is the one part that is not forgiven. An array in its place throws, because
        // without header fields there is no document to speak of.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MapTransactionAggregate::fromJson(parse(R"({"header":[]})")));
    }

    // The outer payload_schema_version belongs to the envelope and stays 1, even though the
    // metadata carries 7, which is kept further in. The client row version is the number passed by
    // the caller. Header fields that were never given are written as empty text and not left out.
    void envelopeHasFixedKeys() {
        const auto agg = MapTransactionAggregate::fromParts(parse(R"({"id":"a","row_version":2})"), OrderedJson::array(),
                                                            parse(R"({"payload_schema_version":7})"));
        const OrderedJson env = TransactionPayloadSerializer::envelope(agg, 2, QStringLiteral("post"));
        QCOMPARE(dump(env), QStringLiteral(
                                R"({"payload_schema_version":1,"operation":"post","client_row_version":2,"aggregate":{"header":{"id":"a","company_id":"","branch_id":"","document_type":"","status":"draft","transaction_version":0,"row_version":2},"lines":[],"metadata":{"payload_schema_version":7}}})"));
    }

    // The "post" envelope built in one pass is, byte for byte, the one the
    // aggregate and its envelope gave in two.
    void postEnvelopeEqualsTheTwoStepForm_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("effects"); // 0 none, 1 stored lists, 2 planned effects
        QTest::addColumn<bool>("versions");
        // The amounts only have to be well formed. The two lines add up to 20 + 4.875 = 24.875
        // while the header says 200, which does not matter here because the test compares two ways
        // of writing and checks no totals.
        const QString cash = QStringLiteral(
            R"({"id":"si-1","company_id":"org","branch_id":"br","document_type":"sales_invoice","status":"draft",)"
            R"("transaction_version":0,"row_version":1,"customer_id":"walk-in","invoice_date":"2026-03-02T10:15:00.000",)"
            R"("payment_type":"cash","line_subtotal":200.0,"discount_amount":0.0,"tax_percent":0.0,"total":200.0,)"
            R"("paid_amount":200.0,"notes":null,"created_by_user_id":"u1"})");
        const QString twoLines = QStringLiteral(
            R"([{"line_id":"l1","id":"l1","product_id":"p1","quantity":2.0,"unit_price":10.0,"line_total":20.0},)"
            R"({"line_id":"l2","id":"l2","product_id":"p2","quantity":1.5,"unit_price":3.25,"line_total":4.875}])");
        QTest::newRow("sale in cash, stored lists") << true << cash << twoLines << 1 << true;
        QTest::newRow("sale, planned effects, versions from the draft") << true << cash << twoLines << 2 << false;
        QTest::newRow("sale without lines or effects") << true << cash << QStringLiteral("[]") << 0 << true;
        // Gathers the awkward inputs in one row: a subtotal given as text, an amount given as an
        // integer, Arabic notes, a null author and a date without a time. Each of them could be
        // written differently by two separate code paths.
        QTest::newRow("deferred sale with notes and a date without time")
            << true
            << QStringLiteral(R"({"id":"si-2","company_id":"org","branch_id":"br","document_type":"sales_invoice",)"
                              R"("status":"draft","transaction_version":3,"row_version":4,"customer_id":"c-9",)"
                              R"("invoice_date":"2026-03-02","payment_type":"deferred","line_subtotal":"12.5",)"
                              R"("total":12.5,"paid_amount":0,"notes":"على الحساب","created_by_user_id":null})")
            << twoLines << 2 << false;
        // The other side of the invoice, with a supplier and unit costs in place of a customer and
        // prices. Its line has "line_id" but no "id", unlike the lines of the sales rows.
        QTest::newRow("purchase")
            << false
            << QStringLiteral(R"({"id":"pi-1","company_id":"org","branch_id":"br","document_type":"purchase_invoice",)"
                              R"("status":"draft","transaction_version":0,"row_version":1,"supplier_id":"s-1",)"
                              R"("invoice_date":"2026-03-02T08:00:00.000","payment_type":"split","total":90.0,"paid_amount":40.0})")
            << QStringLiteral(R"([{"line_id":"pl1","product_id":"p1","quantity":3.0,"unit_cost":30.0,"line_total":90.0}])")
            << 1 << true;
    }

    void postEnvelopeEqualsTheTwoStepForm() {
        QFETCH(bool, sale);
        QFETCH(QString, header);
        QFETCH(QString, lines);
        QFETCH(int, effects);
        QFETCH(bool, versions);
        // Stops the clock at 11:00. The two forms are built one after the other, and a timestamp
        // read in each of them would otherwise differ by some milliseconds and break the byte
        // comparison.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 2), QTime(11, 0)); });
        PostingContext ctx(MapTransactionAggregate::fromParts(OrderedJson::parse(header.toStdString()),
                                                              OrderedJson::parse(lines.toStdString()),
                                                              parse(R"({"payload_schema_version":1})")),
                           QSqlDatabase(), sale ? "sales_invoice" : "purchase_invoice");
        // Rows without versions skip the finalization on purpose. Both forms then have to manage
        // with the numbers in the draft header, and they have to do so in the same way.
        if (versions) {
            ctx.setFinalization({7, 8, QStringLiteral("2026-03-02T10:15:01.250")});
        }
        if (effects == 1) {
            // Stored lists go under their own scratch keys, apart from the "inventory",
            // "accounting" and "cash" keys used for planned effects below. The stray 7 between the
            // two movements is there so that both forms must treat an entry that is no object
            // alike.
            ctx.scratch().set(QStringLiteral("inventory_movements"),
                              parse(R"([{"id":"m1","product_id":"p1","quantity":2.0},7,{"id":"m2","quantity":1.5}])"));
            ctx.scratch().set(QStringLiteral("journal_entries"), parse(R"([{"id":"e1","amount_signed":200.0}])"));
            ctx.scratch().set(QStringLiteral("cash_transactions"), parse(R"([{"id":"c1","amount":200.0,"type":"in"}])"));
        } else if (effects == 2) {
            // Planned effects are typed vectors and not JSON. Most fields are left at their
            // defaults, so the comparison also covers how unset fields are written or left out.
            PostInventoryEffect m;
            m.id = "m1";
            m.productId = "p1";
            m.quantity = 2;
            ctx.scratch().set(QStringLiteral("inventory"), std::vector<PostInventoryEffect>{m});
            PostAccountingEffect a;
            a.id = "e1";
            a.partnerKind = "customer";
            a.partnerId = "c-9";
            a.amountSigned = 12.5;
            ctx.scratch().set(QStringLiteral("accounting"), std::vector<PostAccountingEffect>{a});
            PostCashEffect c;
            c.id = "c1";
            c.amount = 12.5;
            ctx.scratch().set(QStringLiteral("cash"), std::vector<PostCashEffect>{c});
        }
        // Everything that differs between sale and purchase comes in through this kind, so the
        // same test body serves both sides.
        const LinePostingKind& kind = LinePostingKind::of(
            InvoicePostingKind::forSide(sale ? DocumentSide::Sale : DocumentSide::Purchase));
        const OrderedJson post = LinePostPayload::postAggregate(kind, ctx);
        // The row version is taken from the finished post aggregate and not from the draft, since
        // finalization may have changed it. The one-pass form has to arrive at the same number
        // without building the tree first.
        const QString twoStep = dump(LinePostPayload::pushEnvelope(post, post["header"]["row_version"].get<qint64>()));
        const QString onePass = dump(LinePostPayload::postEnvelope(kind, ctx));
        // The clock is released before the comparison. A failing QCOMPARE returns from the
        // function at once, and the stopped clock would then stay in force for the tests that
        // follow.
        LocalTimestamp::resetClock();
        QCOMPARE(onePass, twoStep);
        // Equality alone would also hold if both forms came out empty or wrong in the same way.
        // The fixed beginning makes sure that a real envelope was written.
        QVERIFY(onePass.startsWith(R"({"payload_schema_version":1,"operation":"post","client_row_version":)"));
    }

    // On writing, the id appears twice, as "entry_id" and as "id", and the unset notes are left
    // out altogether. Reading accepts either a complete entry or one with little more than an id.
    void effectJsonRoundTrip() {
        PostAccountingEffect a;
        a.id = "e1";
        a.partnerKind = "customer";
        a.partnerId = "c1";
        a.entryType = "sale_post_dr";
        a.referenceType = "sale";
        a.referenceId = "inv";
        a.amountSigned = 5.0;
        a.entryDate = "2026-01-01T10:00:00.000";
        a.createdBy = "u1";
        QCOMPARE(dump(a.toJson()), QStringLiteral(
                                       R"({"entry_id":"e1","id":"e1","partner_kind":"customer","partner_id":"c1","entry_type":"sale_post_dr","reference_type":"sale","reference_id":"inv","amount_signed":5.0,"entry_date":"2026-01-01T10:00:00.000","created_by_user_id":"u1"})"));
        // Only "id": still read; missing kind and author take defaults.
        const auto read = PostAccountingEffect::fromJson(parse(R"({"id":"e2","amount_signed":"-2.5"})"), "supplier", "purchase");
        QCOMPARE(read.id, QStringLiteral("e2"));
        QCOMPARE(read.partnerKind, QStringLiteral("supplier"));
        QCOMPARE(read.referenceType, QStringLiteral("purchase"));
        QCOMPARE(read.amountSigned, -2.5);
        QCOMPARE(read.createdBy, QStringLiteral("sync"));
        QVERIFY(!read.notes);
        QVERIFY(!read.entryDate.isEmpty());

        // Stored sections keep map items with an id.
        const auto meta = MapTransactionMetadata::fromJson(
            parse(R"({"inventory":[{"movement_id":"m1","quantity":2},{"quantity":1},7],"cash":"nope"})"));
        // Of the three stored entries only the first is kept: the second has no id and the third
        // is no object. Its movement type comes from the fallback "out". The cash section is a
        // text and not a list, and reads as no effects.
        const auto inv = PostingStageSteps::readInventory(meta, "out", "sale");
        QCOMPARE(inv.size(), size_t(1));
        QCOMPARE(inv[0].movementType, QStringLiteral("out"));
        QVERIFY(PostingStageSteps::readCash(meta, "in", "sale").empty());
    }

    void postAmounts_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("headerTotal"); // NaN: none
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("taxAmount");
        QTest::addColumn<double>("total");
        // A double column cannot hold "no value", so NaN stands for a header without a total. The
        // test turns it back into an empty optional before calling compute().
        const double none = qQNaN();
        const QString two = R"([{"line_total":20},{"line_total":80}])";
        // Traced through: the lines give 100, less 10 discount leaves 90, 15 percent of 90 is
        // 13.5, and the total is 103.5. Tax is taken after the discount; on the full 100 it would
        // be 15.
        QTest::newRow("discount and tax") << two << 10.0 << 15.0 << none << 100.0 << 13.5 << 103.5;
        // A total given in the header replaces the computed 103.5 and nothing else. The tax
        // remains 13.5 and is not worked out again to fit 103.4.
        QTest::newRow("header total wins") << two << 10.0 << 15.0 << 103.4 << 100.0 << 13.5 << 103.4;
        // A discount of 150 on 100 would leave -50. The base stops at 0 instead, so tax and total
        // are 0 and never negative, while the discount is still reported as the 150 that was asked
        // for.
        QTest::newRow("discount above sum") << two << 150.0 << 15.0 << none << 100.0 << 0.0 << 0.0;
        // What decides is whether the key is there, not whether it has a usable value. The null
        // unit_price counts as 0, so the line is worth 0 and the unit_cost of 5 is not looked at.
        // Without the key, as in the next row, the cost gives 2 x 5 = 10.
        QTest::newRow("unit_price key wins") << R"([{"quantity":2,"unit_price":null,"unit_cost":5}])" << 0.0 << 0.0
                                             << none << 0.0 << 0.0 << 0.0;
        QTest::newRow("unit_cost") << R"([{"quantity":2,"unit_cost":5}])" << 0.0 << 0.0 << none << 10.0 << 0.0 << 10.0;
        // An unreadable line_total is treated as missing, and the line is worked out from quantity
        // and price, 3 x 2.5 = 7.5. Both factors are texts and are read as numbers.
        QTest::newRow("bad line_total") << R"([{"quantity":"3","unit_price":"2.5","line_total":"abc"}])" << 0.0 << 0.0
                                        << none << 7.5 << 0.0 << 7.5;
    }
    void postAmounts() {
        QFETCH(QString, lines);
        QFETCH(double, discount);
        QFETCH(double, tax);
        QFETCH(double, headerTotal);
        QFETCH(double, subtotal);
        QFETCH(double, taxAmount);
        QFETCH(double, total);
        const auto a = PostAmounts::compute(OrderedJson::parse(lines.toStdString()), discount, tax,
                                            qIsNaN(headerTotal) ? std::nullopt : std::optional<double>(headerTotal));
        QCOMPARE(a.lineSubtotal, subtotal);
        QCOMPARE(a.taxAmount, taxAmount);
        QCOMPARE(a.total, total);
        QCOMPARE(a.discountAmount, discount);
    }

    void versionRules_data() {
        QTest::addColumn<QString>("storedStatus");
        QTest::addColumn<qint64>("storedVersion");
        QTest::addColumn<QString>("headerStatus");
        QTest::addColumn<qint64>("headerVersion");
        QTest::addColumn<int>("outcome"); // 0 first post, 1 replay, 2 refused
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // A stored draft at version 0 may be posted by a header with version 0 or 1, since a
        // client may send either the old number or the one it expects to reach. Anything further,
        // such as 2, does not belong to this draft and is refused.
        QTest::newRow("draft v0 header 0") << "draft" << qint64(0) << "draft" << qint64(0) << 0 << "" << "";
        QTest::newRow("draft v0 header 1") << "draft" << qint64(0) << "draft" << qint64(1) << 0 << "" << "";
        QTest::newRow("draft v0 header 2") << "draft" << qint64(0) << "draft" << qint64(2) << 2
                                           << "transaction_version_mismatch" << "Expected transaction_version 0 or 1, got 2";
        // A header that is ahead of the posted document carries something the stored one has not
        // seen, so it is refused. An equal or lower version, as in the next two rows, is taken as
        // the same posting arriving again and counts as a replay.
        QTest::newRow("posted 3 header 4") << "posted" << qint64(3) << "draft" << qint64(4) << 2 << "already_posted"
                                           << "Invoice already posted with newer transaction_version";
        QTest::newRow("posted 3 header 3") << "posted" << qint64(3) << "draft" << qint64(3) << 1 << "" << "";
        QTest::newRow("posted 3 header 1") << "posted" << qint64(3) << "posted" << qint64(1) << 1 << "" << "";
        QTest::newRow("voided") << "voided" << qint64(1) << "draft" << qint64(1) << 2 << "invalid_status_for_post"
                                << "Post requires draft status, got voided";
        // An empty stored status is not read as a draft. This differs from a header, where a
        // missing status does become "draft".
        QTest::newRow("empty status") << "" << qint64(0) << "draft" << qint64(0) << 2 << "invalid_status_for_post"
                                      << "Post requires draft status, got ";
        // The incoming status is checked as well as the stored one. The stored draft could be
        // posted, but a header that calls itself voided is refused with a code of its own.
        QTest::newRow("header voided") << "draft" << qint64(0) << "voided" << qint64(0) << 2 << "invalid_aggregate_status"
                                       << "Aggregate status must be draft or posted, got voided";
    }
    void versionRules() {
        QFETCH(QString, storedStatus);
        QFETCH(qint64, storedVersion);
        QFETCH(QString, headerStatus);
        QFETCH(qint64, headerVersion);
        QFETCH(int, outcome);
        QFETCH(QString, code);
        QFETCH(QString, message);
        MapTransactionHeader h;
        h.id = "inv";
        h.status = headerStatus;
        h.transactionVersion = headerVersion;
        // The wording for an already posted document is supplied by the caller, so each kind of
        // document can name itself while the rule stays the same.
        PostingVersionRules::Messages texts;
        texts.alreadyPosted = QStringLiteral("Invoice already posted with newer transaction_version");
        const auto check = PostingVersionRules::checkStoredState(h, storedStatus, storedVersion, texts);
        // The table stores the outcome as a number, so these rows depend on the order of the enum
        // values: first post, replay, refused. Reordering them means changing the table as well.
        QCOMPARE(static_cast<int>(check.outcome), outcome);
        // The failure is looked at only for a refusal. In the other outcomes its code and message
        // are not filled by the rule, and dereferencing an empty optional is not allowed.
        if (outcome == 2) {
            QCOMPARE(*check.failure.code, code);
            QCOMPARE(*check.failure.message, message);
        }
    }

    void versionBump() {
        MapTransactionHeader h;
        h.transactionVersion = 0;
        h.rowVersion = 1;
        QCOMPARE(PostingVersionRules::nextTransactionVersion(h), qint64(1));
        QCOMPARE(PostingVersionRules::nextRowVersion(h), qint64(2));
        // Once the header says posted, both numbers stay as they are. The draft above went from 0
        // to 1 and from 1 to 2; the posted header keeps 0 and 1. Without this a repeated posting
        // would raise the versions each time.
        h.status = QStringLiteral("posted");
        QCOMPARE(PostingVersionRules::nextTransactionVersion(h), qint64(0));
        QCOMPARE(PostingVersionRules::nextRowVersion(h), qint64(1));
        // Database columns may come back as text, as NULL or with odd content. Text with a number
        // is read, and the other two count as version 0.
        QCOMPARE(PostingVersionRules::storedVersion(QVariant("4")), qint64(4));
        QCOMPARE(PostingVersionRules::storedVersion(QVariant()), qint64(0));
        QCOMPARE(PostingVersionRules::storedVersion(QVariant("x")), qint64(0));
    }

    void verifierFindings_data() {
        // A mutation is a small script: parts separated by commas, each a key with an optional
        // "=value". It is applied to a document that is otherwise valid, so each row breaks as
        // little as possible and the finding can be traced to that one change.
        QTest::addColumn<QString>("mutation");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::newRow("valid") << "" << "";
        QTest::newRow("no effects") << "noInventory" << "Inventory and accounting effects must be planned before integrity";
        QTest::newRow("no lines") << "noLines" << "At least one line is required";
        QTest::newRow("negative total") << "total=-1" << "Invoice total must not be negative";
        QTest::newRow("negative discount") << "discount=-1" << "Discount must not be negative";
        QTest::newRow("negative tax") << "tax=-1" << "Tax percent must not be negative";
        QTest::newRow("zero quantity") << "zeroQuantity" << "Line quantity must be > 0";
        QTest::newRow("negative price") << "negativePrice" << "Line unit price must not be negative";
        // Amounts are compared with a small tolerance for floating-point noise. A difference of
        // 0.0000005 passes and one of 0.01 is reported. The ledger balance further down is treated
        // the same way.
        QTest::newRow("subtotal within tolerance") << "subtotal=100.0000005" << "";
        QTest::newRow("subtotal mismatch") << "subtotal=100.01" << "Line subtotal mismatch: lines=100.0 header=100.01";
        QTest::newRow("total mismatch") << "total=114.99" << "Header total mismatch: computed=115.0 header=114.99";
        QTest::newRow("tax above 100") << "taxAbove100" << "Tax amount integrity failed";
        QTest::newRow("movement count") << "oneMovement" << "Stock movement count 1 != line count 2";
        QTest::newRow("tiny imbalance") << "imbalance=0.0000005" << "";
        QTest::newRow("imbalance") << "imbalance=0.25" << "Accounting not balanced: sum(amount_signed)=0.25";
        QTest::newRow("empty movement id") << "emptyMovementId" << "Movement UUID is required";
        QTest::newRow("duplicate movement") << "duplicateMovement" << "Duplicate movement UUID m1";
        QTest::newRow("empty entry id") << "emptyEntryId" << "Accounting entry UUID is required";
        // Movements and ledger entries share one set of ids. An entry called "m1" is a duplicate
        // even though no other entry has that id, because a movement does.
        QTest::newRow("entry reuses movement id") << "entryIsMovement" << "Duplicate accounting UUID m1";
        QTest::newRow("already posted") << "storedPosted" << "Document is already posted";
        // The same stored state as in the row above, now with the replay flag set. A replay is
        // bound to find its document already posted, so here that is no finding.
        QTest::newRow("replay on posted") << "storedPosted,replay" << "";
        // Stored rows are weighed against the planned ones. Three movements for two planned is one
        // too many, whereas a single stored one passes. For the ledger the limit is the three
        // planned entries, so four are reported.
        QTest::newRow("extra stock movement") << "storedMovements=3" << "Unexpected stock movements in DB: 3";
        QTest::newRow("fewer stored movements") << "storedMovements=1" << "";
        QTest::newRow("extra ledger rows") << "storedLedger=4" << "Unexpected ledger entries in DB: 4";
    }
    void verifierFindings() {
        QFETCH(QString, mutation);
        QFETCH(QString, message);
        TestAppData env;
        QSqlDatabase db = DatabaseService::instance().database();
        PostingTestSchema::ensure(db);
        // The status is left to the column default, which the "valid" row needs to be something
        // other than posted. The "storedPosted" mutation changes it later on.
        Sql::exec(db, "INSERT INTO testDocuments (id, organizationId, branchId, partnerId, documentDate, lineSubtotal, "
                      "total, createdBy) VALUES ('doc', 'org', 'br', 'c1', '2026-01-01', 100, 115, 'u1')");

        OrderedJson header = parse(R"({"id":"doc","company_id":"org","branch_id":"br","document_type":"sales_invoice",)"
                                   R"("line_subtotal":100.0,"discount_amount":0.0,"tax_percent":15.0,"total":115.0})");
        // The valid starting point: the lines give 2 x 10 + 1 x 80 = 100, 15 percent tax is 15,
        // and the header total is 115. Mutations are judged against these numbers.
        OrderedJson lines = parse(R"([{"line_id":"l1","quantity":2,"unit_price":10,"line_total":20},)"
                                  R"({"line_id":"l2","quantity":1,"unit_price":80,"line_total":80}])");
        // One movement for each of the two lines, and ledger entries that cancel out: 115 - 100 -
        // 15 = 0. The verifier gets these slim views, which hold just an id or an id and an
        // amount.
        std::vector<PostInventoryEffectView> inv = {{"m1"}, {"m2"}};
        std::vector<PostAccountingEffectView> acct = {{"e1", 115.0}, {"e2", -100.0}, {"e3", -15.0}};
        bool replay = false;
        // The parts are applied from left to right, so "storedPosted,replay" does both. A key that
        // no branch knows fails the row; otherwise a misspelt mutation would leave the document
        // valid and test nothing.
        for (const QString& part : mutation.split(',', Qt::SkipEmptyParts)) {
            const QString key = part.section('=', 0, 0);
            // A key without "=value" gives an empty section here and therefore 0. Branches such as
            // "noLines" do not use the number.
            const double value = part.section('=', 1).toDouble();
            if (key == "noInventory") inv.clear();
            else if (key == "noLines") lines = OrderedJson::array();
            else if (key == "total") header["total"] = value;
            else if (key == "discount") header["discount_amount"] = value;
            else if (key == "tax") header["tax_percent"] = value;
            else if (key == "subtotal") header["line_subtotal"] = value;
            else if (key == "zeroQuantity") lines[0]["quantity"] = 0;
            else if (key == "negativePrice") lines[1]["unit_price"] = -80;
            else if (key == "taxAbove100") {
                // Tuned to reach the tax check. The header subtotal is off by just 0.0000009, but
                // at 200 percent the tax differs by twice that, 200.0000018 against 200. The total
                // and the ledger entries are moved to 300, so that neither a total mismatch nor an
                // imbalance is reported instead.
                header["tax_percent"] = 200.0;
                header["line_subtotal"] = 100.0000009;
                header["total"] = 300.0;
                acct = {{"e1", 300.0}, {"e2", -300.0}};
            } else if (key == "oneMovement") inv.pop_back();
            else if (key == "imbalance") acct.push_back({"e4", value});
            else if (key == "emptyMovementId") inv[1].id.clear();
            else if (key == "duplicateMovement") inv[1].id = "m1";
            else if (key == "emptyEntryId") acct[2].id.clear();
            else if (key == "entryIsMovement") acct[1].id = "m1";
            else if (key == "storedPosted") Sql::exec(db, "UPDATE testDocuments SET documentStatus = 'posted'");
            else if (key == "replay") replay = true;
            else if (key == "storedMovements") {
                // Each row points at this document through 'sale' and 'doc', the reference the
                // verifier is given below. The ids sm0, sm1 and so on keep the inserted rows
                // apart.
                for (int i = 0; i < int(value); ++i) {
                    Sql::exec(db, "INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, quantity, "
                                  "referenceType, referenceId, movementDate, createdBy) VALUES (?, 'org', 'br', 'p', 'out', 1, "
                                  "'sale', 'doc', '2026-01-01', 'u')",
                              {QString("sm%1").arg(i)});
                }
            } else if (key == "storedLedger") {
                // The amounts are 0 on purpose: the stored ledger is still balanced, so the
                // finding can only come from the number of rows.
                for (int i = 0; i < int(value); ++i) {
                    Sql::exec(db, "INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, entryType, "
                                  "referenceType, referenceId, amountSigned, entryDate, createdBy) VALUES (?, 'org', 'br', "
                                  "'customer', 'c1', 'x', 'sale', 'doc', 0, '2026-01-01', 'u')",
                              {QString("pl%1").arg(i)});
                }
            } else QFAIL(qPrintable("unknown mutation " + key));
        }
        // Built only after all mutations, because the aggregate copies its input and would not see
        // a later change to the header or the lines.
        PostingContext ctx(MapTransactionAggregate::fromParts(header, lines, OrderedJson::object()), db, "sales_invoice");
        if (replay) {
            ctx.scratch().set(QStringLiteral("idempotent_replay"), true);
        }
        // The verifier reads the stored document through this callback and is told the name of the
        // status column separately. That keeps it free of any table name, which is why a table
        // made for tests can stand in for an invoice table.
        const auto loader = [](QSqlDatabase& d, const QString& id) {
            return Sql::row(d, "SELECT * FROM testDocuments WHERE id = ? LIMIT 1", {id});
        };
        // Stays empty when verify() returns normally, and so matches the empty message of the rows
        // that must pass. Both kinds of row end in the same comparison.
        QString finding;
        try {
            PostIntegrityVerifier::verify(acct, ctx, inv, loader, "sale", "documentStatus");
        } catch (const PostingIntegrityException& e) {
            QCOMPARE(e.code(), QStringLiteral("posting_integrity_violation"));
            finding = e.message();
        }
        QCOMPARE(finding, message);
    }

    // A refused posting reaches the screen in the interface language; the
    // posting's own English words stay in its result. A code that carries its
    // subject is kept for the screens to word it.
    void refusalTexts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("english");
        QTest::newRow("payment method") << "invalid_payment_method" << "payment_method must be cash or bank, got wallet"
                                        << "لا تُرحَّل الدفعة بطريقة الدفع هذه: تُرحَّل الدفعات نقداً أو عبر البنك فقط."
                                        << "The payment cannot be posted with this payment method: payments are posted "
                                           "as cash or bank only.";
        // Shared by two rows with different codes. To the user a failed check and effects that
        // were never planned mean the same thing, so both lead to one text.
        const QString integrityAr = QStringLiteral("لم يُرحَّل المستند: فحص سلامة القيود وجد أن آثاره على المخزون "
                                                   "والحسابات والصندوق لا تطابق المستند، فلم يُحفظ منه شيء.");
        const QString integrityEn = QStringLiteral("The document was not posted: the integrity check found that its "
                                                   "effects on stock, accounts and the cash box do not match it, so "
                                                   "nothing of it was saved.");
        QTest::newRow("integrity finding") << "posting_integrity_violation"
                                           << "Cash and accounting effects must be planned before integrity"
                                           << integrityAr << integrityEn;
        QTest::newRow("effects not planned") << "cash_not_planned" << "Validation stage must plan cash effects"
                                             << integrityAr << integrityEn;
        const QString againAr =
            QStringLiteral("المستند مُرحَّل من قبل أو تغيّر في أثناء الحفظ، فلم يُرحَّل مرة أخرى. افتحه من جديد وتحقق منه.");
        const QString againEn = QStringLiteral("The document was already posted or changed while it was being saved, so "
                                               "it was not posted again. Open it again and check it.");
        QTest::newRow("newer version posted") << "already_posted"
                                              << "Payment already posted with newer transaction_version" << againAr
                                              << againEn;
        // An empty message in this table stands for a result without any message. The text is
        // chosen by the code, so missing words do not matter here.
        QTest::newRow("conflict without words") << "posting_conflict" << "" << againAr << againEn;
        QTest::newRow("effects exist") << "post_effects_exist" << "Stock movements already exist for this document"
                                       << "لهذا المستند حركات مسجّلة من قبل في المخزون أو الحسابات أو الصندوق، فلم يُرحَّل مرة ثانية."
                                       << "This document already has movements recorded in stock, accounts or the "
                                          "cash box, so it was not posted a second time.";
        QTest::newRow("amount") << "invalid_amount" << "Payment amount must be > 0" << "المبلغ يجب أن يكون أكبر من صفر."
                                << "The amount must be greater than zero.";
        QTest::newRow("unknown product") << "product_not_found" << "Product p-9 does not exist" << "المنتج غير موجود."
                                         << "Product not found.";
        // The one row in which both languages expect the raw text. The message carries the product
        // id behind the colon, and a general sentence in its place would lose which product was
        // short.
        QTest::newRow("stock kept as a code") << "insufficient_stock" << "insufficient_stock:p-1"
                                              << "insufficient_stock:p-1" << "insufficient_stock:p-1";
        const QString failedAr = QStringLiteral("تعذّر ترحيل المستند، ولم يُحفظ منه شيء. حاول مرة أخرى.");
        const QString failedEn = QStringLiteral("The document could not be posted and nothing of it was saved. Try again.");
        // A code nobody has worded yet gets the general text. The English sentence from the stage
        // must not reach the screen, not even in the English interface.
        QTest::newRow("unknown code, English words") << "some_new_check" << "Something went wrong in a stage"
                                                     << failedAr << failedEn;
        QTest::newRow("neither code nor words") << "" << "" << failedAr << failedEn;
    }
    void refusalTexts() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, arabic);
        QFETCH(QString, english);
        const PostingResult result =
            PostingResult::failed(code.isEmpty() ? std::nullopt : std::optional<QString>(code),
                                  message.isEmpty() ? std::nullopt : std::optional<QString>(message), "validation", {});
        // The same result is worded twice, once per language. The text is thus chosen when of() is
        // called and not when the result is made, so a language change in between takes effect.
        for (const auto& [language, expected] : {std::pair{AppLocaleState::Language::Arabic, arabic},
                                                 std::pair{AppLocaleState::Language::English, english}}) {
            AppLocaleState::instance().setLanguage(language);
            QCOMPARE(PostingRefusalText::of(result), expected);
        }
        // The language is held by one shared object and outlasts this function, so it is set to
        // Arabic again for whatever runs next.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The posting's own words are kept for the log.
        QCOMPARE(result.message().value_or(QString()), message);
    }

    // Only the plain form of a number with a dot counts. "1,5" gives 0 and neither 1.5 nor 1, and
    // "0x10" is not read as 16. Spaces around a number do no harm.
    void valueReaders() {
        QCOMPARE(PostingValues::asDouble(parse(R"("1,5")")), 0.0);
        QCOMPARE(PostingValues::asDouble(parse(R"(" 2.5 ")")), 2.5);
        // Many parsers accept "nan" as a number. Here it counts as unreadable and the fallback 7.0
        // is returned, because a NaN would spread through every sum and make each later comparison
        // false.
        QCOMPARE(PostingValues::asDouble(parse(R"("nan")"), 7.0), 7.0);
        QCOMPARE(PostingValues::asDouble(parse(R"("0x10")")), 0.0);
        QCOMPARE(PostingValues::asInt(parse(R"(" 12 ")")), qint64(12));
        // The text keeps the ".0", so a real number does not turn into the look of an integer.
        QCOMPARE(PostingValues::text(parse("5.0")), QStringLiteral("5.0"));
        // Text made only of blanks counts as no value, so callers need not test for it themselves.
        // A number is accepted too and becomes its text.
        QVERIFY(!PostingValues::optionalString(parse(R"("  ")")));
        QCOMPARE(*PostingValues::optionalString(parse("3")), QStringLiteral("3"));
    }
};

// Creates a QCoreApplication without any window system, enough for the event queue and the
// database. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestPostingContract)
#include "tst_posting_contract.moc"
