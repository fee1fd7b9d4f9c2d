// The label dialog: the summary in both languages, the copies field and its
// buttons, the paper and grid controls, the store-name switch, and submit.
#include "core/change_notices.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "printing/ui/barcode_label_live_preview.h"
#include "printing/ui/barcode_label_print_dialog.h"
#include "settings/held_store_settings.h"
#include "support/modal_script.h"
#include "support/test_app_data.h"
#include "ui_kit/snack_bar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using Lang = AppLocaleState::Language;

// Drives the label dialog through its own setters and reads back the summary, preview caption,
// options and result, so the texts on screen are checked against the state behind them. The page
// test instead goes through printBarcodeLabels and lets a ModalScript act on the dialogs that
// open; the other tests build the dialog directly and never show it. The interface language is one
// shared state, so tests that compare Arabic text rely on cleanup having put Arabic back.
class TestBarcodeLabelDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, even when a check has failed
    // and returned early, so English set by one test cannot leak into the Arabic comparisons of
    // the next.
    void cleanup() { AppLocaleState::instance().setLanguage(Lang::Arabic); }

    void summariesInBothLanguages() {
        AppLocaleState::instance().setLanguage(Lang::English);
        BarcodeLabelPrintDialog d(nullptr, QStringLiteral("123"), QStringLiteral("5.00"), QStringLiteral("Pen"),
                                  QStringLiteral("Nour"));
        QCOMPARE(d.summaryText(), QStringLiteral("1 labels · 14/page · 1 page(s)"));
        d.setCopies(15);
        QCOMPARE(d.summaryText(), QStringLiteral("15 labels · 14/page · 2 page(s)"));
        // Thermal paper holds one label per page, so 5 copies make 5 pages and the summary drops
        // the per-page figure.
        d.setPaper(BarcodeLabelPaperMode::Thermal50x30);
        d.setCopies(5);
        QCOMPARE(d.summaryText(), QStringLiteral("5 thermal label page(s)"));
        QCOMPARE(d.preview()->caption(), QStringLiteral("Thermal 50×30 thermal\nPage 1 of 5"));
        // Moving from thermal to Letter sets the grid to 2 by 6, which is 12 labels a page, so 30
        // copies need 3 pages (12 + 12 + 6).
        d.setPaper(BarcodeLabelPaperMode::Letter);
        QCOMPARE(d.options().a4Columns, 2);
        QCOMPARE(d.options().a4Rows, 6);
        d.setCopies(30);
        QCOMPARE(d.preview()->caption(), QStringLiteral("Letter · 12/page\nPage 1 of 3"));
        AppLocaleState::instance().setLanguage(Lang::Arabic);
        BarcodeLabelPrintDialog ar(nullptr, QStringLiteral("123"), QString(), QStringLiteral("قلم"), QString());
        ar.setCopies(15);
        QCOMPARE(ar.summaryText(), QStringLiteral("15 ملصق · 14 في الصفحة · 2 صفحة"));
    }

    // From the product page: the options, the preview, and once it closes
    // the page says the labels went to the printer; a label that cannot be
    // made says why in the page's snack bar, with no dialog in the way.
    void printingFromThePage_data() {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("made");
        QTest::newRow("label made") << QStringLiteral("6281234567890") << true;
        QTest::newRow("label cannot be made") << QString() << false;
    }
    void printingFromThePage() {
        QFETCH(QString, barcode);
        QFETCH(bool, made);
        TestAppData app;
        ChangeNotices changes;
        HeldStoreSettings settings(changes, app.path(QStringLiteral("store_settings.json")));
        QWidget page;
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The steps are queued before printBarcodeLabels runs, so they are in place when the
        // dialogs open. The preview step is added only for a label that can be made; with an empty
        // barcode no preview is expected to answer it.
        ModalScript script;
        script.then(QStringLiteral("barcodeLabelPrintDialog"),
                    [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("barcodeLabelPrint"))->click(); });
        if (made) {
            script.then(QStringLiteral("reportPdfPreviewDialog"), [](QWidget* w) { w->close(); });
        }
        printBarcodeLabels(&page, settings, barcode, QStringLiteral("5.00"), QStringLiteral("Pen"));
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        if (made) {
            QCOMPARE(SnackBar::lastMessage(), AppLocalizations::invBarcodePrintedOk());
            QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Success);
        } else {
            QVERIFY(!SnackBar::lastMessage().isEmpty());
            QVERIFY(SnackBar::lastMessage() != AppLocalizations::invBarcodePrintedOk());
            QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
        }
    }

    void copiesField() {
        BarcodeLabelPrintDialog d(nullptr, QStringLiteral("123"), QString(), QStringLiteral("x"), QString());
        // Stepping stops at both ends of the range: 999 + 1 stays 999 and 1 - 1 stays 1.
        d.setCopies(999);
        d.stepCopies(+1);
        QCOMPARE(d.options().copies, 999);
        d.setCopies(1);
        d.stepCopies(-1);
        QCOMPARE(d.options().copies, 1);
        d.setCopiesText(QString());
        d.stepCopies(+1); // an empty field counts as 1
        QCOMPARE(d.options().copies, 2);
        d.setCopiesText(QStringLiteral("1000")); // kept at the last valid count
        QCOMPARE(d.options().copies, 2);
        QVERIFY(d.summaryText().startsWith(QStringLiteral("2 ")));
        // A new QDialog already reports Rejected, so it is the error text that proves submit
        // refused. The refusal goes by the text in the field, 1000, although the options still
        // hold the valid 2.
        d.submit();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.copiesError(), QStringLiteral("أدخل عدداً بين 1 و 999."));
        d.setCopiesText(QStringLiteral("007"));
        d.submit();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.options().copies, 7);
    }

    void storeSwitchFollowsTheStoreName_data() {
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<bool>("offered");
        QTest::newRow("a chosen name") << QStringLiteral("Nour") << true;
        QTest::newRow("blank") << QString() << false;
        QTest::newRow("the placeholder") << QStringLiteral("محلات (....) التجارية") << false;
        // The blanks around this name show that it is trimmed before being compared with the known
        // placeholders.
        QTest::newRow("an older version's placeholder") << QStringLiteral(" متجر فلسطين ") << false;
    }
    void storeSwitchFollowsTheStoreName() {
        QFETCH(QString, storeName);
        QFETCH(bool, offered);
        BarcodeLabelPrintDialog dialog(nullptr, QStringLiteral("1"), QString(), QStringLiteral("x"), storeName);
        QCheckBox* store = nullptr;
        // The box is found by its Arabic caption, so this works only while the language is Arabic.
        for (QCheckBox* c : dialog.findChildren<QCheckBox*>()) {
            if (c->text() == QStringLiteral("اسم المتجر")) {
                store = c;
            }
        }
        QVERIFY(store);
        QCOMPARE(store->isEnabled(), offered);
        QCOMPARE(store->isChecked(), offered);
    }
};

QTEST_MAIN(TestBarcodeLabelDialog)
#include "tst_barcode_label_dialog.moc"
