// What a failed backup or restore tells the user: the program's sentence in
// the interface language, never the words of the archive library, the file
// system or the database engine. A full disk is made by limiting the size a
// file of this process may reach.
#include "backup/backup_service.h"
#include "core/audit_log.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "l10n/app_locale_state.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "storage/user_error_text.h"
#include "support/file_size_limit.h"
#include "support/test_app_data.h"

#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <zip.h>

namespace {

// Turns a refusal into the text a user would read: a std::exception thrown by f goes through
// UserErrorText::of. An empty result means f returned normally, and checkProgramSentence() fails
// on that as "nothing was refused". An exception of another type passes through.
QString shownFor(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return UserErrorText::of(e);
    }
    return {};
}

void makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& files) {
    int error = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    for (const auto& f : files) {
        // The source starts empty and takes the bytes through begin, write and commit. Until the
        // commit they are not the source's content, and libzip reads that content when zip_close()
        // runs.
        zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, nullptr);
        zip_source_begin_write(src);
        zip_source_write(src, f.second.constData(), f.second.size());
        zip_source_commit_write(src);
        // A successful add hands src to the archive, so it is not freed here. The result is the
        // entry's index, so 0 is a success and -1 a failure.
        QVERIFY(zip_file_add(z, f.first.toUtf8().constData(), src, ZIP_FL_OVERWRITE) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
}

// The words no screen may show.
const QStringList kForeignWords = {"Unknown error", "File too large", "No space left", "Invalid backup zip",
                                   "Not a zip archive", "unsafe entry", "CRC", "database or disk is full",
                                   "Unable to fetch row", "disk I/O error", "Exception"};

void checkProgramSentence(const QString& shown, bool english) {
    QVERIFY2(!shown.isEmpty(), "nothing was refused");
    for (const QString& words : kForeignWords) {
        QVERIFY2(!shown.contains(words, Qt::CaseInsensitive), qPrintable(shown));
    }
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    // One comparison covers both languages. For English, contains must be false (false != true
    // passes); for Arabic it must be true (true != false passes). A single Arabic letter in an
    // English sentence, even inside a quoted path, fails the row.
    QVERIFY2(shown.contains(arabic) != english, qPrintable(shown));
}
} // namespace

class TestBackupRefusalTexts : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _acc;

private Q_SLOTS:
    void init() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        _acc = std::make_unique<AccountingService>(DatabaseService::instance());
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
        // Enough rows that neither the backup nor the restored file fits in 64 KB.
        for (int i = 0; i < 300; ++i) {
            // 300 rows of 400 letters make 120,000 bytes of details, well past the 65,536 the
            // limit allows. The action "note" sets these rows apart from those the program writes
            // to the log itself, so the last check can expect exactly 300.
            _acc->context().audit().record("note", "system", QString::number(i), QString(400, QChar('a' + i % 26)));
        }
    }
    void cleanup() {
        // The language is process-wide state that refusals() changes, so it goes back to Arabic
        // for the next row. The services are released before the data folder they work in.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _acc.reset();
        _app.reset();
    }

    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("english");
        for (const char* kind : {"backup on a full disk", "restore on a full disk", "not an archive",
                                 "damaged archive", "unsafe entry"}) {
            QTest::addRow("%s, en", kind) << QString(kind) << true;
            QTest::addRow("%s, ar", kind) << QString(kind) << false;
        }
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(bool, english);
        BackupService& backups = _acc->backup();
        const QString saved = _app->path("saved.json");
        // Made before any size limit applies, so the restore rows start from a sound backup and
        // the archives can be packed from it.
        backups.backupToJson(saved);
        const QString zip = _app->path("backup.zip");
        if (kind == "not an archive") {
            TestAppData::writeFile(zip, "PK\x03\x04 this is not a zip archive at all");
        } else if (kind == "damaged archive") {
            makeZip(zip, {{"backup.json", TestAppData::readFile(saved)}});
            QByteArray bytes = TestAppData::readFile(zip);
            // Damage the packed data, not the directory: the archive opens but
            // its entry fails the check.
            for (int i = 60; i < 200 && i < bytes.size() - 200; ++i) {
                bytes[i] = char(bytes[i] ^ 0x5a);
            }
            TestAppData::writeFile(zip, bytes);
        } else if (kind == "unsafe entry") {
            makeZip(zip, {{"backup.json", TestAppData::readFile(saved)}, {"product_images/../../evil.jpg", "x"}});
        }
        // Switched after the fixtures are ready and before the refused call, so the error is both
        // raised and worded under the language being tested.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QString shown;
        if (kind == "backup on a full disk") {
            const QString target = _app->path("full.json");
            {
                // The inner block ends the limit before the checks run. The target must then be
                // missing altogether: a cut-off backup left on disk could be taken for a good one.
                FileSizeLimit full(64 * 1024);
                shown = shownFor([&] { backups.backupToJson(target); });
            }
            QVERIFY(!QFileInfo::exists(target));
        } else if (kind == "restore on a full disk") {
            FileSizeLimit full(64 * 1024);
            shown = shownFor([&] { backups.restoreFromJson(saved); });
        } else {
            shown = shownFor([&] { backups.restoreFromJson(zip); });
        }
        checkProgramSentence(shown, english);
        // Nothing was lost.
        QSqlDatabase db = DatabaseService::instance().database();
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM auditLogs WHERE action = 'note'"), qint64(300));
    }
};

QTEST_GUILESS_MAIN(TestBackupRefusalTexts)
#include "tst_backup_refusal_texts.moc"
