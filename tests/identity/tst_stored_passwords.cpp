// Passwords that older versions kept as plain text are hashed in one step,
// when such a database is upgraded and when such a backup is restored: no
// plain password stays in the database, and each user still signs in with
// the same password.
#include "backup/backup_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/password_crypto.h"
#include "identity/identity_service.h"
#include "platform/app_data_paths.h"
#include "storage/database_open_report.h"
#include "storage/database_service.h"
#include "storage/schema/database_schema.h"
#include "storage/schema/identity_schema.h"
#include "storage/sql.h"
#include "support/test_app_data.h"

#include <QtTest>
#include <memory>

namespace {
// One seeded account: the id also serves as username, full name and email prefix, and the password
// goes into the column exactly as given.
struct StoredUser {
    QString id;
    QString password;
};

// Users as an older version left them: plain passwords beside hashed ones.
const QString kLongPlain = QString(80, QLatin1Char('x'));

// Writes straight to the table, since the column must receive text no hash function has touched.
// The organisation, the branch and the guest row must exist beforehand: the closing UPDATE would
// match nothing without a guest and say nothing about it.
void insertUsers(QSqlDatabase& db, const QString& org, const QString& branch, const QString& hashed) {
    const QList<StoredUser> users = {
        {"u-plain", "secret-1"},
        {"u-arabic", QStringLiteral("كلمة سر")},
        {"u-hashed", hashed},
        {"u-long", kLongPlain},
    };
    for (const StoredUser& u : users) {
        Sql::exec(db,
                  "INSERT INTO users (id, organizationId, branchId, fullName, username, email, phone, dialCode, "
                  "password, role, accountStatus, createdAt) VALUES (?, ?, ?, ?, ?, ?, '', '+970', ?, 'cashier', "
                  "'active', '2020-01-01T00:00:00.000')",
                  {u.id, org, branch, u.id, u.id, u.id + "@example.invalid", u.password});
    }
    Sql::exec(db, "UPDATE users SET password = ? WHERE id = ?",
              {IdentitySchema::guestPasswordMarker(), IdentitySchema::guestUserId()});
}

// Every stored password is a hash; each user's old password still matches.
void checkHashed(QSqlDatabase& db, const QString& hashed) {
    // A bcrypt hash starts with "$2", so anything else counts as plain. A NULL password would not
    // be counted, because NOT LIKE gives NULL for it.
    QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM users WHERE password NOT LIKE '$2%'"), 0);
    // The result is dereferenced at once, so a row must exist for each id asked for.
    const auto stored = [&](const char* id) { return Sql::scalar(db, "SELECT password FROM users WHERE id = ?", {id})->toString(); };
    QVERIFY(PasswordCrypto::verifyPlainOrHash("secret-1", stored("u-plain")));
    // The wrong password guards against a check that accepts everything.
    QVERIFY(!PasswordCrypto::verifyPlainOrHash("secret-2", stored("u-plain")));
    QVERIFY(PasswordCrypto::verifyPlainOrHash(QStringLiteral("كلمة سر"), stored("u-arabic")));
    // Compared as text, not verified: hashing a hash again would lock this user out, as the old
    // password would no longer match.
    QCOMPARE(stored("u-hashed"), hashed);
    // Neither the guest's old marker nor a text bcrypt cannot hold opens anything.
    QVERIFY(!PasswordCrypto::verifyPlainOrHash(IdentitySchema::guestPasswordMarker(),
                                                stored(qPrintable(IdentitySchema::guestUserId()))));
    // bcrypt takes at most 72 bytes and this text has 80, so it must not match even though it is
    // what was stored.
    QVERIFY(!PasswordCrypto::verifyPlainOrHash(kLongPlain, stored("u-long")));
}
} // namespace

class TestStoredPasswords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { LocalTimestamp::resetClock(); }

    // Builds a database with the current schema, plants old passwords, sets the version number
    // back and opens it again, so that the upgrade path runs on it.
    void upgradeHashesPlainPasswords() {
        TestAppData app;
        AppDataPaths::initAppDataDirectory();
        const QString path = app.path("older.db");
        // Made once and kept, because bcrypt salts each hash and a second call would give a
        // different string.
        const QString hashed = PasswordCrypto::hash("kept-hash");
        {
            // The inner block ends the life of this handle before removeDatabase(), which warns
            // when a connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
            QVERIFY(!DatabaseService::openVersioned(db, path).blocksWork());
            Sql::exec(db, "INSERT INTO organizations (id, name, createdAt) VALUES ('org', 'o', '2020')");
            Sql::exec(db, "INSERT INTO branches (id, organizationId, name, code, createdAt) "
                          "VALUES ('br', 'org', 'b', 'MAIN', '2020')");
            // Must come before insertUsers(), which only updates the guest row.
            QVERIFY(IdentitySchema::ensureGuestUserRow(db));
            insertUsers(db, "org", "br", hashed);
            // Only the number goes back; the tables keep their current layout.
            Sql::exec(db, "PRAGMA user_version = 89");
            db.close();
        }
        QSqlDatabase::removeDatabase("older");
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "upgraded");
        const DatabaseOpenReport report = DatabaseService::openVersioned(db, path);
        QVERIFY2(report.outcome == DatabaseOpenReport::Outcome::Upgraded, qPrintable(report.error));
        QCOMPARE(DatabaseService::userVersion(db), DatabaseSchema::kVersion);
        checkHashed(db, hashed);
        db.close();
        // Lets go of the last handle, so that the connection can be removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("upgraded");
    }

    void restoreHashesPlainPasswords() {
        TestAppData app;
        AppDataPaths::initAppDataDirectory();
        auto acc = std::make_unique<AccountingService>(DatabaseService::instance());
        acc->identity().bootstrapDefaults();
        // Gives a session, whose organisation and branch ids the planted users take.
        acc->identity().enterGuestMode();
        const auto session = *acc->context().session();
        const QString hashed = PasswordCrypto::hash("kept-hash");
        QSqlDatabase db = DatabaseService::instance().database();
        insertUsers(db, session.organizationId, session.branchId, hashed);
        // A backup of an older version, with its plain passwords.
        const QString path = app.path("older.json");
        acc->backup().backupToJson(path);
        // Proves that the backup really carries plain text; otherwise the checks after the restore
        // would show nothing.
        QVERIFY(TestAppData::readFile(path).contains("secret-1"));
        // Removes the four planted users, so that they can only come back from the file.
        Sql::exec(db, "DELETE FROM users WHERE id LIKE 'u-%'");

        acc->backup().restoreFromJson(path);
        db = DatabaseService::instance().database();
        checkHashed(db, hashed);
        // A backup taken afterwards holds no plain password.
        const QString later = app.path("later.json");
        acc->backup().backupToJson(later);
        const QByteArray text = TestAppData::readFile(later);
        QVERIFY(!text.contains("secret-1"));
        QVERIFY(!text.contains(kLongPlain.toUtf8()));
        // The handle is dropped before the service goes, and both before the test's data folder
        // object.
        db = QSqlDatabase();
        acc.reset();
    }
};

QTEST_GUILESS_MAIN(TestStoredPasswords)
#include "tst_stored_passwords.moc"
