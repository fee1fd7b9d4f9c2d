// An "&" in a button, check box, menu entry, tab or group box text shows as
// the sign itself ("Team & security actions"), never as a hidden shortcut
// mark with an underlined letter. The program's application object installs
// the rule, so this test runs under it; Qt's own texts keep their marks.
#include "ui_kit/literal_ampersand_guard.h"
#include "shell/root/ui/ruzidov_application.h"
#include "settings/ui/store_settings_screen.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "l10n/app_localizations.h"
#include "l10n/app_locale_state.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "support/test_app_data.h"
#include "support/queued_events.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
using L = AppLocalizations;

// One kind of widget holding a text: how to make it and how to read back
// the text Qt works with.
struct Holder {
    // Not owned: the layout's parent owns the widget. The two functions below capture raw pointers
    // to it or its parts, so a Holder may be used only while its window lives.
    QWidget* widget = nullptr;
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
};

// Needs a parent whose layout is a QVBoxLayout, as the cast is not checked. A kind that matches
// none of the names ends in the last branch and becomes a plain menu entry, so a misspelt kind
// would test the wrong thing without failing.
Holder make(const QString& kind, const QString& text, QWidget* parent) {
    auto* layout = static_cast<QVBoxLayout*>(parent->layout());
    Holder h;
    if (kind == "push" || kind == "check" || kind == "radio" || kind == "tool") {
        QAbstractButton* b = nullptr;
        if (kind == "push")
            b = new QPushButton(text);
        else if (kind == "check")
            b = new QCheckBox(text);
        else if (kind == "radio")
            b = new QRadioButton(text);
        else {
            auto* tool = new QToolButton;
            // Set explicitly so the button draws its text.
            tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
            tool->setText(text);
            b = tool;
        }
        h.widget = b;
        h.text = [b] { return b->text(); };
        h.setText = [b](const QString& t) { b->setText(t); };
    } else if (kind == "group") {
        auto* g = new QGroupBox(text);
        h.widget = g;
        h.text = [g] { return g->title(); };
        h.setText = [g](const QString& t) { g->setTitle(t); };
    } else if (kind == "tab") {
        auto* tabs = new QTabWidget;
        tabs->addTab(new QWidget, QStringLiteral("x"));
        // The text goes on the second tab, which is not the current one, so the rule has to reach
        // tabs that are not selected.
        tabs->addTab(new QWidget, text);
        h.widget = tabs;
        h.text = [tabs] { return tabs->tabText(1); };
        h.setText = [tabs](const QString& t) { tabs->setTabText(1, t); };
    } else {
        auto* button = new QToolButton;
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        // A submenu's text lives on the action that opens it, so both kinds can be read and
        // written through one QAction. The test does not open the menu, so its entries have to be
        // right while it is still closed.
        QAction* action = kind == "submenu" ? menu->addMenu(text)->menuAction() : menu->addAction(text);
        button->setMenu(menu);
        h.widget = button;
        h.text = [action] { return action->text(); };
        h.setText = [action](const QString& t) { action->setText(t); };
    }
    // Hands the widget to the parent window, which deletes it.
    layout->addWidget(h.widget);
    return h;
}

// The text shows every "&" it holds: each one doubled, and no shortcut.
void checkShowsSigns(const QString& shown, const QString& original) {
    // In Qt "&&" draws one "&", and a single "&" underlines the next letter. "R&D" would read as
    // Alt+D with the sign hidden; written "R&&D" it shows the sign and mnemonic() finds no
    // shortcut.
    QCOMPARE(shown, LiteralAmpersandGuard::literal(original));
    QVERIFY2(QKeySequence::mnemonic(shown).isEmpty(), qPrintable(shown));
}
} // namespace

// Each test builds its widgets in a fresh window, shows it and then reads the texts back from the
// widgets. The rule itself comes from the application object made in main(), so no test switches
// it on.
class TestLiteralAmpersands : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> _window;

    // Replaces the window of an earlier call and deletes its widgets with it, so pointers into the
    // old one must not be used afterwards.
    QWidget* window() {
        _window = std::make_unique<QWidget>();
        new QVBoxLayout(_window.get());
        _window->resize(480, 360);
        return _window.get();
    }
    // To be called once the widgets are in the layout; waiting for the exposed window means they
    // have been shown before any text is checked.
    void showWindow() {
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }

private Q_SLOTS:
    void init() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }
    // The window goes first, so no widget of this test is alive when the language changes.
    void cleanup() {
        _window.reset();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void installedByTheProgram() { QVERIFY(LiteralAmpersandGuard::installed()); }

    void textsShowTheSign_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Needed although init() does the same: Qt Test calls a data function before init(), and
        // the cleanup() of an earlier test has left the language on Arabic.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QString team = L::settingsTeamActionsMenu();
        // Guards the test itself: with no "&" in the text, all rows below would pass without
        // proving anything.
        QVERIFY(team.contains('&'));
        for (const char* kind : {"push", "check", "radio", "tool", "group", "tab", "action", "submenu"}) {
            QTest::addRow("%s", kind) << QString::fromLatin1(kind) << team;
        }
        // A name a user typed, the sign between letters.
        QTest::addRow("push R&D") << "push" << QStringLiteral("R&D supplies");
        // Here the sign has no spaces round it, so it looks just like a shortcut mark: "AT&T"
        // would give Alt+T.
        QTest::addRow("action AT&T") << "action" << QStringLiteral("AT&T");
    }
    void textsShowTheSign() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        Holder h = make(kind, text, window());
        showWindow();
        checkShowsSigns(h.text(), text);
        // Repainted and polished again, the text is not doubled twice.
        h.widget->repaint();
        // Polishing again stands for what a change of style or style sheet does to a living
        // widget. If the rule did not know its own work, "&&" would become "&&&&" here.
        h.widget->style()->unpolish(h.widget);
        h.widget->style()->polish(h.widget);
        QCoreApplication::processEvents();
        checkShowsSigns(h.text(), text);

        // A text written later, as a language switch does, is caught too.
        const QString later = L::secFinanceTax();
        // As in the data function, the second text must hold an "&" to be of use.
        QVERIFY(later.contains('&'));
        h.setText(later);
        h.widget->update();
        // update() only asks for a later paint, so the comparison is repeated while events run
        // until the text has been put right.
        QTRY_COMPARE(h.text(), LiteralAmpersandGuard::literal(later));
        QVERIFY(QKeySequence::mnemonic(h.text()).isEmpty());
    }

    // The plain text is measured with its "&" as a visible character. Taken as a shortcut mark,
    // the sign would add nothing to the button's hint and could be cut off.
    void buttonIsWideEnoughForTheSign() {
        const QString text = L::settingsTeamActionsMenu();
        auto* host = window();
        auto* button = new QPushButton(text);
        host->layout()->addWidget(button);
        showWindow();
        QVERIFY(button->sizeHint().width() > button->fontMetrics().horizontalAdvance(text));
    }

    void qtOwnTextsKeepTheirMarks() {
        auto* host = window();
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // A button with the program's own text in the same box as Qt's OK and Cancel: the rule has
        // to tell them apart by more than the parent they share.
        auto* own = box->addButton(L::settingsTeamActionsMenu(), QDialogButtonBox::ActionRole);
        host->layout()->addWidget(box);
        auto* field = new QLineEdit;
        host->layout()->addWidget(field);
        // Both texts are noted before the window is shown, as the reference for the comparison
        // afterwards.
        const QString ok = box->button(QDialogButtonBox::Ok)->text();
        const QString cancel = box->button(QDialogButtonBox::Cancel)->text();
        showWindow();
        QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), ok);
        QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), cancel);
        checkShowsSigns(own->text(), L::settingsTeamActionsMenu());
        // The caller owns the menu that createStandardContextMenu() returns, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        QVERIFY(!menu->actions().isEmpty());
        for (QAction* a : menu->actions()) {
            // A doubled mark is the sign of a wrong change: "&Undo" would turn into "&&Undo" and
            // show a stray "&".
            QVERIFY2(!a->text().contains(QStringLiteral("&&")), qPrintable(a->text()));
        }
        // The system print dialog ("&Options >>", "&Print") keeps its marks.
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog print(&printer, host);
        // show() and not exec(), which would block the test until someone closed the dialog.
        print.show();
        QVERIFY(QTest::qWaitForWindowExposed(&print));
        QVERIFY(queuedEventsRun());
        for (QAbstractButton* b : print.findChildren<QAbstractButton*>()) {
            QVERIFY2(!b->text().contains(QStringLiteral("&&")), qPrintable(b->text()));
        }
        print.reject();
    }

    // Checks the rule on a real screen instead of widgets made for the test. The locals are
    // destroyed in reverse order, so the screen goes before the service it was given; keep them
    // declared in this order.
    void settingsTeamActions() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        service.context().setSession(AppUserSession{"org-1", "branch-1", "user-1", "owner", "owner"});
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        StoreSettingsScreen screen(service, StoreSettingsBundle{}, StoreSettingsScreen::Inputs{});
        screen.resize(1024, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* menuButton = screen.findChild<QToolButton*>(QStringLiteral("teamActionsMenu"));
        QVERIFY(menuButton);
        // Paints at once, without waiting for the event loop, so the text is checked after a
        // paint.
        menuButton->repaint();
        checkShowsSigns(menuButton->text(), L::settingsTeamActionsMenu());
        QVERIFY(menuButton->menu());
        // The entry is read without opening the menu, so it has to be right before a user first
        // sees it.
        checkShowsSigns(menuButton->menu()->actions().value(0)->text(), L::settingsTeamOpenFullManager());
        auto* manage = screen.findChild<QPushButton*>(QStringLiteral("manageEmployeesButton"));
        QVERIFY(manage);
        // A button on a part of the screen that has not been shown may not be polished yet, so
        // that is done here before its text is read.
        manage->ensurePolished();
        checkShowsSigns(manage->text(), L::settingsTeamOpenFullManager());
    }
};

// Written out instead of using QTEST_MAIN, which would create a plain QApplication without the
// rule that installedByTheProgram() looks for.
int main(int argc, char** argv) {
    RuziDovApplication app(argc, argv);
    TestLiteralAmpersands test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_literal_ampersands.moc"
