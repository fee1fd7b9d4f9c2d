// The system print dialog and the report preview, offscreen: each call
// returns with its dialog open over the caller (window-modal, in the
// program's own loop), a dismissed dialog prints nothing and tells so once,
// and a caller that goes while its dialog is open takes the dialog with it
// and runs nothing.
#include "l10n/app_locale_state.h"
#include "printing/pdf_page_spec.h"
#include "printing/preferred_printer_printing.h"
#include "printing/report_export_helper.h"
#include "printing/ui/qt_pdf_print_service.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "settings/store_ui_preferences.h"
#include "support/modal_opening.h"
#include "support/queued_events.h"
#include "support/screen_test_setup.h"
#include "support/test_app_data.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace {
// Goes through the real report builder, so the dialogs get genuine PDF bytes; one row with two
// Arabic cells is all the content they need.
QByteArray onePagePdf() {
    return ReportExportHelper::buildPdfBytes(std::nullopt, [](const QVariant& v) { return v.toString(); }, {}, {},
                                             {ReportRow{{QStringLiteral("الصنف"), QStringLiteral("شاي")}}}, true,
                                             QStringLiteral("تقرير"));
}
} // namespace

class TestPrintDialogsOpen : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> _host;
    // Built on the raw pointer of _host, so it has to go first. Declaring it after _host gives
    // that order on implicit destruction too.
    std::unique_ptr<QtPdfPrintService> _printer;
    // Each answer that came back, true when it said "printed" (or "back to
    // the date" for the preview).
    QList<bool> _answers;

    // Opens the dialog named by the data row and returns the object name it should carry. An
    // unknown name opens nothing and returns an empty string, so the caller's check for an active
    // modal widget fails.
    QString open(const QString& which) {
        const auto answer = [this](bool yes) { _answers << yes; };
        // The page callbacks below capture these bytes by value, because they may run after this
        // function has returned and its locals are gone.
        const QByteArray pdf = onePagePdf();
        PdfPageSpec a4;
        a4.widthPt = ReportExportHelper::kA4WidthPt;
        a4.heightPt = ReportExportHelper::kA4HeightPt;
        if (which == QLatin1String("print dialog")) {
            _printer->printWithDialogThen(QStringLiteral("job"), a4, true, [pdf](const PdfPageSpec&) { return pdf; },
                                          answer);
            return QStringLiteral("printDialog");
        }
        if (which == QLatin1String("preferred printer")) {
            // No stored printer: the system dialog asks.
            PreferredPrinterPrinting::print(*_printer, StoreUiPreferences(), true, a4,
                                            [pdf](const PdfPageSpec&) { return pdf; }, answer);
            return QStringLiteral("printDialog");
        }
        if (which == QLatin1String("preview with its way back")) {
            ReportPdfPreviewDialog::Options options;
            options.showBackToDateStep = true;
            ReportPdfPreviewDialog::preview(_host.get(), pdf, QStringLiteral("r.pdf"), QStringLiteral("T"), options,
                                            answer);
            return QStringLiteral("reportPdfPreviewDialog");
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenTestSetup::applyProgramLook()); }

    // Runs before each data row. QtTest uses one test object for all rows, so the answers of the
    // previous row must be cleared here.
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
        _printer = std::make_unique<QtPdfPrintService>(_host.get());
        _answers.clear();
    }
    void cleanup() {
        _printer.reset();
        _host.reset();
    }

    // The row names are also the strings open() compares against, so a new row needs a matching
    // branch there.
    void opensWithoutALoopOfItsOwn_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("print dialog") << QStringLiteral("print dialog");
        QTest::newRow("preferred printer") << QStringLiteral("preferred printer");
        QTest::newRow("preview with its way back") << QStringLiteral("preview with its way back");
    }
    void opensWithoutALoopOfItsOwn() {
        QFETCH(QString, which);
        TestAppData app;
        // Has to exist before open() is called, since a call that blocked would never reach a
        // later line.
        ModalOpening::Rescue rescue;
        const QString name = open(which);
        QVERIFY2(!rescue.held(), "the opening call waited for its dialog");
        // The cast gives null both when no modal widget is active and when it is not a QDialog, so
        // the next check covers both.
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), name);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(ModalOpening::ownedBy(dialog, _host.get()));
        QVERIFY(_answers.isEmpty());
        dialog->reject();
        // Waits for the dialog to be destroyed, not just hidden: the QPointer turns null only on
        // deletion, which may need the event loop to run.
        QTRY_VERIFY(!dialog);
        // Gives a second, late answer the chance to arrive; the exact list comparison below then
        // fails on {false, false} as well as on an empty list.
        QVERIFY(queuedEventsRun());
        // Told once, as nothing printed (or no way back).
        QCOMPARE(_answers, QList<bool>{false});
    }

    void closingTheCallerRunsNothing_data() { opensWithoutALoopOfItsOwn_data(); }
    void closingTheCallerRunsNothing() {
        QFETCH(QString, which);
        TestAppData app;
        const QString name = open(which);
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), name);
        // Lets work queued by the opening run while the caller still exists, so the teardown below
        // meets a settled dialog.
        QVERIFY(queuedEventsRun());
        // Same order as cleanup(), which later resets two already empty pointers without effect.
        _printer.reset();
        _host.reset();
        // A plain check without waiting: the dialog must be gone as soon as the host is destroyed,
        // not on a later event loop turn.
        QVERIFY(!dialog);
        // An answer queued during the teardown would be delivered here and show up in the list.
        QVERIFY(queuedEventsRun());
        QVERIFY(_answers.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestPrintDialogsOpen)
#include "tst_print_dialogs_open.moc"
