// What the cloud-account sign-in keeps between runs: secrets only in the
// credential store, never in a file; the remember choice and e-mail beside
// the active database with their preference mirrors; plain copies of older
// versions moved in once and deleted; a damaged preference file moved aside
// rather than deleted. The platform's credential store, where there is none
// to reach, keeps the values of the run in memory and never makes the
// caller's thread run other queued work while it waits for an answer.
#include "cloud/account_preference_file.h"
#include "cloud/keychain_secure_value_store.h"
#include "cloud/memory_secure_value_store.h"
#include "cloud/voucher_session_store.h"
#include "support/cloud_account_test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

namespace {

SubscriberAuthSession sampleSession() {
    SubscriberAuthSession s;
    s.email = "owner@shop.test";
    s.organizationId = "org-1";
    s.fullName = "Shop Owner";
    s.phone = "599000111";
    s.dialCode = "+970";
    s.token = "tok-SECRET-123";
    return s;
}

// Every file under the folder whose bytes contain the text.
QStringList filesHolding(const QString& folder, const QByteArray& text) {
    QStringList hits;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (TestAppData::readFile(path).contains(text)) {
            hits << path;
        }
    }
    return hits;
}

} // namespace

class TestAccountSessionStore : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CloudAccountTestEnv> _env;
    VoucherSessionStore& store() { return _env->manager->store(); }
    QString stable(const QString& name) const { return QDir(_env->stableFolder()).filePath(name); }
    QString legacy(const QString& name) const { return QDir(_env->app.appDataFolder()).filePath(name); }

private Q_SLOTS:
    // The session bus points at nothing: the platform's credential store is
    // unreachable, as on a machine without a Secret Service, and no test
    // can touch a real one.
    void initTestCase() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ruzidov-test-bus");
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION"}) {
            qunsetenv(name);
        }
    }
    void init() { _env = std::make_unique<CloudAccountTestEnv>(); }
    void cleanup() { _env.reset(); }

    void sessionAndRecordLiveOnlyInTheCredentialStore() {
        QVERIFY(store().saveSession(sampleSession()));
        QVERIFY(store().saveOfflineCredentials(
            QStringLiteral("$2a$10$abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV"), sampleSession()));
        QVERIFY(store().saveRememberLogin(true));
        QVERIFY(store().saveRememberedEmail(QStringLiteral(" Owner@Shop.TEST ")));
        QCOMPARE(store().readSession(), std::optional<SubscriberAuthSession>(sampleSession()));
        const auto record = store().readOfflineCredentials();
        QCOMPARE(record.value("email"), QString("owner@shop.test"));
        QCOMPARE(record.value("token"), QString("tok-SECRET-123"));
        QVERIFY(!record.value("lastAt").isEmpty());
        const auto stored = OrderedJson::parse(_env->secure->values().value(VoucherSessionStore::kOfflineKey).toStdString());
        QStringList keys;
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            keys << QString::fromStdString(it.key());
        }
        QCOMPARE(keys, VoucherSessionStore::offlineKeys());
        // Nothing secret on the disk.
        QCOMPARE(filesHolding(_env->app.root(), "tok-SECRET-123"), QStringList());
        QCOMPARE(filesHolding(_env->app.root(), "$2a$10$"), QStringList());
        QCOMPARE(TestAppData::readFile(stable(VoucherSessionStore::kRememberFile)), QByteArray("1"));
        QCOMPARE(TestAppData::readFile(stable(VoucherSessionStore::kEmailFile)), QByteArray("owner@shop.test"));
        AccountPreferenceFile prefs(_env->places().preferencePath);
        QCOMPARE(prefs.flag(VoucherSessionStore::kRememberPref), std::optional<bool>(true));
        QCOMPARE(prefs.text(VoucherSessionStore::kEmailPref), std::optional<QString>("owner@shop.test"));
    }

    void filesFollowTheActiveDatabase() {
        const QString dbFolder = _env->app.path(QStringLiteral("elsewhere"));
        QDir().mkpath(dbFolder);
        TestAppData::writeFile(QDir(dbFolder).filePath("ruzidov.db"), "x");
        TestAppData::writeFile(QDir(_env->app.appDataFolder()).filePath("active_database_path.txt"),
                               (QDir(dbFolder).filePath("ruzidov.db") + "\n").toUtf8());
        QCOMPARE(VoucherSessionStore::standardPlaces().stableFolder, QDir::cleanPath(dbFolder));
        TestAppData::writeFile(QDir(_env->app.appDataFolder()).filePath("active_database_path.txt"),
                               QDir(dbFolder).filePath("missing.db").toUtf8());
        QVERIFY(VoucherSessionStore::standardPlaces().stableFolder != QDir::cleanPath(dbFolder));
    }

    void rememberChoiceReadsExactlyZeroOrOne() {
        QVERIFY(store().readRememberLogin()); // nothing stored: on
        TestAppData::writeFile(stable(VoucherSessionStore::kRememberFile), "0");
        QVERIFY(!store().readRememberLogin());
        // "1" with a line break is not "1": the preference decides.
        TestAppData::writeFile(stable(VoucherSessionStore::kRememberFile), "1\n");
        QVERIFY(AccountPreferenceFile(_env->places().preferencePath)
                    .set(VoucherSessionStore::kRememberPref, false));
        QVERIFY(!store().readRememberLogin());
    }

    void olderPlainSessionIsMovedInOnce() {
        TestAppData::writeFile(legacy(VoucherSessionStore::kPlainSessionFile),
                               JsonText::dumpCompact(sampleSession().toJson()));
        QCOMPARE(store().readSession(), std::optional<SubscriberAuthSession>(sampleSession()));
        QVERIFY(_env->secure->values().contains(VoucherSessionStore::kSessionKey));
        QVERIFY(!QFile::exists(legacy(VoucherSessionStore::kPlainSessionFile)));
        QVERIFY(!QFile::exists(stable(VoucherSessionStore::kPlainSessionFile)));
        QCOMPARE(store().readSession(), std::optional<SubscriberAuthSession>(sampleSession()));
    }

    // When the credential store will not take the record, the plain copy
    // stays: nothing is lost.
    void failedSecureWriteKeepsThePlainCopy() {
        _env->secure->setFailWrites(true);
        TestAppData::writeFile(stable(VoucherSessionStore::kPlainOfflineFile),
                               R"({"email":"Owner@Shop.test","pwdHash":"$2a$10$x","token":"t"})");
        QCOMPARE(store().readOfflineCredentials().value("email"), QString("owner@shop.test"));
        QVERIFY(QFile::exists(stable(VoucherSessionStore::kPlainOfflineFile)));
    }

    // A credential store that refuses the value answers false for every
    // write of a secret, so the caller can say so; the remember choice and
    // e-mail, which live in files, are unaffected.
    void refusedSecretWritesAnswerFalse() {
        _env->secure->setFailWrites(true);
        QVERIFY(!store().saveSession(sampleSession()));
        QVERIFY(!store().saveOfflineCredentials(
            QStringLiteral("$2a$10$abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV"), sampleSession()));
        QVERIFY(!store().readSession());
        QVERIFY(store().readOfflineCredentials().isEmpty());
        QVERIFY(store().saveRememberedEmail(QStringLiteral("owner@shop.test")));
        // Nothing to drop is no failure.
        QVERIFY(store().clearOfflineToken());
    }

    // A remembered e-mail whose file cannot be replaced (its folder is a
    // file) answers false instead of reading as saved.
    void unwritableRememberFileAnswersFalse() {
        QVERIFY(QDir().mkpath(_env->stableFolder()));
        QVERIFY(QDir().mkpath(stable(VoucherSessionStore::kEmailFile)));
        QVERIFY(!store().saveRememberedEmail(QStringLiteral("owner@shop.test")));
        QVERIFY(!store().clearRememberedEmail());
    }

    void offlineRecordSources_data() {
        QTest::addColumn<QByteArray>("stableFile");
        QTest::addColumn<QByteArray>("legacyFile");
        QTest::addColumn<QString>("prefEmail");
        QTest::addColumn<QString>("expectedEmail");
        QTest::newRow("stable without hash, legacy good") << QByteArray(R"({"email":"a@b.c","pwdHash":" "})")
                                                         << QByteArray(R"({"email":"L@b.c","pwdHash":"$2a$x"})") << ""
                                                         << "l@b.c";
        QTest::newRow("files empty, preferences") << QByteArray() << QByteArray() << "P@b.c" << "p@b.c";
        QTest::newRow("nothing") << QByteArray() << QByteArray() << "" << "";
        QTest::newRow("unreadable file stops the file search") << QByteArray("{broken")
                                                               << QByteArray(R"({"email":"L@b.c","pwdHash":"$2a$x"})")
                                                               << "" << "";
    }
    void offlineRecordSources() {
        QFETCH(QByteArray, stableFile);
        QFETCH(QByteArray, legacyFile);
        QFETCH(QString, prefEmail);
        QFETCH(QString, expectedEmail);
        if (!stableFile.isEmpty()) {
            TestAppData::writeFile(stable(VoucherSessionStore::kPlainOfflineFile), stableFile);
        }
        if (!legacyFile.isEmpty()) {
            TestAppData::writeFile(legacy(VoucherSessionStore::kPlainOfflineFile), legacyFile);
        }
        if (!prefEmail.isEmpty()) {
            AccountPreferenceFile prefs(_env->places().preferencePath);
            QVERIFY(prefs.set("voucher.offline.email", prefEmail.toStdString()));
            QVERIFY(prefs.set("voucher.offline.pwd_hash", "$2a$y"));
        }
        QCOMPARE(store().readOfflineCredentials().value("email"), expectedEmail);
        if (!expectedEmail.isEmpty()) {
            QVERIFY(!QFile::exists(legacy(VoucherSessionStore::kPlainOfflineFile)));
            QVERIFY(!AccountPreferenceFile(_env->places().preferencePath).text("voucher.offline.email"));
        }
    }

    // The pointer names the database relative to its own folder: the two
    // files sit beside that database whatever folder the program starts
    // from, and the stray ones an earlier version left below the starting
    // folder are read once and moved there.
    void theRememberFilesSitBesideTheDatabaseFromAnyStartingFolder() {
        const QString appData = _env->app.appDataFolder();
        TestAppData::writeFile(QDir(appData).filePath("data/ruzidov.db"), QByteArray(20000, 'x'));
        TestAppData::writeFile(QDir(appData).filePath("active_database_path.txt"), "data/ruzidov.db");
        const QString besideDb = QDir(appData).filePath("data");
        const QString before = QDir::currentPath();
        const QString startA = _env->app.path("startA");
        const QString startB = _env->app.path("startB");
        QVERIFY(QDir().mkpath(startA) && QDir().mkpath(startB));
        // An earlier version's stray file below the first starting folder.
        TestAppData::writeFile(QDir(startA).filePath(QStringLiteral("RuziDov/sqlite/databases/") +
                                                     VoucherSessionStore::kEmailFile),
                               "stray@shop.test");
        QVERIFY(QDir::setCurrent(startA));
        VoucherSessionStore first(std::make_shared<MemorySecureValueStore>());
        QCOMPARE(QDir::cleanPath(VoucherSessionStore::standardPlaces().stableFolder), QDir::cleanPath(besideDb));
        QCOMPARE(first.readRememberedEmail(), QString("stray@shop.test"));
        QVERIFY(!QFile::exists(QDir(startA).filePath(QStringLiteral("RuziDov/sqlite/databases/") +
                                                     VoucherSessionStore::kEmailFile)));
        QVERIFY(first.saveRememberLogin(false));
        QVERIFY(QFile::exists(QDir(besideDb).filePath(VoucherSessionStore::kRememberFile)));
        QVERIFY(QDir(startA).entryList(QDir::Files).isEmpty());
        // A start from another folder finds them.
        QVERIFY(QDir::setCurrent(startB));
        VoucherSessionStore second(std::make_shared<MemorySecureValueStore>());
        QCOMPARE(second.readRememberedEmail(), QString("stray@shop.test"));
        QCOMPARE(TestAppData::readFile(QDir(besideDb).filePath(VoucherSessionStore::kRememberFile)), QByteArray("0"));
        QVERIFY(!QDir(startB).exists("RuziDov"));
        QVERIFY(QDir::setCurrent(before));
    }

    void rememberedEmailFromAnOlderFolderIsCopiedForward() {
        TestAppData::writeFile(legacy(VoucherSessionStore::kEmailFile), "old@shop.test");
        QCOMPARE(store().readRememberedEmail(), QString("old@shop.test"));
        QCOMPARE(TestAppData::readFile(stable(VoucherSessionStore::kEmailFile)), QByteArray("old@shop.test"));
        QVERIFY(store().clearRememberedEmail());
        QVERIFY(!QFile::exists(legacy(VoucherSessionStore::kEmailFile)));
        QVERIFY(!QFile::exists(stable(VoucherSessionStore::kEmailFile)));
        QCOMPARE(store().readRememberedEmail(), QString());
    }

    void clearingTheRecordClearsOlderCopiesToo() {
        TestAppData::writeFile(legacy(VoucherSessionStore::kPlainOfflineFile), R"({"email":"a@b.c","pwdHash":"$2a$x"})");
        QVERIFY(store().clearOfflineCredentials());
        QVERIFY(store().readOfflineCredentials().isEmpty());
    }

    void damagedPreferenceFileIsMovedAside() {
        const QString path = _env->places().preferencePath;
        TestAppData::writeFile(path, "{ not json, calendar data here");
        AccountPreferenceFile prefs(path);
        QVERIFY(!prefs.movedAsidePath().isEmpty());
        QCOMPARE(TestAppData::readFile(prefs.movedAsidePath()), QByteArray("{ not json, calendar data here"));
        QVERIFY(prefs.set(VoucherSessionStore::kRememberPref, true));
        QCOMPARE(AccountPreferenceFile(path).flag(VoucherSessionStore::kRememberPref), std::optional<bool>(true));
    }

    void withoutACredentialStoreSecretsStayInThisRunOnly() {
        VoucherSessionStore secured(std::make_shared<KeychainSecureValueStore>(), [this] { return _env->places(); });
        QVERIFY(secured.saveSession(sampleSession()));
        QVERIFY(secured.saveOfflineCredentials(
            QStringLiteral("$2a$10$abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV"), sampleSession()));
        QVERIFY(!secured.secure().persistent());
        QCOMPARE(secured.readSession(), std::optional<SubscriberAuthSession>(sampleSession()));
        QCOMPARE(secured.readOfflineCredentials().value("token"), QString("tok-SECRET-123"));
        QCOMPARE(filesHolding(_env->app.root(), "tok-SECRET-123"), QStringList());
        QCOMPARE(filesHolding(_env->app.root(), "$2a$10$"), QStringList());
        // A later start finds nothing, and clearing clears the run's copy.
        VoucherSessionStore nextRun(std::make_shared<KeychainSecureValueStore>(), [this] { return _env->places(); });
        QVERIFY(!nextRun.readSession());
        QVERIFY(secured.clearSession());
        QVERIFY(!secured.readSession());
    }

    void credentialStoreCallsRunNothingQueuedMeanwhile_data() {
        QTest::addColumn<int>("call");
        QTest::newRow("read") << 0;
        QTest::newRow("write") << 1;
        QTest::newRow("remove") << 2;
    }
    void credentialStoreCallsRunNothingQueuedMeanwhile() {
        QFETCH(int, call);
        KeychainSecureValueStore secure;
        bool timerRan = false;
        bool postedRan = false;
        QTimer::singleShot(0, this, [&] { timerRan = true; });
        QMetaObject::invokeMethod(this, [&] { postedRan = true; }, Qt::QueuedConnection);
        if (call == 0) {
            QVERIFY(!secure.read(QStringLiteral("k")));
        } else if (call == 1) {
            QVERIFY(secure.write(QStringLiteral("k"), QStringLiteral("v")));
        } else {
            QVERIFY(secure.remove(QStringLiteral("k")));
        }
        QVERIFY(!timerRan);
        QVERIFY(!postedRan);
        QVERIFY(!secure.persistent());
        QTRY_VERIFY(timerRan && postedRan);
    }

    void answersWithoutWaitingComeLaterOnTheCallersThread() {
        auto secure = std::make_unique<KeychainSecureValueStore>();
        int answers = 0;
        QThread* answeredOn = nullptr;
        secure->readWithoutWaiting(QStringLiteral("k"), [&](const std::optional<QString>& value) {
            ++answers;
            answeredOn = QThread::currentThread();
            QVERIFY(!value);
        });
        QCOMPARE(answers, 0);
        QTRY_COMPARE(answers, 1);
        QCOMPARE(answeredOn, QThread::currentThread());
        // Fallen back: the run's copy answers at once.
        QVERIFY(secure->write(QStringLiteral("k"), QStringLiteral("v")));
        std::optional<QString> now;
        secure->readWithoutWaiting(QStringLiteral("k"), [&](const std::optional<QString>& value) { now = value; });
        QCOMPARE(now, std::optional<QString>(QStringLiteral("v")));

        // An answer for a store that has gone is dropped.
        auto gone = std::make_unique<KeychainSecureValueStore>();
        bool late = false;
        gone->readWithoutWaiting(QStringLiteral("k"), [&](const std::optional<QString>&) { late = true; });
        gone.reset();
        // The jobs run one after the other: once a later one has answered,
        // the earlier answer is queued here.
        QVERIFY(!KeychainSecureValueStore().read(QStringLiteral("k")));
        QCoreApplication::processEvents();
        QVERIFY(!late);
    }

    void blankTokenIsNoSession() {
        QVERIFY(AccountPreferenceFile(_env->places().preferencePath).set("voucher.session.token", "   "));
        QVERIFY(!store().readSession());
        SubscriberAuthSession s = sampleSession();
        s.token = " ";
        QVERIFY(store().saveSession(s));
        QVERIFY(!store().readSession());
    }
};

QTEST_GUILESS_MAIN(TestAccountSessionStore)
#include "tst_account_session_store.moc"
