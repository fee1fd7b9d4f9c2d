// Every dialog fits the window it opens over (a 1024×700 screen filled by
// the program's window) and shows its own content: nothing wider or taller
// than the window, nothing smaller than what it holds. The screen of this
// test is 1600×1000, so a dialog that ignored its window would show it.
#include "banking/ui/banks_screen.h"
#include "banking/ui/finance_hub_page.h"
#include "banking/ui/finance_nav_tile.h"
#include "settings/ui/settings_rail_delegate.h"
#include "settings/ui/store_settings_screen.h"
#include "settings/ui/printer_tools_screen.h"
#include "catalog/ui/manage_taxes_dialog.h"
#include "catalog/ui/manage_product_categories_dialog.h"
#include "shell/ui/developer_feedback_dialog.h"
#include "shell/ui/program_update_dialog.h"
#include "identity/ui/first_password_dialog.h"
#include "identity/ui/role_quick_login_sheet.h"
#include "identity/ui/staff_login_dialog.h"
#include "home/ui/clear_operational_data_dialog.h"
#include "home/ui/dashboard_tiles_reorder_dialog.h"
#include "home/ui/factory_reset_confirm_dialog.h"
#include "ui_kit/app_notice_dialog.h"
#include "platform/desktop_url_opener.h"
#include "platform/installer_launcher.h"
#include "shell/app_update_service.h"
#include "shell/remote_update_config.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "support/local_http_test_server.h"
#include "support/modal_script.h"
#include "support/test_app_data.h"
#include "foundation/bundled_fonts.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QToolButton>
#include <QtTest>

namespace {
// The dialog lies within the host window's size and is at least its size
// hint (as far as the window allows).
void checkFits(QWidget* dialog, QSize room) {
    // The object name opens each failure message, so that a slot that checks several dialogs tells
    // which one failed.
    const QString name = dialog->objectName();
    QVERIFY2(dialog->width() <= room.width(), qPrintable(name + " width " + QString::number(dialog->width())));
    QVERIFY2(dialog->height() <= room.height(), qPrintable(name + " height " + QString::number(dialog->height())));
    // The hint is cut to the room on each axis by itself. A hint of 480×1200 in a 1024×700 window
    // becomes 480×700, so a dialog too tall for the window must fill its height but need not
    // exceed it.
    const QSize hint = dialog->sizeHint().boundedTo(room);
    QVERIFY2(dialog->width() >= hint.width(),
             qPrintable(name + QStringLiteral(" %1 < hint %2").arg(dialog->width()).arg(hint.width())));
    QVERIFY2(dialog->height() >= hint.height(),
             qPrintable(name + QStringLiteral(" %1 < hint %2").arg(dialog->height()).arg(hint.height())));
}

// The widget is shown and lies inside the dialog.
void checkOnScreen(QWidget* dialog, QWidget* widget) {
    // QVERIFY returns from this helper only, not from the slot that called it. The null case comes
    // first because the lines below use the widget.
    QVERIFY(widget);
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
    // mapTo() needs the dialog to be an ancestor of the widget. The whole rectangle must lie
    // inside, so a widget cut by even one pixel at an edge fails.
    const QRect inDialog(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
    QVERIFY2(dialog->rect().contains(inDialog), qPrintable(widget->objectName()));
}

// Reports that installers cannot run and refuses each start, so the update dialog under test
// cannot launch anything through it.
class NoInstaller : public InstallerLauncher {
public:
    bool canRunInstallers() const override { return false; }
    bool startDetached(const QString&, const QStringList&) override { return false; }
};
} // namespace

// Each test row gets fresh program data, a service with an owner's session and, when it calls
// host(), a shown window of a chosen size. The slots open a dialog over that window, let queued
// events run so that its layout settles, and then measure it with checkFits() and checkOnScreen().
// The language, the application font and the layout direction belong to the whole process, so a
// test that changes them affects those after it until they are set back.
class TestDialogFit : public QObject {
    Q_OBJECT
private:
    // The service is made after the test data and dropped before it. The order of these fields
    // gives the same sequence on destruction that cleanup() follows by hand.
    std::unique_ptr<TestAppData> _env;
    std::unique_ptr<AccountingService> _service;
    // Holds one window at a time; the next host() call replaces it.
    std::unique_ptr<QWidget> _host;

    // Replaces the window of an earlier call and deletes the old one. A QWidget deletes its
    // children, so a dialog on the stack whose parent is the old window must be gone before host()
    // is called again. The returned pointer stays owned by the fixture.
    QWidget* host(QSize size = QSize(1024, 700)) {
        _host = std::make_unique<QWidget>();
        _host->resize(size);
        _host->show();
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // pointer; the run is aborted instead.
        if (!QTest::qWaitForWindowExposed(_host.get())) {
            qFatal("host not shown");
        }
        return _host.get();
    }
    // Uses show() and not exec(), so control comes back to the test while the dialog is open.
    // Sizes are read right after this call, which is why queued events get their turn first.
    void show(QWidget* dialog) {
        dialog->show();
        [] { QVERIFY(queuedEventsRun(1)); }();
    }

private Q_SLOTS:
    // Runs once before all tests. The screen must be the one that main() describes, or the sizes
    // and positions below would mean nothing.
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1600, 1000)); }
    // Runs before every test and every data row, so no row sees the data or session of another.
    void init() {
        // The test data must be in place before the data directory and the database service are
        // touched.
        _env = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        // The language is shared by the whole process, and many rows change it; without this, a
        // test that sets none would run in the last one used.
        AppLocaleState::instance().resetForTesting();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _service->context().setSession(AppUserSession{"org-1", "branch-1", "user-1", "owner", "owner"});
    }
    // Goes backwards through init(): the window goes first, then the service, and the test data
    // last.
    void cleanup() {
        _host.reset();
        _service.reset();
        _env.reset();
    }

    // The rail is expected to be extended only in the 1600-pixel window; the language must make no
    // difference to that.
    void settingsScreen_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("railLabels");
        QTest::addColumn<bool>("english");
        QTest::newRow("1024x700") << QSize(1024, 700) << false << false;
        QTest::newRow("1600x1000") << QSize(1600, 1000) << true << false;
        QTest::newRow("1024x700 en") << QSize(1024, 700) << false << true;
        QTest::newRow("1600x1000 en") << QSize(1600, 1000) << true << true;
    }
    void settingsScreen() {
        QFETCH(QSize, window);
        QFETCH(bool, railLabels);
        QFETCH(bool, english);
        // Set before the screen is built, so that its texts are made in this language from the
        // start.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        StoreSettingsScreen screen(*_service, StoreSettingsBundle{}, StoreSettingsScreen::Inputs{}, host(window));
        show(&screen);
        checkFits(&screen, window);
        // Both window sizes count as wide. What changes between them is the rail, narrow at 1024
        // and extended at 1600.
        QVERIFY(screen.isWideLayout());
        QCOMPARE(screen.isRailExtended(), railLabels);
        checkOnScreen(&screen, screen.findChild<QWidget*>("settingsRail"));
        checkOnScreen(&screen, screen.findChild<QWidget*>("railBackButton"));
        checkOnScreen(&screen, screen.findChild<QWidget*>("saveSettingsButton"));
        // Every section of the rail is named, the narrow rail too, and all
        // of them are in view without scrolling.
        auto* list = screen.findChild<QListWidget*>(QStringLiteral("settingsRailList"));
        QVERIFY(list);
        QCOMPARE(list->count(), screen.sectionCount());
        // A scroll bar whose maximum is 0 has nothing to scroll.
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        // Labels are measured at the delegate's label size, not at the size of the list's own
        // font, which may differ from it.
        QFont labelFont = list->font();
        labelFont.setPixelSize(SettingsRailDelegate::kLabelPixelSize);
        for (int i = 0; i < list->count(); ++i) {
            QCOMPARE(list->item(i)->text(), screen.sectionName(i));
            // Needed beside the comparison above, since two empty names would be equal and pass.
            QVERIFY(!list->item(i)->text().isEmpty());
            const QRect row = list->visualItemRect(list->item(i));
            QVERIFY2(list->viewport()->rect().contains(row), qPrintable(list->item(i)->text()));
            // In the narrow rail the delegate gives the label a limited rectangle. It must be at
            // least one line high and as wide as the whole name, or the name would be cut.
            if (!railLabels) {
                const QRect label = SettingsRailDelegate::narrowLabelRect(row, list->iconSize());
                QVERIFY2(label.height() >= QFontMetrics(labelFont).height(), qPrintable(list->item(i)->text()));
                QVERIFY2(QFontMetrics(labelFont).horizontalAdvance(list->item(i)->text()) <= label.width(),
                         qPrintable(list->item(i)->text()));
            }
        }
    }
    // The erase cards hold two lines each: in both languages every line
    // fits its button (a button narrower than its text cuts both ends).
    void settingsEraseCardsShowTheirText_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("english");
        for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
            for (const bool english : {false, true}) {
                // Makes four rows, each size in both languages, named like "1024x700 ar". The
                // other tables built with this pair of loops work the same way.
                QTest::addRow("%dx%d %s", size.width(), size.height(), english ? "en" : "ar") << size << english;
            }
        }
    }
    void settingsEraseCardsShowTheirText() {
        QFETCH(QSize, window);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        StoreSettingsScreen screen(*_service, StoreSettingsBundle{}, StoreSettingsScreen::Inputs{}, host(window));
        show(&screen);
        // The erase cards are looked for in the last section, so a section added after it would
        // hide them from this test.
        screen.setSection(screen.sectionCount() - 1);
        // The new section has to be laid out before the widths of its buttons are read.
        QCoreApplication::processEvents();
        for (const char* name : {"clearOperationalDataCard", "factoryResetCard"}) {
            auto* card = screen.findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(card && card->isVisible(), name);
            // The button's size hint includes the room for its text, so a button at least that
            // wide shows its lines uncut.
            QVERIFY2(card->width() >= card->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 %2 < %3").arg(name).arg(card->width()).arg(card->sizeHint().width())));
        }
    }
    // The finance hub's tiles show their labels whole (the statement's
    // two words too), and on a 1024-pixel window all of them are in view.
    void financeHubTabs_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("english");
        for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
            for (const bool english : {false, true}) {
                QTest::addRow("%dx%d %s", size.width(), size.height(), english ? "en" : "ar") << size << english;
            }
        }
    }
    void financeHubTabs() {
        QFETCH(QSize, window);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // This screen is a window of its own and is not opened over host(), so the test gives it
        // the size and the reading direction itself.
        BanksScreen screen(*_service);
        screen.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        screen.resize(window);
        show(&screen);
        auto* page = screen.findChild<FinanceHubPage*>();
        QVERIFY(page);
        // Also keeps the loop below from passing without having looked at a tile.
        QVERIFY(page->tiles().size() >= 9);
        auto* strip = screen.findChild<QScrollArea*>(QStringLiteral("hubStrip"));
        QVERIFY(strip);
        QCOMPARE(strip->horizontalScrollBar()->maximum(), 0);
        for (FinanceNavTile* tile : page->tiles()) {
            const QString label = tile->tab().label;
            // The label is measured as one line, and the tile must hold it plus kLabelPad on both
            // sides, hence twice the pad in the comparison.
            const int needed = QFontMetrics(tile->labelFont(true)).horizontalAdvance(label);
            QVERIFY2(needed <= tile->width() - 2 * FinanceNavTile::kLabelPad,
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(label).arg(needed).arg(tile->width())));
            // Measured against the viewport and not the strip's content, so a tile that could only
            // be reached by scrolling fails.
            const QRect inStrip(tile->mapTo(strip->viewport(), QPoint(0, 0)), tile->size());
            QVERIFY2(strip->viewport()->rect().contains(inStrip), qPrintable(label));
        }
    }

    // The first-password dialog's wrapped explanation fits the dialog: no
    // line is drawn up to a side of the label (where it would be cut), and
    // the label is as tall as its lines.
    void firstPasswordText_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("english");
        for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
            for (const bool english : {false, true}) {
                QTest::addRow("%dx%d %s", size.width(), size.height(), english ? "en" : "ar") << size << english;
            }
        }
    }
    void firstPasswordText() {
        QFETCH(QSize, window);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // The text is laid out in the bundled families, Arabic first and Latin second, so that
        // where its lines break depends less on the fonts of the machine.
        BundledFonts::ensureLoaded();
        // The application font holds for the whole process, so the former one is kept and set
        // again after the last check.
        const QFont before = QApplication::font();
        QFont font(BundledFonts::arabicFamily());
        font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
        QApplication::setFont(font);
        // Built after the font is set, so that its label is measured and wrapped in that font.
        FirstPasswordDialog dialog(*_service, host(window));
        show(&dialog);
        QVERIFY(queuedEventsRun());
        QVERIFY(dialog.width() <= window.width() && dialog.height() <= window.height());
        // The floor here is the minimum size hint, below which the layout cannot show its content,
        // and not the larger preferred hint that checkFits() uses.
        QVERIFY(dialog.height() >= dialog.minimumSizeHint().height());
        auto* body = dialog.findChild<QLabel*>(QStringLiteral("firstPasswordBody"));
        checkOnScreen(&dialog, body);
        // The height of a wrapped label depends on its width. A label lower than heightForWidth()
        // at its real width would lose its last lines.
        QVERIFY(body->height() >= body->heightForWidth(body->width()));
        // Lines end with slack on the far side of the reading direction; a
        // line drawn up to that side runs past it.
        const QImage shot = body->grab().toImage();
        // The pixel at the middle of the top edge is taken as the background colour, which relies
        // on no letter reaching that edge.
        const QRgb paper = shot.pixel(shot.width() / 2, 0);
        // English runs to the right, so its far side is the last two columns, 398 and 399 in a
        // label 400 wide. Arabic runs to the left, so its far side is columns 0 and 1.
        const QList<int> farSide = english ? QList<int>{shot.width() - 2, shot.width() - 1} : QList<int>{0, 1};
        for (const int x : farSide) {
            for (int y = 0; y < shot.height(); ++y) {
                // The colour must match exactly, so even the faint edge of a smoothed letter
                // counts as ink.
                QVERIFY2(shot.pixel(x, y) == paper, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            }
        }
        for (const char* name : {"firstPasswordNew", "firstPasswordConfirm", "firstPasswordSave", "firstPasswordCancel"}) {
            checkOnScreen(&dialog, dialog.findChild<QWidget*>(QString::fromLatin1(name)));
        }
        QApplication::setFont(before);
    }

    // The printer page names itself and closes from a button of its own
    // that stands below its scrolling cards, in both languages.
    void printerTools_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("english");
        for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
            for (const bool english : {false, true}) {
                QTest::addRow("%dx%d %s", size.width(), size.height(), english ? "en" : "ar") << size << english;
            }
        }
    }
    void printerTools() {
        QFETCH(QSize, window);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        PrinterToolsScreen screen(_service->context().storeSettings(), host(window));
        show(&screen);
        checkFits(&screen, window);
        auto* title = screen.findChild<QLabel*>(QStringLiteral("printerToolsTitle"));
        checkOnScreen(&screen, title);
        // The expected text comes from the same translations in the language set above, so the
        // row's language decides what is compared.
        QCOMPARE(title->text(), AppLocalizationsHome::printerToolsTitle());
        auto* close = screen.findChild<QPushButton*>(QStringLiteral("printerToolsClose"));
        checkOnScreen(&screen, close);
        QCOMPARE(close->text(), AppLocalizations::close());
        // A button inside the scroll area could be scrolled out of view; outside it, the button
        // stays where it is.
        QVERIFY(!screen.findChild<QScrollArea*>()->isAncestorOf(close));
        QVERIFY(close->width() >= close->sizeHint().width());
        // No events are run between the click and the next check, so the screen must hide within
        // the click itself.
        close->click();
        QVERIFY(!screen.isVisible());
    }
    // 480 wide; the form shows whole where the window is tall enough, and
    // on a short window the dialog takes the height there is before its
    // form scrolls.
    void developerMessage_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024x700") << QSize(1024, 700);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void developerMessage() {
        QFETCH(QSize, window);
        DeveloperFeedbackDialog dialog(DesktopUrlOpener::instance(), QString(), {}, host(window));
        show(&dialog);
        checkFits(&dialog, window);
        // The width is the same on both windows; only the height adapts.
        QCOMPARE(dialog.width(), 480);
        auto* scroll = dialog.findChild<QScrollArea*>();
        QVERIFY(scroll);
        // A maximum above 0 means that the form is taller than its view. That is accepted only if
        // the dialog is within 8 pixels of the window's height, at least 692 in a window of 700.
        if (scroll->verticalScrollBar()->maximum() > 0) {
            QVERIFY2(dialog.height() >= window.height() - 8,
                     qPrintable(QStringLiteral("the form scrolls in a %1 px dialog").arg(dialog.height())));
        }
        // In the taller window the whole form must show, so filling the height is no excuse for
        // scrolling there.
        if (window.height() >= 1000) {
            QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        }
        for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
            // A hidden field may not have been laid out, so its width says nothing.
            if (field->isVisible()) {
                QVERIFY2(field->width() >= field->minimumSizeHint().width(), qPrintable(field->objectName()));
            }
        }
    }
    // The four dialogs share one window and stay open together. They are destroyed at the end of
    // the slot, before cleanup() deletes the window.
    void smallDialogs() {
        QWidget* h = host();
        ClearOperationalDataDialog clear(h);
        show(&clear);
        checkFits(&clear, QSize(1024, 700));
        // The false goes with the Arabic phrase; the English phrase is passed with true.
        FactoryResetConfirmDialog reset(QStringLiteral("مسح الكل"), false, h);
        show(&reset);
        checkFits(&reset, QSize(1024, 700));
        DashboardTilesReorderDialog tiles(StoreSettingsBundle::dashboardTileKeys(), {}, h);
        show(&tiles);
        checkFits(&tiles, QSize(1024, 700));
        AppNoticeDialog notice(h, true, QStringLiteral("سجّل الدخول لتنفيذ هذه العملية."));
        show(&notice);
        checkFits(&notice, QSize(1024, 700));
    }
    // The name prompts of the catalogue dialogs give a name room.
    void namePrompts_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("tax") << "tax";
        QTest::newRow("category") << "category";
    }
    void namePrompts() {
        QFETCH(QString, which);
        QWidget* h = host();
        // Stays 0 if the prompt never opens, so the width check at the end fails in that case too.
        int promptWidth = 0;
        QSize promptHint;
        ModalScript script;
        const QString promptName = which == QLatin1String("tax") ? QStringLiteral("taxPrompt")
                                                                   : QStringLiteral("categoryPrompt");
        std::unique_ptr<QDialog> dialog;
        if (which == QLatin1String("tax")) {
            dialog = std::make_unique<ManageTaxesDialog>(*_service, h);
        } else {
            dialog = std::make_unique<ManageProductCategoriesDialog>(*_service, h);
        }
        show(dialog.get());
        checkFits(dialog.get(), QSize(1024, 700));
        // Set up before the click that opens the prompt. The handler reads the sizes while the
        // prompt is open and then rejects it, so that it closes without a name being entered.
        script.then(promptName, [&](QWidget* w) {
            promptWidth = w->width();
            promptHint = w->sizeHint();
            static_cast<QDialog*>(w)->reject();
        });
        QPushButton* add = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            // Takes the first visible button with "add" in its object name, in upper or lower
            // case, so one search serves both dialogs.
            if (b->objectName().contains(QLatin1String("add"), Qt::CaseInsensitive) && b->isVisible()) {
                add = b;
                break;
            }
        }
        QVERIFY(add);
        add->click();
        // Keeps events running until the prompt has been handled, or fails after the time limit of
        // QTRY_VERIFY.
        QTRY_VERIFY(script.finished());
        QVERIFY2(promptWidth >= 360, qPrintable(QString::number(promptWidth)));
    }
    // The sheet grows once the accounts are in: the password field and the
    // sign-in button are within it.
    void roleSignInSheet() {
        _service->context().setSession(AppUserSession{"org-1", "branch-1", "user-1", "owner", "owner"});
        // The sheet is opened as a guest, not in the owner's session that init() sets.
        _service->identity().enterGuestMode();
        RoleQuickLoginSheet sheet(*_service, QString(), {}, {}, {}, QStringLiteral("owner"), host());
        show(&sheet);
        // The sheet leaves its loading view while events run, so this waits for that; the next
        // line then demands the sign-in view and no other.
        QTRY_VERIFY(sheet.view() != RoleQuickLoginSheet::View::Loading);
        QCOMPARE(sheet.view(), RoleQuickLoginSheet::View::SignIn);
        // The view has just changed, and its new layout must be done before the sheet is measured.
        QCoreApplication::processEvents();
        checkFits(&sheet, QSize(1024, 700));
        auto* scroll = sheet.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QWidget* viewport = scroll->viewport();
        // The casts give the field and the button one common type, which the list in braces needs.
        for (QWidget* w : {static_cast<QWidget*>(sheet.passwordField()), static_cast<QWidget*>(sheet.button("roleSheetSignIn"))}) {
            QVERIFY(w);
            // Positions are taken in the viewport, so both must be in view before anyone scrolls.
            const QRect inViewport(w->mapTo(viewport, QPoint(0, 0)), w->size());
            QVERIFY2(viewport->rect().contains(inViewport), qPrintable(w->objectName()));
        }
    }
    // Opened from a window at the bottom of the screen, the owner's sheet
    // stands on the window's bottom edge, whole, once the accounts are in
    // and it has grown to show them.
    void roleSignInSheetStaysOnTheWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("at");
        // At y = 300 a window 700 high ends exactly at the screen's height of 1000, so the sheet
        // has no room below the window.
        QTest::newRow("1024x700 at the bottom") << QSize(1024, 700) << QPoint(200, 300);
        QTest::newRow("1024x700 at the top") << QSize(1024, 700) << QPoint(0, 0);
        QTest::newRow("1600x1000") << QSize(1600, 1000) << QPoint(0, 0);
    }
    void roleSignInSheetStaysOnTheWindow() {
        QFETCH(QSize, window);
        QFETCH(QPoint, at);
        _service->identity().enterGuestMode();
        QWidget* h = host(window);
        // The window is moved and its events run before the sheet opens, because the sheet's place
        // is worked out from the window's position.
        h->move(at);
        QVERIFY(queuedEventsRun());
        // The sheet is not owned by the test. The QPointer turns null once the sheet is deleted,
        // which the last line of this slot waits for.
        QPointer<RoleQuickLoginSheet> sheet =
            showRoleQuickLoginSheet(*_service, h, QString(), {}, {}, {}, QStringLiteral("owner"), {});
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->view(), RoleQuickLoginSheet::View::SignIn);
        QVERIFY(queuedEventsRun());
        // Grown to the accounts: the sign-in button is in view, within its
        // height limit.
        auto* scroll = sheet->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Scrolling is accepted only when the sheet has already grown to its limit.
        if (scroll->verticalScrollBar()->maximum() > 0) {
            QCOMPARE(sheet->height(), sheet->maximumHeight());
        }
        // Both rectangles are in screen coordinates, which is what frameGeometry() gives for a
        // window of its own.
        const QRect windowRect(h->mapToGlobal(QPoint(0, 0)), h->size());
        const QRect placed = sheet->frameGeometry();
        QVERIFY2(windowRect.contains(placed),
                 qPrintable(QStringLiteral("sheet %1,%2 %3x%4 in window %5,%6 %7x%8")
                                .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                                .arg(windowRect.x()).arg(windowRect.y()).arg(windowRect.width()).arg(windowRect.height())));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(placed));
        // The sheet keeps 12 pixels above the window's bottom edge. For a window at y = 300 and
        // 700 high, bottom() is 999, so the sheet must end at 987.
        QCOMPARE(placed.bottom(), windowRect.bottom() - 12);
        // Halving odd and even widths rounds differently, so the centres may be one pixel apart.
        QVERIFY(std::abs(placed.center().x() - windowRect.center().x()) <= 1);
        sheet->reject();
        // Rejecting the sheet must also delete it, not just hide it.
        QTRY_VERIFY(!sheet);
    }
    // The staff sign-in dialog lies over its window, whole, and its sign-in
    // button can be brought into view.
    void staffSignInDialog_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024x700") << QSize(1024, 700);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void staffSignInDialog() {
        QFETCH(QSize, window);
        QWidget* h = host(window);
        QPointer<StaffLoginDialog> dialog = showStaffLoginDialog(*_service, h, QString(), {}, {}, false, {});
        QVERIFY(dialog);
        QVERIFY(queuedEventsRun());
        const QRect windowRect(h->mapToGlobal(QPoint(0, 0)), h->size());
        // The frame is compared in screen coordinates, so the dialog must lie over its own window
        // and not merely on the screen.
        QVERIFY(windowRect.contains(dialog->frameGeometry()));
        QVERIFY(dialog->height() >= dialog->minimumSizeHint().height());
        auto* submit = dialog->findChild<QWidget*>(QStringLiteral("loginSubmit"));
        QVERIFY(submit);
        auto* scroll = dialog->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // The button may start below the visible part of the form. It only has to be reachable, so
        // the test scrolls to it first and then expects it whole in the viewport.
        scroll->ensureWidgetVisible(submit);
        QCoreApplication::processEvents();
        const QRect inView(submit->mapTo(scroll->viewport(), QPoint(0, 0)), submit->size());
        QVERIFY(scroll->viewport()->rect().contains(inView));
        dialog->reject();
    }

    // Placing a sheet: the bottom centre of the window, moved inside the
    // screen when the window is partly off it.
    void roleSheetPlacing_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("expected");
        const QSize sheet(440, 500);
        // The sheet is centred, (1024 - 440) / 2 = 292, and stands 12 above the bottom, 700 - 12 -
        // 500 = 188.
        QTest::newRow("inside") << QRect(0, 0, 1024, 700) << QRect(QPoint(292, 188), sheet);
        // The window ends at 1300, which would put the sheet at 1300 - 12 - 500 = 788. It is moved
        // up to 1000 - 500 = 500, flush with the screen's edge and without the gap of 12.
        QTest::newRow("below the screen") << QRect(0, 600, 1024, 700) << QRect(QPoint(292, 500), sheet);
        // Centring gives -900 + 292 = -608, which is moved to 0; the height needs no change.
        QTest::newRow("left of the screen") << QRect(-900, 0, 1024, 700) << QRect(QPoint(0, 188), sheet);
    }
    void roleSheetPlacing() {
        QFETCH(QRect, window);
        QFETCH(QRect, expected);
        // The placing works on plain rectangles, so it is tested without opening a window or
        // loading accounts.
        QCOMPARE(RoleQuickLoginSheet::anchoredGeometry(window, QSize(440, 500), QRect(0, 0, 1600, 1000)), expected);
    }

    // With release notes the update dialog's body shows them, not a strip.
    void updateDialog() {
        // A server inside the test hands out the update manifest, so the notes and the version are
        // known.
        LocalHttpTestServer server;
        QVERIFY(server.listen());
        QString notes;
        for (int i = 0; i < 12; ++i) {
            // The doubled backslash puts the two characters \n into the text, which JSON reads as
            // a line break. A real line break inside a JSON string would make the manifest
            // invalid.
            notes += QStringLiteral("• تحسينات في شاشة البيع والمخزون رقم %1\\n").arg(i);
        }
        server.setJson(QStringLiteral("/m.json"),
                       (QStringLiteral("{\"version\": \"99.0.0\", \"setup_url\": \"https://e.org/s.exe\", \"notes_ar\": \"") +
                        notes + QStringLiteral("\", \"notes_en\": \"Features\"}"))
                           .toUtf8());
        qunsetenv("UPDATE_REMOTE_DISABLED");
        // The variables are set first and the configuration is reset after them, both before the
        // dialog is built, so that the dialog works with the test server's manifest address.
        qputenv("UPDATE_MANIFEST_URL", server.url(QStringLiteral("/m.json")).toEncoded());
        RemoteUpdateConfig::resetForTesting();
        NoInstaller launcher;
        ProgramUpdateDialog dialog(AppUpdateService(), DesktopUrlOpener::instance(), launcher, {}, host());
        // The spy is attached before the dialog is shown, so a signal sent during show() is caught
        // as well.
        QSignalSpy ready(&dialog, &ProgramUpdateDialog::stateReady);
        show(&dialog);
        // If the state is already loaded, the signal may be over and waiting for another would
        // time out, so the wait of up to 5 seconds is for the other case only.
        if (!dialog.stateLoaded()) {
            QVERIFY(ready.wait(5000));
        }
        QCoreApplication::processEvents();
        checkFits(&dialog, QSize(1024, 700));
        auto* scroll = dialog.findChild<QScrollArea*>();
        QVERIFY(scroll);
        // The twelve lines of notes must have a body of more than 240 pixels to be read in.
        QVERIFY2(scroll->height() > 240, qPrintable(QString::number(scroll->height())));
        // The buttons stand under the scrolling body, whole, without scrolling.
        for (const char* name : {"updateWhatsApp", "updateOpenDownload", "updateCloseButton"}) {
            auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
            checkOnScreen(&dialog, button);
            // A button within the scroll area would move with the notes; these must stay in place.
            QVERIFY2(!scroll->isAncestorOf(button), name);
            QVERIFY2(button->height() >= button->minimumSizeHint().height(), name);
        }
        // The details tab has no use for the update tab's buttons.
        dialog.setTab(1);
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("updateWhatsApp"))->isVisible());
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("updateCloseButton"))->isVisible());
        // Environment variables outlast the test, so the address is removed and the configuration
        // reset again; otherwise later code would ask a server that is gone.
        qunsetenv("UPDATE_MANIFEST_URL");
        RemoteUpdateConfig::resetForTesting();
    }

    // Pictures of the screens in both languages and both sizes, kept when
    // RUZIDOV_SCREENSHOT_DIR names a folder.
    void screenshots() {
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (out.isEmpty()) {
            QSKIP("set RUZIDOV_SCREENSHOT_DIR to keep screenshots");
        }
        BundledFonts::ensureLoaded();
        QFont font(BundledFonts::arabicFamily());
        font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
        QApplication::setFont(font);
        for (const bool english : {false, true}) {
            AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                           : AppLocaleState::Language::Arabic);
            // Set for the whole application here, so every screen built in this round follows it.
            QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
            const QString lang = english ? QStringLiteral("en") : QStringLiteral("ar");
            for (const QSize window : {QSize(1024, 700), QSize(1600, 1000)}) {
                const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
                // Shows the widget, lets events run so that it is laid out, and saves a picture
                // under its name, language and size, such as settings_en_1024x700.png. A second
                // call on the same widget takes its present state.
                auto save = [&](QWidget* w, const QString& name) {
                    show(w);
                    QVERIFY(queuedEventsRun());
                    w->grab().save(out + QStringLiteral("/%1_%2_%3.png").arg(name, lang, size));
                };
                {
                    // Each block in braces ends its screen before a later host() call deletes the
                    // window that the screen was opened over.
                    StoreSettingsBundle b;
                    b.storeName = QStringLiteral("محلات النور");
                    StoreSettingsScreen screen(*_service, b, StoreSettingsScreen::Inputs{}, host(window));
                    save(&screen, QStringLiteral("settings"));
                    // Sections are picked by index, so a change in their order changes what these
                    // two pictures show while their file names stay the same.
                    screen.setSection(3);
                    save(&screen, QStringLiteral("settings_alerts"));
                    screen.setSection(7);
                    save(&screen, QStringLiteral("settings_data"));
                }
                {
                    PrinterToolsScreen screen(_service->context().storeSettings(), host(window));
                    save(&screen, QStringLiteral("printer"));
                }
                {
                    FirstPasswordDialog first(*_service, host(window));
                    save(&first, QStringLiteral("first_password"));
                }
                {
                    _service->identity().enterGuestMode();
                    QPointer<RoleQuickLoginSheet> sheet = showRoleQuickLoginSheet(
                        *_service, host(window), QString(), {}, {}, {}, QStringLiteral("owner"), {});
                    QTRY_COMPARE(sheet->view(), RoleQuickLoginSheet::View::SignIn);
                    QVERIFY(queuedEventsRun());
                    // The window with the sheet over it, as the user sees them.
                    QPixmap shot = _host->grab();
                    QPainter painter(&shot);
                    // The sheet is a window of its own and does not appear in the host's picture,
                    // so it is drawn in. Its screen position less the host's gives the spot: a
                    // sheet at (492, 488) over a host at (200, 300) is drawn at (292, 188).
                    painter.drawPixmap(sheet->geometry().topLeft() - _host->mapToGlobal(QPoint(0, 0)), sheet->grab());
                    // Painting must be finished before the pixmap is saved.
                    painter.end();
                    shot.save(out + QStringLiteral("/role_sheet_%1_%2.png").arg(lang, size));
                    sheet->reject();
                    // Guest mode was entered for the sheet, so the owner's session is set again
                    // for the pictures that follow.
                    _service->context().setSession(AppUserSession{"org-1", "branch-1", "user-1", "owner", "owner"});
                }
                {
                    QPointer<StaffLoginDialog> staff =
                        showStaffLoginDialog(*_service, host(window), QString(), {}, {}, false, {});
                    QVERIFY(queuedEventsRun());
                    staff->grab().save(out + QStringLiteral("/staff_login_%1_%2.png").arg(lang, size));
                    staff->reject();
                }
                {
                    BanksScreen hub(*_service);
                    hub.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
                    hub.resize(window);
                    save(&hub, QStringLiteral("finance_hub"));
                }
                {
                    DeveloperFeedbackDialog dialog(DesktopUrlOpener::instance(), QString(), {}, host(window));
                    save(&dialog, QStringLiteral("feedback"));
                }
                {
                    QWidget* h = host(window);
                    ClearOperationalDataDialog clear(h);
                    save(&clear, QStringLiteral("clear_ops"));
                    FactoryResetConfirmDialog reset(english ? QStringLiteral("DELETE ALL") : QStringLiteral("مسح الكل"),
                                                    english, h);
                    // One letter that is neither phrase, so the picture shows the dialog with a
                    // wrong confirmation typed in.
                    reset.phraseField()->setText(QStringLiteral("x"));
                    save(&reset, QStringLiteral("factory_reset"));
                    DashboardTilesReorderDialog tiles(StoreSettingsBundle::dashboardTileKeys(), {}, h);
                    save(&tiles, QStringLiteral("tiles"));
                }
            }
        }
        AppLocaleState::instance().resetForTesting();
        // init() resets the language before each test but not the direction, so the direction has
        // to be put back here.
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

// Written by hand in place of a Qt Test macro, because the platform and its screen must be chosen
// before QApplication is created.
int main(int argc, char** argv) {
    // One 1600×1000 screen; the dialogs open over a 1024×700 window.
    QTemporaryFile config;
    // Qt replaces the XXXXXX with a unique part, so that runs side by side do not share a file.
    config.setFileTemplate(QDir::tempPath() + QStringLiteral("/screen_XXXXXX.json"));
    if (!config.open()) {
        return 1;
    }
    // A pixel ratio of 1 makes one widget unit one picture pixel, which firstPasswordText() relies
    // on when it reads columns of a grabbed label.
    config.write(R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1600, "height": 1000,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // The file stays open, so its buffered text must be written out before the platform plugin
    // reads it. It is removed when main() returns, after the application has ended.
    config.flush();
    // Replaces a platform chosen from outside, so the tests run on this offscreen screen and need
    // no display.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toUtf8());
    QApplication app(argc, argv);
    TestDialogFit test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dialog_fit.moc"
