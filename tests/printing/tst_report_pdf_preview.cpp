// The PDF preview dialog: its pages rendered from the bytes, the default
// title, the result flag, the fullscreen switch restoring the opening size,
// sending to apps through the share service, printing through the print
// service, and the fitted page widths.
#include "l10n/app_locale_state.h"
#include "ui_kit/bidi_text.h"
#include "l10n/app_localizations_home.h"
#include "platform/app_data_paths.h"
#include "printing/desktop_pdf_share.h"
#include "printing/invoice_pdf_fitted_pages.h"
#include "printing/pdf_print_service.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "platform/url_opener.h"
#include "support/modal_script.h"
#include "support/test_app_data.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {
// Takes the place of the print service: it lists no printers and refuses direct printing, so a
// press on print shows up through printWithDialogThen.
class RecordingPrint : public PdfPrintService {
public:
    int dialogs = 0;
    QByteArray lastBytes;
    bool canListPrinters() override { return false; }
    QList<Printer> listPrinters() override { return {}; }
    bool directPrint(const Printer&, const QString&, const PdfPageSpec&, bool, const BytesForFormat&) override {
        return false;
    }
    // Builds the bytes for the very format it was handed and answers done(true) before it returns,
    // so the test can read dialogs and lastBytes straight after the click. An empty done is
    // allowed.
    void printWithDialogThen(const QString&, const PdfPageSpec& f, bool, const BytesForFormat& bytes,
                             std::function<void(bool)> done) override {
        ++dialogs;
        lastBytes = bytes(f);
        if (done) {
            done(true);
        }
    }
};
// Opens nothing and answers with opens, so flipping that flag takes the share step through both
// outcomes: folder opened, and file saved with no folder shown.
class NoOpener : public UrlOpener {
public:
    bool openUrl(const QUrl&) override { return opens; }
    bool opens = true;
};

// Eighty rows run past one page, which the check for at least two pages rests on. The test that
// compares bytes builds the document once and keeps it, so both sides come from the same build.
QByteArray twoPagePdf() {
    QList<ReportRow> rows;
    for (int i = 0; i < 80; ++i) {
        rows << ReportRow{{QStringLiteral("الصنف"), QStringLiteral("صنف %1").arg(i)}};
    }
    return ReportExportHelper::buildPdfBytes(std::nullopt, [](const QVariant& v) { return v.toString(); }, {}, {},
                                             rows, true, QStringLiteral("تقرير"));
}
} // namespace

class TestReportPdfPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows give a width of 720 for a window of 1000 and 452 for one of 500, which is 48 less;
    // 230 less 48 would be 182, so 200 acts as a floor. Height follows the page ratio, 200 * 150 /
    // 100 = 300. A page width of 0 leaves no ratio to take, so 1.414 is used.
    void fittedPages_data() {
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("pageW");
        QTest::addColumn<double>("expectedW");
        QTest::addColumn<double>("expectedH");
        QTest::newRow("wide window") << 1000.0 << 100.0 << 720.0 << 720.0 * 1.5;
        QTest::newRow("narrow window") << 230.0 << 100.0 << 200.0 << 300.0;
        QTest::newRow("unknown page width") << 500.0 << 0.0 << 452.0 << 452.0 * 1.414;
    }
    void fittedPages() {
        QFETCH(double, window);
        QFETCH(double, pageW);
        QFETCH(double, expectedW);
        QFETCH(double, expectedH);
        const QSizeF s = InvoicePdfFittedPages::pageSize(window, pageW, 150);
        QCOMPARE(s.width(), expectedW);
        QVERIFY(std::fabs(s.height() - expectedH) < 1e-9);
    }

    // The sizes fit 55% of the window's width and 72% of its height: 1000 x 800 gives 550 x 576.
    // For 600 x 500 that would be 330 x 360, raised to 400 x 480, and for a width of 1600 the 880
    // is cut to 720.
    void dialogSize() {
        QCOMPARE(ReportPdfPreviewDialog::dialogSizeFor(QSize(1600, 1000)), QSize(720, 720));
        QCOMPARE(ReportPdfPreviewDialog::dialogSizeFor(QSize(600, 500)), QSize(400, 480));
        QCOMPARE(ReportPdfPreviewDialog::dialogSizeFor(QSize(1000, 800)), QSize(550, 576));
    }

    void pagesTitleFullscreenShareAndPrint() {
        TestAppData app;
        AppDataPaths::initAppDataDirectory();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QWidget window;
        window.resize(1000, 800);
        window.show();
        RecordingPrint print;
        NoOpener opener;
        DesktopPdfShare share(opener);
        const QByteArray pdf = twoPagePdf();
        // A title of two spaces counts as blank, so the default one is expected.
        ReportPdfPreviewDialog dialog(&window, pdf, "report_1.pdf", "  ", {true, "Report 1", false}, print, share);
        QCOMPARE(dialog.titleText(), QStringLiteral("Report preview"));
        QVERIFY(dialog.pageCount() >= 2);
        QCOMPARE(dialog.findChildren<QLabel*>("previewPage").size(), dialog.pageCount());
        const QSize opened = dialog.size();
        QCOMPARE(opened, QSize(550, 576));
        dialog.toggleFullscreen();
        QVERIFY(dialog.isFullscreen());
        // The window grows while the dialog is fullscreen. A size worked out afresh from 1400 x
        // 900 would be 720 x 648, so getting 550 x 576 back shows that the opening size was
        // remembered.
        window.resize(1400, 900);
        dialog.toggleFullscreen();
        QCOMPARE(dialog.size(), opened);

        dialog.findChild<QToolButton*>("shareToApps")->click();
        const QString saved = QDir(AppDataPaths::appExportsDirectoryPath()).filePath("report_1.pdf");
        QCOMPARE(TestAppData::readFile(saved), pdf);
        QCOMPARE(dialog.findChild<QLabel*>("previewStatus")->text(), AppLocalizationsHome::reportPreviewSharedTo(BidiText::unbrokenPath(saved)));
        // Without a file manager the status says where the file is, and no
        // more than that.
        opener.opens = false;
        dialog.findChild<QToolButton*>("shareToApps")->click();
        QCOMPARE(dialog.findChild<QLabel*>("previewStatus")->text(),
                 AppLocalizationsHome::reportPreviewSavedFolderNotOpened(BidiText::unbrokenPath(saved)));
        // The same in English: the file's place is said, never nothing.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        dialog.findChild<QToolButton*>("shareToApps")->click();
        const QString english = dialog.findChild<QLabel*>("previewStatus")->text();
        QVERIFY2(english.startsWith(QStringLiteral("The file was saved to ")), qPrintable(english));
        // The path shown went through unbrokenPath, so the word joiners (U+2060) are taken out
        // before the plain path is looked for.
        QVERIFY2(QString(english).remove(QChar(0x2060)).contains(saved), qPrintable(english));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        opener.opens = true;

        dialog.findChild<QToolButton*>("print")->click();
        QCOMPARE(print.dialogs, 1);
        QCOMPARE(print.lastBytes, pdf);

        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        ReportPdfPreviewDialog arabic(&window, pdf, "r.pdf", "", {}, print, share);
        QCOMPARE(arabic.titleText(), QStringLiteral("معاينة التقرير"));
        QCOMPARE(arabic.layoutDirection(), Qt::RightToLeft);
        QVERIFY(!arabic.findChild<QToolButton*>("shareToApps"));
        QVERIFY(!arabic.findChild<QToolButton*>("backToDate"));
    }

    // Only the back button answers true; close answers false whether or not the back step was
    // offered.
    void resultFlag_data() {
        QTest::addColumn<bool>("backStep");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("expected");
        QTest::newRow("back to date") << true << "backToDate" << true;
        QTest::newRow("close with back step") << true << "close" << false;
        QTest::newRow("close without back step") << false << "close" << false;
    }
    void resultFlag() {
        QFETCH(bool, backStep);
        QFETCH(QString, button);
        QFETCH(bool, expected);
        QWidget window;
        window.show();
        RecordingPrint print;
        NoOpener opener;
        DesktopPdfShare share(opener);
        // The call returns with the preview open; the answer comes once it
        // has closed.
        std::optional<bool> answer;
        // The dialog deletes itself some time after closing, so it is held by a QPointer that the
        // test can watch turn null.
        QPointer<ReportPdfPreviewDialog> dialog = ReportPdfPreviewDialog::openThen(
            &window, twoPagePdf(), "r.pdf", "T", {false, {}, backStep}, print, share,
            [&answer](bool back) { answer = back; });
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(!answer);
        dialog->findChild<QToolButton*>(button)->click();
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, expected);
        QTRY_VERIFY(!dialog);
        // A caller that is gone opens nothing.
        QWidget hidden;
        // This callback would clear answer, so the value still being there afterwards shows that
        // it did not run. A parent that is not visible is enough for openThen to return null.
        QVERIFY(!ReportPdfPreviewDialog::openThen(&hidden, twoPagePdf(), "r.pdf", "T", {false, {}, true}, print, share,
                                                  [&answer](bool) { answer.reset(); }));
        QVERIFY(answer.has_value());
    }
};

QTEST_MAIN(TestReportPdfPreview)
#include "tst_report_pdf_preview.moc"
