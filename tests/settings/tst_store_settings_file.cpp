// store_settings.json through its one owner: reading, the one-time
// migration, patches, the whole-file save, merging with what is on disk,
// corrupt and unreadable files, and serialized writes.
#include "platform/app_data_paths.h"
#include "foundation/service_exception.h"
#include "settings/store_settings_store.h"
#include "l10n/app_localizations.h"
#include "support/file_size_limit.h"
#include "support/test_app_data.h"
#include "foundation/ordered_json.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtConcurrent>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// The parse result is dereferenced unchecked, so use this only where the file is expected to hold
// valid JSON. Cases about damaged text compare the raw bytes instead.
OrderedJson readJson(const QString& path) { return *JsonText::parse(TestAppData::readFile(path)); }

// Keys come in the object's iteration order, so comparing the result with a QStringList checks
// which keys exist and also where they stand.
QStringList keysOf(const OrderedJson& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys << QString::fromStdString(it.key());
    }
    return keys;
}

// Gives bare file names, not paths; callers put the folder in front again before reading a copy.
QStringList corruptCopies(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("store_settings.json.corrupt-*")}, QDir::Files);
}


// Shared by the written files and the assertions, which compare it in full to show that a stored
// password hash came through a load or a save unchanged.
const char* kHash = "$2a$10$abcdefghijklmnopqrstuuRwzKGgJe1Zwq9Y5g1qf5B8J5mPOLqK2";
// QByteArray::replace is case-sensitive and replaces all occurrences: the value "HASH" is filled
// in while the key programUnlockPasswordHash keeps its name.
QByteArray withHash(const char* text) { return QByteArray(text).replace("HASH", kHash); }
} // namespace

// Each case puts a file in place with write() or starts with none, acts through
// StoreSettingsStore, then checks both what the store returns and what the file holds. QtTest
// calls init() and cleanup() around every data row, so no row sees another row's file; state the
// store class keeps statically, such as the recovery notice, has to be cleared by hand.
class TestStoreSettingsFile : public QObject {
    Q_OBJECT
private:
    // Owns the application data folder of the running row; replaced in init() and released in
    // cleanup().
    std::unique_ptr<TestAppData> _env;
    // Valid only after init(), since the store works it out from the application data folder in
    // force at that time.
    QString _path;
    // Goes round the store, so it stands for whatever was on disk before or for a writer outside
    // the program.
    void write(const QByteArray& text) { TestAppData::writeFile(_path, text); }

private Q_SLOTS:
    // The environment has to exist before the directory is set up and the path is asked for,
    // because both depend on where application data lives.
    void init() {
        _env = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        _path = StoreSettingsStore::storeSettingsJsonPath();
        // A guard as much as a check: the cases overwrite and remove this file, so a path outside
        // the test folder must stop the row here. QtTest skips the test function when init()
        // fails.
        QCOMPARE(_path, _env->appDataFolder() + "/store_settings.json");
        (void)StoreSettingsStore::takeRecoveryNotice(); // left by an earlier case
    }
    void cleanup() { _env.reset(); }

    void noFileOrBlankFile_data() {
        QTest::addColumn<bool>("blank");
        QTest::newRow("no file") << false;
        QTest::newRow("white space") << true;
    }
    // Blank text counts as no settings yet, not as damage: the defaults are read, and the first
    // patch starts a new file without keeping the old text aside. That holds here because no last
    // good copy exists; with one, blanks are treated as damage, as
    // strayByteFallsBackToTheLastGoodFile shows.
    void noFileOrBlankFile() {
        QFETCH(bool, blank);
        if (blank) {
            write(" \n\t ");
        }
        StoreSettingsStore store;
        QVERIFY(store.loadStoreUiPreferences() == StoreUiPreferences());
        // Existence must equal the row's flag, because loading preferences neither creates a
        // missing file nor removes a blank one.
        QCOMPARE(QFile::exists(_path), blank);
        QCOMPARE(store.loadStoreDisplayName(), QStringLiteral("محلات (....) التجارية"));
        store.patchStoreUiPreferences([](const StoreUiPreferences& p) { return p.copyWith({.enableSounds = false}); });
        const OrderedJson file = readJson(_path);
        // A patch on a new file writes the preferences only, no store name or other settings, and
        // adds the marker at once so that a later load does not migrate the file.
        QCOMPARE(keysOf(file), (QStringList{"uiPrefs", "updatedAt", StoreSettingsStore::kMigrationMarker}));
        QCOMPARE(file["uiPrefs"]["enableSounds"].get<bool>(), false);
        // One field was changed, yet the record is written with all its fields.
        QCOMPARE(int(file["uiPrefs"].size()), StoreUiPreferences::kFieldCount);
        QVERIFY(corruptCopies(_env->appDataFolder()).isEmpty());
    }

    // Loading is what triggers the migration: on a file without the marker it turns
    // showDashboardTileShortcuts off, here from true to false, and writes the file back. Other
    // stored preferences, such as enableSounds, keep their values.
    void migrationRunsOncePerFile() {
        write(R"({"storeName":"Shop","uiPrefs":{"showDashboardTileShortcuts":true,"enableSounds":false},"zzz":1})");
        StoreSettingsStore store;
        const StoreUiPreferences first = store.loadStoreUiPreferences();
        QCOMPARE(first.showDashboardTileShortcuts(), false);
        QCOMPARE(first.enableSounds(), false);
        const QByteArray written = TestAppData::readFile(_path);
        const OrderedJson file = *JsonText::parse(written);
        // Keys already in the file stay in their places, the unknown "zzz" included; the two new
        // ones are appended at the end.
        QCOMPARE(keysOf(file),
                 (QStringList{"storeName", "uiPrefs", "zzz", "updatedAt", StoreSettingsStore::kMigrationMarker}));
        QCOMPARE(file["uiPrefs"]["showDashboardTileShortcuts"].get<bool>(), false);
        QCOMPARE(file[StoreSettingsStore::kMigrationMarker].get<bool>(), true);
        // The file held only two preferences, so a record beginning with languageCode shows that
        // the missing fields were filled in with defaults and written in record order.
        QVERIFY(written.startsWith("{\n  \"storeName\": \"Shop\",\n  \"uiPrefs\": {\n    \"languageCode\": \"ar\","));
        // The second load finds the marker and writes nothing.
        QVERIFY(store.loadStoreUiPreferences() == first);
        QCOMPARE(TestAppData::readFile(_path), written);
    }

    void markerDecidesMigration_data() {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("shortcutsAfterLoad");
        QTest::newRow("marker true") << QByteArray("true") << true;
        QTest::newRow("marker as text") << QByteArray("\"true\"") << false;
        QTest::newRow("marker false") << QByteArray("false") << false;
    }
    // Only the JSON boolean true counts as the marker. The text "true" and the boolean false both
    // leave the file open to migration, which turns the shortcuts off.
    void markerDecidesMigration() {
        QFETCH(QByteArray, marker);
        QFETCH(bool, shortcutsAfterLoad);
        const QByteArray text = R"({"uiPrefs":{"showDashboardTileShortcuts":true},"migratedHideDashboardTileShortcutsV1":)" +
                                marker + "}";
        write(text);
        QCOMPARE(StoreSettingsStore().loadStoreUiPreferences().showDashboardTileShortcuts(), shortcutsAfterLoad);
        // One flag serves both checks, since the two outcomes go together: shortcuts still on
        // means no migration and identical bytes, shortcuts off means the file was rewritten.
        QCOMPARE(TestAppData::readFile(_path) == text, shortcutsAfterLoad);
    }

    // The preferences of a file that has lain unchanged are kept in memory;
    // whatever then changes the file, the next load reads what it holds.
    void keptPreferencesFollowTheFile_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("checksBoxed"); // postCheckPaymentsToCashBox after the change
        QTest::newRow("patched by the program") << "patch" << false;
        QTest::newRow("saved whole by the program") << "save" << false;
        QTest::newRow("rewritten in place, same size") << "inPlace" << false;
        QTest::newRow("rewritten in place, time set back") << "inPlaceOldTime" << false;
        QTest::newRow("saved and renamed outside") << "rename" << false;
        QTest::newRow("removed") << "remove" << false;
        QTest::newRow("left alone") << "none" << true;
    }
    // The store is made to keep the value true in memory, then the file is changed in one of
    // several ways and the next load must show the file's value. The rows differ in which signs of
    // a change remain: size, modification time, or the file itself.
    void keptPreferencesFollowTheFile() {
        QFETCH(QString, change);
        QFETCH(bool, checksBoxed);
        // "true " and "false" take as many bytes: a rewrite keeps the size.
        const auto text = [](const char* value) {
            return QByteArray(R"({"uiPrefs":{"postCheckPaymentsToCashBox":)") + value +
                   R"(},"migratedHideDashboardTileShortcutsV1":true})";
        };
        // An hour back makes the file look long unchanged, which is the condition for keeping its
        // preferences. One fixed value is used for every reset, so a rewritten file can get
        // exactly the modification time it had before.
        const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
        // setFileTime needs an open file, and ReadWrite opens it without truncating. A failed
        // QVERIFY leaves only this lambda, though QtTest still records the failure.
        const auto setBack = [&] {
            QFile file(_path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        };
        write(text("true "));
        // Has to come before the first load; a file written a moment ago would not count as one
        // that has lain unchanged.
        setBack();
        StoreSettingsStore store;
        QVERIFY(store.loadStoreUiPreferences().postCheckPaymentsToCashBox());
        QVERIFY(store.loadStoreUiPreferences().postCheckPaymentsToCashBox()); // kept from here on
        if (change == "patch") {
            store.patchStoreUiPreferences(
                [](const StoreUiPreferences& p) { return p.copyWith({.postCheckPaymentsToCashBox = false}); });
        } else if (change == "save") {
            // The loaded state goes back in as the base of the save, so only the one edited
            // preference differs from it.
            StoreSettingsStore::Loaded loaded = store.loadSettings();
            StoreSettingsBundle bundle = loaded.bundle;
            bundle.uiPrefs = bundle.uiPrefs.copyWith({.postCheckPaymentsToCashBox = false});
            store.saveSettings(loaded, bundle, loaded.security);
        } else if (change == "inPlace" || change == "inPlaceOldTime") {
            // Truncating and writing keeps the same file on disk, and the size check confirms that
            // "true " and "false", five bytes each, leave the length equal. Only the contents and
            // the file times can give the change away.
            QFile file(_path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(text("false")), qint64(text("true ").size()));
            file.close();
            if (change == "inPlaceOldTime") {
                // Now size and modification time both match the earlier file, so a store that
                // compared only these two would go on answering true.
                setBack();
            }
        } else if (change == "rename") {
            // QSaveFile writes a temporary file and renames it over the target, so a different
            // file ends up under the same name, with equal size and, after setBack(), equal
            // modification time.
            QSaveFile file(_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text("false"));
            QVERIFY(file.commit());
            setBack();
        } else if (change == "remove") {
            // A missing file gives the default, which is false for this preference, and not the
            // true that was kept in memory.
            QVERIFY(QFile::remove(_path));
        }
        QCOMPARE(store.loadStoreUiPreferences().postCheckPaymentsToCashBox(), checksBoxed);
        // A new store object must agree with the one that has already loaded the file, whatever
        // either of them keeps.
        QCOMPARE(StoreSettingsStore().loadStoreUiPreferences().postCheckPaymentsToCashBox(), checksBoxed);
    }

    // The loaded values are plain defaults, but the load still migrates the file, adding a full
    // uiPrefs record and a time stamp to one that held only a store name.
    void withoutUiPrefsTheMigrationWritesACompleteRecord() {
        write(R"({"storeName":"A"})");
        QVERIFY(StoreSettingsStore().loadStoreUiPreferences() == StoreUiPreferences());
        const OrderedJson file = readJson(_path);
        QCOMPARE(int(file["uiPrefs"].size()), StoreUiPreferences::kFieldCount);
        QVERIFY(file.contains("updatedAt"));
    }

    // A wrongly typed preference falls back for that field alone, and no
    // writer replaces the stored value by the default.
    // On a file the program started itself, the chips the user switches on
    // (the sales tile's price-quote chip among them) stay on at every later
    // load of the preferences.
    void newFileKeepsTheTileChips_data() {
        QTest::addColumn<bool>("patchedFirst");
        QTest::newRow("saved whole on no file") << false;
        QTest::newRow("patched, then saved whole") << true;
    }
    // The migration turns the chips off in a file without the marker. A file created by a save or
    // a patch must therefore carry the marker from the start, or the next load of the preferences
    // would undo the user's choice.
    void newFileKeepsTheTileChips() {
        QFETCH(bool, patchedFirst);
        StoreSettingsStore store;
        if (patchedFirst) {
            store.patchStoreUiPreferences([](const StoreUiPreferences& p) { return p.copyWith({.enableSounds = false}); });
        }
        // In the first row no file exists yet, so this state comes from the defaults and the save
        // below creates the file.
        const auto loaded = store.loadSettings();
        StoreSettingsBundle edited = loaded.bundle;
        edited.uiPrefs = edited.uiPrefs.copyWith({.showDashboardTileShortcuts = true});
        store.saveSettings(loaded, edited, loaded.security);
        // Both ways of reading are checked, because loading the preferences alone is the call that
        // can migrate.
        QVERIFY(store.loadStoreUiPreferences().showDashboardTileShortcuts());
        QVERIFY(store.loadSettings().bundle.uiPrefs.showDashboardTileShortcuts());
        QCOMPARE(readJson(_path)[StoreSettingsStore::kMigrationMarker].get<bool>(), true);
    }

    // The value "yes" is not a boolean, so allowCreditSales reads as its default. The stored text
    // must outlive a patch of another field, and so must the unknown key and the password hash.
    void wronglyTypedPreferenceIsKept() {
        write(withHash(R"({"security":{"programUnlockPasswordEnabled":true,"programUnlockPasswordHash":"HASH"},
                  "uiPrefs":{"allowCreditSales":"yes","enableSounds":false,"myFutureKey":7}})"));
        StoreSettingsStore store;
        const StoreUiPreferences loaded = store.loadStoreUiPreferences();
        // True is the default here, not a reading of "yes"; the text "no" gives true as well in
        // the test of the preferences record.
        QCOMPARE(loaded.allowCreditSales(), true);
        QCOMPARE(loaded.enableSounds(), false);
        // The transform leaves allowCreditSales at the value it was given, so the patch sees no
        // change in that field and keeps the stored "yes".
        store.patchStoreUiPreferences(
            [](const StoreUiPreferences& p) { return p.copyWith({.preferredPrinterName = "Office"}); });
        const OrderedJson file = readJson(_path);
        QCOMPARE(file["uiPrefs"]["allowCreditSales"].get<std::string>(), std::string("yes"));
        QCOMPARE(file["uiPrefs"]["enableSounds"].get<bool>(), false);
        QCOMPARE(file["uiPrefs"]["preferredPrinterName"].get<std::string>(), std::string("Office"));
        QCOMPARE(file["uiPrefs"]["myFutureKey"].get<int>(), 7);
        QCOMPARE(file["security"]["programUnlockPasswordHash"].get<std::string>(), std::string(kHash));
        // The transform sees the record as read; a change of the bad field
        // itself replaces it.
        store.patchStoreUiPreferences([](const StoreUiPreferences& p) {
            return p.copyWith({.allowCreditSales = false});
        });
        QCOMPARE(readJson(_path)["uiPrefs"]["allowCreditSales"].get<bool>(), false);
    }

    // A patch edits the object it finds: uiPrefs and updatedAt are replaced where they stand
    // between "a" and "b". A whole-file save behaves differently and puts the known keys into a
    // fixed order, as wholeFileSaveOrderAndNumbers shows.
    void patchKeepsEveryOtherKeyInPlace() {
        write(R"({"a":1,"uiPrefs":{"enableSounds":true},"b":[2],"updatedAt":"old","migratedHideDashboardTileShortcutsV1":false})");
        StoreSettingsStore().patchStoreUiPreferences(
            [](const StoreUiPreferences& p) { return p.copyWith({.invoicePaperFormat = InvoicePaperFormat::thermal58}); });
        const OrderedJson file = readJson(_path);
        QCOMPARE(keysOf(file), (QStringList{"a", "uiPrefs", "b", "updatedAt", StoreSettingsStore::kMigrationMarker}));
        // Patching does not migrate: a stored false marker stays false, and the migration is left
        // to a later load of the preferences.
        QCOMPARE(file[StoreSettingsStore::kMigrationMarker].get<bool>(), false);
        QVERIFY(file["updatedAt"].get<std::string>() != "old");
        QCOMPARE(file["uiPrefs"]["invoicePaperFormat"].get<std::string>(), std::string("thermal58"));
    }

    // The exception passes through patchStoreUiPreferences to the caller, and the file keeps its
    // exact bytes.
    void transformErrorWritesNothing() {
        write(R"({"uiPrefs":{}})");
        const QByteArray before = TestAppData::readFile(_path);
        bool thrown = false;
        try {
            // The return type is spelled out because the body only throws; it would otherwise be
            // deduced as void and not fit a transform that returns preferences.
            StoreSettingsStore().patchStoreUiPreferences(
                [](const StoreUiPreferences&) -> StoreUiPreferences { throw std::runtime_error("no"); });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(TestAppData::readFile(_path), before);
    }

    // Undecodable files load as defaults untouched; a writer moves them
    // aside before replacing them.
    void corruptFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not json") << QByteArray("{\"storeName\": \"Sh");
        QTest::newRow("top level list") << QByteArray("[1,2,3]");
    }
    // Two kinds of damage share one state: text cut off inside a string, and valid JSON whose top
    // level is a list instead of an object. Readers must leave the file alone, so the first half
    // checks for unchanged bytes and no copy before the patch is made.
    void corruptFileIsKeptAside() {
        QFETCH(QByteArray, text);
        write(text);
        StoreSettingsStore store;
        QVERIFY(store.loadStoreUiPreferences() == StoreUiPreferences());
        QCOMPARE(store.loadStoreDisplayName(), StoreSettingsBundle::kPlaceholderStoreName);
        const auto loaded = store.loadSettings();
        QCOMPARE(loaded.state, StoreSettingsStore::FileState::Undecodable);
        QCOMPARE(TestAppData::readFile(_path), text);
        QVERIFY(corruptCopies(_env->appDataFolder()).isEmpty());

        store.patchStoreUiPreferences([](const StoreUiPreferences& p) { return p.copyWith({.notifyExpiry = true}); });
        const QStringList aside = corruptCopies(_env->appDataFolder());
        // The copy made by the patch holds the original text byte for byte, so nothing the user
        // had in the file is lost.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestAppData::readFile(_env->appDataFolder() + "/" + aside.first()), text);
        // Nothing is carried over from the damaged text. Unlike a file started from nothing, this
        // one gets no migration marker.
        QCOMPARE(keysOf(readJson(_path)), (QStringList{"uiPrefs", "updatedAt"}));
    }

    // One stray byte, or the empty file a failed save leaves, never turns
    // the security options off: the last good copy kept at every save is put
    // back, the damaged file is kept aside, and the user is told once.
    void strayByteFallsBackToTheLastGoodFile_data() {
        QTest::addColumn<bool>("savedByProgram"); // else: a good file read once before
        QTest::addColumn<QString>("damage");
        QTest::newRow("stray byte after a save") << true << "stray byte";
        QTest::newRow("stray byte after a read") << false << "stray byte";
        QTest::newRow("0 bytes after a save") << true << "empty";
        QTest::newRow("0 bytes after a read") << false << "empty";
        QTest::newRow("only blanks after a save") << true << "blanks";
    }
    // The last good copy can arise in two ways, from a save or from a successful read, and the
    // savedByProgram column covers both. Each row then damages the file and expects one load to
    // bring back the contents, keep the damaged text aside and leave one notice.
    void strayByteFallsBackToTheLastGoodFile() {
        QFETCH(bool, savedByProgram);
        QFETCH(QString, damage);
        StoreSettingsStore store;
        write(withHash(R"({"storeName": "Shop", "security": {"programUnlockPasswordEnabled": true, "programUnlockPasswordHash": "HASH"}})"));
        if (savedByProgram) {
            store.patchStoreUiPreferences([](const StoreUiPreferences& p) { return p.copyWith({.notifyExpiry = true}); });
        } else {
            // This read is not just a check: a good read also records the last good copy that the
            // recovery below depends on.
            QCOMPARE(store.loadSettings().state, StoreSettingsStore::FileState::Object);
        }
        // Neither a normal save nor a normal read may leave a notice; one left here would be
        // mistaken for the recovery's own further down.
        QVERIFY(!StoreSettingsStore::takeRecoveryNotice());
        const QByteArray good = TestAppData::readFile(_path);
        QByteArray damaged = good;
        if (damage == "stray byte") {
            // indexOf points at the "s" of the key, and one less is its opening quote, so the
            // control character lands between two tokens, where JSON does not allow it. The rest
            // of the file stays intact.
            damaged.insert(damaged.indexOf("security") - 1, '\x01');
        } else {
            damaged = damage == "empty" ? QByteArray() : QByteArray(" \n  \n");
        }
        write(damaged);

        const auto loaded = store.loadSettings();
        // The state is Object and not Undecodable because the caller receives the restored
        // contents; the damage shows only in the notice and the copy kept aside.
        QCOMPARE(loaded.state, StoreSettingsStore::FileState::Object);
        QVERIFY(loaded.security.programUnlockPasswordEnabled());
        QCOMPARE(loaded.security.programUnlockPasswordHash().value_or(QString()), QString::fromLatin1(kHash));
        QCOMPARE(loaded.bundle.storeName, QStringLiteral("Shop"));
        // The load itself puts the good bytes back, so later readers find a sound file without any
        // save in between.
        QCOMPARE(TestAppData::readFile(_path), good);
        const QStringList aside = corruptCopies(_env->appDataFolder());
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestAppData::readFile(_env->appDataFolder() + "/" + aside.first()), damaged);
        QCOMPARE(StoreSettingsStore::takeRecoveryNotice().value_or(QString()),
                 AppLocalizations::settingsRecoveredFromLastGood());
        // Taking the notice clears it, so the user cannot be told twice about one recovery.
        QVERIFY(!StoreSettingsStore::takeRecoveryNotice());
    }
    // Without a good copy the defaults are in force, and the user is told so
    // (once per run), not left with the security options silently off.
    void damagedFileWithoutAGoodCopyIsReported() {
        write("{\"security\": {\"programUnlockPasswordEnabled\": tru");
        StoreSettingsStore store;
        QCOMPARE(store.loadSettings().state, StoreSettingsStore::FileState::Undecodable);
        QCOMPARE(StoreSettingsStore::takeRecoveryNotice().value_or(QString()),
                 AppLocalizations::settingsUnreadableDefaults());
        // The file is still damaged at this second load, yet no new notice may appear.
        store.loadSettings();
        QVERIFY(!StoreSettingsStore::takeRecoveryNotice());
    }

    // A save that cannot reach the disk (here: the file size limit, which
    // refuses writes the way a full disk does) fails with the program's
    // message and leaves the file as it was, the unlock password with it.
    void fullDiskLeavesTheFileWhole() {
        StoreSettingsStore store;
        write(withHash(R"({"storeName": "Shop", "security": {"programUnlockPasswordEnabled": true, "programUnlockPasswordHash": "HASH"}})"));
        const auto loaded = store.loadSettings();
        // Saving once without changes puts a file and a last good copy in place, so the failed
        // save has both to leave alone.
        store.saveSettings(loaded, loaded.bundle, loaded.security);
        const QByteArray before = TestAppData::readFile(_path);
        const QByteArray lastGood = TestAppData::readFile(_path + ".last-good");
        StoreSettingsBundle edited = loaded.bundle;
        edited.storeName = QStringLiteral("Another shop name that makes the file longer");
        {
            // The limit lives as long as this object, so the inner block keeps it to the failing
            // save and lets the reads and checks below run without it.
            const FileSizeLimit full(64);
            try {
                store.saveSettings(store.loadSettings(), edited, loaded.security);
                // Reached only if the save did not throw, which makes a failure that goes
                // unreported a test failure.
                QFAIL("a save on a full disk reported success");
            } catch (const ServiceException& e) {
                QCOMPARE(e.message(), AppLocalizations::settingsFileWriteFailed());
            }
        }
        QCOMPARE(TestAppData::readFile(_path), before);
        // The last good copy must not run ahead of the file: after a failed save it still holds
        // the old settings, as the file does.
        QCOMPARE(TestAppData::readFile(_path + ".last-good"), lastGood);
        const auto after = store.loadSettings();
        QCOMPARE(after.bundle.storeName, QStringLiteral("Shop"));
        QCOMPARE(after.security.programUnlockPasswordHash().value_or(QString()), QString::fromLatin1(kHash));
        // No notice means the load found the file itself in order and needed no recovery.
        QVERIFY(!StoreSettingsStore::takeRecoveryNotice());
    }

    // A file that exists but cannot be read is never replaced.
    void unreadableFileIsNeverOverwritten() {
        QVERIFY(QDir().mkpath(_path)); // a folder where the file should be
        StoreSettingsStore store;
        QVERIFY(store.loadStoreUiPreferences() == StoreUiPreferences());
        // The transform returns its input unchanged, so the exception comes from the state of the
        // file and not from the change asked for.
        QVERIFY_THROWS_EXCEPTION(ServiceException, store.patchStoreUiPreferences([](const StoreUiPreferences& p) {
            return p;
        }));
        const auto loaded = store.loadSettings();
        QVERIFY_THROWS_EXCEPTION(ServiceException,
                                 store.saveSettings(loaded, loaded.bundle, loaded.security));
        QVERIFY(QFileInfo(_path).isDir());
    }

    void displayName_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        const QString placeholder = StoreSettingsBundle::kPlaceholderStoreName;
        QTest::newRow("spaces") << QByteArray(R"({"storeName":"   "})") << placeholder;
        QTest::newRow("number") << QByteArray(R"({"storeName":5})") << placeholder;
        QTest::newRow("missing") << QByteArray(R"({})") << placeholder;
        QTest::newRow("trimmed") << QByteArray(R"({"storeName":"  متجر النور "})") << QStringLiteral("متجر النور");
    }
    // The display name is trimmed, and blank, missing or wrongly typed names give the placeholder,
    // so callers have a text to show in each of these cases.
    void displayName() {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        write(text);
        QCOMPARE(StoreSettingsStore().loadStoreDisplayName(), expected);
    }

    // One file breaks many rules at once, and each assertion below belongs to one member.
    // Trimming, falling back and clamping are decided per member, so a bad value does not spoil
    // its neighbours.
    void wholeFileReadRules() {
        write(R"({"storeName":"  Al Noor  ","storeCountry":"   ","storeLogoPath":"  ","themeColorKey":" teal",
                  "baseCurrencyCode":" dzd ","currencySubunitName":"","currencyParts":3.9,"taxPercent":-7,
                  "lowStockThreshold":2000000,"dashboardTileOrder":["queries","sales"],
                  "dashboardTileLabels":{"quick_notes":"  Cloud  ","nope":"x","sales":"   "},
                  "uiPrefs":{"languageCode":"en"},"isDarkMode":true,"security":[1]})");
        const auto loaded = StoreSettingsStore().loadSettings();
        const StoreSettingsBundle& b = loaded.bundle;
        // Kept as stored, spaces included; only loadStoreDisplayName() trims the name.
        QCOMPARE(b.storeName, QStringLiteral("  Al Noor  "));
        QCOMPARE(b.storeCountry, QString());
        // A blank path becomes no path at all, while the blank country above becomes an empty
        // string.
        QCOMPARE(b.storeLogoPath, std::nullopt);
        QCOMPARE(b.themeColorKey, QStringLiteral("blue"));
        QCOMPARE(b.baseCurrencyCode, QStringLiteral("DZD"));
        QCOMPARE(b.currencySubunitName, QStringLiteral("سنت"));
        // The fraction is cut off: 3.9 gives 3, where rounding would give 4.
        QCOMPARE(b.currencyParts, qint64(3));
        QCOMPARE(b.taxPercent, 0.0); // a negative default tax is clamped to 0
        // The stored 2000000 is held at the upper bound of one million.
        QCOMPARE(b.lowStockThreshold, 1000000.0);
        // The stored list ["queries","sales"] is not used as an order; the fixed order is
        // returned, and the flag below tells the caller that the file still differs from it.
        QCOMPARE(b.dashboardTileOrder, StoreSettingsBundle::dashboardTileKeys());
        QVERIFY(loaded.tileOrderNeedsRewrite);
        // Three labels were stored. The unknown key "nope" and the blank label for sales are
        // dropped, which leaves the one stored as quick_notes; it comes back trimmed and under the
        // key zorv_cloud.
        QCOMPARE(int(b.dashboardTileLabels.size()), 1);
        QCOMPARE(b.dashboardTileLabels.front().first, QStringLiteral("zorv_cloud"));
        QCOMPARE(b.dashboardTileLabels.front().second, QStringLiteral("Cloud"));
        QCOMPARE(b.uiPrefs.languageCode(), QStringLiteral("en"));
        QVERIFY(b.isDarkMode);
        // A list where an object belongs gives default security settings as a whole, since there
        // are no members to read one by one.
        QCOMPARE(loaded.security.toJson(), SecurityPreferences::defaults().toJson());
    }

    void wholeFileDefaults_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("parts");
        QTest::addColumn<double>("lowStock");
        QTest::addColumn<bool>("rewrite");
        QTest::newRow("parts 7") << QByteArray(R"({"currencyParts":7})") << qint64(2) << 5.0 << false;
        QTest::newRow("parts -1, low -4") << QByteArray(R"({"currencyParts":-1,"lowStockThreshold":-4})") << qint64(2)
                                          << 0.0 << false;
        QTest::newRow("order sales only") << QByteArray(R"({"dashboardTileOrder":["sales"]})") << qint64(2) << 5.0
                                          << false;
        QTest::newRow("order empty") << QByteArray(R"({"dashboardTileOrder":[]})") << qint64(2) << 5.0 << false;
    }
    // The two numbers treat bad input differently. currencyParts 7 or -1 falls back to the default
    // 2, not to a nearest bound, while lowStockThreshold -4 is clamped to 0 and only a missing
    // value gives 5. An order that is empty or names only sales asks for no rewrite.
    void wholeFileDefaults() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, parts);
        QFETCH(double, lowStock);
        QFETCH(bool, rewrite);
        write(text);
        const auto loaded = StoreSettingsStore().loadSettings();
        QCOMPARE(loaded.bundle.currencyParts, parts);
        QCOMPARE(loaded.bundle.lowStockThreshold, lowStock);
        QCOMPARE(loaded.tileOrderNeedsRewrite, rewrite);
    }

    // A whole-file save writes the known keys in a fixed order and puts what it found besides them
    // at the end: zzUnknown stood first in the old file and moves behind updatedAt.
    void wholeFileSaveOrderAndNumbers() {
        write(R"({"zzUnknown":{"x":1},"migratedHideDashboardTileShortcutsV1":true,"dashboardTileOrder":["queries"]})");
        StoreSettingsStore store;
        const auto loaded = store.loadSettings();
        StoreSettingsBundle edited = loaded.bundle;
        edited.storeName = "Shop";
        edited.taxPercent = 15;
        // Labels are cleaned on the way out: "  Sell  " is stored as "Sell", and the blank one for
        // cash is left out.
        edited.dashboardTileLabels = {{"sales", "  Sell  "}, {"cash", "  "}};
        const auto saved = store.saveSettings(loaded, edited, loaded.security);
        const QByteArray text = TestAppData::readFile(_path);
        const OrderedJson file = *JsonText::parse(text);
        QCOMPARE(keysOf(file),
                 (QStringList{"storeName", "storeCountry", "storeAddress", "storePhone", "storePhoneAlt",
                              "storeLogoPath", "themeColorKey", "baseCurrencyCode", "currencySubunitName",
                              "currencyParts", "taxPercent", "lowStockThreshold", "dashboardTileOrder",
                              "dashboardTileLabels", "dashboardTileShortcuts", "uiPrefs", "isDarkMode", "security",
                              "updatedAt", "zzUnknown", StoreSettingsStore::kMigrationMarker}));
        // Reals keep a decimal part even when whole, so 15 is written as 15.0, while currencyParts
        // stays an integer. The surrounding line breaks and commas pin the whole line, so 15.05
        // would not match.
        QVERIFY(text.contains("\n  \"taxPercent\": 15.0,\n"));
        QVERIFY(text.contains("\n  \"lowStockThreshold\": 5.0,\n"));
        QVERIFY(text.contains("\n  \"currencyParts\": 2,\n"));
        QCOMPARE(file["dashboardTileLabels"].dump(), std::string(R"({"sales":"Sell"})"));
        // The stored order differed from the fixed order: it is written fixed.
        QCOMPARE(int(file["dashboardTileOrder"].size()), 10);
        // The returned state describes the file as just written, so its order no longer needs a
        // rewrite and its bundle holds the new name.
        QVERIFY(!saved.tileOrderNeedsRewrite);
        QCOMPARE(saved.bundle.storeName, QStringLiteral("Shop"));
    }

    // The home screen saves from a copy read earlier: changes made on disk
    // since then by other writers survive where it did not change a value.
    void staleCopyDoesNotUndoOtherWriters() {
        StoreSettingsStore store;
        const auto home = store.loadSettings(); // no file yet
        // Plays the other writer: the file now holds printer settings of which the copy in "home"
        // knows nothing.
        store.patchStoreUiPreferences([](const StoreUiPreferences& p) {
            return p.copyWith({.preferredPrinterUrl = "ipp://printer", .preferredPrinterName = "Front",
                               .invoicePaperFormat = InvoicePaperFormat::thermal80});
        });
        StoreSettingsBundle edited = home.bundle;
        edited.uiPrefs = edited.uiPrefs.copyWith({.enableSounds = false});
        edited.storeName = "Changed";
        // In both "home" and "edited" the printer name is still the default, so it counts as
        // unchanged and "Front" stays. Sounds and store name differ from "home" and are written.
        store.saveSettings(home, edited, home.security);
        const OrderedJson file = readJson(_path);
        QCOMPARE(file["uiPrefs"]["preferredPrinterName"].get<std::string>(), std::string("Front"));
        QCOMPARE(file["uiPrefs"]["preferredPrinterUrl"].get<std::string>(), std::string("ipp://printer"));
        QCOMPARE(file["uiPrefs"]["invoicePaperFormat"].get<std::string>(), std::string("thermal80"));
        QCOMPARE(file["uiPrefs"]["enableSounds"].get<bool>(), false);
        QCOMPARE(file["storeName"].get<std::string>(), std::string("Changed"));
        // A value the caller did change wins over the disk.
        edited.uiPrefs = edited.uiPrefs.copyWith({.preferredPrinterName = "Back"});
        // "home" is passed as the base again although the file has moved on twice. "Back" differs
        // from the name in that base, so it replaces "Front".
        store.saveSettings(home, edited, home.security);
        QCOMPARE(readJson(_path)["uiPrefs"]["preferredPrinterName"].get<std::string>(), std::string("Back"));
    }

    // A wrongly typed security member falls back alone: the password hash
    // and the role permissions survive the read and every later save.
    void securityReadPerMember() {
        write(withHash(R"({"security":{"idleLockMinutes":"ten","idleLockEnabled":false,
            "programUnlockPasswordEnabled":true,"programUnlockPasswordHash":"HASH",
            "requireStaffLoginOnLaunch":"yes","rolePermissions":{"cashier":{"manageCash":false,"createSales":true}}},
            "storeName":42})"));
        StoreSettingsStore store;
        const auto loaded = store.loadSettings();
        // Failed members are listed by path, with a dot between parent and member; top-level keys
        // such as storeName stand alone.
        QVERIFY(loaded.failedKeys.contains("security.idleLockMinutes"));
        QVERIFY(loaded.failedKeys.contains("security.requireStaffLoginOnLaunch"));
        QVERIFY(loaded.failedKeys.contains("storeName"));
        QCOMPARE(loaded.security.programUnlockPasswordHash(), std::optional<QString>(QString::fromLatin1(kHash)));
        QVERIFY(loaded.security.programUnlockPasswordEnabled());
        QVERIFY(!loaded.security.idleLockEnabled());
        QVERIFY(!loaded.security.permissionForRole("cashier", "manageCash"));
        QCOMPARE(loaded.bundle.storeName, StoreSettingsBundle::kPlaceholderStoreName);

        StoreSettingsBundle edited = loaded.bundle;
        edited.storeCountry = "DZ";
        // Only the country differs from the loaded state. The members that fell back hold the same
        // fallback on both sides of the comparison, so they count as unchanged and "ten" and 42
        // stay in the file.
        store.saveSettings(loaded, edited, loaded.security);
        const OrderedJson file = readJson(_path);
        QCOMPARE(file["security"]["programUnlockPasswordHash"].get<std::string>(), std::string(kHash));
        QCOMPARE(file["security"]["idleLockMinutes"].get<std::string>(), std::string("ten"));
        QCOMPARE(file["security"]["rolePermissions"]["cashier"]["manageCash"].get<bool>(), false);
        QCOMPARE(file["storeName"].get<int>(), 42);
        QCOMPARE(file["storeCountry"].get<std::string>(), std::string("DZ"));
    }

    // Writers on several threads at once: every change survives.
    void concurrentPatchesAllSurvive() {
        StoreSettingsStore store;
        QList<int> fields;
        for (int i = 0; i < 12; ++i) {
            fields << i;
        }
        // Twelve tasks share one store and four fields, three tasks to a field: 0, 4 and 8 all set
        // taxIdNif. Which of them writes last is open, so the checks ask only that each field is
        // filled. blockingMap returns after all tasks are done.
        QtConcurrent::blockingMap(fields, [&store](int i) {
            store.patchStoreUiPreferences([i](const StoreUiPreferences& p) {
                switch (i % 4) {
                case 0:
                    return p.copyWith({.taxIdNif = QString::number(i)});
                case 1:
                    return p.copyWith({.commercialRc = QString::number(i)});
                case 2:
                    return p.copyWith({.articleAi = QString::number(i)});
                default:
                    return p.copyWith({.statisticalNis = QString::number(i)});
                }
            });
            (void)store.loadStoreUiPreferences();
        });
        const StoreUiPreferences after = store.loadStoreUiPreferences();
        QVERIFY(!after.taxIdNif().isEmpty());
        QVERIFY(!after.commercialRc().isEmpty());
        QVERIFY(!after.articleAi().isEmpty());
        QVERIFY(!after.statisticalNis().isEmpty());
        // Only the file and its last good copy are left: no temporary files
        // of the atomic save.
        QCOMPARE(QDir(_env->appDataFolder()).entryList({"store_settings*"}, QDir::Files),
                 (QStringList{"store_settings.json", "store_settings.json.last-good"}));
    }
};

// No test here needs a window, so a core application is enough. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestStoreSettingsFile)
#include "tst_store_settings_file.moc"
