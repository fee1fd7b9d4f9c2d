/*
 * Shows the row of desk tool buttons under the home screen and reports a click as the tool's key.
 * The key is kept in each button's object name, and the later passes over the buttons read it back
 * from there. The calendar and clock take their text from setNow, the others from retranslate,
 * which also sets tooltips, icons, colours and visibility.
 */
#include "home/ui/home_desk_tools_footer.h"

#include "home/ui/home_icons.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"

#include <QToolButton>

HomeDeskToolsFooter::HomeDeskToolsFooter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeDeskTools"));
    auto* flow = new KitFlowLayout(10, Qt::AlignHCenter, this);
    flow->setContentsMargins(12, 4, 12, 8);
    add(QStringLiteral("calendar"), QStringLiteral("calendar"));
    add(QStringLiteral("clock"), QStringLiteral("clock"));
    // The converter, calculator and notepad keep their right-to-left order
    // in both languages.
    add(QStringLiteral("converter"), QStringLiteral("exchange"));
    add(QStringLiteral("calculator"), QStringLiteral("calculator"));
    add(QStringLiteral("notes"), QStringLiteral("note"));
    add(QStringLiteral("backup"), QStringLiteral("backup"));
    // The buttons enter the layout in the order they were added above, so the order of the add
    // calls is the order on screen.
    for (QToolButton* b : _buttons) {
        flow->addWidget(b);
    }
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &HomeDeskToolsFooter::retranslate);
    connect(&AppTheme::instance(), &AppTheme::changed, this, &HomeDeskToolsFooter::retranslate);
    // The buttons have no tooltip, icon or style until this first pass.
    retranslate();
}

QToolButton* HomeDeskToolsFooter::add(const QString& key, const QString& icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("desk_") + key);
    // Kept on the button because the icon name can differ from the key ("converter" uses
    // "exchange"), and retranslate draws the icon again in the current theme colour.
    b->setProperty("iconName", icon);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QToolButton::clicked, this, [this, key]() { Q_EMIT toolChosen(key); });
    _buttons << b;
    return b;
}

void HomeDeskToolsFooter::setShowAfterCalendar(bool show) {
    _afterCalendar = show;
    retranslate();
}

void HomeDeskToolsFooter::setNow(const QDateTime& now) {
    // Remembered so that retranslate can format the same moment again after a language change.
    _now = now;
    for (QToolButton* b : _buttons) {
        if (b->objectName() == QLatin1String("desk_calendar")) {
            b->setText(UiDateTimeFormat::formatCalendarDate(now));
        } else if (b->objectName() == QLatin1String("desk_clock")) {
            b->setText(UiDateTimeFormat::formatTime12Sec(now, !AppLocalizations::isEnglish()));
        }
    }
}

QStringList HomeDeskToolsFooter::shownKeys() const {
    QStringList keys;
    for (QToolButton* b : _buttons) {
        if (!b->isHidden()) {
            // Cuts off the five characters of "desk_", so "desk_clock" gives "clock". The hidden
            // flag is used because a visibility test would also fail for every button while the
            // window itself is not shown.
            keys << b->objectName().mid(5);
        }
    }
    return keys;
}

void HomeDeskToolsFooter::retranslate() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    for (QToolButton* b : _buttons) {
        const QString key = b->objectName().mid(5);
        QString label;
        QString tip;
        if (key == QLatin1String("calendar")) {
            tip = AppLocalizations::homeCalendarTooltip();
        } else if (key == QLatin1String("clock")) {
            tip = AppLocalizations::homeDateTimeNowTooltip();
        } else if (key == QLatin1String("converter")) {
            label = AppLocalizations::homeCurrencyConverterTitle();
            tip = AppLocalizations::homeCurrencyConverterTooltip();
        } else if (key == QLatin1String("calculator")) {
            label = AppLocalizations::homeQuickCalculatorTitle();
            tip = AppLocalizations::homeQuickCalculatorTooltip();
        } else if (key == QLatin1String("notes")) {
            label = AppLocalizations::homeQuickNotesTitle();
            tip = AppLocalizations::homeQuickNotesTooltip();
        } else {
            label = AppLocalizations::menuBackup();
            tip = AppLocalizations::menuBackup();
        }
        // The calendar and clock have no label here; setting the empty text would wipe the date or
        // time that setNow wrote.
        if (!label.isEmpty()) {
            b->setText(label);
        }
        b->setToolTip(tip);
        b->setIcon(HomeIcons::icon(b->property("iconName").toString(), seed, 18));
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                        " padding: 4px 12px; } QToolButton:hover { border-color: %4; }")
                             .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.textStrong),
                                  AppDesign::css(colors.chipLine), seed.name()));
        // The calendar and backup buttons are always shown; the four named here follow the
        // preference.
        const bool optional = key == QLatin1String("clock") || key == QLatin1String("converter") ||
                              key == QLatin1String("calculator") || key == QLatin1String("notes");
        b->setVisible(!optional || _afterCalendar);
    }
    // Writes the date and time again in the current language. Before the first setNow the time is
    // invalid and both texts are left alone.
    if (_now.isValid()) {
        setNow(_now);
    }
}
