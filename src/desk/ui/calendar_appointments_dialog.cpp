/*
 * Shows a month grid beside the appointments of one day and a form for adding to that day.
 * _focused is the first day of the month on view, _selected the day that the list, adding and
 * deleting work on, and _today the day given at construction. Changes go to _book first, and then
 * rebuildGrid and rebuildDay draw both sides again from it. Paging through the months redraws only
 * the grid, so the selected day may lie outside the month on view.
 */
#include "desk/ui/calendar_appointments_dialog.h"
#include "ui_kit/window_modal.h"

#include "desk/desk_preference_store.h"
#include "ui_kit/interface_calendar.h"
#include "desk/ui/desk_dialog_parts.h"
#include "foundation/uuid_text.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The single source of the locale, so that month names, weekday names and the first day of the
// week agree with each other.
QLocale calendarLocale() { return InterfaceCalendar::locale(); }

} // namespace

// The month is reduced to its first day at once, which the month arithmetic and the grid rely on.
// The current day is taken once as an argument, so the highlight and the Today button always mean
// the same date.
CalendarAppointmentsDialog::CalendarAppointmentsDialog(DeskPreferenceStore& store, QWidget* parent, QDate today)
    : QDialog(parent), _book(store), _today(today), _focused(QDate(today.year(), today.month(), 1)), _selected(today) {
    DeskDialogParts::prepare(this, QStringLiteral("calendarAppointmentsDialog"), AppLocalizations::homeCalendarAppointmentsTitle());
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 14);
    auto header = DeskDialogParts::header(this, QStringLiteral("calendar"), colors.violet700,
                                          AppLocalizations::homeCalendarAppointmentsTitle(), QString(), AppLocalizations::close());
    auto* todayButton = DeskDialogParts::textButton(AppLocalizations::deskCalendarToday(), this, QStringLiteral("calendarToday"));
    connect(todayButton, &QPushButton::clicked, this, &CalendarAppointmentsDialog::goToday);
    header.row->insertWidget(2, todayButton, 0, Qt::AlignTop);
    // Closing counts as accepting: additions and deletions go to the book as they are made, so
    // nothing is left to confirm or discard.
    connect(header.close, &QToolButton::clicked, this, &QDialog::accept);
    outer->addLayout(header.row);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(14);
    auto* monthPanel = new QFrame(this);
    monthPanel->setObjectName(QStringLiteral("calendarMonthPanel"));
    monthPanel->setStyleSheet(DeskDialogParts::panelStyle(QStringLiteral("calendarMonthPanel"), colors.surfaceMuted, colors.lineSoft));
    auto* ml = new QVBoxLayout(monthPanel);
    auto* monthRow = new QHBoxLayout;
    auto* prev = new QToolButton(monthPanel);
    prev->setObjectName(QStringLiteral("calendarPrevMonth"));
    prev->setToolTip(AppLocalizations::deskCalendarPrevMonth());
    prev->setAutoRaise(true);
    auto* next = new QToolButton(monthPanel);
    next->setObjectName(QStringLiteral("calendarNextMonth"));
    next->setToolTip(AppLocalizations::deskCalendarNextMonth());
    next->setAutoRaise(true);
    // Drawn for left-to-right; the buttons turn them in Arabic, so the
    // arrows point the way the months go in the reading direction.
    prev->setIcon(KitIcons::icon(QStringLiteral("chevron_left"), colors.textStrong, 20));
    next->setIcon(KitIcons::icon(QStringLiteral("chevron_right"), colors.textStrong, 20));
    connect(prev, &QToolButton::clicked, this, &CalendarAppointmentsDialog::prevMonth);
    connect(next, &QToolButton::clicked, this, &CalendarAppointmentsDialog::nextMonth);
    _monthLabel = new QLabel(monthPanel);
    _monthLabel->setObjectName(QStringLiteral("calendarMonthLabel"));
    _monthLabel->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(_monthLabel, 1.1, true);
    monthRow->addWidget(prev);
    monthRow->addWidget(_monthLabel, 1);
    monthRow->addWidget(next);
    ml->addLayout(monthRow);
    // Holds no cells yet; rebuildGrid fills it and later replaces its content on each change.
    _grid = new QGridLayout;
    _grid->setSpacing(6);
    ml->addLayout(_grid);
    ml->addStretch(1);
    // The month panel and the right column both have stretch 5, so they share the width on equal
    // terms.
    columns->addWidget(monthPanel, 5);

    auto* right = new QVBoxLayout;
    _dayHeading = new QLabel(this);
    _dayHeading->setObjectName(QStringLiteral("calendarDayHeading"));
    _dayHeading->setWordWrap(true);
    ShellFonts::apply(_dayHeading, 1.05, true);
    right->addWidget(_dayHeading);
    auto* listHolder = new QWidget(this);
    // The layout that rebuildDay empties and refills. Its holder sits in the scroll area, so a
    // long day scrolls without pushing the form down.
    _dayList = new QVBoxLayout(listHolder);
    _dayList->setContentsMargins(6, 6, 6, 6);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("calendarDayList"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(listHolder);
    // Low enough that on a small screen the list gives way before the
    // fields under it are covered.
    scroll->setMinimumHeight(96);
    right->addWidget(scroll, 1);
    _title = new QLineEdit(this);
    _title->setObjectName(QStringLiteral("calendarTitleField"));
    _title->setPlaceholderText(AppLocalizations::homeCalendarAppointmentTitleLabel());
    right->addWidget(_title);
    _note = new QPlainTextEdit(this);
    _note->setObjectName(QStringLiteral("calendarNoteField"));
    _note->setPlaceholderText(AppLocalizations::homeCalendarAppointmentNoteLabel());
    // Room for two lines plus 16 pixels for frame and margins: a line spacing of 17 gives 50.
    _note->setFixedHeight(_note->fontMetrics().lineSpacing() * 2 + 16);
    // Tab moves on to the next field instead of putting a tab character into the note.
    _note->setTabChangesFocus(true);
    right->addWidget(_note);
    // Enter in the title leads on to the note and adds nothing yet. setFocus has a second form
    // that takes a reason, so the one without arguments has to be picked by name.
    connect(_title, &QLineEdit::returnPressed, _note, qOverload<>(&QWidget::setFocus));
    _remind = new QCheckBox(AppLocalizations::homeCalendarRemindAt(), this);
    _remind->setObjectName(QStringLiteral("calendarRemindSwitch"));
    _remind->setChecked(true);
    right->addWidget(_remind);
    auto* sub = new QLabel(AppLocalizations::homeCalendarRemindAtSub(), this);
    sub->setWordWrap(true);
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textMuted)));
    ShellFonts::apply(sub, 0.85);
    right->addWidget(sub);
    _timeButton = new QPushButton(this);
    _timeButton->setObjectName(QStringLiteral("calendarPickTime"));
    _timeButton->setIcon(KitIcons::icon(QStringLiteral("calendar"), DeskDialogParts::primary(), 16));
    _timeButton->setStyleSheet(QStringLiteral("QPushButton { min-height: 30px; max-height: 34px; padding: 2px 12px; }"));
    connect(_timeButton, &QPushButton::clicked, this, &CalendarAppointmentsDialog::pickTime);
    right->addWidget(_timeButton);
    // Without a reminder the time has no use, so its button is hidden. The box is already ticked
    // before this connection and the button starts out visible, so the two agree; a box that began
    // unticked would need the button hidden here too.
    connect(_remind, &QCheckBox::toggled, _timeButton, &QWidget::setVisible);
    auto* add = DeskDialogParts::filledButton(AppLocalizations::homeCalendarAdd(), this, QStringLiteral("calendarAdd"));
    add->setIcon(KitIcons::icon(QStringLiteral("add_circle"), colors.onAccent, 16));
    add->setStyleSheet(QStringLiteral("QPushButton { min-height: 32px; max-height: 36px; }"));
    connect(add, &QPushButton::clicked, this, [this]() { addAppointment(); });
    right->addWidget(add);
    columns->addLayout(right, 5);
    outer->addLayout(columns, 1);

    // The book has to be loaded before the grid and the list are drawn, because the marks and the
    // cards both come from it.
    _book.load();
    refreshTimeButton();
    rebuildGrid();
    rebuildDay();
    DialogFit::fit(this, QSize(980, 620));
}

void CalendarAppointmentsDialog::showCalendarAppointmentsDialog(QWidget* parent) {
    WindowModal::open(new CalendarAppointmentsDialog(DeskPreferenceStore::instance(), parent));
}

// Qt counts Monday as 1 up to Sunday as 7, while the grid counts Sunday as 0. The remainder
// changes only Sunday: 6 stays 6 and 7 becomes 0.
int CalendarAppointmentsDialog::firstDayOfWeek() { return int(calendarLocale().firstDayOfWeek()) % 7; }

// The date only carries the time into a QDateTime and has no meaning of its own. Hour is 0 to 23
// and minute 0 to 59. The digits come out Western in Arabic too, as in the other dates of the
// window.
QString CalendarAppointmentsDialog::formatTimeHm(int hour, int minute) {
    return UiDateTimeFormat::toWesternNumerals(UiDateTimeFormat::formatTime12Sec(
        QDateTime(QDate(2000, 1, 1), QTime(hour, minute)), UiDateTimeFormat::isArabicLocaleUi()));
}

// Draws the weekday names and the days of _focused from scratch. It has to run after any change to
// the month, the selected day or the book, since highlight and marks are worked out only here.
void CalendarAppointmentsDialog::rebuildGrid() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const AppColorScheme scheme = AppTheme::instance().themeData().scheme;
    const QLocale locale = calendarLocale();
    _monthLabel->setText(UiDateTimeFormat::toWesternNumerals(locale.toString(_focused, QStringLiteral("MMMM yyyy"))));
    LayoutItems::clear(_grid);
    const int first = firstDayOfWeek();
    for (int i = 0; i < 7; ++i) {
        // Turns the column into a weekday, wrapping after Saturday: with a week that starts on
        // Saturday, column 0 gives 6 and column 1 gives 0.
        const int weekday = (first + i) % 7; // Sunday 0
        // QLocale expects 7 for Sunday, so the 0 is turned back.
        auto* name = new QLabel(locale.dayName(weekday == 0 ? 7 : weekday, QLocale::NarrowFormat), this);
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textMuted)));
        _grid->addWidget(name, 0, i);
    }
    const int leading = CalendarAppointmentBook::leadingCells(_focused, first);
    const int cells = CalendarAppointmentBook::gridCellCount(_focused, first);
    for (int i = 0; i < cells; ++i) {
        // Turns a cell index into a day of the month. With 3 leading cells, index 0 gives -2 and
        // is skipped, and index 3 gives day 1. Skipped cells still use up their place, because the
        // position below is worked out from the index.
        const int d = i + 1 - leading;
        if (d < 1 || d > _focused.daysInMonth()) {
            continue;
        }
        const QDate day(_focused.year(), _focused.month(), d);
        auto* cell = new QToolButton(this);
        cell->setObjectName(QStringLiteral("calendarDay%1").arg(d));
        cell->setFixedSize(46, 46);
        const bool chosen = day == _selected;
        const bool isToday = day == _today;
        const bool marked = _book.hasEntries(day);
        // The selected day outranks today, so today's own fill shows only while another day is
        // selected.
        const QColor fill = chosen ? scheme.primary : isToday ? scheme.primaryContainer : colors.surfaceCard;
        const QColor text = chosen ? scheme.onPrimary : colors.textStrong;
        const QColor dot = chosen ? scheme.onPrimary : colors.violet700;
        cell->setText(QString::number(d));
        cell->setProperty("marked", marked);
        // A day with appointments carries a mark along its bottom edge.
        cell->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                           " font-weight: bold; padding: 0px; border-bottom: %4px solid %5; }")
                                .arg(DeskDialogParts::css(fill), DeskDialogParts::css(text),
                                     DeskDialogParts::css(colors.lineSoft))
                                .arg(marked ? 4 : 1)
                                .arg(DeskDialogParts::css(marked ? dot : colors.lineSoft)));
        connect(cell, &QToolButton::clicked, this, [this, day]() { selectDay(day); });
        // Row 0 belongs to the weekday names, so the days start one row lower: index 10 goes to
        // row 2, column 3.
        _grid->addWidget(cell, 1 + i / 7, i % 7);
    }
}

// Draws the heading and one card for each appointment of _selected. The list is built anew each
// time, so it has to run after any change to the selected day or to its entries.
void CalendarAppointmentsDialog::rebuildDay() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QLocale locale = calendarLocale();
    _dayHeading->setText(AppLocalizations::homeCalendarAppointmentsFor(
        UiDateTimeFormat::toWesternNumerals(locale.toString(_selected, QLocale::LongFormat))));
    LayoutItems::clear(_dayList);
    const QList<CalendarAppointment> entries = _book.entriesFor(_selected);
    if (entries.isEmpty()) {
        auto* none = new QLabel(AppLocalizations::homeCalendarNoAppointments(), this);
        none->setObjectName(QStringLiteral("calendarNoAppointments"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textMuted)));
        _dayList->addWidget(none);
    }
    for (const CalendarAppointment& a : entries) {
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("calendarAppointmentCard"));
        card->setStyleSheet(DeskDialogParts::panelStyle(QStringLiteral("calendarAppointmentCard"), colors.surfaceCard, colors.lineSoft, 10));
        auto* row = new QHBoxLayout(card);
        auto* badge = new QLabel(card);
        badge->setPixmap(KitIcons::pixmap(a.hasTimedAlert() ? QStringLiteral("warning") : QStringLiteral("calendar"),
                                          colors.violet700, 18, devicePixelRatioF()));
        row->addWidget(badge, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(a.title, card);
        ShellFonts::apply(title, 1.0, true);
        title->setWordWrap(true);
        texts->addWidget(title);
        if (a.hasTimedAlert()) {
            // Hour and minute are optional and are read here without a further check, so
            // hasTimedAlert may be true only when both are set.
            auto* alert = new QLabel(AppLocalizations::deskCalendarAlertLine() + QStringLiteral(": ") +
                                         formatTimeHm(*a.hour, *a.minute),
                                     card);
            alert->setObjectName(QStringLiteral("calendarAlertLine"));
            alert->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(DeskDialogParts::primary())));
            texts->addWidget(alert);
        }
        if (!a.note.isEmpty()) {
            auto* note = new QLabel(a.note, card);
            note->setWordWrap(true);
            // Limits a long note to about three lines: a line spacing of 17 gives 55 pixels.
            note->setMaximumHeight(note->fontMetrics().lineSpacing() * 3 + 4);
            texts->addWidget(note);
        }
        row->addLayout(texts, 1);
        auto* del = new QToolButton(card);
        del->setObjectName(QStringLiteral("calendarDeleteAppointment"));
        del->setToolTip(AppLocalizations::delete_());
        del->setAutoRaise(true);
        del->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), AppTheme::instance().themeData().scheme.error, 18));
        // Copied because the entries are local to this method and gone by the time the button is
        // clicked.
        const QString id = a.id;
        // The deletion redraws the day's list, this card too: it runs once the click is over.
        connect(del, &QToolButton::clicked, this, RowActions::deferred(del, [this, id]() { deleteAppointment(id); }));
        row->addWidget(del, 0, Qt::AlignTop);
        _dayList->addWidget(card);
    }
    // Takes up the spare height, so the cards stay together at the top.
    _dayList->addStretch(1);
}

void CalendarAppointmentsDialog::refreshTimeButton() {
    _timeButton->setText(AppLocalizations::homeCalendarPickTime() + QStringLiteral(": ") +
                         formatTimeHm(_newTime.hour(), _newTime.minute()));
}

// Keeps hour and minute only and drops any seconds, then renews the button text. Setting _newTime
// elsewhere would leave the button showing the old time.
void CalendarAppointmentsDialog::setReminderTime(const QTime& time) {
    _newTime = QTime(time.hour(), time.minute());
    refreshTimeButton();
}

// Asks for a time in a small window of its own, starting from the current choice. The answer
// arrives through the callback and not as a return value, so nothing after the ask may count on a
// new time.
void CalendarAppointmentsDialog::pickTime() {
    auto* picker = new QDialog(this);
    picker->setObjectName(QStringLiteral("calendarTimePicker"));
    // The picker takes the direction of this dialog; only the two number fields below are held
    // left to right.
    picker->setLayoutDirection(layoutDirection());
    picker->setWindowTitle(AppLocalizations::homeCalendarPickTime());
    auto* layout = new QVBoxLayout(picker);
    // Hour and minute side by side, read left to right in both languages.
    auto* fields = new QWidget(picker);
    fields->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(fields);
    auto* hour = new QSpinBox(fields);
    hour->setObjectName(QStringLiteral("calendarPickHour"));
    hour->setRange(0, 23);
    hour->setValue(_newTime.hour());
    // Stepping up from 23 leads to 0 and down from 0 to 23. The minutes wrap likewise, without
    // changing the hour.
    hour->setWrapping(true);
    auto* minute = new QSpinBox(fields);
    minute->setObjectName(QStringLiteral("calendarPickMinute"));
    minute->setRange(0, 59);
    minute->setValue(_newTime.minute());
    minute->setWrapping(true);
    minute->setDisplayIntegerBase(10);
    row->addWidget(hour);
    row->addWidget(new QLabel(QStringLiteral(":"), fields));
    row->addWidget(minute);
    layout->addWidget(fields);
    auto* buttons = new QDialogButtonBox(picker);
    // The role decides which signal a button raises: AcceptRole leads to accepted and RejectRole
    // to rejected, which are tied to the picker below.
    buttons->addButton(AppLocalizations::save(), QDialogButtonBox::AcceptRole);
    buttons->addButton(AppLocalizations::cancel(), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, picker, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, picker, &QDialog::reject);
    layout->addWidget(buttons);
    // The callback runs later, and this dialog may be gone by then; the guarded pointer turns null
    // in that case.
    QPointer<CalendarAppointmentsDialog> self(this);
    WindowModal::ask(picker, [self, hour, minute] {
        // The fields are the picker's own, alive while it answers.
        if (self) {
            self->setReminderTime(QTime(hour->value(), minute->value()));
        }
    });
}

// The grid is redrawn as well as the list, because the highlight moves to another cell. The month
// needs no change, since the cells belong to the month on view.
void CalendarAppointmentsDialog::selectDay(const QDate& day) {
    _selected = day;
    rebuildGrid();
    rebuildDay();
}

void CalendarAppointmentsDialog::prevMonth() {
    // As _focused is always the first of a month, adding or taking off months never has to shorten
    // the day, as it would from the 31st. The selected day stays, so the list on the right needs
    // no redraw.
    _focused = _focused.addMonths(-1);
    rebuildGrid();
}

void CalendarAppointmentsDialog::nextMonth() {
    // The year turns by itself: the first of December leads to the first of January.
    _focused = _focused.addMonths(1);
    rebuildGrid();
}

// Sets both the month and the day, so Today also leads back after paging through the months, when
// the selected day may already be today.
void CalendarAppointmentsDialog::goToday() {
    _focused = QDate(_today.year(), _today.month(), 1);
    _selected = _today;
    rebuildGrid();
    rebuildDay();
}

// Returns false only for a missing title. True means the appointment was handed to the book, even
// if storing it failed, so the result does not tell whether it was kept.
bool CalendarAppointmentsDialog::addAppointment() {
    const QString title = _title->text().trimmed();
    // The title is trimmed first, so one of spaces alone counts as missing. The form is left as it
    // is, and a note already typed is not lost.
    if (title.isEmpty()) {
        SnackBar::show(this, AppLocalizations::homeCalendarTitleRequired());
        return false;
    }
    CalendarAppointment a;
    // Each appointment gets its own random id, by which deleteAppointment can tell apart two with
    // the same title and time.
    a.id = UuidText::v4();
    a.title = title;
    a.note = _note->toPlainText().trimmed();
    a.remind = _remind->isChecked();
    // Only a ticked box fills in the hour and minute. Otherwise they keep the state of a new
    // appointment, and the time on the button is not used.
    if (a.remind) {
        a.hour = _newTime.hour();
        a.minute = _newTime.minute();
    }
    const auto error = _book.add(_selected, a);
    // The fields are emptied even if storing failed, because the appointment is already in the
    // list and a second press would add it twice. The reminder box and time stay as set for the
    // next entry.
    _title->clear();
    _note->clear();
    rebuildGrid();
    rebuildDay();
    if (error) {
        // The appointment stays on screen; the user learns it is not kept.
        SnackBar::show(this, AppLocalizations::deskCalendarNotSaved(*error));
        return true;
    }
    SnackBar::show(this, AppLocalizations::homeCalendarSaved(), SnackBar::Kind::Success);
    return true;
}

// Looks for the id under the selected day only, so it must be one from the list on view. The grid
// is redrawn too, because a day that loses its last appointment also loses its mark. A failed save
// is reported after both sides show the book's present state.
void CalendarAppointmentsDialog::deleteAppointment(const QString& id) {
    const auto error = _book.remove(_selected, id);
    rebuildGrid();
    rebuildDay();
    if (error) {
        SnackBar::show(this, AppLocalizations::deskCalendarNotSaved(*error));
    }
}
