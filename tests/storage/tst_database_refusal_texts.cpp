// When the database cannot be opened, written or upgraded, the user reads
// the program's sentence in the interface language, with the cause where the
// engine names it, and never the engine's own words.
#include "l10n/app_locale_state.h"
#include "storage/database_location.h"
#include "storage/database_open_report.h"
#include "storage/database_service.h"
#include "storage/schema/database_schema.h"
#include "storage/sql.h"
#include "storage/storage_messages.h"
#include "storage/user_error_text.h"
#include "support/file_size_limit.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {

QString shownFor(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return UserErrorText::of(e);
    }
    return {};
}
} // namespace

class TestDatabaseRefusalTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        DatabaseService::instance().resetForTesting();
    }

    // An open the engine refuses for a full disk says the disk is full (not
    // that the folder may be missing), in the interface language, without
    // the engine's words.
    void openOnAFullDiskSaysSo_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("opening");
        QTest::newRow("en") << true << "The database could not be opened because the disk that holds the program's "
                                       "data is full: ";
        QTest::newRow("ar") << false << QStringLiteral("تعذّر فتح قاعدة البيانات لأن القرص الذي يحفظ فيه البرنامج "
                                                       "بياناته ممتلئ: ");
    }
    void openOnAFullDiskSaysSo() {
        QFETCH(bool, english);
        QFETCH(QString, opening);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const QString path = QDir::tempPath() + "/store/ruzidov.db";
        const QString shown =
            StorageMessages::databaseOpenFailed(path, "database or disk is full Unable to open database file");
        QVERIFY2(shown.startsWith(opening + QDir::toNativeSeparators(path)), qPrintable(shown));
        QVERIFY(!shown.contains("Unable") && !shown.contains("database or disk"));
        QVERIFY(!shown.contains(english ? "Make sure the folder exists" : QStringLiteral("تأكد من وجود المجلد")));
    }

    // The size limit makes the engine fail a write as it does on a failing
    // disk; a disk that is truly full reads "The disk is full…".
    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("opening"); // how the sentence begins
        QTest::addColumn<QString>("reason");  // the cause it names, empty: none
        const QString noFolderEn = "Could not open the database file: ";
        const QString noFolderAr = QStringLiteral("تعذّر فتح ملف قاعدة البيانات: ");
        QTest::newRow("folder that is a file, en") << "no folder" << true << noFolderEn << "";
        QTest::newRow("folder that is a file, ar") << "no folder" << false << noFolderAr << "";
        QTest::newRow("read-only file, en") << "read-only" << true
                                            << "The database file is read-only, so nothing can be saved in it: " << "";
        QTest::newRow("read-only file, ar") << "read-only" << false
                                            << QStringLiteral("ملف قاعدة البيانات للقراءة فقط، فلا يمكن حفظ أي عملية فيه: ")
                                            << "";
        QTest::newRow("upgrade on a full disk, en")
            << "full disk" << true
            << "Could not prepare or upgrade the database, and the file was not changed. See the log: "
            << "The disk";
        QTest::newRow("upgrade on a full disk, ar")
            << "full disk" << false
            << QStringLiteral("تعذّر تجهيز قاعدة البيانات أو ترقيتها، ولم يُغيَّر الملف. راجع السجل: ")
            << QStringLiteral("تعذّرت القراءة من القرص");
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(bool, english);
        QFETCH(QString, opening);
        QFETCH(QString, reason);
        TestAppData app;
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QString shown;
        if (kind == "no folder") {
            TestAppData::writeFile(app.path("plain-file"), "x");
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "nofolder");
            shown = shownFor([&] { DatabaseService::openVersioned(db, app.path("plain-file/ruzidov.db")); });
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("nofolder");
        } else if (kind == "read-only") {
            // Root writes any file whatever its mode, so the connection itself
            // is opened read-only.
            const QString path = app.path("ro.db");
            TestAppData::writeFile(path, QByteArray());
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "readonly");
                db.setDatabaseName(path);
                db.setConnectOptions("QSQLITE_OPEN_READONLY");
                QVERIFY(db.open());
                shown = shownFor([&] { DatabaseSchema::onCreate(db, DatabaseSchema::kVersion); });
                db.close();
            }
            QSqlDatabase::removeDatabase("readonly");
        } else {
            // A file of an older version, then a disk with no room for its
            // safety copy.
            const QString path = DatabaseLocation::fallbackPath();
            QDir().mkpath(QFileInfo(path).absolutePath());
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
                QVERIFY(!DatabaseService::openVersioned(db, path).blocksWork());
                Sql::exec(db, "PRAGMA user_version = 89");
                Sql::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
                db.close();
            }
            QSqlDatabase::removeDatabase("older");
            QVERIFY(QFileInfo(path).size() > 80 * 1024);
            FileSizeLimit full(48 * 1024);
            shown = shownFor([&] { DatabaseService::instance().database(); });
        }
        QVERIFY2(shown.startsWith(opening), qPrintable(shown.isEmpty() ? QStringLiteral("nothing refused") : shown));
        if (!reason.isEmpty()) {
            QVERIFY2(shown.section('\n', -1).startsWith(reason), qPrintable(shown));
        }
        for (const char* words : {"unable to open", "readonly", "disk is full", "disk I/O", "safety copy", "Error",
                                  "attempt to write"}) {
            QVERIFY2(!shown.contains(QLatin1String(words), Qt::CaseInsensitive), qPrintable(shown));
        }
        static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
        QVERIFY2(shown.contains(arabic) != english, qPrintable(shown));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseRefusalTexts)
#include "tst_database_refusal_texts.moc"
