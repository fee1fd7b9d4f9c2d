// What a killed run leaves and the next start cleans: unposted drafts of a
// save cut off between draft and post (removed with their lines and unsent
// outbox rows, named in the migrate log), a failed posting's draft (kept,
// with its audit mark), the draft and posting sharing one transaction, and
// the photo copies a killed backup left beside its file in the folders
// backups were written to.
#include "backup/backup_folder_log.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "inventory/inventory_service.h"
#include "platform/app_data_paths.h"
#include "posting/posting_failure_record.h"
#include "posting/unfinished_draft_sweep.h"
#include "settings/held_store_settings.h"
#include "shell/startup_leftover_sweep.h"
#include "storage/database_migrate_log.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/sqlite_work_count.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// The hand-written rows below and the isRecorded lookup use the same organization, so the failure
// mark is looked up under the organization its draft was written with.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// A draft as a program killed between draft and post left it: the row (and
// a line for a return) and its pending "create" outbox row.
QString leaveDraft(QSqlDatabase& db, const QString& kind, const QString& productId) {
    // One id ties the parts together: it is the key of the draft row, the returnId of a return's
    // line and the entity_id of the outbox row. It is new on each call, so two drafts of the same
    // kind can stand side by side.
    const QString id = UuidText::v4();
    const QString now = LocalTimestamp::now();
    if (kind == QLatin1String("inventory_adjustment")) {
        Sql::run(db,
                 "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, quantityDelta, "
                 "adjustmentReason, adjustmentDate, adjustmentStatus, createdBy, transactionVersion, rowVersion) "
                 "VALUES (?, ?, ?, ?, 4, 'correction', ?, 'draft', 'user-1', 0, 1)",
                 {id, kOrg, kBranch, productId, now});
    } else if (kind == QLatin1String("opening_stock")) {
        Sql::run(db,
                 "INSERT INTO openingStocks (id, organizationId, branchId, productId, openingQuantity, openingDate, "
                 "openingStatus, createdBy, transactionVersion, rowVersion) VALUES (?, ?, ?, ?, 4, ?, 'draft', "
                 "'user-1', 0, 1)",
                 {id, kOrg, kBranch, productId, now});
    } else {
        // Any kind that is not one of the two above or "sales_return" lands in the purchase return
        // tables, while the outbox row still carries the kind as given. A new kind therefore needs
        // its own branch here.
        const bool sale = kind == QLatin1String("sales_return");
        // A table name cannot be a bound parameter in SQL, so it is put into the text with arg(),
        // while the values stay bound.
        Sql::run(db,
                 QStringLiteral("INSERT INTO %1 (id, organizationId, branchId, returnDate, total, refundPaymentType, "
                                "createdBy, returnStatus) VALUES (?, ?, ?, ?, 25, 'cash', 'user-1', 'draft')")
                     .arg(sale ? QStringLiteral("salesReturns") : QStringLiteral("purchaseReturns")),
                 {id, kOrg, kBranch, now});
        // The single line agrees with its header: quantity 1 at 25 gives a lineTotal of 25, the
        // same as the return's total. The price column differs between the tables, hence the
        // second placeholder.
        Sql::run(db,
                 QStringLiteral("INSERT INTO %1 (id, returnId, productId, quantity, %2, lineTotal) VALUES (?, ?, ?, "
                                "1, 25, 25)")
                     .arg(sale ? QStringLiteral("salesReturnItems") : QStringLiteral("purchaseReturnItems"),
                          sale ? QStringLiteral("unitPrice") : QStringLiteral("unitCost")),
                 {UuidText::v4(), id, productId});
    }
    // The row is pending, as if nothing had been sent yet. Its client_row_version of 1 matches the
    // rowVersion written for adjustments and opening stocks, and the idempotency key is new for
    // each row.
    Sql::run(db,
             "INSERT INTO sync_outbox (id, organization_id, branch_id, entity_type, entity_id, operation, sync_state, "
             "payload_json, client_row_version, idempotency_key, created_at, updated_at) VALUES (?, ?, ?, ?, ?, "
             "'create', 'pending', '{}', 1, ?, ?, ?)",
             {UuidText::v4(), kOrg, kBranch, kind, id, UuidText::v4(), now, now});
    return id;
}

// Runs the whole startup step, drafts and backup folders together, against the process-wide
// database service and the settings held by the scope's context. The scope must still be alive
// when this is called.
StartupLeftoverSweep::Outcome sweep(CatalogTestScope& s) {
    return StartupLeftoverSweep::run(DatabaseService::instance(), s.service().context().storeSettings());
}
} // namespace

// Qt Test runs each private slot as a test of its own. The class has no fields, and each slot
// builds its own CatalogTestScope, so no test leans on rows written through another one's scope.
class TestStartupLeftoverSweep : public QObject {
    Q_OBJECT

private slots:
    // Puts three sorts of document side by side, posted ones, cut-off drafts and a draft whose
    // posting failed, then checks that one sweep takes only the cut-off drafts and that a second
    // one finds nothing.
    void leftoverDraftsGoAndFailedPostingsStay() {
        CatalogTestScope s;
        const QString product = s.addProduct(QStringLiteral("Tea"), {}, 10);
        // This adjustment goes through the service rather than through raw SQL, so the sweep also
        // meets a document that took the ordinary path.
        s.service().inventory().createInventoryAdjustment(QStringLiteral("correction"), product, std::nullopt, 2);
        QSqlDatabase db = s.db();
        const QStringList kinds{QStringLiteral("inventory_adjustment"), QStringLiteral("opening_stock"),
                                QStringLiteral("sales_return"), QStringLiteral("purchase_return")};
        QStringList left;
        for (const QString& kind : kinds) {
            // Two drafts of each of the four kinds make eight ids. With two per kind, a sweep that
            // stopped after the first draft of a table would fail the counts below.
            left << leaveDraft(db, kind, product) << leaveDraft(db, kind, product);
        }
        // A failed posting: its draft commits with the audit mark.
        QString failedId = UuidText::v4();
        // The callback writes the draft and then returns a failed result instead of throwing. That
        // difference decides the outcome: a returned failure keeps the draft together with its
        // mark, whereas the exception in aDraftAndItsPostingAreOneWrite undoes the draft.
        const PostingResult failed = PostingFailureRecord::draftAndPost(
            s.service().context(), QStringLiteral("inventory_adjustment"), failedId, [&] {
                Sql::run(db,
                         "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, quantityDelta, "
                         "adjustmentReason, adjustmentDate, adjustmentStatus, createdBy) VALUES (?, ?, ?, ?, -3, "
                         "'damage', ?, 'draft', 'user-1')",
                         {failedId, kOrg, kBranch, product, LocalTimestamp::now()});
                // The failure is simply handed back. No stock is compared here, so the test does
                // not depend on how much of the product is on hand.
                return PostingResult::failed(QStringLiteral("insufficient_stock"), std::nullopt,
                                             QStringLiteral("inventory"), {QStringLiteral("validation")});
            });
        QVERIFY(!failed.success());
        QVERIFY(PostingFailureRecord::isRecorded(db, kOrg, QStringLiteral("inventory_adjustment"), failedId));
        // Both figures are taken after the failed posting and just before the sweep, so a
        // difference later on can only come from the sweep.
        const qint64 postedBefore = s.count("SELECT COUNT(*) FROM inventoryAdjustments WHERE adjustmentStatus = 'posted'");
        const double stockBefore = s.stockQty(product);

        const StartupLeftoverSweep::Outcome out = sweep(s);
        QCOMPARE(out.drafts.inventoryAdjustments, 2);
        QCOMPARE(out.drafts.openingStocks, 2);
        QCOMPARE(out.drafts.salesReturns, 2);
        QCOMPARE(out.drafts.purchaseReturns, 2);
        for (const QString& id : left) {
            // The list holds bare ids without their kind, so each id is looked up in all four
            // tables. The ids are unique, which makes the three lookups in the other tables
            // harmless.
            for (const char* table : {"inventoryAdjustments", "openingStocks", "salesReturns", "purchaseReturns"}) {
                QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id}), 0);
            }
            QCOMPARE(s.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ?", {id}), 0);
        }
        // The whole table is counted rather than the lines of known returns. The only return lines
        // in this test came from leaveDraft, so a line left without its header would show up here.
        QCOMPARE(s.count("SELECT COUNT(*) FROM salesReturnItems"), 0);
        QCOMPARE(s.count("SELECT COUNT(*) FROM purchaseReturnItems"), 0);
        // The failed posting's draft, the posted documents and the stock stay.
        QCOMPARE(s.count("SELECT COUNT(*) FROM inventoryAdjustments WHERE id = ? AND adjustmentStatus = 'draft'",
                         {failedId}),
                 1);
        QCOMPARE(s.count("SELECT COUNT(*) FROM inventoryAdjustments WHERE adjustmentStatus = 'posted'"), postedBefore);
        // The one posted opening stock is the document behind the quantity of 10 given to
        // addProduct. Both opening stocks from leaveDraft were drafts and are gone.
        QCOMPARE(s.count("SELECT COUNT(*) FROM openingStocks WHERE openingStatus = 'posted'"), 1);
        QCOMPARE(s.stockQty(product), stockBefore);
        const QString log = QString::fromUtf8(TestAppData::readFile(*DatabaseMigrateLog::path()));
        QVERIFY2(log.contains(QStringLiteral("removed 2 unposted sales_return draft(s)")), qPrintable(log));
        // The log has to name the single documents as well as the count, so that a removed draft
        // can be traced by its id.
        QVERIFY2(log.contains(left.first()), qPrintable(log));

        // A second start finds nothing more.
        QCOMPARE(sweep(s).drafts.total(), 0);
    }

    // Every start looks for leftovers: what it reads is the drafts, not
    // every posted document kept over the years.
    void lookingForLeftoversDoesNotReadThePostedDocuments() {
        CatalogTestScope s;
        const QString product = s.addProduct(QStringLiteral("Tea"), {}, 10);
        QSqlDatabase db = s.db();
        // Adds n posted opening stocks, n sales returns and n purchase returns, so a call with 50
        // writes 150 documents. The explicit transaction keeps SQLite from committing each insert
        // separately.
        const auto addPosted = [&](int n) {
            Sql::exec(db, "BEGIN");
            for (int i = 0; i < n; ++i) {
                Sql::run(db,
                         "INSERT INTO openingStocks (id, organizationId, branchId, productId, openingQuantity, "
                         "openingDate, openingStatus, createdBy) VALUES (?, ?, ?, ?, 1, ?, 'posted', 'user-1')",
                         {UuidText::v4(), kOrg, kBranch, product, LocalTimestamp::now()});
                for (const char* table : {"salesReturns", "purchaseReturns"}) {
                    Sql::run(db,
                             QStringLiteral("INSERT INTO %1 (id, organizationId, branchId, returnDate, total, "
                                            "refundPaymentType, createdBy, returnStatus) VALUES (?, ?, ?, ?, 1, "
                                            "'cash', 'user-1', 'posted')")
                                 .arg(QLatin1String(table)),
                             {UuidText::v4(), kOrg, kBranch, LocalTimestamp::now()});
                }
            }
            Sql::exec(db, "COMMIT");
        };
        // The counter is created right before the sweep and read right after it, so the inserts
        // that set up the test are not part of the figure.
        const auto stepsOfASweep = [&] {
            SqliteWorkCount work(db);
            UnfinishedDraftSweep::sweep(db);
            return work.steps();
        };
        leaveDraft(db, QStringLiteral("opening_stock"), product);
        addPosted(50);
        // This sweep removes the only draft before anything is measured. Both measured sweeps then
        // have nothing to delete, and their step counts can be compared directly.
        QCOMPARE(UnfinishedDraftSweep::sweep(db).openingStocks, 1);
        const qint64 few = stepsOfASweep();
        addPosted(400);
        // The first measurement ran over 150 added posted documents, this one over 1350. Exact
        // equality is asked for because even one step per posted row would add hundreds.
        QCOMPARE(stepsOfASweep(), few);
        // Nor the audit rows of each draft: the drafts and their failure
        // marks are each searched in an index, none read by a scan.
        QStringList looks;
        {
            // The counter lives in its own block, so it is gone before the EXPLAIN statements
            // below are run.
            SqliteWorkCount work(db);
            UnfinishedDraftSweep::sweep(db);
            for (const QString& text : work.statementTexts()) {
                // The lookups are recognised by how their text begins. Rewording those queries in
                // the sweep, for instance with another table alias, means changing this prefix
                // too.
                if (text.startsWith(QStringLiteral("SELECT d.id"))) {
                    looks << text;
                }
            }
        }
        // One lookup for each kind of draft is expected. Without this check an empty list would
        // skip the loop below, and the test would pass without having looked at a plan.
        QCOMPARE(looks.size(), 4);
        for (const QString& look : looks) {
            QStringList plan;
            // EXPLAIN QUERY PLAN makes SQLite describe how it would run a statement without
            // running it, so the same bound kind serves for all four lookups.
            for (const QVariantMap& row : Sql::rows(db, QStringLiteral("EXPLAIN QUERY PLAN ") + look,
                                                     {QStringLiteral("opening_stock")})) {
                plan << row.value(QStringLiteral("detail")).toString();
            }
            const QString shown = plan.join(QStringLiteral(" | "));
            // A step that begins with SEARCH passes at once. A step such as "SCAN d USING COVERING
            // INDEX" passes only if the index name at its end finishes in "_drafts", and a plain
            // "SCAN d" over the table fails.
            for (const QString& step : plan) {
                // Only the index of the drafts is read whole.
                QVERIFY2(!step.startsWith(QStringLiteral("SCAN")) || step.endsWith(QStringLiteral("_drafts")),
                         qPrintable(shown));
            }
            // A covering index holds all the columns the query needs, so the failure marks are
            // found without reading the audit rows themselves.
            QVERIFY2(shown.contains(QStringLiteral("COVERING INDEX idx_audit_logs_posting_failed")), qPrintable(shown));
        }
    }

    void aDraftAndItsPostingAreOneWrite() {
        CatalogTestScope s;
        const QString product = s.addProduct(QStringLiteral("Tea"));
        QSqlDatabase db = s.db();
        const QString id = UuidText::v4();
        // A posting that breaks off (a database failure, a crash) takes its
        // draft with it: nothing is left for a sweep.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PostingFailureRecord::draftAndPost(
                                                         s.service().context(), QStringLiteral("inventory_adjustment"),
                                                         id, [&]() -> PostingResult {
                                                             leaveDraft(db, QStringLiteral("inventory_adjustment"),
                                                                        product);
                                                             // The callback never returns a value, so its result
                                                             // type has to be written out; otherwise the compiler
                                                             // would deduce void.
                                                             throw std::runtime_error("cut off");
                                                         }));
        // leaveDraft makes its own id, which is dropped here, so the check counts the whole table
        // instead of looking for the id passed to draftAndPost.
        QCOMPARE(s.count("SELECT COUNT(*) FROM inventoryAdjustments"), 0);
        QCOMPARE(s.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'inventory_adjustment'"), 0);
    }

    void aKilledBackupsPhotoCopiesAreSweptAtStart() {
        CatalogTestScope s;
        QTemporaryDir chosen; // a folder the user saved a backup to
        // Each folder gets a file inside, so removing it takes a recursive delete. A failing
        // QVERIFY leaves only this lambda, not the test that called it.
        const auto makeLeftover = [](const QString& folder, const QString& name) {
            QVERIFY(QDir(folder).mkpath(name));
            TestAppData::writeFile(QDir(folder).filePath(name + QStringLiteral("/photo.jpg")), "jpg");
        };
        makeLeftover(chosen.path(), QStringLiteral("ruzidov_backup_1_images.partial-1700000000000"));
        // Same name without the ".partial-" ending: this stands for the finished photo copy of a
        // backup, which must survive the sweep.
        makeLeftover(chosen.path(), QStringLiteral("ruzidov_backup_1_images"));
        makeLeftover(chosen.path(), QStringLiteral("holiday photos")); // not the program's: stays
        // The program's own backup folder is swept without having been remembered; only the chosen
        // folder needs the note written below.
        const QString own = AppDataPaths::appBackupsDirectoryPath();
        makeLeftover(own, QStringLiteral("exit_images.partial-1700000000001"));
        BackupFolderLog::remember(chosen.path());
        // The paths are compared as exact strings, so the expected one is brought into the cleaned
        // form in which the list holds it.
        QVERIFY(StartupLeftoverSweep::backupFolders(s.service().context().storeSettings())
                    .contains(QDir::cleanPath(chosen.path())));

        const StartupLeftoverSweep::Outcome out = sweep(s);
        // One leftover comes from the chosen folder and one from the program's own, so the count
        // shows that both places were visited.
        QCOMPARE(out.backupLeftovers, 2);
        QVERIFY(!QFileInfo::exists(chosen.filePath(QStringLiteral("ruzidov_backup_1_images.partial-1700000000000"))));
        QVERIFY(QFileInfo::exists(chosen.filePath(QStringLiteral("ruzidov_backup_1_images/photo.jpg"))));
        QVERIFY(QFileInfo::exists(chosen.filePath(QStringLiteral("holiday photos/photo.jpg"))));
        QVERIFY(!QFileInfo::exists(QDir(own).filePath(QStringLiteral("exit_images.partial-1700000000001"))));
    }

    // The configured backup folder is the one in the settings the program
    // holds, wherever they are kept.
    void theConfiguredBackupFolderComesFromTheHeldSettings() {
        CatalogTestScope s;
        QTemporaryDir settingsDir;
        QTemporaryDir chosen;
        DomainContext& context = s.service().context();
        // The new settings object has to be in place before the preference is patched. Its file
        // lies in a temporary folder of its own, apart from the application-data folder.
        context.setStoreSettings(std::make_shared<HeldStoreSettings>(
            context.changes(), settingsDir.filePath(QStringLiteral("store_settings.json"))));
        const QString clean = QDir::cleanPath(chosen.path());
        // Checking that the folder is absent first shows that the patch below is what brings it
        // into the list.
        QVERIFY(!StartupLeftoverSweep::backupFolders(context.storeSettings()).contains(clean));
        context.storeSettings().patchPreferences(
            [&](const StoreUiPreferences& p) { return p.copyWith({.backupFolderPath = chosen.path()}); });
        QVERIFY(StartupLeftoverSweep::backupFolders(context.storeSettings()).contains(clean));
        // The file of the application-data folder is not the one read.
        QVERIFY(StoreSettingsStore().loadStoreUiPreferences().backupFolderPath() != chosen.path());
    }

    void theFolderNoteKeepsTheNewestFolders() {
        CatalogTestScope s;
        // With a limit of N this remembers f0 to f(N+4), five more than fit, which puts f0 to f4
        // past the limit as the oldest.
        for (int i = 0; i < BackupFolderLog::kMaxFolders + 5; ++i) {
            BackupFolderLog::remember(QStringLiteral("/backups/f%1").arg(i));
        }
        // f3 is one of the five oldest, yet remembering it again makes it the newest: it must come
        // first, appear once, and leave the list at its limit.
        BackupFolderLog::remember(QStringLiteral("/backups/f3"));
        const QStringList folders = BackupFolderLog::folders();
        QCOMPARE(folders.size(), BackupFolderLog::kMaxFolders);
        QCOMPARE(folders.first(), QStringLiteral("/backups/f3"));
        QCOMPARE(folders.count(QStringLiteral("/backups/f3")), 1);
        QVERIFY(!folders.contains(QStringLiteral("/backups/f0")));
    }
};

QTEST_GUILESS_MAIN(TestStartupLeftoverSweep)
#include "tst_startup_leftover_sweep.moc"
