/*
 * Builds a dialog that shows one moment of time in several forms and moves it on once a second.
 * The constructor lays out an analog face with a digital label on one side and the date texts on
 * the other, then starts a timer. Both the constructor and the timer go through refresh(), which
 * reads the clock function and hands that one value to the face and the labels. The text getters
 * read the labels back, so they report the last refresh, not the present time.
 */
#include "desk/ui/live_clock_dialog.h"
#include "ui_kit/window_modal.h"

#include "desk/live_clock_face.h"
#include "desk/ui/analog_clock_widget.h"
#include "desk/ui/desk_dialog_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/shell_fonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Adds one chip, an icon with a text beside it, to the given layout. It returns the still empty
// text label, not the frame, because refresh() later writes only the text. The object name goes to
// that label; the frames share a single name.
QLabel* clockChip(QWidget* parent, const QString& icon, const QString& objectName, QLayout* into) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("liveClockChip"));
    chip->setStyleSheet(DeskDialogParts::panelStyle(QStringLiteral("liveClockChip"), colors.surfaceMuted, colors.lineSoft, 12));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 10, 4);
    auto* pic = new QLabel(chip);
    pic->setPixmap(KitIcons::pixmap(icon, DeskDialogParts::primary(), 16, parent->devicePixelRatioF()));
    row->addWidget(pic);
    auto* text = new QLabel(chip);
    text->setObjectName(objectName);
    ShellFonts::apply(text, 1.0, true);
    row->addWidget(text);
    into->addWidget(chip);
    return text;
}

} // namespace

// An empty clock function is replaced by the system time here, so refresh() can call _clock
// without a check.
LiveClockDialog::LiveClockDialog(QWidget* parent, std::function<QDateTime()> clock)
    : QDialog(parent), _clock(clock ? std::move(clock) : []() { return QDateTime::currentDateTime(); }) {
    DeskDialogParts::prepare(this, QStringLiteral("liveClockDialog"), AppLocalizations::homeLiveClockTitle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 14, 18, 16);
    auto header = DeskDialogParts::header(this, QStringLiteral("calendar"), DeskDialogParts::primary(),
                                          AppLocalizations::homeLiveClockTitle(), QString(), AppLocalizations::close());
    connect(header.close, &QToolButton::clicked, this, &QDialog::accept);
    outer->addLayout(header.row);
    auto* halves = new QHBoxLayout;
    auto* faceHolder = new QWidget(this);
    auto* fl = new QVBoxLayout(faceHolder);
    _face = new AnalogClockWidget(faceHolder);
    fl->addWidget(_face, 1);
    // The digital time stands on the face, below its centre.
    auto* faceLayout = new QVBoxLayout(_face);
    // The stretches of 3 above and 1 below share the spare height: of 200 spare pixels, 150 go
    // above the label and 50 below it.
    faceLayout->addStretch(3);
    _digital = new QLabel(_face);
    _digital->setObjectName(QStringLiteral("liveClockDigital"));
    _digital->setAlignment(Qt::AlignCenter);
    QFont tabular = _digital->font();
    tabular.setBold(true);
    tabular.setStyleHint(QFont::Monospace);
    tabular.setPointSizeF(tabular.pointSizeF() * 1.2);
    _digital->setFont(tabular);
    faceLayout->addWidget(_digital);
    faceLayout->addStretch(1);
    halves->addWidget(faceHolder, 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    halves->addWidget(rule);
    auto* info = new QWidget(this);
    auto* il = new QVBoxLayout(info);
    _date = new QLabel(info);
    _date->setObjectName(QStringLiteral("liveClockDate"));
    _date->setWordWrap(true);
    ShellFonts::apply(_date, 1.5, true);
    il->addWidget(_date);
    auto* chips = new QWidget(info);
    auto* flow = new KitFlowLayout(8, Qt::AlignLeading, chips);
    _dateChip = clockChip(chips, QStringLiteral("calendar"), QStringLiteral("liveClockDateChip"), flow);
    _weekChip = clockChip(chips, QStringLiteral("calendar"), QStringLiteral("liveClockWeekChip"), flow);
    _dayChip = clockChip(chips, QStringLiteral("calendar"), QStringLiteral("liveClockDayChip"), flow);
    il->addWidget(chips);
    il->addStretch(1);
    auto* hint = new QLabel(AppLocalizations::homeLiveClockHint(), info);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(AppTheme::instance().colors().textMuted)));
    il->addWidget(hint);
    il->addLayout(DeskDialogParts::closeRow(this, info, QStringLiteral("liveClockClose")));
    halves->addWidget(info, 1);
    outer->addLayout(halves, 1);

    _timer = new QTimer(this);
    _timer->setInterval(1000);
    connect(_timer, &QTimer::timeout, this, [this]() {
        // A tick on a hidden dialog changes nothing, but the timer keeps running, so the display
        // catches up at the next tick after it is shown again.
        if (isVisible()) {
            refresh();
        }
    });
    // Accept and reject both emit finished, so either way of closing ends the ticks.
    connect(this, &QDialog::finished, _timer, &QTimer::stop);
    _timer->start();
    // The first tick is a second away; without this call the dialog would open with empty labels.
    refresh();
    DialogFit::fit(this, QSize(760, 420));
}

void LiveClockDialog::showLiveClockDialog(QWidget* parent) {
    WindowModal::open(new LiveClockDialog(parent));
}

// Both locales are built explicitly, so the names follow the flag and not the system. For 5 March
// 2024 the English form is "Tuesday, March 5, 2024"; the Arabic pattern puts the day before the
// month.
QString LiveClockDialog::fullDate(const QDate& date, bool arabic) {
    const QLocale locale = arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English, QLocale::UnitedStates);
    const QString pattern = arabic ? QStringLiteral("dddd، d MMMM yyyy") : QStringLiteral("dddd, MMMM d, yyyy");
    return UiDateTimeFormat::toWesternNumerals(locale.toString(date, pattern));
}

void LiveClockDialog::refresh() {
    // One reading serves the whole refresh. Two readings around midnight could show 23:59:59
    // beside the next day's date.
    const QDateTime now = _clock();
    const bool arabic = UiDateTimeFormat::isArabicLocaleUi();
    _face->setTime(now);
    _digital->setText(UiDateTimeFormat::formatTime12Sec(now, arabic));
    _date->setText(fullDate(now.date(), arabic));
    _dateChip->setText(UiDateTimeFormat::formatCalendarDate(now));
    _weekChip->setText(AppLocalizations::homeLiveClockWeek(LiveClockFace::weekOfYear(now.date())));
    _dayChip->setText(AppLocalizations::homeLiveClockDayOfYear(LiveClockFace::dayOfYear(now.date())));
}

QString LiveClockDialog::digitalText() const { return _digital->text(); }
QString LiveClockDialog::fullDateText() const { return _date->text(); }
QString LiveClockDialog::weekText() const { return _weekChip->text(); }
QString LiveClockDialog::dayText() const { return _dayChip->text(); }
QString LiveClockDialog::dateChipText() const { return _dateChip->text(); }
// This tells whether the timer runs, which is also true while the dialog is hidden; it turns false
// once the dialog has finished.
bool LiveClockDialog::ticking() const { return _timer->isActive(); }
