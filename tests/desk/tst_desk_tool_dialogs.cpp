/*
 * Drives the desk dialogs as widgets, partly through the booted home screen and partly as dialogs
 * built directly on the stack. Each test finds child widgets by object name, sends them key or
 * mouse events, then reads the dialog's state, a snack bar or the stored value. Modal dialogs are
 * answered by a ModalScript whose steps must be queued before the action that opens them. The two
 * outside effects, opening addresses and reading the time, are replaced by a recording opener and
 * by fixed dates. Language is global state, so it is reset before every test.
 */
#include "desk/calendar_appointment_book.h"
#include "desk/currency_converter.h"
#include "desk/desk_preference_store.h"
#include "desk/quick_notes_board.h"
#include "desk/ui/agents_dialog.h"
#include "desk/ui/calculator_dialog.h"
#include "desk/ui/calendar_appointments_dialog.h"
#include "desk/ui/currency_converter_dialog.h"
#include "desk/ui/help_faq_dialog.h"
#include "desk/ui/live_clock_dialog.h"
#include "desk/ui/quick_notes_dialog.h"
#include "domain/accounting_service.h"
#include "foundation/perceived_text.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_screen.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "platform/url_opener.h"
#include "settings/store_settings_store.h"
#include "storage/database_service.h"
#include "support/booted_home_screen.h"
#include "support/modal_script.h"
#include "support/test_app_data.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTextDocument>
#include <QTextOption>
#include <QtTest>

// The desk tools as the user meets them: opened from the home's footer and
// the admin menu, driven by keyboard and mouse.
namespace {

// Stands in for the system's address opener, so no browser starts. It notes the address before
// returning the preset answer, which means refused attempts are counted too. A dialog gets a plain
// pointer to it, so the tests declare the opener before the dialog and it is destroyed after it.
class RecordingOpener : public UrlOpener {
public:
    bool answer = true;
    QStringList opened;
    bool openUrl(const QUrl& url) override {
        opened << url.toString();
        return answer;
    }
};

// With no snack bar showing this gives an empty string, so a comparison with the expected message
// fails normally instead of dereferencing null.
QString snackOf(QWidget* w) {
    SnackBar* bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// Sends the keys to the given widget itself, not to whichever child has focus. Characters outside
// Latin-1 become 0 in toLatin1(), so this suits digits and operators only; Arabic text or emoji
// need a key event that carries its own text.
void typeKeys(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QTest::keyClick(w, ch.toLatin1());
    }
}

} // namespace

// QtTest calls the private slots in turn, and a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. A failed check returns from its slot at once, so
// later steps in that slot may rely on earlier checks.
class TestDeskToolDialogs : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. Some tests switch to Arabic and never
    // switch back, and the English texts expected elsewhere would fail without this reset.
    void init() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }

    // Walks through the five footer buttons and then two admin actions, rejecting each dialog as
    // soon as the script sees it. The recorded names prove that the expected dialog really
    // appeared, since a script step runs only for the object name it was given.
    void footerAndAdminMenuOpenTheRealDialogs() {
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        HomeScreen& home = booted.home;
        const QList<QPair<QString, QString>> tools = {{"calendar", "calendarAppointmentsDialog"},
                                                      {"clock", "liveClockDialog"},
                                                      {"converter", "currencyConverterDialog"},
                                                      {"calculator", "calculatorDialog"},
                                                      {"notes", "quickNotesDialog"}};
        QStringList seen;
        ModalScript script;
        for (const auto& tool : tools) {
            // Each opens over the home (which it holds while open) and
            // returns at once; the next button is pressed once it closed.
            script.then(tool.second, [&seen, tool](QWidget* w) {
                seen << tool.first;
                static_cast<QDialog*>(w)->reject();
            });
            auto* button = home.findChild<QToolButton*>(QStringLiteral("desk_") + tool.first);
            QVERIFY2(button && button->isVisible(), qPrintable(tool.first));
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY2(script.finished() && !QApplication::activeModalWidget(), qPrintable(tool.first));
        }
        QCOMPARE(seen.size(), tools.size());
        // A button with no dialog behind it would leave the home's "not available" message as the
        // last snack, so this rules that path out.
        QVERIFY(home.lastSnackText() != AppLocalizations::homeModuleNotAvailable());

        QStringList adminSeen;
        ModalScript admin;
        admin.then(QStringLiteral("agentsDialog"), [&adminSeen](QWidget* w) {
            adminSeen << QStringLiteral("agents");
            static_cast<QDialog*>(w)->reject();
        });
        admin.then(QStringLiteral("helpFaqDialog"), [&adminSeen](QWidget* w) {
            adminSeen << QStringLiteral("help");
            static_cast<QDialog*>(w)->reject();
        });
        home.adminMenu()->handleAction(QStringLiteral("agents"));
        // The second action waits until the first dialog is gone and has been recorded. Without
        // the wait both dialogs could be open together and the steps would no longer match the
        // order of the actions.
        QTRY_VERIFY(!QApplication::activeModalWidget() && adminSeen.size() == 1);
        home.adminMenu()->handleAction(QStringLiteral("help"));
        QTRY_VERIFY(admin.finished() && !QApplication::activeModalWidget());
        QCOMPARE(adminSeen, (QStringList{QStringLiteral("agents"), QStringLiteral("help")}));
    }

    // The footer's notepad: Save stores the board in the store preferences
    // (within the home's 12,000 characters, still a board); Close stores
    // nothing.
    void notesFromTheFooterAreStored() {
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        HomeScreen& home = booted.home;
        auto* notes = home.findChild<QToolButton*>(QStringLiteral("desk_notes"));
        QVERIFY(notes);
        {
            ModalScript script;
            script.then(QStringLiteral("quickNotesDialog"), [](QWidget* w) {
                auto* title = w->findChild<QLineEdit*>(QStringLiteral("quickNotesTitle"));
                QTest::keyClicks(title, QStringLiteral("Milk"));
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("quickNotesClose")), Qt::LeftButton);
            });
            QTest::mouseClick(notes, Qt::LeftButton);
            QTRY_VERIFY(script.finished() && !QApplication::activeModalWidget());
            QCOMPARE(StoreSettingsStore().loadStoreUiPreferences().quickScratchpadNotes(), QString());
        }
        {
            ModalScript script;
            script.then(QStringLiteral("quickNotesDialog"), [](QWidget* w) {
                auto* dialog = static_cast<QuickNotesDialog*>(w);
                QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("quickNotesTitle")), QStringLiteral("Milk"));
                // Enough long notes to pass 12,000 characters.
                for (int i = 0; i < 4; ++i) {
                    // Each added note becomes the one shown in the editor, so the text set next
                    // lands in it. Four bodies of 4,000 make 16,000 characters; three alone
                    // already use up all 12,000 and leave no room for the JSON around them, so
                    // some notes have to be dropped on saving.
                    dialog->addNote(QuickNoteTag::order);
                    auto* body = w->findChild<QPlainTextEdit*>(QStringLiteral("quickNotesBody"));
                    body->setPlainText(QString(4000, QLatin1Char('a' + i)));
                }
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("quickNotesSave")), Qt::LeftButton);
            });
            QTest::mouseClick(notes, Qt::LeftButton);
            QTRY_VERIFY(script.finished() && !QApplication::activeModalWidget());
        }
        const QString stored = StoreSettingsStore().loadStoreUiPreferences().quickScratchpadNotes();
        QVERIFY(stored.startsWith(QLatin1String("{\"v\":1,\"notes\":[")));
        QVERIFY(stored.size() <= 12000);
        const QuickNotesBoard board = QuickNotesBoard::decode(stored);
        QVERIFY(!board.notes.isEmpty());
        // Text that had been chopped at the limit would be broken JSON, and decoding would turn it
        // into a single note whose id starts with "legacy_". An ordinary id therefore shows that
        // whole notes were dropped and the rest stayed readable.
        QVERIFY(!board.notes.first().id.startsWith(QLatin1String("legacy_")));
        QCOMPARE(home.lastSnackText(), AppLocalizations::homeQuickNotesSaved());
    }

    // The calculator works strictly from left to right: 2+3*4 is taken as (2+3)*4 and gives 20,
    // not the 14 that operator precedence would give. The constructor's 15 is the tax rate, so the
    // tax key turns 100 into 115.
    void calculatorByKeyboardAndMouse() {
        CalculatorDialog dialog(15);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        typeKeys(&dialog, QStringLiteral("2+3*4"));
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.engine().display(), QStringLiteral("20"));
        // A held key enters once.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), true);
        QApplication::sendEvent(&dialog, &repeat);
        QCOMPARE(dialog.engine().display(), QStringLiteral("20"));
        // The keypad: AC, 1, 0, 0, Tax 15%.
        for (const int index : {0, 20, 23, 23, 2}) {
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("calculatorKey%1").arg(index)), Qt::LeftButton);
        }
        QCOMPARE(dialog.engine().display(), QStringLiteral("115"));
        // The label may hold a left-to-right mark, U+200E, which keeps the percent sign in place
        // in right-to-left text. It is invisible but would break the comparison, so it is removed
        // first.
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("calculatorKey2"))->text().remove(QChar(0x200E)), QStringLiteral("Tax 15%"));
        // Four more sums follow the earlier 20, yet three history chips remain, so the history
        // shown is capped. The last sum leaves 8 on the display, and clicking the display copies
        // that to the clipboard.
        for (const QString& s : {QStringLiteral("1+1"), QStringLiteral("2+2"), QStringLiteral("3+3"), QStringLiteral("4+4")}) {
            typeKeys(&dialog, s);
            QTest::keyClick(&dialog, Qt::Key_Return);
        }
        QCOMPARE(dialog.findChildren<QPushButton*>(QStringLiteral("calculatorHistoryChip")).size(), 3);
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("calculatorDisplay")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("8"));
        // The font shrinks as the number gets longer: 9 characters are drawn at size 32 and 17 at
        // size 22.
        QCOMPARE(CalculatorDialog::fontSizeFor(9), 32);
        QCOMPARE(CalculatorDialog::fontSizeFor(17), 22);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // Two dialogs share one store, one after the other. The first is destroyed at the end of its
    // block before the second is built, so whatever the second shows on opening came through the
    // store.
    void converterRemembersAndFilters() {
        TestAppData env;
        DeskPreferenceStore store(env.path(QStringLiteral("desk.json")));
        {
            CurrencyConverterDialog dialog(QStringLiteral("SAR"), store);
            dialog.show();
            // Without a rate there is nothing to compute, so the result is a lone em dash and the
            // inverse line stays hidden.
            QCOMPARE(dialog.resultText(), QString(QChar(0x2014)));
            QVERIFY(!dialog.inverseShown());
            QCOMPARE(dialog.pairText(), QStringLiteral("USD → SAR"));
            auto* amount = dialog.findChild<QLineEdit*>(QStringLiteral("converterAmount"));
            // Selecting the text first makes typing replace the starting amount. The letter and
            // the minus sign are filtered out as they arrive, so "1a0-0" leaves 100; at a rate of
            // 3.75 that gives 375, and the inverse is 1 / 3.75 = 0.266667.
            amount->selectAll();
            QTest::keyClicks(amount, QStringLiteral("1a0-0"));
            QCOMPARE(amount->text(), QStringLiteral("100"));
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("converterRate")), QStringLiteral("3.75"));
            QCOMPARE(dialog.resultText(), QStringLiteral("375 SAR"));
            QCOMPARE(dialog.inverseText(), QStringLiteral("1 SAR = 0.266667 USD"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("converterChipGBP")), Qt::LeftButton);
            // Choosing another currency changes the code but keeps the typed rate, so the same
            // inverse now reads in GBP.
            QCOMPARE(dialog.inverseText(), QStringLiteral("1 SAR = 0.266667 GBP"));
        }
        CurrencyConverterDialog again(QString(), store);
        // The currency and the rate are remembered but the amount is not: it is back at 1, giving
        // 1 x 3.75. This dialog was given no local currency, so a dash takes the place of its
        // code.
        QCOMPARE(again.foreignCode(), QStringLiteral("GBP"));
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("converterRate"))->text(), QStringLiteral("3.75"));
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("converterAmount"))->text(), QStringLiteral("1"));
        QCOMPARE(again.resultText(), QString::fromUtf8("3.75 —"));
    }

    // The note's body starts at the reading side like its title: right in
    // Arabic (also a line that starts with a number), left in English.
    void notesBodyFollowsTheReadingSide_data() {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    void notesBodyFollowsTheReadingSide() {
        QFETCH(bool, arabic);
        AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                      : AppLocaleState::Language::English);
        // The braces matter: with round brackets the compiler would read this line as the
        // declaration of a function, not as a dialog.
        QuickNotesDialog dialog{QString()};
        dialog.resize(700, 500);
        dialog.show();
        auto* body = dialog.findChild<QPlainTextEdit*>(QStringLiteral("quickNotesBody"));
        QVERIFY(body);
        // The line opens with a digit, which has no strong direction of its own, and goes on in
        // Arabic. The expected side follows the app language in both rows, so in English this
        // mostly Arabic line still starts at the left.
        body->setPlainText(QStringLiteral("3 علب حليب"));
        const QTextOption option = body->document()->defaultTextOption();
        QCOMPARE(option.textDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(option.alignment() & (arabic ? Qt::AlignRight : Qt::AlignLeft));
        // Without AlignAbsolute Qt mirrors left and right for right-to-left text, and AlignRight
        // would then put Arabic on the left.
        QVERIFY(option.alignment() & Qt::AlignAbsolute);
    }

    // The title and the body hold 80 and 6,000 characters as a person counts
    // them: an Arabic letter with its vowel mark, or an emoji, is one.
    void notesLimitsCountCharacters_data() {
        QTest::addColumn<QString>("unit");
        // Counts UTF-16 units, which is what QString::size() measures. An emoji outside the basic
        // plane takes a surrogate pair, so 2; a flag is two such symbols, so 4.
        QTest::addColumn<int>("unitsPerCharacter");
        QTest::newRow("latin letter") << QStringLiteral("a") << 1;
        QTest::newRow("arabic letter with a vowel mark") << QStringLiteral("بَ") << 2;
        QTest::newRow("letter with two marks") << QStringLiteral("شَّ") << 3;
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << 2;
        QTest::newRow("flag") << QStringLiteral("\U0001F1F8\U0001F1E6") << 4;
    }
    // Overfills both fields with one repeated unit and expects whole characters up to the limit.
    // For the flag, 80 characters are 320 UTF-16 units, so a limit counted in units would stop
    // after 20 flags. Comparing the full text also catches a character cut in half.
    void notesLimitsCountCharacters() {
        QFETCH(QString, unit);
        QFETCH(int, unitsPerCharacter);
        QCOMPARE(unit.size(), unitsPerCharacter);
        QuickNotesDialog dialog{QString()};
        dialog.resize(700, 500);
        dialog.show();
        auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("quickNotesTitle"));
        auto* body = dialog.findChild<QPlainTextEdit*>(QStringLiteral("quickNotesBody"));
        QVERIFY(title && body);
        title->setFocus();
        // Typed one character at a time, as a keyboard sends them.
        for (int i = 0; i < QuickNotesBoard::kTitleMaxChars + 5; ++i) {
            // The event is built by hand because its text can hold several UTF-16 units, as one
            // press of a real keyboard may; QTest's key functions send one char at a time.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, unit);
            QCoreApplication::sendEvent(title, &press);
        }
        QCOMPARE(PerceivedText::length(title->text()), qsizetype(QuickNotesBoard::kTitleMaxChars));
        QCOMPARE(title->text(), unit.repeated(QuickNotesBoard::kTitleMaxChars));
        body->setPlainText(unit.repeated(QuickNotesBoard::kBodyMaxChars + 7));
        QCOMPARE(body->toPlainText(), unit.repeated(QuickNotesBoard::kBodyMaxChars));
    }

    void notesDialogEditing() {
        QuickNotesDialog dialog{QString()};
        dialog.show();
        // An empty board still opens with one blank note to type in, and that note does not count
        // as a change.
        QCOMPARE(dialog.board().notes.size(), 1);
        QVERIFY(!dialog.dirty());
        // The header's close button saves.
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("quickNotesTitle")), QStringLiteral("Bread"));
        QVERIFY(dialog.dirty());
        dialog.togglePin();
        QCOMPARE(dialog.findChild<QToolButton*>(QStringLiteral("quickNotesPin"))->toolTip(), AppLocalizations::quickNotesUnpin());
        QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("deskHeaderClose")), Qt::LeftButton);
        // This result is the encoded board, not QDialog's accept or reject code. It has to be
        // checked before it is dereferenced, since it holds a value only once the dialog has
        // saved.
        QVERIFY(dialog.result());
        const QuickNotesBoard saved = QuickNotesBoard::decode(*dialog.result());
        QCOMPARE(saved.notes.size(), 1);
        QCOMPARE(saved.notes.first().title, QStringLiteral("Bread"));
        QVERIFY(saved.notes.first().pinned);

        // Legacy text opens as one note; the limit of 80 is refused.
        QuickNotesDialog full(QStringLiteral("old plain text"));
        full.show();
        QCOMPARE(full.board().notes.first().body, QStringLiteral("old plain text"));
        // Starts at 1 because the old text already fills one place: 79 additions bring the board
        // to 80. The quick-add button must then leave the count alone and explain why in a snack
        // bar.
        for (int i = 1; i < QuickNotesBoard::kMaxNotes; ++i) {
            full.addNote(QuickNoteTag::general);
        }
        QCOMPARE(full.board().notes.size(), 80);
        QTest::mouseClick(full.findChild<QPushButton*>(QStringLiteral("quickNotesQuickAddorder")), Qt::LeftButton);
        QCOMPARE(full.board().notes.size(), 80);
        QCOMPARE(snackOf(&full), AppLocalizations::quickNotesLimitReached());

        // Deleting the only note asks first and leaves a new blank one.
        QuickNotesDialog one(QStringLiteral("{\"notes\":[{\"id\":\"x\",\"title\":\"T\"}]}"));
        one.show();
        ModalScript script;
        script.then(QStringLiteral("quickNotesDeleteConfirm"), [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("quickNotesDeleteYes")), Qt::LeftButton);
        });
        // The call only starts the deletion. The script answers the question later from the event
        // loop, so the test waits for the script to finish and then for the selection to leave
        // note "x".
        QVERIFY(one.deleteSelected());
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(one.selectedNoteId() != QLatin1String("x"));
        QCOMPARE(one.board().notes.size(), 1);
        one.persistAndClose();
        // The replacement note is blank, and blank notes are left out on encoding, so the stored
        // board is empty although the dialog showed one note.
        QCOMPARE(*one.result(), QStringLiteral("{\"v\":1,\"notes\":[]}"));
    }

    void relativeTimes_data() {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("30 s") << 30 << "Just now";
        // A negative age puts the note five minutes ahead, as happens when a clock was set back;
        // it must not produce a negative count.
        QTest::newRow("future") << -300 << "Just now";
        QTest::newRow("59 min") << 59 * 60 << "59 min ago";
        // Units are rounded down: 25 hours is one full day, and 3 hours and 5 seconds is 3 hours.
        // At 8 days the text is a plain date, and 8 days before 7 March 2026 is 27 February.
        QTest::newRow("25 h") << 25 * 3600 << "1 d ago";
        QTest::newRow("3 h") << 3 * 3600 + 5 << "3 h ago";
        QTest::newRow("8 days") << 8 * 86400 << "2026-02-27";
    }
    void relativeTimes() {
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 3, 7), QTime(10, 0));
        QCOMPARE(QuickNotesDialog::formatRelative(now.addSecs(-secondsAgo), now), text);
    }

    // The dialog is given its own "today", so the stored key, the marked day and the month
    // arithmetic do not depend on the date of the run. The first click, with no title, must be
    // refused and leave the store without the key.
    void calendarAddsAndDeletes() {
        TestAppData env;
        DeskPreferenceStore store(env.path(QStringLiteral("desk.json")));
        CalendarAppointmentsDialog dialog(store, nullptr, QDate(2026, 3, 7));
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("calendarAdd")), Qt::LeftButton);
        QCOMPARE(snackOf(&dialog), AppLocalizations::homeCalendarTitleRequired());
        QVERIFY(!store.getString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey)));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("calendarTitleField")), QStringLiteral("Supplier"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("calendarAdd")), Qt::LeftButton);
        QCOMPARE(snackOf(&dialog), AppLocalizations::homeCalendarSaved());
        const QString stored = *store.getString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey));
        // The id is generated, so only the text on either side of it is compared. The tail also
        // fixes the defaults of a new appointment: a reminder at 9:00 and an empty note.
        QVERIFY(stored.startsWith(QLatin1String("{\"2026-03-07\":[{\"id\":\"")));
        QVERIFY(stored.endsWith(QLatin1String("\"title\":\"Supplier\",\"note\":\"\",\"remind\":true,\"hour\":9,\"minute\":0}]}")));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("calendarAlertLine"))->text(),
                 QStringLiteral("Alert at a set time: 9:00:00 AM"));
        QVERIFY(dialog.findChild<QToolButton*>(QStringLiteral("calendarDay7"))->property("marked").toBool());
        dialog.prevMonth();
        dialog.prevMonth();
        dialog.prevMonth();
        // Three steps back from March cross the year boundary into December 2025. Browsing moves
        // only the month shown; the selected day stays on 7 March.
        QCOMPARE(dialog.focusedMonth(), QDate(2025, 12, 1));
        QCOMPARE(dialog.selectedDay(), QDate(2026, 3, 7));
        dialog.goToday();
        QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("calendarDeleteAppointment")), Qt::LeftButton);
        // Deleted once the click is over.
        QTRY_COMPARE(*store.getString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey)), QStringLiteral("{}"));
    }

    void liveClockShowsTheNumbers() {
        LiveClockDialog dialog(nullptr, []() { return QDateTime(QDate(2026, 1, 4), QTime(15, 5, 9)); });
        dialog.show();
        QCOMPARE(dialog.digitalText(), QStringLiteral("3:05:09 PM"));
        QCOMPARE(dialog.fullDateText(), QStringLiteral("Sunday, January 4, 2026"));
        // ISO numbering would still put Sunday, 4 January 2026 in week 1, so the expected 2 pins a
        // different way of counting; QDate::weekNumber() would not match it.
        QCOMPARE(dialog.weekText(), QStringLiteral("Week 2"));
        QCOMPARE(dialog.dayText(), QStringLiteral("Day 4 of year"));
        QCOMPARE(dialog.dateChipText(), QStringLiteral("2026/01/04"));
        QVERIFY(dialog.ticking());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("liveClockClose")), Qt::LeftButton);
        QVERIFY(!dialog.ticking());
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        LiveClockDialog arabic(nullptr, []() { return QDateTime(QDate(2026, 1, 4), QTime(9, 5, 9)); });
        QVERIFY(arabic.digitalText().endsWith(QString::fromUtf8("ص")));
        // Arabic dates must keep Western digits: the range 0x0660 to 0x0669 holds the Arabic-Indic
        // ones, and none may appear.
        for (const QChar ch : arabic.fullDateText() + arabic.weekText()) {
            QVERIFY(ch.unicode() < 0x0660 || ch.unicode() > 0x0669);
        }
    }

    void helpSearchAndContact() {
        RecordingOpener opener;
        HelpFaqDialog dialog(nullptr, &opener);
        dialog.show();
        QCOMPARE(dialog.shownCategories(), 5);
        QCOMPARE(dialog.shownItems(), 14);
        auto heads = dialog.findChildren<QToolButton*>(QStringLiteral("helpCategoryHead"));
        QCOMPARE(heads.size(), 5);
        // Only the first category starts open. The search ignores case, so "BACKUP" finds 4 items
        // in 2 categories, while an Arabic word finds nothing with the app in English and brings
        // up the no-match label.
        QVERIFY(heads[0]->isChecked());
        QVERIFY(!heads[1]->isChecked());
        dialog.setQuery(QStringLiteral("BACKUP"));
        QCOMPARE(dialog.shownCategories(), 2);
        QCOMPARE(dialog.shownItems(), 4);
        dialog.setQuery(QString::fromUtf8("نسخة"));
        QCOMPARE(dialog.shownCategories(), 0);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("helpNoMatch"))->isVisibleTo(&dialog));
        dialog.setQuery(QString());
        dialog.openWhatsApp();
        QCOMPARE(opener.opened.size(), 1);
        QVERIFY(opener.opened.first().startsWith(QLatin1String("https://wa.me/")));
        // This link format takes the phone number without its leading plus sign.
        QVERIFY(!opener.opened.first().contains(QLatin1Char('+')));
    }

    void agentsSayWhenAnAddressCannotBeOpened() {
        RecordingOpener opener;
        // Every attempt is now refused. Each button must show its own message, and the count of 2
        // shows that both really reached the opener first.
        opener.answer = false;
        AgentsDialog dialog(nullptr, &opener);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("agentsWhatsApp")), Qt::LeftButton);
        QCOMPARE(snackOf(&dialog), QStringLiteral("Could not open WhatsApp. Check your browser or app installation."));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("agentsWebsite")), Qt::LeftButton);
        QCOMPARE(snackOf(&dialog),
                 QStringLiteral("Could not open the download link. Check your connection and default browser."));
        QCOMPARE(opener.opened.size(), 2);
    }
};

// Creates a full QApplication, which the widgets need. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDeskToolDialogs)
#include "tst_desk_tool_dialogs.moc"
