// Every calendar the program opens reads in the interface language, not the
// system's: its month and day names and its direction, with Western digits in
// both languages; and a date edit of a right-to-left window shows its format's
// order (yyyy/MM/dd reads 2026/12/01, never 01/12/2026).
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/cheques_screen.h"
#include "cash/ui/cash_date_picker.h"
#include "cash/ui/cash_movement_form.h"
#include "invoicing/ui/invoice_editor_pickers.h"
#include "l10n/app_locale_state.h"
#include "partners/ui/customer_report_period_dialog.h"
#include "partners/ui/partner_report_date_picker.h"
#include "support/banking_test_scope.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/interface_calendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Used as the selected day in every calendar read here, so the checks can expect month 12 and year
// 2026 as fixed values.
const QDate kDay(2026, 12, 28); // a Monday in December

// What a calendar shows, read off its own controls.
struct CalendarLook {
    // Stays false in a default-built look. The openers return such an empty look when a window, a
    // date edit or a pop-up is missing, and the test then stops with "no calendar".
    bool found = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QString month;
    QString year;
    // In column order, so the first entry is the day the week starts on.
    QStringList dayNames;
    // Holds the days of the neighbouring months too, since QCalendarWidget fills its whole grid
    // with them. Numbers can therefore repeat, and the test checks a lower bound on the count, not
    // an exact one.
    QStringList dayNumbers;
};

// With RUZIDOV_SCREENSHOT_DIR set, the calendar's window is kept as a picture.
void keepPicture(QWidget* window) {
    // An unset variable reads as an empty string, so an ordinary run takes no picture.
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    // Each run of characters other than Latin letters and digits becomes one underscore, which
    // keeps the row name usable as a file name: "cash date picker, ar on a en system" is saved as
    // calendar_cash_date_picker_ar_on_a_en_system.png.
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    window->grab().save(QStringLiteral("%1/calendar_%2.png").arg(dir, tag));
}

// Finds the parts of the calendar by the object names Qt gives them inside QCalendarWidget. A part
// that is not found leaves its field empty, and the comparisons in the test then fail on that
// field.
CalendarLook lookAt(QCalendarWidget* calendar) {
    // A picker's calendar is on screen and is pictured with its whole window. The calendar of a
    // date edit has not been popped up, so it is first given its preferred size and then pictured
    // alone.
    if (calendar->window()->isVisible()) {
        keepPicture(calendar->window());
    } else {
        calendar->resize(calendar->sizeHint());
        keepPicture(calendar);
    }
    CalendarLook look;
    look.found = true;
    look.direction = calendar->layoutDirection();
    if (auto* b = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
        // Any "&" is taken out, so that a shortcut mark in the button's text cannot spoil the
        // comparison with the plain month name.
        look.month = b->text().remove(QLatin1Char('&'));
    }
    if (auto* b = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"))) {
        look.year = b->text().remove(QLatin1Char('&'));
    }
    auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (view && view->model()) {
        QAbstractItemModel* m = view->model();
        // Row 0 of the model holds the day names and the rows below it the day numbers. Going
        // column by column keeps the names in week order, while the numbers come out by weekday
        // and not by date. Empty cells are skipped, so the count of seven names is a count of
        // named columns.
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString name = m->index(0, c).data().toString();
            if (!name.isEmpty()) {
                look.dayNames << name;
            }
            for (int r = 1; r < m->rowCount(); ++r) {
                const QString day = m->index(r, c).data().toString();
                if (!day.isEmpty()) {
                    look.dayNumbers << day;
                }
            }
        }
    }
    return look;
}

// Reads the calendar of the next modal window and closes it.
class ModalCalendarReader : public QObject {
public:
    // Starts polling at once, so the reader has to exist before the picker is opened. A picker
    // that blocks in its own event loop still lets this timer fire, and the calendar is read from
    // inside that loop.
    ModalCalendarReader() {
        connect(&_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // No window yet: the timer keeps running and looks again 5 ms later.
            if (!modal || !modal->isVisible()) {
                return;
            }
            // A modal window without a calendar also ends the reading. The look then keeps found
            // == false, and the window is closed all the same.
            if (auto* calendar = modal->findChild<QCalendarWidget*>()) {
                _look = lookAt(calendar);
            }
            _timer.stop();
            _read = true;
            // The window may be gone by the time the queued call runs. The QPointer is null then,
            // the cast gives null and nothing is rejected.
            QPointer<QWidget> target(modal);
            // The window is closed from a later turn of the event loop, not from inside this
            // handler. With the reader as context object, the call is dropped if the reader is
            // destroyed first.
            QTimer::singleShot(0, this, [target] {
                if (auto* dialog = qobject_cast<QDialog*>(target.data())) {
                    dialog->reject();
                }
            });
        });
        _timer.start(5);
    }
    CalendarLook look() const { return _look; }
    // Tells "a window was handled" apart from "a calendar was found", which is what look().found
    // says.
    bool read() const { return _read; }

private:
    QTimer _timer;
    CalendarLook _look;
    bool _read = false;
};

// Lists all forms of the seven day names, 7 x 3 x 2 = 42 strings with repeats, because a calendar
// may show the long, short or narrow form. Qt counts days from 1 for Monday to 7 for Sunday.
QStringList dayNamesOf(const QLocale& locale) {
    QStringList names;
    for (int d = 1; d <= 7; ++d) {
        for (const QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
            names << locale.dayName(d, f) << locale.standaloneDayName(d, f);
        }
    }
    return names;
}

QLocale otherSystem(bool english) {
    // The system of the other language, with its own digits.
    return english ? QLocale(QLocale::Arabic, QLocale::Egypt) : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

using Opener = std::function<CalendarLook(BankingTestScope&)>;

// A picker window: opened, read and closed.
Opener modalPicker(std::function<void()> open) {
    // Works for both kinds of picker. One that blocks is read and closed before open() returns;
    // one that returns at once is read during the waits below.
    return [open](BankingTestScope&) {
        ModalCalendarReader reader;
        open();
        // A picker that returns at once is read (and closed) once it shows.
        const bool read = QTest::qWaitFor([&reader] { return reader.read(); }, 10000);
        // Waits until the window is really gone. The reader must live until its queued reject has
        // run, and the next row must not find this row's window as the active one.
        const bool closed = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000);
        // If either wait runs out after 10 seconds, the look is dropped and an empty one returned,
        // so a picker that does not close fails the test even when its calendar was read.
        return read && closed ? reader.look() : CalendarLook{};
    };
}

// The calendar pop-up of a form's date edit.
template <typename Form>
Opener datePopup(std::function<std::unique_ptr<Form>(BankingTestScope&)> make) {
    // Reads the first date edit findChild meets in the form; further ones are left out here. The
    // form lives until the look has been copied out of its calendar, since the calendar belongs to
    // the edit and dies with the form.
    return [make](BankingTestScope& scope) {
        std::unique_ptr<Form> form = make(scope);
        form->show();
        auto* edit = form->template findChild<QDateEdit*>();
        // Without the pop-up setting, QDateEdit::calendarWidget() returns null, so the case ends
        // here before the pointer is used.
        if (!edit || !edit->calendarPopup()) {
            return CalendarLook{};
        }
        edit->setDate(kDay);
        QCalendarWidget* calendar = edit->calendarWidget();
        // The pop-up is not opened, so polishing has to be asked for; otherwise anything the style
        // or style sheet does at that moment would be missing from the look.
        calendar->ensurePolished();
        // Selecting the day on the calendar itself turns its page to December 2026.
        calendar->setSelectedDate(kDay);
        return lookAt(calendar);
    };
}

// The keys serve twice: the data function makes its rows from them, and the test looks its opener
// up by the same text. Each opener receives the scope because the cheque form needs its service;
// the others ignore it.
QHash<QString, Opener> openers() {
    return {
        {QStringLiteral("cash date picker"), modalPicker([] { CashDatePicker::pick(nullptr, QStringLiteral("?"), QDate(2020, 1, 1), QDate(2030, 1, 1), kDay, {}); })},
        {QStringLiteral("finance date picker"), modalPicker([] { ChequesScreen::pickDate(nullptr, kDay, {}); })},
        {QStringLiteral("invoice date picker"), modalPicker([] { InvoiceEditorPickers::pickInvoiceDate(nullptr, kDay, {}); })},
        {QStringLiteral("partner report date picker"),
         modalPicker([] { pickPartnerReportDate(nullptr, QStringLiteral("?"), kDay, QDate(2020, 1, 1), QDate(2030, 1, 1), {}); })},
        {QStringLiteral("cash movement form"), datePopup<CashMovementForm>([](BankingTestScope&) {
             return std::make_unique<CashMovementForm>(CashMovementForm::Values{QString(), QString(), true, kDay}, QString(),
                                                       [](const CashMovementForm::Values&) { return true; }, nullptr);
         })},
        {QStringLiteral("customer report period"), datePopup<CustomerReportPeriodDialog>([](BankingTestScope&) {
             return std::make_unique<CustomerReportPeriodDialog>(nullptr, kDay);
         })},
        {QStringLiteral("cheque capture"), datePopup<ChequeCaptureDialog>([](BankingTestScope& scope) {
             return std::make_unique<ChequeCaptureDialog>(scope.service(), QStringLiteral("Drawer"), true, 10.0, nullptr);
         })},
    };
}
} // namespace

// Each row changes settings of the whole process: the interface language, the application's
// direction and the default locale. useLanguage() sets them and cleanup() puts them back, so a
// test that sets another one needs to undo it there too.
class TestInterfaceCalendars : public QObject {
    Q_OBJECT
    std::unique_ptr<BankingTestScope> _scope;

    void useLanguage(bool english) {
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // Read after setLanguage(), because the direction is asked from the state that was just
        // changed.
        QApplication::setLayoutDirection(AppLocaleState::instance().layoutDirection());
        // The default locale is made the opposite of the interface language on purpose. A calendar
        // that took its names, digits or first day from the default would then differ from what
        // the test expects.
        QLocale::setDefault(otherSystem(english));
    }

private Q_SLOTS:
    // The program's theme and style, as it starts.
    void initTestCase() { AppTheme::applyAndFollow(*qApp); }
    // Built anew for every row, so no row sees the data another one left in the scope.
    void init() { _scope = std::make_unique<BankingTestScope>(QDateTime(kDay, QTime(10, 0))); }
    // Runs after failed rows too, so a row that stops half-way does not pass its language, locale
    // or direction on to the next.
    void cleanup() {
        _scope.reset();
        QLocale::setDefault(QLocale::c());
        AppLocaleState::instance().resetForTesting();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Seven openers in two languages make fourteen rows.
    void calendarsReadInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("english");
        QStringList names = openers().keys();
        // A QHash has no fixed order, so the names are sorted to keep the rows in the same order
        // on every run.
        names.sort();
        for (const QString& name : names) {
            for (const bool english : {false, true}) {
                QTest::addRow("%s, %s on a %s system", qPrintable(name), english ? "en" : "ar", english ? "ar" : "en")
                    << name << english;
            }
        }
    }
    void calendarsReadInTheInterfaceLanguage() {
        QFETCH(QString, opener);
        QFETCH(bool, english);
        // Must come before the opener runs, so that the windows are built with the language and
        // direction already set.
        useLanguage(english);
        const CalendarLook look = openers().value(opener)(*_scope);
        QVERIFY2(look.found, "no calendar");
        // The region matters for Arabic: month names differ between Arabic countries, and the name
        // written out below is the one Libya uses.
        const QLocale interface =
            english ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Arabic, QLocale::Libya);
        QCOMPARE(look.direction, english ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(look.month, interface.standaloneMonthName(12));
        // The name is also written out by hand, so the check does not rest on locale data alone.
        QCOMPARE(look.month, english ? QStringLiteral("December") : QStringLiteral("ديسمبر"));
        // Fails for Arabic-Indic digits as well as for a wrong year, since the text is compared
        // character by character.
        QCOMPARE(look.year, QStringLiteral("2026"));
        QCOMPARE(look.dayNames.size(), 7);
        const QStringList names = dayNamesOf(interface);
        // The week starts on the interface language's first day.
        QVERIFY2(interface.dayName(interface.firstDayOfWeek(), QLocale::ShortFormat) == look.dayNames.first() ||
                     interface.standaloneDayName(interface.firstDayOfWeek(), QLocale::NarrowFormat) == look.dayNames.first(),
                 qPrintable(look.dayNames.join(QLatin1Char(' '))));
        // Accepts any form of any weekday; the order of the week is covered only by the check of
        // the first name above.
        for (const QString& name : look.dayNames) {
            QVERIFY2(names.contains(name), qPrintable(name));
        }
        // Allows the characters 0 to 9 alone, so "28" passes and "٢٨" does not.
        static const QRegularExpression western(QStringLiteral("^[0-9]{1,2}$"));
        // December by itself gives 31 numbers, and 28 is the least any month has. The bound keeps
        // the loop below from passing on an empty grid.
        QVERIFY(look.dayNumbers.size() >= 28);
        for (const QString& day : look.dayNumbers) {
            QVERIFY2(western.match(day).hasMatch(), qPrintable(day));
        }
    }

    // A date edit of a right-to-left window keeps the order of its format,
    // once shown and after its direction or format changed.
    void rightToLeftDateEditsKeepTheirFormatOrder_data() {
        // The day is 1 December 2026, for which each order of the parts reads differently: turned
        // round, 2026/12/01 would become 01/12/2026.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("slashes") << "yyyy/MM/dd" << "2026/12/01";
        QTest::newRow("dashes") << "yyyy-MM-dd" << "2026-12-01";
        QTest::newRow("day first") << "dd/MM/yyyy" << "01/12/2026";
        QTest::newRow("month name") << "d MMMM yyyy" << "1 ديسمبر 2026";
    }
    void rightToLeftDateEditsKeepTheirFormatOrder() {
        QFETCH(QString, format);
        QFETCH(QString, shown);
        useLanguage(false);
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* edit = new QDateEdit(QDate(2026, 12, 1), &window);
        edit->setDisplayFormat(format);
        // Called with the display format already set and the window still hidden, so the checks
        // below see the edit after both this call and its first show.
        InterfaceCalendar::dress(edit);
        window.show();
        QCOMPARE(edit->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(edit->text(), shown);
        // Reads the inner line edit as well, since that is the field the user sees and types into.
        QCOMPARE(edit->findChild<QLineEdit*>()->text(), shown);
        // The order must come from how the text is shown, not from a changed value.
        QCOMPARE(edit->date(), QDate(2026, 12, 1));
        // The sections stay where the format puts them: the first is the
        // format's first.
        QCOMPARE(edit->sectionAt(0), format.startsWith(QLatin1Char('y')) ? QDateTimeEdit::YearSection
                                                                         : QDateTimeEdit::DaySection);
    }

    // The program's date edits in right-to-left forms, as they open.
    void programDateEditsKeepTheirFormatOrder_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("cash movement form") << "cash movement form";
        QTest::newRow("customer report period") << "customer report period";
        QTest::newRow("cheque capture") << "cheque capture";
    }
    // Builds the forms directly instead of using openers(), because an opener gives back only a
    // look and destroys its form, while this test needs the living date edits. Unlike datePopup,
    // it checks all date edits of a form.
    void programDateEditsKeepTheirFormatOrder() {
        QFETCH(QString, opener);
        useLanguage(false);
        std::unique_ptr<QDialog> form;
        if (opener == QLatin1String("cash movement form")) {
            form = std::make_unique<CashMovementForm>(CashMovementForm::Values{QString(), QString(), true, kDay}, QString(),
                                                      [](const CashMovementForm::Values&) { return true; }, nullptr);
        } else if (opener == QLatin1String("customer report period")) {
            form = std::make_unique<CustomerReportPeriodDialog>(nullptr, kDay);
        } else {
            form = std::make_unique<ChequeCaptureDialog>(_scope->service(), QStringLiteral("Drawer"), true, 10.0, nullptr);
        }
        form->show();
        const QList<QDateEdit*> edits = form->findChildren<QDateEdit*>();
        // Without this, a form that lost its date edits would pass, as the loop would have nothing
        // to check.
        QVERIFY(!edits.isEmpty());
        for (QDateEdit* edit : edits) {
            edit->setDate(QDate(2026, 12, 1));
            QCOMPARE(edit->layoutDirection(), Qt::RightToLeft);
            // Both separators are accepted, but the year has to come first: "01/12/2026" is in
            // neither form.
            const QStringList inOrder{QStringLiteral("2026-12-01"), QStringLiteral("2026/12/01")};
            QVERIFY2(inOrder.contains(edit->text()), qPrintable(edit->text()));
            // Shown again (the program's style puts it in order on every
            // show), it keeps its order and its value.
            edit->hide();
            edit->show();
            QVERIFY2(inOrder.contains(edit->text()), qPrintable(edit->text()));
            QCOMPARE(edit->date(), QDate(2026, 12, 1));
        }
    }
};

// QTEST_MAIN creates a plain QApplication, which is why initTestCase() has to put the program's
// theme on it.
QTEST_MAIN(TestInterfaceCalendars)
#include "tst_interface_calendars.moc"
