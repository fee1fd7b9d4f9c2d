// Cheque photos and account logos in the cheque image folder: import of a
// photograph, a transparent picture and a file that is no picture, a
// missing file, a folder that cannot be made, and the paths handed out for
// display.
#include "banking/cheque_image_storage.h"
#include "foundation/service_exception.h"
#include "l10n/app_locale_state.h"
#include "platform/app_data_paths.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QImage>
#include <QtTest>

// Every test builds its own TestAppData before it calls the storage. The checks that count files
// or expect no folder rely on starting without earlier images.
class TstChequeImageStorage : public QObject {
    Q_OBJECT
private slots:
    void importsIntoTheFolder_data();
    void importsIntoTheFolder();
    void missingFileGivesNothing();
    void folderThatCannotBeMadeIsRefusedInTheLanguage_data();
    void folderThatCannotBeMadeIsRefusedInTheLanguage();
    void resolvesStoredPaths();
};

// The kind picks what the source file holds; the suffix is the expected end of the stored path,
// which differs from the source's own .png or .txt in two of the three rows.
void TstChequeImageStorage::importsIntoTheFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("photograph") << "photo" << ".jpg";
    QTest::newRow("transparent picture") << "alpha" << ".png";
    QTest::newRow("not a picture") << "text" << ".import";
}

void TstChequeImageStorage::importsIntoTheFolder() {
    QFETCH(QString, kind);
    QFETCH(QString, suffix);
    TestAppData app;
    // Both pictures are saved as picked.png, so the .jpg expected for the photograph cannot come
    // from the source's name.
    const QString source = app.path(QStringLiteral("picked.") + (kind == QLatin1String("text") ? "txt" : "png"));
    if (kind == QLatin1String("text")) {
        TestAppData::writeFile(source, "not a picture at all");
    } else {
        // Both pictures have an alpha channel and the same colours; only the alpha values differ.
        // In the "alpha" row the left half (x below 200 of 400) is fully transparent, while the
        // photograph is opaque throughout.
        QImage image(400, 300, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, 90,
                                                 kind == QLatin1String("alpha") && x < 200 ? 0 : 255));
        QVERIFY(image.save(source));
    }
    // The result is optional. QVERIFY leaves the test when it is empty, so the dereferences below
    // run only on a value.
    const auto stored = ChequeImageStorage::importFromPicker(source);
    QVERIFY(stored);
    QVERIFY(stored->startsWith(QStringLiteral("cheque_images/")));
    QVERIFY2(stored->endsWith(suffix), qPrintable(*stored));
    QVERIFY(QFileInfo::exists(ChequeImageStorage::resolveDisplayPath(stored)));
    // Exactly one file may remain: a working copy left beside the stored image would make this 2.
    QCOMPARE(QDir(ChequeImageStorage::imagesDirectoryPath()).entryList(QDir::Files).size(), 1);
}

void TstChequeImageStorage::missingFileGivesNothing() {
    TestAppData app;
    // A missing source is reported by an empty result, not by an exception, and must not create
    // the folder either.
    QVERIFY(!ChequeImageStorage::importFromPicker(app.path(QStringLiteral("nope.jpg"))));
    QVERIFY(!QDir(ChequeImageStorage::imagesDirectoryPath()).exists());
}

void TstChequeImageStorage::folderThatCannotBeMadeIsRefusedInTheLanguage_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("lead");
    QTest::newRow("arabic") << false << QStringLiteral("تعذر إنشاء مجلد صور الشيكات: ");
    QTest::newRow("english") << true << QStringLiteral("The cheque images folder could not be created: ");
}

void TstChequeImageStorage::folderThatCannotBeMadeIsRefusedInTheLanguage() {
    QFETCH(bool, english);
    QFETCH(QString, lead);
    TestAppData app;
    const QString source = app.path(QStringLiteral("picked.txt"));
    // The source has to exist, otherwise the import would give nothing, as in
    // missingFileGivesNothing, and never report the folder.
    TestAppData::writeFile(source, "a picture");
    // A file where the folder belongs: the folder cannot be made.
    TestAppData::writeFile(ChequeImageStorage::imagesDirectoryPath(), "in the way");
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                   : AppLocaleState::Language::Arabic);
    // Stays empty if nothing is thrown, so the comparison below then fails.
    QString message;
    try {
        (void)ChequeImageStorage::importFromPicker(source);
    } catch (const ServiceException& e) {
        message = e.message();
    }
    // The language is shared by the whole process, so it is put back before the checks: a failing
    // QCOMPARE returns at once and would leave English set for later tests.
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    QCOMPARE(message, lead + ChequeImageStorage::imagesDirectoryPath());
    // The file in the way must survive; the import may not replace it with a folder.
    QVERIFY(QFileInfo(ChequeImageStorage::imagesDirectoryPath()).isFile());
}

void TstChequeImageStorage::resolvesStoredPaths() {
    TestAppData app;
    const QString root = AppDataPaths::appDataDirectoryPath();
    // Backslashes in a stored path are read as separators, and the path is taken relative to the
    // app data folder.
    QCOMPARE(ChequeImageStorage::resolveDisplayPath(QStringLiteral("cheque_images\\a.jpg")),
             QDir(root).filePath(QStringLiteral("cheque_images/a.jpg")));
    QCOMPARE(ChequeImageStorage::resolveDisplayPath(QStringLiteral("  ")), QString());
    QCOMPARE(ChequeImageStorage::resolveDisplayPath(std::nullopt), QString());
    // An absolute path is trimmed and handed back as it is, without the app data folder in front.
    QCOMPARE(ChequeImageStorage::resolveDisplayPath(QStringLiteral(" /tmp/x.png ")), QStringLiteral("/tmp/x.png"));
    // A stored path never leads out of the folder.
    QCOMPARE(ChequeImageStorage::resolveDisplayPath(QStringLiteral("cheque_images/../store_settings.json")), QString());
    QCOMPARE(ChequeImageStorage::relativeStoragePath(QStringLiteral("b.png")), QStringLiteral("cheque_images/b.png"));
}

QTEST_GUILESS_MAIN(TstChequeImageStorage)
#include "tst_cheque_image_storage.moc"
