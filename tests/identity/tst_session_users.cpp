// Working session, first-start rows, guest mode, staff sign-in, users and
// the permission checks of the domain service, on a real SQLite file.
#include "platform/app_data_paths.h"
#include "identity/identity_service.h"
#include "identity/initial_owner_password.h"
#include "identity/user_account_constants.h"
#include "foundation/password_crypto.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "cloud/cloud_account_link.h"
#include "cloud/password_reset_mailer.h"
#include "storage/database_service.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "support/cloud_sync_calls.h"
#include "support/test_app_data.h"
#include "support/test_rows.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_locale_state.h"
#include "support/queued_events.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace UserAccountConstants;

namespace {
// Runs f and returns the text of the ServiceException it throws. Success gives the marker "<no
// refusal>", so allowed and refused calls can both be checked with one QCOMPARE. Other exception
// types pass through and fail the test.
QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ServiceException& e) {
        return e.message();
    }
    return QStringLiteral("<no refusal>");
}

// A mailer that waits on its worker until the test lets it send.
class SlowMailer : public PasswordResetMailer {
public:
    // Holds one permit per mail: a release in the test lets a single send finish.
    QSemaphore go;
    // Becomes 1 once a send has reached the mailer. The test sets it back to 0 between rounds. It
    // is atomic because the worker writes it while the test thread reads it.
    QAtomicInt waiting{0};
    // Stores the password first, then raises waiting, then blocks. A test that has seen waiting at
    // 1 can therefore read the right password from lastPassword.
    Outcome sendTemporaryPassword(const QString&, const QString&, const QString& temporaryPassword) override {
        {
            // The lock ends with this block, before the wait below. Held any longer, it would make
            // lastPassword wait until the mail is released.
            QMutexLocker lock(&_mutex);
            _password = temporaryPassword;
        }
        waiting.storeRelease(1);
        // Never for ever: a caller that waited here would see a failure.
        return go.tryAcquire(1, 5000) ? Outcome::Sent : Outcome::SendFailed;
    }
    // Returns a copy taken under the lock, since the worker may be writing the same string.
    QString lastPassword() {
        QMutexLocker lock(&_mutex);
        return _password;
    }

private:
    // Guards _password, which the worker writes and the test thread reads.
    QMutex _mutex;
    QString _password;
};

// A signed-in cloud account held in memory (the cloud runtime's part).
class SignedInCloudAccount : public CloudAccountLink {
public:
    // The test fills this in before handing the link over; session() returns it as it stands, so
    // this account counts as signed in even when left empty.
    SubscriberAuthSession account;
    // Stands for the stored offline credentials. cloudAccountTakesOverDefaultOwner fills it with
    // the keys email and pwdHash.
    QHash<QString, QString> cache;
    bool activationServerEnabled() const override { return false; }
    std::optional<SubscriberAuthSession> session() const override { return account; }
    QHash<QString, QString> readOfflineCredentials() const override { return cache; }
    // Does not call its reply, so a caller that waits for an answer here gets none.
    void healthCheck(QObject*, int, Reply<Done>) override {}
    // Throws a type that refusal does not catch, so a test that strays into a cloud sign-in fails
    // instead of passing quietly.
    void loginResilient(QObject*, const QString&, const QString&, const QString&, bool, Reply<SignIn>) override {
        throw std::runtime_error("not used");
    }
    void requestPasswordReset(QObject*, const QString&, const QString&, Reply<bool>) override {
        throw std::runtime_error("not used");
    }
};
} // namespace

// Runs the identity service and the session context against a database of its own for each test,
// which init builds and cleanup removes. A typical test calls bootstrapDefaults to create
// organization, branch, warehouse, guest and owner, adds staff rows by SQL, signs in and then
// reads the outcome from the context or straight from the tables. Sign-in sets the session in
// context(), and the permission checks answer from that session. Defaults must exist before
// insertUser is used, because its organization and branch are looked up in the tables.
class TstSessionUsers : public QObject {
    Q_OBJECT

private:
    // Declared before _service so that, on destruction, the service goes first and does not
    // outlive the test data.
    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _service;
    // The service is built on the same DatabaseService instance, so direct SQL in a test and the
    // service see the same rows.
    QSqlDatabase db() { return DatabaseService::instance().database(); }
    // Picks the oldest organization and needs at least one row to exist. Tests that add a second
    // one give it a late createdAt so that this result stays the same.
    QString orgId() {
        QSqlDatabase d = db();
        return Sql::scalar(d, "SELECT id FROM organizations ORDER BY createdAt LIMIT 1")->toString();
    }
    QString branchId() {
        QSqlDatabase d = db();
        return Sql::scalar(d, "SELECT id FROM branches ORDER BY createdAt LIMIT 1")->toString();
    }
    // Writes the row directly and bypasses the checks of addUser, so a test can store plain, blank
    // or overlong passwords. The password is saved exactly as given, so callers hash it themselves
    // when they want a hash. An empty org means the oldest organization, and an empty email gives
    // the username with the placeholder suffix. Returns the new id.
    QString insertUser(const QString& username, const QString& password, const QString& role,
                       const QString& status = "active", const QString& org = {}, const QString& email = {}) {
        QSqlDatabase d = db();
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Sql::exec(d,
                  "INSERT INTO users (id, organizationId, branchId, fullName, username, password, role, createdAt, email, "
                  "accountStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, org.isEmpty() ? orgId() : org, branchId(), username + " name", username, password, role,
                   LocalTimestamp::now(), email.isEmpty() ? username + legacyPlaceholderSuffix() : email, status});
        return id;
    }
    // A failed check leaves just this helper. The calling test is marked as failed but may run on
    // with the previous session.
    void signInAs(const QString& username, const QString& password) {
        QVERIFY(_service->identity().login(username, password).has_value());
    }

private slots:
    // Called by Qt Test before each test and each data row. The test data comes first, then the
    // data directory, then the service that works on them.
    void init() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
    }
    // Also runs after a failed test, so what a test leaves behind does not reach the next one. The
    // order is the reverse of init.
    void cleanup() {
        _service.reset();
        _app.reset();
        // idleClock installs a clock that refers to one of its local variables; left in place, it
        // would be read after that variable is gone.
        LocalTimestamp::resetClock();
        // Without this, later tests would create the owner with the password set by
        // initialOwnerPasswordIsASetting, and their sign-ins with 7205 would fail.
        qunsetenv("RUZIDOV_INITIAL_OWNER_PASSWORD");
    }

    void firstStartCreatesDefaultsOnce() {
        _service->identity().bootstrapDefaults();
        // The second call must find the rows of the first and add nothing, which the counts of one
        // organization, one branch, one warehouse and two users confirm.
        _service->identity().bootstrapDefaults();
        QSqlDatabase d = db();
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM organizations"), 1);
        QCOMPARE(Sql::scalar(d, "SELECT name FROM organizations")->toString(), QString("مؤسسة فلسطين"));
        const auto branch = Sql::row(d, "SELECT * FROM branches");
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM branches"), 1);
        QCOMPARE(branch->value("code").toString(), QString("MAIN"));
        QCOMPARE(branch->value("name").toString(), QString("الفرع الرئيسي"));
        const auto wh = Sql::rows(d, "SELECT * FROM warehouses");
        QCOMPARE(wh.size(), size_t(1));
        QCOMPARE(wh[0].value("code").toString(), QString("MAIN"));
        QCOMPARE(wh[0].value("name").toString(), QString("المستودع الرئيسي"));
        QCOMPARE(wh[0].value("isDefault").toInt(), 1);
        // The default warehouse has to point to the branch created in the same start.
        QCOMPARE(wh[0].value("branchId").toString(), branch->value("id").toString());

        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM users"), 2);
        const auto guest = Sql::row(d, "SELECT * FROM users WHERE id = ?", {guestUserId()});
        // Checked before use, because the row is dereferenced in the lines that follow.
        QVERIFY(guest);
        QCOMPARE(guest->value("role").toString(), QString("guest"));
        QCOMPARE(guest->value("username").toString(), QString("guest"));
        QCOMPARE(guest->value("fullName").toString(), QString("زائر"));
        // The guest address ends in the local suffix and the owner's in the legacy one, so code
        // that recognises placeholder addresses meets both.
        QCOMPARE(guest->value("email").toString(), "guest" + localPlaceholderSuffix());
        // The guest row carries a value that no typed password matches, so this account is entered
        // through guest mode and not by signing in.
        QCOMPARE(guest->value("password").toString(), PasswordCrypto::unusablePasswordValue());
        QVERIFY(!PasswordCrypto::verifyPlainOrHash("__visitor_nosign_v7__", guest->value("password").toString()));

        const auto owner = Sql::row(d, "SELECT * FROM users WHERE role = 'owner'");
        QCOMPARE(owner->value("username").toString(), QString("owner"));
        QCOMPARE(owner->value("fullName").toString(), QString("المدير"));
        QCOMPARE(owner->value("email").toString(), "owner" + legacyPlaceholderSuffix());
        QCOMPARE(owner->value("dialCode").toString(), QString("+970"));
        QCOMPARE(owner->value("branchId").toString(), branch->value("id").toString());
        // Read once and checked twice: for its bcrypt form and for matching the initial password.
        const QString ownerHash = owner->value("password").toString();
        QVERIFY(ownerHash.startsWith("$2a$10$"));
        QVERIFY(PasswordCrypto::verifyPlainOrHash("7205", ownerHash));

        // Nobody signed in: the guest session in the default scope.
        const AppUserSession s = _service->context().requireSession();
        // With nobody signed in, requireSession falls back to the guest row instead of throwing.
        // noGuestRowIsRefused covers the case where that row is missing.
        QCOMPARE(s.userId, guestUserId());
        QCOMPARE(s.role, QString("guest"));
        QCOMPARE(s.organizationId, orgId());
        QCOMPARE(s.branchId, branch->value("id").toString());
        QVERIFY(_service->context().isGuestSession());
    }

    void initialOwnerPasswordIsASetting() {
        QCOMPARE(InitialOwnerPassword::value(), QString("7205"));
        // Has to be set before bootstrapDefaults, which stores the owner's password hash. The
        // default password then opens nothing.
        qputenv("RUZIDOV_INITIAL_OWNER_PASSWORD", "8316");
        _service->identity().bootstrapDefaults();
        QVERIFY(!_service->identity().login("owner", "7205"));
        QVERIFY(_service->identity().login("owner", "8316"));
    }

    // A sign-in with the shipped first password must choose a new one; until
    // then the sign-in screen may name it, afterwards it opens nothing.
    void firstOwnerPasswordIsReplaced_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("refusal");
        // Every row breaks a different rule. The blanks are equal in both entries, so that row is
        // refused for being empty and not for a mismatch.
        QTest::newRow("empty") << "" << "" << QStringLiteral("كلمة المرور مطلوبة.");
        QTest::newRow("blanks") << "   " << "   " << QStringLiteral("كلمة المرور مطلوبة.");
        QTest::newRow("entries differ") << "Shop-2026" << "Shop-2027" << QStringLiteral("كلمتا المرور غير متطابقتين.");
        QTest::newRow("the first password again") << "7205" << "7205"
                                                  << QStringLiteral("اختر كلمة مرور غير كلمة المرور الأولى.");
        // 80 Latin letters are 80 bytes, over the 72 that bcrypt takes.
        QTest::newRow("too long for bcrypt") << QString(80, 'x') << QString(80, 'x')
                                             << QStringLiteral("كلمة المرور طويلة جداً: الحد الأقصى 72 بايت (72 حرفاً لاتينياً أو 36 حرفاً عربياً).");
    }
    void firstOwnerPasswordIsReplaced() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        // This local hides the helper of the same name, which is why the calls below are written
        // ::refusal.
        QFETCH(QString, refusal);
        IdentityService& identity = _service->identity();
        identity.bootstrapDefaults();
        // Two separate facts: the stored password is still the first one, but the demand to change
        // it starts with a sign-in.
        QVERIFY(identity.ownerStillHasInitialPassword());
        QVERIFY(!identity.mustChooseNewPassword());
        // Nobody signed in with it: nothing to replace.
        QCOMPARE(::refusal([&] { identity.chooseNewOwnerPassword("Shop-2026", "Shop-2026"); }),
                 QStringLiteral("تغيير كلمة المرور الأولى متاح بعد الدخول بها فقط."));

        QVERIFY(identity.login("owner", "7205"));
        QVERIFY(identity.mustChooseNewPassword());
        // The session is now the owner's, so the choice gets past the previous refusal and is
        // judged on the passwords themselves.
        QCOMPARE(::refusal([&] { identity.chooseNewOwnerPassword(password, confirmation); }), refusal);
        // A refused choice keeps the first password and the demand.
        QVERIFY(identity.mustChooseNewPassword());
        QVERIFY(identity.ownerStillHasInitialPassword());

        // After the refused attempt a valid choice still goes through in the same session; no new
        // sign-in is needed.
        identity.chooseNewOwnerPassword("Shop-2026", "Shop-2026");
        QVERIFY(!identity.mustChooseNewPassword());
        QVERIFY(!identity.ownerStillHasInitialPassword());
        QSqlDatabase d = db();
        const QString stored = Sql::scalar(d, "SELECT password FROM users WHERE role = 'owner'")->toString();
        QVERIFY(stored.startsWith("$2"));
        QVERIFY(!stored.contains("Shop-2026"));
        // Exactly one audit line: the refused choices above must not have written one.
        QCOMPARE(Sql::scalar(d, "SELECT COUNT(*) FROM auditLogs WHERE details LIKE '%first owner password%'")
                     ->toInt(),
                 1);
        // Leaves the owner's session, so that the sign-ins below are judged by the stored password
        // alone.
        identity.enterGuestMode();
        QVERIFY(!identity.login("owner", "7205"));
        QVERIFY(identity.login("owner", "Shop-2026"));
        // The demand is tied to the first password, so signing in with the chosen one does not
        // raise it again.
        QVERIFY(!identity.mustChooseNewPassword());
    }

    // Leaving the sign-in behind (guest mode, another account) drops the demand.
    void firstPasswordDemandFollowsTheSession() {
        IdentityService& identity = _service->identity();
        identity.bootstrapDefaults();
        QVERIFY(identity.login("owner", "7205"));
        QVERIFY(identity.mustChooseNewPassword());
        identity.enterGuestMode();
        QVERIFY(!identity.mustChooseNewPassword());
        // A failed sign-in must not bring the demand back.
        QVERIFY(!identity.login("owner", "wrong"));
        QVERIFY(!identity.mustChooseNewPassword());
        // The stored password is unchanged by all this. Only the session's demand went away, and
        // signing in with 7205 would raise it again.
        QVERIFY(identity.ownerStillHasInitialPassword());
    }

    void guestRowWithTypeableMarkerIsRepaired() {
        _service->identity().bootstrapDefaults();
        QSqlDatabase d = db();
        // Gives the guest row the hash of a text that can be typed. Entering guest mode must
        // replace it with the unusable value.
        Sql::exec(d, "UPDATE users SET password = ? WHERE id = ?",
                  {PasswordCrypto::hash("__visitor_nosign_v7__"), guestUserId()});
        _service->identity().enterGuestMode();
        QCOMPARE(Sql::scalar(d, "SELECT password FROM users WHERE id = ?", {guestUserId()})->toString(),
                 PasswordCrypto::unusablePasswordValue());
        // The current user is now the guest, so this covers the password check of a running
        // session, while the next line covers sign-in.
        QVERIFY(!_service->identity().verifyCurrentUserPassword("__visitor_nosign_v7__"));
        QVERIFY(!_service->identity().login("guest", "__visitor_nosign_v7__"));
    }

    void inactiveOwnersGetDefaultOwnerAndNamesRepaired() {
        _service->identity().bootstrapDefaults();
        QSqlDatabase d = db();
        // The one owner is disabled and renamed, which also frees the name owner. A disabled owner
        // does not count, so the next bootstrap creates a second one.
        Sql::exec(d, "UPDATE users SET accountStatus = 'disabled', username = 'boss', email = 'boss@x.test' WHERE role = 'owner'");
        _service->identity().bootstrapDefaults();
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM users WHERE role = 'owner'"), 2);
        // Empties the name and distorts the login. The repair must still recognise the row, so it
        // compares the login trimmed and without regard to case.
        Sql::exec(d, "UPDATE users SET fullName = '', username = ' OWNER ' WHERE username = 'owner'");
        _service->identity().repairBootstrapOwnerDisplayNames();
        QCOMPARE(Sql::scalar(d, "SELECT fullName FROM users WHERE username = ' OWNER '")->toString(), QString("المدير"));
        // Turns the first owner back into an active one called owner, this time with a full name
        // of its own.
        Sql::exec(d, "UPDATE users SET username = 'owner', accountStatus = 'active', fullName = 'Boss' WHERE username = 'boss'");
        // Moves the other owner row to a different organization, so that the renamed row is the
        // one with that login here.
        Sql::exec(d, "UPDATE users SET organizationId = 'elsewhere' WHERE username = ' OWNER '");
        _service->identity().repairBootstrapOwnerDisplayNames();
        // The repair fills in an empty name and leaves a chosen one alone.
        QCOMPARE(Sql::scalar(d, "SELECT fullName FROM users WHERE username = 'owner'")->toString(), QString("Boss"));
    }

    void guestFallbackScope() {
        QSqlDatabase d = db();
        // Data of an older layout without organizations: no defaults, and a
        // guest row without scope gives the local fallback scope.
        TestRows::insert(d, "products", {{"id", "p"}, {"organizationId", ""}, {"branchId", ""}, {"name", "x"}});
        // Organization and branch are empty on purpose; they are what the fallback has to replace.
        Sql::exec(d, "INSERT INTO users (id, organizationId, branchId, fullName, username, password, role, createdAt) "
                     "VALUES (?, '', '', 'g', 'guest', '!', 'guest', 'now')",
                  {guestUserId()});
        _service->identity().enterGuestMode();
        // An empty organization becomes "local" and an empty branch "main" in the session.
        QCOMPARE(_service->context().session()->organizationId, QString("local"));
        QCOMPARE(_service->context().session()->branchId, QString("main"));
        // The product row counts as existing data, so entering guest mode must not create an
        // organization beside it.
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM organizations"), 0);
    }

    void noGuestRowIsRefused() {
        QSqlDatabase d = db();
        // There is data but neither an organization nor a guest row, so requireSession has nothing
        // to fall back to and throws.
        TestRows::insert(d, "products", {{"id", "p"}, {"organizationId", "o"}, {"branchId", "b"}, {"name", "x"}});
        QCOMPARE(refusal([&] { _service->context().requireSession(); }), QString("مستخدم الزائر غير جاهز."));
    }

    void login_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("password");
        // An empty expectedRole means that the caller demands no particular role.
        QTest::addColumn<QString>("expectedRole");
        QTest::addColumn<bool>("ok");
        QTest::newRow("owner") << "owner" << "7205" << "" << true;
        QTest::newRow("capitals and blanks") << "  OWNER " << "7205" << "" << true;
        // The identifier may be the username or the e-mail address, and case does not matter for
        // either.
        QTest::newRow("e-mail in capitals") << "CASHY@SHOP.TEST" << "c-pass" << "" << true;
        QTest::newRow("wrong password") << "owner" << "7206" << "" << false;
        QTest::newRow("inactive user") << "sleepy" << "s-pass" << "" << false;
        // The guest account cannot be opened by signing in with an empty password.
        QTest::newRow("guest") << "guest" << "" << "" << false;
        // The password is right, but the caller asked for a cashier. The row below shows that the
        // demanded role is trimmed and lower-cased before it is compared.
        QTest::newRow("quick cashier refuses owner") << "owner" << "7205" << "cashier" << false;
        QTest::newRow("quick cashier") << "cashy@shop.test" << "c-pass" << " Cashier" << true;
        QTest::newRow("unknown") << "nobody" << "x" << "" << false;
    }

    void login() {
        QFETCH(QString, identifier);
        QFETCH(QString, password);
        QFETCH(QString, expectedRole);
        QFETCH(bool, ok);
        _service->identity().bootstrapDefaults();
        insertUser("cashy", PasswordCrypto::hash("c-pass"), "cashier", "active", {}, "cashy@shop.test");
        insertUser("sleepy", PasswordCrypto::hash("s-pass"), "cashier", "disabled");
        // Sets up the guest session and keeps it for comparison: a refused sign-in must leave
        // exactly this user in place.
        const auto before = _service->context().ensureWorkingSession();
        const auto s = _service->identity().login(identifier, password,
                                       expectedRole.isEmpty() ? std::nullopt : std::optional<QString>(expectedRole));
        QCOMPARE(s.has_value(), ok);
        if (ok) {
            // The session in the context and the one returned must name the same user.
            QCOMPARE(_service->context().session()->userId, s->userId);
            QVERIFY(!_service->context().isGuestSession());
        } else {
            QCOMPARE(_service->context().session()->userId, before.userId);
        }
    }

    void legacyPlainPasswordIsRehashed() {
        _service->identity().bootstrapDefaults();
        // Stored as plain text on purpose, as older rows are.
        const QString id = insertUser("old", "abc", "cashier");
        // Plain text is compared exactly, so other capitals are refused.
        QVERIFY(!_service->identity().login("old", "ABC"));
        QVERIFY(_service->identity().login("old", "abc"));
        QSqlDatabase d = db();
        // A successful sign-in replaces the plain text by a hash of the same password.
        const QString stored = Sql::scalar(d, "SELECT password FROM users WHERE id = ?", {id})->toString();
        QVERIFY(PasswordCrypto::looksLikeBcrypt(stored));
        QVERIFY(PasswordCrypto::verifyPlainOrHash("abc", stored));
        // Ends the session, so the second sign-in has to succeed by way of the new hash.
        _service->context().clearSession();
        QVERIFY(_service->identity().login("old", "abc"));
    }

    // A user row whose stored password is empty or blank never signs in,
    // and an empty typed password never matches; the service refuses to
    // create a user without a password.
    void emptyPasswordsNeverSignIn_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        // Stored and typed text are equal here, so a plain comparison alone would accept them.
        // Emptiness must be refused before anything is compared.
        QTest::newRow("empty stored, empty typed") << "" << "";
        QTest::newRow("blank stored, blank typed") << "  " << "  ";
        QTest::newRow("blank stored, empty typed") << " " << "";
        QTest::newRow("plain stored, empty typed") << "abc" << "";
    }
    void emptyPasswordsNeverSignIn() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        _service->identity().bootstrapDefaults();
        // Goes in by SQL, because addUser refuses to store such a password.
        insertUser("nopw", stored, "cashier");
        QVERIFY(!_service->identity().login("nopw", typed));
        // The rule is held by the password check itself and not just by login, so other callers
        // get it too.
        QVERIFY(!PasswordCrypto::verifyPlainOrHash(typed, stored));
    }
    void addUserRefusesAnEmptyPassword_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
    }
    void addUserRefusesAnEmptyPassword() {
        QFETCH(QString, password);
        _service->identity().bootstrapDefaults();
        // Signed in as owner, so the refusal below is about the password and not about missing
        // permission.
        _service->identity().login("owner", "7205");
        QCOMPARE(refusal([&] {
                     // After an optional first value the fields are branch, full name, password,
                     // phone, role and username. They are given by position, so a swapped pair of
                     // strings would still compile.
                     _service->identity().addUser({std::nullopt, branchId(), "N", password, "", "cashier", "n2"});
                 }),
                 QStringLiteral("كلمة المرور مطلوبة."));
        QSqlDatabase d = db();
        // A refused call must not leave a row behind.
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM users WHERE username = 'n2'"), 0);
    }

    void overlongPasswordRefused() {
        _service->identity().bootstrapDefaults();
        // 73 bytes, one over the limit. The typed text equals the stored one, but it cannot be
        // hashed at sign-in, so login throws a refusal instead of returning an empty result.
        const QString longPw(73, 'x');
        insertUser("longplain", longPw, "cashier");
        const QString expected =
            QStringLiteral("كلمة المرور طويلة جداً: الحد الأقصى 72 بايت (72 حرفاً لاتينياً أو 36 حرفاً عربياً).");
        QCOMPARE(refusal([&] { _service->identity().login("longplain", longPw); }), expected);
        _service->identity().login("owner", "7205");
        QCOMPARE(refusal([&] {
                     // 37 Arabic letters take 74 bytes, although 37 characters look well under 72.
                     _service->identity().addUser({std::nullopt, branchId(), "N", QString(37, QChar(0x0628)), "", "cashier", "n1"});
                 }),
                 expected);
        // In English it reads in English, without the library's words.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QString english = refusal([&] { _service->identity().login("longplain", longPw); });
        // The language is shared by the whole process. It is set back before the comparison,
        // because a failing QCOMPARE would return and leave English on for later tests.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(english, QStringLiteral("The password is too long: at most 72 bytes (72 Latin or 36 Arabic letters)."));
        QSqlDatabase d = db();
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM users WHERE username = 'n1'"), 0);
    }

    void signInIsScopedToTheSessionOrganization() {
        _service->identity().bootstrapDefaults();
        QSqlDatabase d = db();
        // The year 2999 sorts this organization last, so orgId() keeps returning the default one.
        Sql::exec(d, "INSERT INTO organizations (id, name, createdAt) VALUES ('orgB', 'B', '2999-01-01')");
        // The same login exists in both organizations with different passwords, so the password
        // shows which row was looked at.
        insertUser("sam", PasswordCrypto::hash("a-pass"), "cashier");
        insertUser("sam", PasswordCrypto::hash("b-pass"), "cashier", "active", "orgB", "sam@b.test");
        // Fixes the scope to the default organization before the sign-in.
        _service->context().ensureWorkingSession();
        // This password is right for the user in orgB, so the refusal shows that rows of other
        // organizations are not considered.
        QVERIFY(!_service->identity().login("sam", "b-pass"));
        QVERIFY(_service->identity().login("sam", "a-pass"));
    }

    void quickPicks() {
        _service->identity().bootstrapDefaults();
        // Nine cashiers and the owner make ten. One cashier gets a blank login below, which leaves
        // nine candidates for a list that stops at eight.
        for (int i = 0; i < 9; ++i) {
            insertUser(QString("staff%1").arg(i), "x", "cashier");
        }
        QSqlDatabase d = db();
        Sql::exec(d, "UPDATE users SET username = '  ' WHERE username = 'staff0'");
        const auto picks = _service->identity().listStaffLoginQuickPicks();
        QCOMPARE(picks.size(), size_t(8));
        // The owner heads the list, so the cut at eight takes away staff and not him.
        QCOMPARE(picks.front().role, QString("owner"));
        for (const auto& p : picks) {
            QVERIFY(p.role != "guest");
            QVERIFY(!p.username.trimmed().isEmpty());
        }
    }

    void ownerReset() {
        _service->identity().bootstrapDefaults();
        // The default owner has only a placeholder address.
        QCOMPARE(Sync::resetOwnerPassword(_service->identity(), "owner"), QString("auth_reset_owner_email_missing"));
        // A blank identifier is rejected as invalid, while a well-formed but unknown one is
        // reported as not found.
        QCOMPARE(Sync::resetOwnerPassword(_service->identity(), " "), QString("auth_err_email_invalid"));
        QCOMPARE(Sync::resetOwnerPassword(_service->identity(), "nobody"), QString("auth_reset_email_not_found"));
        QSqlDatabase d = db();
        // A real address gets the request past the placeholder refusal above.
        Sql::exec(d, "UPDATE users SET email = 'boss@shop.test' WHERE username = 'owner'");
        QVERIFY(_service->identity().isOwnerLoginIdentifier("BOSS@shop.test"));
        QVERIFY(!_service->identity().isOwnerLoginIdentifier("guest"));
        // No mailer has been set in this test, so the request stops at the missing mail setup.
        QCOMPARE(Sync::resetOwnerPassword(_service->identity(), "boss@shop.test"), QString("auth_reset_smtp_missing"));
        // The unsuccessful requests above must leave the password as it was.
        QVERIFY(_service->identity().login("owner", "7205"));
        const QString t = IdentityService::generateTemporaryPassword();
        QCOMPARE(t.size(), 10);
        for (const QChar c : t) {
            // The alphabet leaves out I, O, l, 0 and 1, which are easily confused when a password
            // is read from a mail and typed.
            QVERIFY(QString("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789@#%").contains(c));
        }
    }

    // The mail server takes its time: the request returns at once, the
    // answer comes when the mail has gone, and the password changes then;
    // when the screen that asked has closed, only its answer is dropped.
    void ownerResetMailsOffTheWindowThread() {
        _service->identity().bootstrapDefaults();
        QSqlDatabase d = db();
        Sql::exec(d, "UPDATE users SET email = 'boss@shop.test' WHERE username = 'owner'");
        // Shared, so the test can steer the mailer while the service is using it.
        auto mailer = std::make_shared<SlowMailer>();
        _service->identity().setPasswordResetMailer(mailer);
        // The second round repeats the request with the asking object destroyed while the mail is
        // still pending.
        for (const bool screenCloses : {false, true}) {
            // Stands for the screen that asked; the answer is tied to its lifetime.
            auto owner = std::make_unique<QObject>();
            QStringList answers;
            QElapsedTimer pressed;
            pressed.start();
            _service->identity().resetOwnerPasswordByLoginIdentifier(
                owner.get(), "boss@shop.test", [&](const Outcome<QString>& a) { answers << a.value(); });
            // The mailer blocks for up to 5000 ms. Returning within 500 shows that the call did
            // not wait for it.
            QVERIFY(pressed.elapsed() < 500);
            QVERIFY(answers.isEmpty());
            // Waits until the worker is inside the mailer. Without this, closing the screen or
            // reading the password could come too early.
            QTRY_VERIFY(mailer->waiting.loadAcquire() == 1);
            // The mail has not gone yet, so the old password must still open the account.
            QVERIFY(_service->identity().login("owner", "7205"));
            if (screenCloses) {
                owner.reset();
            }
            mailer->go.release();
            // Already stored when waiting became 1, so it is the password of this round.
            const QString temporary = mailer->lastPassword();
            // Tried repeatedly, because the new password is saved some time after the mailer
            // returns.
            QTRY_VERIFY(_service->identity().login("owner", temporary));
            if (screenCloses) {
                // An empty list proves something only after queued events have been delivered; an
                // answer that is merely late would look the same.
                QVERIFY(queuedEventsRun());
                QCOMPARE(answers, QStringList());
            } else {
                QTRY_COMPARE(answers, QStringList({"auth_reset_email_sent"}));
            }
            // Restores the password that the next round starts from.
            Sql::exec(d, "UPDATE users SET password = ? WHERE username = 'owner'", {PasswordCrypto::hash("7205")});
            // Left at 1, the flag would let the next round go on before its own mail has reached
            // the worker.
            mailer->waiting.storeRelease(0);
        }
        _service->identity().setPasswordResetMailer(nullptr);
    }

    void usersAddEditDelete() {
        _service->identity().bootstrapDefaults();
        // A branch manager may manage staff but is not the owner, so both the allowed calls and
        // the rules about owner accounts can be tried from one session.
        insertUser("mgr", PasswordCrypto::hash("m"), "branch_manager");
        signInAs("mgr", "m");
        // The input is tidied on the way in: the phone keeps its digits, so "+970 (59) 123-45"
        // becomes 9705912345, the role is lower-cased and the login trimmed.
        const QString cashier = _service->identity().addUser({std::nullopt, branchId(), "Cash Ier", "pw1", "+970 (59) 123-45", "Cashier", " cashy "});
        QSqlDatabase d = db();
        auto row = Sql::row(d, "SELECT * FROM users WHERE id = ?", {cashier});
        QCOMPARE(row->value("username").toString(), QString("cashy"));
        QCOMPARE(row->value("role").toString(), QString("cashier"));
        QCOMPARE(row->value("phone").toString(), QString("9705912345"));
        // The call has no place for an e-mail address, so the row gets the placeholder address
        // built from the trimmed login.
        QCOMPARE(row->value("email").toString(), "cashy" + legacyPlaceholderSuffix());
        QVERIFY(PasswordCrypto::verifyPlainOrHash("pw1", row->value("password").toString()));
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM auditLogs WHERE action = 'create' AND entityType = 'user' AND entityId = ?",
                            {cashier}),
                 1);

        // Being allowed to manage users does not extend to creating owners.
        QCOMPARE(refusal([&] { _service->identity().addUser({std::nullopt, branchId(), "O", "p", "", "owner", "o2"}); }),
                 QString("تعيين دور المالك متاح من حساب المالك فقط."));
        // The reserved name is recognised in spite of the blank and the capitals.
        QCOMPARE(refusal([&] { _service->identity().addUser({std::nullopt, branchId(), "G", "p", "", "cashier", " GUEST"}); }),
                 QString("اسم الدخول «guest» محجوز."));
        // "CASHY@x" is a different login from "cashy" and is accepted. The next call shows that a
        // difference in case alone is not enough.
        QCOMPARE(refusal([&] { _service->identity().addUser({std::nullopt, branchId(), "C", "p", "", "cashier", "CASHY@x"}); }),
                 QString("<no refusal>"));
        QCOMPARE(refusal([&] { _service->identity().addUser({std::nullopt, branchId(), "C", "p", "", "cashier", "CASHY"}); }),
                 QString("اسم الدخول محجوز مسبقاً."));

        const QString oldHash = row->value("password").toString();
        // An empty optional in the password place keeps the stored hash, while a text there
        // replaces it, as the second update shows.
        _service->identity().updateUser({std::nullopt, false, " New Name ", std::nullopt, "1-2", std::nullopt, cashier, "cashy"});
        row = Sql::row(d, "SELECT * FROM users WHERE id = ?", {cashier});
        QCOMPARE(row->value("password").toString(), oldHash);
        QCOMPARE(row->value("fullName").toString(), QString("New Name"));
        _service->identity().updateUser({std::nullopt, false, "N", QString("pw2"), "", std::nullopt, cashier, "cashy"});
        row = Sql::row(d, "SELECT * FROM users WHERE id = ?", {cashier});
        QVERIFY(PasswordCrypto::verifyPlainOrHash("pw2", row->value("password").toString()));
        // Renaming is held to the same rule as adding: MGR collides with the existing mgr.
        QCOMPARE(refusal([&] { _service->identity().updateUser({std::nullopt, false, "N", std::nullopt, "", std::nullopt, cashier, "MGR"}); }),
                 QString("اسم الدخول محجوز مسبقاً."));
        const QString ownerId = Sql::scalar(d, "SELECT id FROM users WHERE username = 'owner'")->toString();
        // The owner's row cannot be edited from this session even when its login stays the same.
        QCOMPARE(refusal([&] { _service->identity().updateUser({std::nullopt, false, "N", std::nullopt, "", std::nullopt, ownerId, "owner"}); }),
                 QString("لا يمكن تعديل حساب المالك أو تعيين دور المالك إلا من حساب المالك."));
        QCOMPARE(refusal([&] { _service->identity().updateUser({std::nullopt, false, "N", std::nullopt, "", std::nullopt, "missing", "x"}); }),
                 QString("الحساب غير موجود."));

        // Three accounts are protected, each with its own text: the owner, the signed-in user and
        // the guest.
        QCOMPARE(refusal([&] { _service->identity().deleteUser(ownerId); }), QString("لا يمكن حذف مالك النظام."));
        QCOMPARE(refusal([&] { _service->identity().deleteUser(_service->context().session()->userId); }), QString("لا يمكن حذف الحساب الحالي."));
        QCOMPARE(refusal([&] { _service->identity().deleteUser(guestUserId()); }), QString("لا يمكن حذف حساب الزائر."));
        // A staff member with a hashed password is one of the cloud account's
        // team users, and the audit line says so; a plain stored password is not.
        const QString plain = _service->identity().addUser({std::nullopt, branchId(), "P", "pw3", "", "cashier", "plainy"});
        // addUser has stored a hash, so the plain text is put back by SQL to obtain a row of the
        // other kind.
        Sql::exec(d, "UPDATE users SET password = 'pw3' WHERE id = ?", {plain});
        _service->identity().deleteUser(cashier);
        _service->identity().deleteUser(plain);
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM users WHERE id = ?", {cashier}), 0);
        QCOMPARE(Sql::scalar(d, "SELECT details FROM auditLogs WHERE action = 'delete' AND entityId = ?", {cashier})->toString(),
                 "Deleted team user " + cashier);
        QCOMPARE(Sql::scalar(d, "SELECT details FROM auditLogs WHERE action = 'delete' AND entityId = ?", {plain})->toString(),
                 "Deleted user " + plain);

        // The list leaves out the guest row but must include the owner. The loop checks both in
        // one pass.
        const auto users = _service->identity().listUsers();
        bool hasOwner = false;
        for (const auto& u : users) {
            QVERIFY(u.id != guestUserId());
            hasOwner = hasOwner || u.role == "owner";
        }
        QVERIFY(hasOwner);
    }

    void ownerGuardsAndOverrides() {
        _service->identity().bootstrapDefaults();
        insertUser("mgr", PasswordCrypto::hash("m"), "branch_manager");
        signInAs("mgr", "m");
        // The preferences take effect in the running session without a new sign-in. The override
        // removes a permission that branch managers have by default, so addUser is refused.
        _service->context().setSecurity(SecurityPreferences::fromJson(
            OrderedJson::parse(R"({"rolePermissions":{"branch_manager":{"manageUsers":false}}})")));
        QCOMPARE(refusal([&] { _service->identity().addUser({std::nullopt, branchId(), "C", "p", "", "cashier", "c"}); }),
                 QString("غير مصرح بإدارة فريق العمل."));
    }

    void avatarsAreTidied() {
        _service->identity().bootstrapDefaults();
        signInAs("owner", "7205");
        const QString me = _service->context().session()->userId;
        // The folder for avatars that belongs to the application; whether a picture lies inside it
        // decides if it is deleted later.
        const QString dir = QDir(_app->appDataFolder()).filePath("user_avatars");
        QDir().mkpath(dir);
        TestAppData::writeFile(dir + "/a.png", "x");
        const QString outside = _app->path("outside.png");
        TestAppData::writeFile(outside, "y");
        _service->identity().setUserAvatarPath("user_avatars\\a.png", me);
        // Setting the same picture again must not treat it as the replaced one and delete the
        // file. The backslash in the path is understood as a separator.
        _service->identity().setUserAvatarPath("user_avatars\\a.png", me);
        QVERIFY(QFile::exists(dir + "/a.png"));
        // The picture it replaces lies in the application's own folder and is removed, so that
        // unused files do not pile up.
        _service->identity().setUserAvatarPath(outside, me);
        QVERIFY(!QFile::exists(dir + "/a.png"));
        QCOMPARE(*_service->identity().currentUserAvatarPath(), outside);
        // An empty path clears the avatar. The file outside the avatar folder belongs to the user
        // and must stay.
        _service->identity().setUserAvatarPath("", me);
        QVERIFY(QFile::exists(outside));
        QVERIFY(!_service->identity().currentUserAvatarPath());
        QCOMPARE(refusal([&] { _service->identity().setUserAvatarPath("x", guestUserId()); }), QString("لا يمكن تعيين صورة لحساب الزائر."));
    }

    void displayNames() {
        // Without a full name the owner is shown by the fixed title, and role and login are
        // compared trimmed and without regard to case.
        QCOMPARE(IdentityService::resolveStaffDisplayName(" owner", "OWNER "), QString("المدير"));
        // A blank full name counts as missing, so the fallback in the fourth argument is used
        // instead of the title.
        QCOMPARE(IdentityService::resolveStaffDisplayName("owner", "owner", QString(" "), "Manager"), QString("Manager"));
        // Other roles fall back to their trimmed login.
        QCOMPARE(IdentityService::resolveStaffDisplayName("cashier", " sami "), QString("sami"));
        QCOMPARE(IdentityService::resolveStaffDisplayName("cashier", "sami", QString("Sami K")), QString("Sami K"));
    }

    // The first manager is stored as "المدير"; in English he reads "Admin",
    // whether that name is stored or only the fallback. Other names stay.
    void displayNamesByLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en stored manager name") << true << "owner" << "owner" << "المدير" << "Admin";
        QTest::newRow("en no full name") << true << "owner" << " Owner " << "" << "Admin";
        QTest::newRow("ar stored manager name") << false << "owner" << "owner" << " المدير " << "المدير";
        QTest::newRow("en own name") << true << "owner" << "owner" << "Samir" << "Samir";
        // The title is translated for the owner alone. A cashier who really bears that name keeps
        // it in both languages.
        QTest::newRow("en cashier called manager") << true << "cashier" << "sami" << "المدير" << "المدير";
    }
    void displayNamesByLanguage() {
        QFETCH(bool, english);
        QFETCH(QString, role);
        QFETCH(QString, username);
        QFETCH(QString, fullName);
        QFETCH(QString, expected);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
        const QString shown = IdentityService::resolveStaffDisplayName(role, username, fullName);
        // Set back before the comparison, since a failing QCOMPARE would leave the function with
        // English still on.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(shown, expected);
    }

    void permissionChecks_data() {
        // Sixteen letters in the order of the got array in permissionChecks; both must change
        // together.
        QTest::addColumn<QString>("who"); // "none", "guest", or a role to sign in as
        QTest::addColumn<QString>("expected");
        // Order: sales purch modify returns prodBasic delete trash prices import cash expenses reports queries backup settings users
        // Without a session every check refuses.
        QTest::newRow("no session") << "none" << "NNNNNNNNNNNNNNNN";
        // A guest session may do everything except manage users, although the role defaults refuse
        // the guest role every key. The session checks thus do not simply follow those defaults.
        QTest::newRow("guest") << "guest" << "YYYYYYYYYYYYYYYN";
        QTest::newRow("owner") << "owner" << "YYYYYYYYYYYYYYYY";
        QTest::newRow("branch manager") << "branch_manager" << "YYYYYYYYYYYYYYYY";
        // Deleting products is refused while access to the trash is granted, so the two are
        // separate checks.
        QTest::newRow("accountant") << "accountant" << "YYYYYNYYYYYYYYNN";
        QTest::newRow("cashier") << "cashier" << "YNNYNNNNNYNNNNNN";
        QTest::newRow("distributor") << "distributor" << "YNNYNNNNNNNNNNNN";
        // The role is stored in the row with blanks and capitals, and the checks still treat it as
        // cashier.
        QTest::newRow("cashier in capitals") << " CASHIER " << "YNNYNNNNNYNNNNNN";
    }

    void permissionChecks() {
        QFETCH(QString, who);
        QFETCH(QString, expected);
        _service->identity().bootstrapDefaults();
        // For "none" no branch applies. The checks do not open a guest session by themselves, as
        // requireSession does, and so answer no.
        if (who == "guest") {
            _service->identity().enterGuestMode();
        } else if (who == "owner") {
            signInAs("owner", "7205");
        } else if (who != "none") {
            insertUser("u", PasswordCrypto::hash("p"), who);
            signInAs("u", "p");
        }
        const AccountingService& s = *_service;
        const bool got[] = {s.context().permissions().canCreateSales(), s.context().permissions().canCreatePurchases(), s.context().permissions().canModifyInvoices(), s.context().permissions().canCreateReturns(),
                            s.context().permissions().canManageProductsBasic(), s.context().permissions().canDeleteProducts(), s.context().permissions().canAccessProductTrash(),
                            s.context().permissions().canEditProductPrices(), s.context().permissions().canBulkImportProducts(), s.context().permissions().canManageCash(),
                            s.context().permissions().canManageExpenses(), s.context().permissions().canViewFinancialReports(), s.context().permissions().canAccessQueries(),
                            s.context().permissions().canAccessBackup(), s.context().permissions().canAccessStoreSettings(), s.context().permissions().canManageUsers()};
        QString actual;
        // Turns the answers into one string, so a failure shows at a glance which positions
        // differ.
        for (bool b : got) actual += b ? 'Y' : 'N';
        QCOMPARE(actual, expected);
    }

    void guardsRefuseWithTheirTexts() {
        _service->identity().bootstrapDefaults();
        // A distributor has few permissions, so most guards can be met in one session.
        insertUser("u", PasswordCrypto::hash("p"), "distributor");
        signInAs("u", "p");
        QCOMPARE(refusal([&] { _service->context().permissions().requireModifyInvoices(); }), QString("ليس لديك صلاحية تعديل أو حذف الفواتير."));
        QCOMPARE(refusal([&] { _service->context().permissions().requireManageProductsBasic(); }), QString("ليس لديك صلاحية إدارة أصناف المخزون."));
        QCOMPARE(refusal([&] { _service->context().permissions().requireEditProductPrices(); }), QString("ليس لديك صلاحية تعديل أسعار المنتجات."));
        QCOMPARE(refusal([&] { _service->context().permissions().requireMoveProductToTrash(); }),
                 QString("ليس لديك صلاحية نقل المنتجات إلى سلة المحذوفات."));
        QCOMPARE(refusal([&] { _service->context().permissions().requireProductTrashAccess(); }),
                 QString("ليس لديك صلاحية عرض أو استرجاع المنتجات المحذوفة."));
        QCOMPARE(refusal([&] { _service->context().permissions().requireDeleteProducts(); }), QString("ليس لديك صلاحية حذف المنتجات."));
        QCOMPARE(refusal([&] { _service->context().permissions().requireBulkImportProducts(); }),
                 QString("ليس لديك صلاحية استيراد أو تحديث أصناف بالجملة."));
        QCOMPARE(refusal([&] { _service->context().permissions().requireStaffAdminRole(); }), QString("غير مصرح بإدارة فريق العمل."));
        // Returns are allowed to distributors by default, so this guard lets the call through
        // until the override below takes the permission away.
        QCOMPARE(refusal([&] { _service->context().permissions().requireCreateReturns(); }), QString("<no refusal>"));
        _service->context().setSecurity(SecurityPreferences::fromJson(
            OrderedJson::parse(R"({"rolePermissions":{"distributor":{"createReturns":false}}})")));
        QCOMPARE(refusal([&] { _service->context().permissions().requireCreateReturns(); }), QString("ليس لديك صلاحية إنشاء فواتير المرتجع."));
    }

    void guestWithCloudAccountDisplaysAsOwner() {
        _service->identity().bootstrapDefaults();
        _service->identity().enterGuestMode();
        // First without a cloud account, to show that the link alone makes the difference further
        // down.
        QVERIFY(!_service->context().permissions().canManageUsers());
        QCOMPARE(_service->identity().appBarDisplayRole(), QString("guest"));
        auto cloud = std::make_shared<SignedInCloudAccount>();
        // The account names the local organization, so it belongs to the data on this machine.
        cloud->account = {"boss@shop.test", orgId(), "Boss", "599", "+970"};
        _service->identity().setCloudAccountLink(cloud);
        QCOMPARE(_service->identity().appBarDisplayRole(), QString("owner"));
        // The session itself stays a guest session. The displayed role and the right to manage
        // users change because of the account.
        QVERIFY(_service->context().isGuestSession());
        QVERIFY(_service->context().permissions().canManageUsers());
        // Having no session is different from having a guest session: the bar still shows guest,
        // but isGuestSession is false and the effective role is empty.
        _service->context().clearSession();
        QCOMPARE(_service->identity().appBarDisplayRole(), QString("guest"));
        QVERIFY(!_service->context().isGuestSession());
        QCOMPARE(_service->context().effectiveRole(), QString());
    }

    void cloudAccountTakesOverDefaultOwner() {
        _service->identity().bootstrapDefaults();
        _service->identity().enterGuestMode();
        auto cloud = std::make_shared<SignedInCloudAccount>();
        cloud->account = {"boss@shop.test", orgId(), "Boss Name", "599000", "+972"};
        const QString accountHash = PasswordCrypto::hash("cloud-pw");
        // The cached address equals the account's own, and the hash beside it is what the local
        // owner takes over.
        cloud->cache = {{"email", "boss@shop.test"}, {"pwdHash", accountHash}};
        _service->identity().setCloudAccountLink(cloud);
        QVERIFY(_service->identity().ensureLocalOwnerForSubscription());
        QSqlDatabase d = db();
        // The default owner's row is reused and renamed; the count below confirms that no second
        // owner appears.
        const auto owner = Sql::row(d, "SELECT * FROM users WHERE role = 'owner'");
        QCOMPARE(owner->value("username").toString(), QString("boss@shop.test"));
        QCOMPARE(owner->value("email").toString(), QString("boss@shop.test"));
        QCOMPARE(owner->value("fullName").toString(), QString("Boss Name"));
        QCOMPARE(owner->value("dialCode").toString(), QString("+972"));
        // The hash is copied as it is and not hashed again, so the cloud password also opens the
        // local account.
        QCOMPARE(owner->value("password").toString(), accountHash);
        // Calling it again finds the owner already linked and must not add another.
        QVERIFY(_service->identity().ensureLocalOwnerForSubscription());
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM users WHERE role = 'owner'"), 1);
        QVERIFY(_service->identity().login("BOSS@shop.test", "cloud-pw"));
        // Only the account e-mail may hold the owner role now.
        QCOMPARE(refusal([&] { _service->identity().addUser({std::nullopt, branchId(), "O", "p", "", "owner", "other"}); }),
                 QString("دور المالك مربوط ببريد الاشتراك/التفعيل (boss@shop.test) فقط."));
        // Staff added now belong to the account.
        const QString staff = _service->identity().addUser({std::nullopt, branchId(), "S", "p", "", "cashier", "staff1"});
        // The address comes from the linked account; the call itself did not name it.
        QCOMPARE(Sql::scalar(d, "SELECT teamSubscriptionEmail FROM users WHERE id = ?", {staff})->toString(),
                 QString("boss@shop.test"));
        // Placeholder addresses do not count as a subscription address.
        QVERIFY(!IdentityService::isRealSubscriptionEmail("x" + legacyPlaceholderSuffix()));
        // "local" is the fallback scope from guestFallbackScope and not a real organization; it is
        // recognised despite blanks and capitals.
        QVERIFY(!IdentityService::isUsableLocalOrganizationId(" Local "));
    }

    void idleClock() {
        QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        // The clock reads the variable by reference, so changing now moves the time without
        // waiting.
        LocalTimestamp::setClockForTesting([&now] { return now; });
        _service->context().bumpActivity();
        now = now.addSecs(600);
        // Exactly ten minutes, 600 seconds, is not yet exceeded. One millisecond more is.
        QVERIFY(!_service->context().isIdleExceeded(std::chrono::minutes(10)));
        now = now.addMSecs(1);
        QVERIFY(_service->context().isIdleExceeded(std::chrono::minutes(10)));
        _service->context().setIdleLocked(true);
        const QDateTime before = _service->context().lastActivityAt();
        // While the lock is on, activity is ignored and the old time stays; otherwise input at the
        // lock would count as work in the program.
        _service->context().bumpActivity();
        QCOMPARE(_service->context().lastActivityAt(), before);
        // The constructor takes these values unchecked, yet 0 minutes still gives a duration of
        // one minute, and a blank hash leaves the program lock inactive although it is switched
        // on.
        _service->context().setSecurity(SecurityPreferences(0, true, true, QString("   "), false, {}));
        QCOMPARE(_service->context().idleLockDuration(), std::chrono::minutes(1));
        QVERIFY(!_service->context().programUnlockActive());
        _service->context().setSecurity(SecurityPreferences(1000, true, true, PasswordCrypto::hash("prog"), false, {}));
        // The upper bound holds here too: 1000 minutes become 480.
        QCOMPARE(_service->context().idleLockDuration(), std::chrono::minutes(480));
        QVERIFY(_service->context().programUnlockActive());
        QVERIFY(_service->identity().verifyProgramUnlockPassword("prog"));
        QVERIFY(!_service->identity().verifyProgramUnlockPassword("Prog"));
    }

    void reconcileScope() {
        _service->identity().bootstrapDefaults();
        const QString id = insertUser("u", PasswordCrypto::hash("p"), "cashier");
        signInAs("u", "p");
        QSqlDatabase d = db();
        // A second branch in the same organization, so that the user can be moved there.
        Sql::exec(d, "INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES ('b2', ?, 'B2', 'B2', 'x')",
                  {orgId()});
        TestRows::insert(d, "products", {{"id", "p1"}, {"organizationId", orgId()}, {"branchId", "b2"}, {"name", "x"}});
        // Changes the row behind the running session, which still holds the old branch and role
        // until it is reconciled.
        Sql::exec(d, "UPDATE users SET branchId = 'b2', role = 'accountant' WHERE id = ?", {id});
        _service->identity().reconcileSessionOperationalScope();
        QCOMPARE(_service->context().session()->branchId, QString("b2"));
        QCOMPARE(_service->context().session()->role, QString("accountant"));
        // With the user's row gone there is nothing to take over. The session stays with this user
        // and does not drop to guest.
        Sql::exec(d, "DELETE FROM users WHERE id = ?", {id});
        _service->identity().reconcileSessionOperationalScope();
        QCOMPARE(_service->context().session()->userId, id);
    }
};

// Runs without a display, and the .moc include below supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TstSessionUsers)
#include "tst_session_users.moc"
