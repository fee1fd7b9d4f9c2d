// The import page: what is enabled when, the result card, a run written in
// slices with its progress and stop, and the template download.
#include "importing/excel_import_service.h"
#include "importing/ui/excel_import_screen.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/screen_pictures.h"
#include "ui_kit/snack_bar.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a real xlsx by running a small openpyxl script, so a machine running these tests needs
// /usr/bin/python3 with that module. The header is row 1, and each data row has price 5, cost 3,
// quantity 2. With badBarcodeEvery at 4, rows where i % 4 is 3 all carry barcode 777; at 0 the
// check stops before the modulo and each row gets its own code, from 100000 up.
void writeProducts(const QString& path, int rows, int badBarcodeEvery = 0) {
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "wb = openpyxl.Workbook(); ws = wb.active\n"
        "ws.append(['اسم المنتج', 'باركود', 'سعر البيع', 'سعر التكلفة', 'الكمية', 'الوحدة'])\n"
        "n = int(sys.argv[2]); bad = int(sys.argv[3])\n"
        "for i in range(n):\n"
        "    code = '777' if bad and i % bad == bad - 1 else str(100000 + i)\n"
        "    ws.append(['Item %d' % i, code, 5, 3, 2, 'pc'])\n"
        "wb.save(sys.argv[1])\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), script, path, QString::number(rows), QString::number(badBarcodeEvery)});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

} // namespace

// Each test makes its own CatalogTestScope and screen, but the temporary folder is shared by the
// whole class, so a test that writes a file uses a name no other test uses.
class TestExcelImportScreen : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;

private slots:
    // Checks the buttons against three conditions: a chosen file, a running import and the user's
    // right. any.xlsx is never created, so this also fixes that choosing a path enables the run
    // button without the file having to exist.
    void enablingFollowsFileBusyAndRight() {
        CatalogTestScope s;
        ExcelImportScreen screen(s.service());
        QCOMPARE(screen.kind(), ExcelImportKind::Products);
        QVERIFY(screen.permissionNotice()->isHidden());
        QVERIFY(screen.templateButton()->isEnabled());
        QVERIFY(screen.pickButton()->isEnabled());
        QVERIFY(!screen.runButton()->isEnabled()); // no file yet
        screen.chooseFile(_dir.filePath(QStringLiteral("any.xlsx")));
        QVERIFY(screen.runButton()->isEnabled());
        // Labels are looked up by object name, so renaming one in the screen makes findChild
        // return null here.
        auto* columns = screen.findChild<QLabel*>(QStringLiteral("excelImportColumnsLine"));
        // The invisible right-to-left and left-to-right marks are taken out first, so only the
        // readable column list and its order are compared. text() returns a copy, so the label
        // itself is unchanged.
        QCOMPARE(columns->text().remove(QChar(0x200F)).remove(QChar(0x200E)), QStringLiteral("اسم المنتج · باركود · سعر البيع · سعر التكلفة · الكمية · الوحدة"));
        screen.chooseKind(ExcelImportKind::Suppliers);
        QCOMPARE(columns->text().remove(QChar(0x200F)).remove(QChar(0x200E)), QStringLiteral("اسم المورد · الهاتف · العنوان · رقم المورد · حد الائتمان"));
        QVERIFY(screen.chosenPath()); // the file stays when the kind changes
        QVERIFY(screen.findChild<QRadioButton*>(QStringLiteral("excelImportKind_suppliers"))->isChecked());

        s.signInAs(QStringLiteral("cashier"));
        // The refused half runs only while the cashier role lacks the import right. It uses a
        // second screen built after the sign-in, since the first was made for the earlier user.
        if (!s.service().context().permissions().canBulkImportProducts()) {
            ExcelImportScreen denied(s.service());
            QVERIFY(!denied.permissionNotice()->isHidden());
            QVERIFY(denied.templateButton()->isEnabled());
            QVERIFY(!denied.pickButton()->isEnabled());
            // A chosen file must not make up for the missing right: run stays disabled here,
            // although the same call enabled it above. Only the template download stays open to
            // this user.
            denied.chooseFile(_dir.filePath(QStringLiteral("any.xlsx")));
            QVERIFY(!denied.runButton()->isEnabled());
        }
    }

    void aRunWritesInSlicesShowsItsResultAndKeepsItAcrossNothing() {
        CatalogTestScope s;
        const QString path = _dir.filePath(QStringLiteral("products.xlsx"));
        writeProducts(path, 60, 4); // every 4th row reuses one barcode: 14 refused
        ExcelImportScreen screen(s.service());
        screen.setSliceBudgetMs(0); // one record per slice
        screen.chooseFile(path);
        screen.runImport();
        // runImport returns with the work still going on; the slices need the event loop, which
        // the QTRY wait below keeps turning.
        QVERIFY(screen.busy());
        QVERIFY(!screen.runButton()->isEnabled());
        QVERIFY(!screen.pickButton()->isEnabled());
        int progressSeen = 0;
        // The comma expression records the highest progress on each poll and then yields !busy()
        // as the condition. Keeping the maximum means the later check does not depend on where the
        // bar stands when the run ends.
        QTRY_VERIFY_WITH_TIMEOUT((progressSeen = std::max(progressSeen, screen.progressBar()->value()), !screen.busy()),
                                 60000);
        QVERIFY(progressSeen > 0);
        QVERIFY(screen.lastResult());
        // Of 60 rows, i = 3, 7, ... 59 share barcode 777, which is 15 rows. The first of them is
        // stored and the other 14 are refused, leaving 46.
        QCOMPARE(screen.lastResult()->imported, 46);
        QCOMPARE(screen.lastResult()->skipped, 14);
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), 46);
        QVERIFY(!screen.resultCard()->isHidden());
        // The card lists at most 12 of the 14 errors one by one; the remaining 2 are summed up in
        // the extra line checked next.
        QCOMPARE(screen.findChildren<QLabel*>(QStringLiteral("excelImportErrorLine")).size(), 12);
        auto* more = screen.findChild<QLabel*>(QStringLiteral("excelImportMoreErrors"));
        QVERIFY(more);
        QCOMPARE(more->text(), QStringLiteral("و 2 خطأ إضافي…"));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("تم استيراد 46، تخطي 14، أخطاء: 14"));
        // Another kind makes the old result meaningless, so the card goes away, but the file is
        // kept and a new run can start at once.
        screen.chooseKind(ExcelImportKind::Customers);
        QVERIFY(screen.resultCard()->isHidden());
        QVERIFY(screen.runButton()->isEnabled());
    }

    // Stopping is not a rollback: records written before the stop stay in the database, and the
    // result must count exactly those.
    void stoppingKeepsWhatWasWritten() {
        CatalogTestScope s;
        const QString path = _dir.filePath(QStringLiteral("many.xlsx"));
        writeProducts(path, 300);
        ExcelImportScreen screen(s.service());
        screen.setSliceBudgetMs(0);
        screen.chooseFile(path);
        screen.runImport();
        QTRY_VERIFY_WITH_TIMEOUT(screen.progressBar()->value() >= 5, 60000);
        // The screen is never shown in this test, so isVisible() would be false whatever the
        // button's state. isVisibleTo asks whether it would show if the screen did.
        QVERIFY(screen.stopButton()->isVisibleTo(&screen));
        screen.stopImport();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.busy(), 30000);
        const int imported = screen.lastResult()->imported;
        // Where the stop lands depends on timing, so only bounds are checked: at least the 5
        // already seen, and fewer than all 300.
        QVERIFY(imported >= 5 && imported < 300);
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), qint64(imported));
    }

    // The same file after a stop: the page says where the first run
    // stopped, writes only the rest, and the stock is what one whole run
    // leaves (quantity 2 each, never 4).
    void aStoppedFileGoesOnWhereItStopped() {
        CatalogTestScope s;
        const QString path = _dir.filePath(QStringLiteral("resumed.xlsx"));
        writeProducts(path, 300);
        ExcelImportScreen screen(s.service());
        screen.setSliceBudgetMs(0);
        screen.chooseFile(path);
        screen.runImport();
        QTRY_VERIFY_WITH_TIMEOUT(screen.progressBar()->value() >= 5, 60000);
        screen.stopImport();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.busy(), 30000);
        const int first = screen.lastResult()->imported;
        QVERIFY(first >= 5 && first < 300);
        // A first run has nothing to go on from, so the note must be empty even after the stop.
        QVERIFY(screen.resumeNote().isEmpty());

        screen.chooseFile(path);
        screen.runImport();
        // Data start on the sheet's second row: the last one written is row first + 1.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.resumeNote().isEmpty(), 30000);
        // The header takes row 1, so if the first run wrote 7 records they came from rows 2 to 8,
        // and the note must name row 8.
        QVERIFY2(screen.resumeNote().contains(QString::number(first + 1)), qPrintable(screen.resumeNote()));
        QVERIFY2(screen.resumeNote().contains(QStringLiteral("300")), qPrintable(screen.resumeNote()));
        screen.resize(1024, 700);
        screen.show();
        ScreenPictures::save(&screen, QStringLiteral("import_resumed_1024x700_ar"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.busy(), 60000);
        // The second result counts the whole file, including the records of the first run, not
        // just the rest.
        QCOMPARE(screen.lastResult()->imported, 300);
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), qint64(300));
        QCOMPARE(s.count("SELECT COUNT(*) FROM products WHERE stockQty <> 2"), qint64(0));
        // One movement per product shows that no record was applied twice; a repeated row would
        // add stock and a movement of its own.
        QCOMPARE(s.count("SELECT COUNT(*) FROM stockMovements"), qint64(300));
        // A file imported to its end leaves no importRuns row behind.
        QCOMPARE(s.count("SELECT COUNT(*) FROM importRuns"), qint64(0));
    }

    void aFileThatIsNotAWorkbookFailsWithItsMessage() {
        CatalogTestScope s;
        const QString path = _dir.filePath(QStringLiteral("notes.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just text");
        // Closing flushes the text to disk, so the import meets a real file with the wrong content
        // rather than an empty or missing one.
        f.close();
        ExcelImportScreen screen(s.service());
        screen.chooseFile(path);
        screen.runImport();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.busy(), 30000);
        // A file that cannot be read gives no result at all, unlike a run with refused rows; the
        // reason reaches the user through the snack bar.
        QVERIFY(!screen.lastResult());
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("الملف ليس مصنف إكسل بصيغة xlsx. احفظه بصيغة xlsx ثم أعد المحاولة."));
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), 0);
    }

    void theTemplateIsSavedUnderItsName() {
        CatalogTestScope s;
        ExcelImportScreen screen(s.service());
        screen.chooseKind(ExcelImportKind::Suppliers);
        QString suggested;
        const QString target = _dir.filePath(QStringLiteral("saved_template.xlsx"));
        // The injected chooser stands in for the save dialog. It takes the suggested name and a
        // callback for the picked path, and calls that callback at once, so the checks can follow
        // downloadTemplate directly.
        screen.setSaveFileChooser([&](const QString& name, const ExcelImportScreen::FileChosen& chosen) {
            suggested = name;
            chosen(target);
        });
        screen.downloadTemplate();
        QCOMPARE(suggested, QStringLiteral("ruzidov_suppliers_template.xlsx"));
        QVERIFY(QFileInfo(target).size() > 0);
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("تم حفظ القالب: ") + target);
        // Cancelling saves nothing and says nothing.
        screen.setSaveFileChooser([](const QString&, const ExcelImportScreen::FileChosen&) {});
        screen.downloadTemplate();
        // A chooser that never calls back counts as a cancel, so the last message is still the one
        // from the earlier save.
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("تم حفظ القالب: ") + target);
    }
};

// QTEST_MAIN creates a full application object, which the widgets need.
QTEST_MAIN(TestExcelImportScreen)
#include "tst_excel_import_screen.moc"
