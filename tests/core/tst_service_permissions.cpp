// The services refuse, by themselves, what the signed-in role may not do:
// purchases, backup, restore and clearing the data, for each role, with the
// refusal in the interface language and nothing written.
#include "backup/backup_service.h"
#include "backup/data_reset_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "identity/identity_service.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/test_app_data.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {
// An empty result means that f returned without throwing. Other exceptions give their what() text,
// so an unexpected failure shows up as a mismatched message in the comparison instead of escaping
// the test.
QString refusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ServiceException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
} // namespace

// Qt Test calls init() and cleanup() around each data row, so each row starts from a newly built
// store and no purchase, restore or clearing carries over to the next row.
class TestServicePermissions : public QObject {
    Q_OBJECT

private:
    // Declared before _acc so that it is destroyed after it; cleanup() keeps the same order by
    // hand.
    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _acc;

    // Replaces the session directly, with no password step, and keeps the organisation and branch
    // of the current one. A session must already exist, because it is dereferenced; init() leaves
    // the guest session in place for this. The old session is copied first, since setSession
    // overwrites it.
    void signInAs(const QString& role) {
        const auto s = *_acc->context().session();
        _acc->context().setSession(AppUserSession{s.organizationId, s.branchId, "staff-user", role, "staff"});
    }
    qint64 count(const QString& sql) {
        QSqlDatabase db = DatabaseService::instance().database();
        return Sql::count(db, sql);
    }

private Q_SLOTS:
    // Guest mode comes last because it needs the defaults to be in place, and it leaves the
    // session that signInAs() copies from.
    void init() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        _acc = std::make_unique<AccountingService>(DatabaseService::instance());
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
    }
    // The language and the clock are process-wide, so they are put back for the next row, which
    // may follow one that ran in English. The service goes before the app data it works on.
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _acc.reset();
        _app.reset();
        LocalTimestamp::resetClock();
    }

    // Who may pass over the store's return limits: the managing roles, in
    // any letter case, never a cashier, a guest or nobody.
    void returnPolicyOverride_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("overrides");
        // " Manager " has outer spaces as well as a capital, so the role must match after trimming
        // too.
        for (const char* r : {"owner", "branch_manager", "accountant", "manager", "supervisor", " Manager "}) {
            QTest::newRow(r) << QString::fromLatin1(r) << true;
        }
        // The guest is refused here although the table of guarded operations below lets it
        // purchase, back up and restore. The empty role gets the row name "no role", since an
        // empty name would say nothing in the test output.
        for (const char* r : {"cashier", "guest", "salesman", ""}) {
            QTest::newRow(*r ? r : "no role") << QString::fromLatin1(r) << false;
        }
    }
    void returnPolicyOverride() {
        QFETCH(QString, role);
        QFETCH(bool, overrides);
        // Also used for the guest and the empty role: a session exists in each case and only its
        // role text differs.
        signInAs(role);
        QCOMPARE(_acc->context().permissions().canOverrideReturnPolicies(), overrides);
    }

    void guardedOperations_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("refusal"); // empty: allowed

        const QString purchasesAr = QStringLiteral("ليس لديك صلاحية إنشاء فواتير الشراء.");
        const QString purchasesEn = QStringLiteral("You do not have permission to create purchase invoices.");
        const QString backupAr = QStringLiteral("ليس لديك صلاحية النسخ الاحتياطي والاستعادة.");
        const QString backupEn = QStringLiteral("You do not have permission for backup and restore.");
        const QString clearAr = QStringLiteral("ليس لديك صلاحية تعديل إعدادات المتجر أو مسح بياناته.");
        const QString clearEn = QStringLiteral("You do not have permission to change the store settings or clear its data.");
        // One flag can serve several operations: backup decides both backup and restore, while
        // settings decides clearing.
        struct Row {
            const char* role;
            bool purchases;
            bool backup;
            bool settings;
        };
        const Row roles[] = {
            {"owner", true, true, true},         {"branch_manager", true, true, true},
            {"accountant", true, true, false},   {"cashier", false, false, false},
            {"distributor", false, false, false}, {"guest", true, true, true},
        };
        // Six roles, two languages and four operations give 48 rows.
        for (const Row& r : roles) {
            const QString role = QString::fromLatin1(r.role);
            for (bool english : {false, true}) {
                const char* lang = english ? "en" : "ar";
                // The right is looked at first and the language only after a denial: the owner
                // expects an empty text in both languages, the cashier expects purchasesEn in the
                // English row and purchasesAr in the Arabic one.
                QTest::addRow("purchase/%s/%s", r.role, lang)
                    << "purchase" << role << english << (r.purchases ? QString() : english ? purchasesEn : purchasesAr);
                QTest::addRow("backup/%s/%s", r.role, lang)
                    << "backup" << role << english << (r.backup ? QString() : english ? backupEn : backupAr);
                QTest::addRow("restore/%s/%s", r.role, lang)
                    << "restore" << role << english << (r.backup ? QString() : english ? backupEn : backupAr);
                // The guest is tested before the settings flag, so its true flag has no effect
                // here: it is asked to sign in, not told that it lacks a right. The accountant,
                // with settings false, gets clearEn or clearAr.
                const QString clearRefusal =
                    role == QLatin1String("guest") ? (english ? QStringLiteral("Sign in to perform this operation.")
                                                             : QStringLiteral("سجّل الدخول لتنفيذ هذه العملية.")) : r.settings ? QString() : english ? clearEn : clearAr;
                QTest::addRow("clear/%s/%s", r.role, lang) << "clear" << role << english << clearRefusal;
            }
        }
    }

    // Each role against each guarded operation: a refusal comes before
    // anything is read or written; an allowed role is not refused.
    void guardedOperations() {
        QFETCH(QString, operation);
        QFETCH(QString, role);
        QFETCH(bool, english);
        QFETCH(QString, refusal);

        // A backup to restore from, taken by the owner.
        signInAs("owner");
        const QString existing = _app->path("existing.json");
        // Taken before the cash row below is inserted, so the file does not hold that row.
        _acc->backup().backupToJson(existing);
        {
            const auto s = *_acc->context().session();
            QSqlDatabase db = DatabaseService::instance().database();
            // Gives clearing something to remove, so that a count of zero afterwards proves
            // something. The row carries the session's organisation and branch, which signInAs()
            // passes on to the staff roles.
            Sql::exec(db,
                      "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, "
                      "description, referenceType, referenceId, transactionDate, createdBy) "
                      "VALUES ('cash-1', ?, ?, 'in', 5, 'd', 'manual', 'm', '2026-01-01', 'u')",
                      {s.organizationId, s.branchId});
        }
        const qint64 cashBefore = count("SELECT COUNT(*) FROM cashTransactions");
        // The guest enters through the identity service, because signInAs() would give it the
        // staff user's id.
        if (role == QLatin1String("guest")) {
            _acc->identity().enterGuestMode();
        } else {
            signInAs(role);
        }
        // Set before the operation, since the refusal text is made during the call.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);

        const qint64 purchasesBefore = count("SELECT COUNT(*) FROM purchaseInvoices");
        const QString target = _app->path("new-backup.json");
        QString error;
        if (operation == QLatin1String("purchase")) {
            // The input has a date and a payment kind but no lines, so an allowed role may still
            // fail on its content.
            InvoiceCreateInput input;
            input.invoiceDate = LocalTimestamp::currentDateTime();
            input.paymentKind = PaymentKind::Cash;
            error = refusalOf([&] { _acc->invoicing().createPurchase(input).invoiceId; });
        } else if (operation == QLatin1String("backup")) {
            error = refusalOf([&] { _acc->backup().backupToJson(target); });
        } else if (operation == QLatin1String("restore")) {
            error = refusalOf([&] { _acc->backup().restoreFromJson(existing); });
        } else {
            error = refusalOf([&] { _acc->dataReset().clearOperationalData(); });
        }

        if (refusal.isEmpty()) {
            // Allowed: whatever else the call met, it was not a refusal of the right.
            QVERIFY2(!error.contains(QStringLiteral("صلاحية")) && !error.contains(QStringLiteral("permission")),
                     qPrintable(error));
            // A missing refusal is not enough for a backup: the file must really be there.
            if (operation == QLatin1String("backup")) {
                QVERIFY(QFileInfo::exists(target));
            }
            if (operation == QLatin1String("clear")) {
                QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
            }
            return;
        }
        // The whole text must match, which also proves that the right language was used.
        QCOMPARE(error, refusal);
        QCOMPARE(count("SELECT COUNT(*) FROM purchaseInvoices"), purchasesBefore);
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), cashBefore);
        // Neither a finished backup nor a partial one beside it may be left after a refusal.
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(target + ".tmp"));
        // The session is the one the refusal met.
        QCOMPARE(_acc->context().effectiveRole(), role);
    }
};

QTEST_GUILESS_MAIN(TestServicePermissions)
#include "tst_service_permissions.moc"
