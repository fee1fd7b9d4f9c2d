// Pictures of the screens people use most (the home screen, the sales
// invoice editor and the finance hub) in the light and the dark theme, in
// both languages, kept when RUZIDOV_SCREENSHOT_DIR names a folder: what a
// change of the theme's colours does to them is seen side by side.
#include "banking/ui/banks_screen.h"
#include "foundation/bundled_fonts.h"
#include "home/ui/home_screen.h"
#include "l10n/app_locale_state.h"
#include "platform/app_data_paths.h"
#include "shell/root/ui/accounting_app.h"
#include "storage/database_service.h"
#include "support/banking_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/test_app_data.h"
#include "ui_kit/app_theme.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QtTest>

class TstThemeScreens : public QObject {
    Q_OBJECT
private slots:
    // If the bundled fonts cannot be loaded the check fails here and Qt Test runs none of the
    // rows. The Arabic family comes first, so glyphs it lacks are looked up in the Latin one, and
    // the font is set before any screen is built.
    void initTestCase() {
        QVERIFY(BundledFonts::ensureLoaded());
        QFont font(BundledFonts::arabicFamily());
        font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
        QApplication::setFont(font);
        AppTheme::applyAndFollow(*qApp);
    }

    void screenshots_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("window");
        for (const QSize window : {QSize(1600, 1000), QSize(1024, 700)}) {
            const QByteArray size = QByteArray::number(window.width()) + 'x' + QByteArray::number(window.height());
            QTest::newRow("light ar " + size) << false << false << window;
            QTest::newRow("dark ar " + size) << true << false << window;
            QTest::newRow("light en " + size) << false << true << window;
            QTest::newRow("dark en " + size) << true << true << window;
        }
    }

    void screenshots() {
        QFETCH(bool, dark);
        QFETCH(bool, english);
        QFETCH(QSize, window);
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        // Tested before any state is touched, so a plain run skips each row without changing the
        // language, the direction or the theme.
        if (out.isEmpty()) {
            QSKIP("set RUZIDOV_SCREENSHOT_DIR to keep screenshots");
        }
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        AppTheme::instance().apply(dark);
        // The tag keeps the eight rows apart on disk: the dark English row at 1024 by 700 writes
        // home_dark_en_1024x700.png.
        const QString tag = QStringLiteral("%1_%2_%3x%4")
                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                     english ? QStringLiteral("en") : QStringLiteral("ar"))
                                .arg(window.width())
                                .arg(window.height());
        {
            // Declared first so that it goes last, after the window and the service. The block
            // ends before the banking scope below starts, so the two sets of test data never live
            // together.
            TestAppData env;
            AppDataPaths::initAppDataDirectory();
            AccountingService service(DatabaseService::instance());
            AccountingApp root(service);
            root.resize(window);
            root.show();
            // The spy is attached after show(), so this counts on startup finishing in a later
            // turn of the event loop. The home screen is asked for only once startup is over.
            QSignalSpy finished(&root, &AccountingApp::startupFinished);
            QVERIFY(finished.wait(15000));
            QSignalSpy booted(root.home(), &HomeScreen::bootstrapFinished);
            QVERIFY(booted.wait(15000));
            // Applied a second time so that the picture has the row's theme even if startup chose
            // another one.
            AppTheme::instance().apply(dark);
            QVERIFY(queuedEventsRun());
            root.grab().save(out + QStringLiteral("/home_%1.png").arg(tag));
        }
        {
            BankingTestScope scope;
            scope.addBank(QStringLiteral("Bank A"), 1500);
            scope.addWallet(QStringLiteral("Wallet A"), 250);
            auto editor = openEditorForTest(scope.service(), editorTestConfig(InvoiceEditorMode::sale), window);
            QVERIFY(queuedEventsRun());
            editor->grab().save(out + QStringLiteral("/editor_%1.png").arg(tag));
            // The editor goes before the finance screen is built on the same service.
            editor.reset();
            BanksScreen hub(scope.service());
            hub.resize(window);
            hub.show();
            // The screen reports when its loading is over, so it is polled; a picture taken
            // earlier could show a half-filled page.
            QTRY_VERIFY_WITH_TIMEOUT(!hub.isLoading(), 5000);
            QVERIFY(queuedEventsRun());
            hub.grab().save(out + QStringLiteral("/finance_%1.png").arg(tag));
        }
        // A failed check returns before this line, but the next row applies its own theme before
        // it builds anything.
        AppTheme::instance().apply(false);
    }
};

QTEST_MAIN(TstThemeScreens)
#include "tst_theme_screens.moc"
