/*
 * Shows the greeting, the period's net and its change, with buttons to choose a period or close
 * the band. The constructor creates the widgets once, and rebuild fills and styles them from the
 * stored fields. setState replaces those fields and calls rebuild; a language or theme change
 * calls it too, with the fields as they are. Choices leave only as signals: periodChosen does not
 * move the selection here, which changes when the owner answers with a new setState.
 */
#include "home/ui/home_greeting_header.h"

#include "reports/dashboard_period_bounds.h"
#include "home/figure_change.h"
#include "home/ui/home_icons.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kept_menu.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/shell_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

HomeGreetingHeader::HomeGreetingHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeGreetingHeader"));
    // A QWidget subclass paints a style sheet background only with this attribute; without it the
    // tint and the bottom border set in rebuild would not appear.
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 10, 18, 10);
    outer->setSpacing(4);
    auto* top = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _greeting = new QLabel(this);
    _greeting->setObjectName(QStringLiteral("homeGreetingLine"));
    ShellFonts::apply(_greeting, 1.35, true);
    _net = new QLabel(this);
    _net->setObjectName(QStringLiteral("homeNetLine"));
    ShellFonts::apply(_net, 1.05, true);
    texts->addWidget(_greeting);
    texts->addWidget(_net);
    // Stretch 1 gives the texts the spare width, while the controls, added with stretch 0, keep to
    // the width they ask for.
    top->addLayout(texts, 1);

    // The close button stays at the right edge and the change chip left of
    // the period chip in both reading directions.
    auto* controls = new QWidget(this);
    controls->setLayoutDirection(Qt::LeftToRight);
    auto* cl = new QHBoxLayout(controls);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    _change = new QLabel(controls);
    _change->setObjectName(QStringLiteral("homeNetChangeChip"));
    ShellFonts::apply(_change, 0.85, true);
    _period = new QToolButton(controls);
    _period->setObjectName(QStringLiteral("homePeriodChip"));
    // A press opens the menu directly, so the button needs no clicked handler of its own.
    _period->setPopupMode(QToolButton::InstantPopup);
    _period->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _period->setMaximumWidth(160);
    _close = new QToolButton(controls);
    _close->setObjectName(QStringLiteral("homeGreetingClose"));
    _close->setAutoRaise(true);
    // The click is only passed on: hiding the band and storing the preference are left to whoever
    // listens.
    connect(_close, &QToolButton::clicked, this, &HomeGreetingHeader::dismissed);
    cl->addWidget(_change);
    cl->addWidget(_period);
    cl->addWidget(_close);
    top->addWidget(controls, 0, Qt::AlignTop);
    outer->addLayout(top);
    _context = new QLabel(this);
    _context->setObjectName(QStringLiteral("homeContextLine"));
    _context->setWordWrap(true);
    ShellFonts::apply(_context, 0.85);
    outer->addWidget(_context);
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &HomeGreetingHeader::rebuild);
    connect(&AppTheme::instance(), &AppTheme::changed, this, &HomeGreetingHeader::rebuild);
    // Must come last, since rebuild writes to every label and button made above. The first fill
    // uses the default fields: no figures, all time and no valid clock time.
    rebuild();
}

QString HomeGreetingHeader::greetingText(const QString& greeting, const QString& storeName, bool /*rightToLeft*/) {
    // "Good morning  Amal Store" as "صباح الخير  متجر الأمل": the greeting
    // starts the line in both languages, the store name follows it.
    const QChar gap(0x2004);
    return greeting + gap + storeName;
}

// Compares the two nets and picks the wording: 120 after 100 takes the up text, 80 after 100 the
// down text, each with the percent worked out from both nets. A missing current figure counts as a
// default DashboardFigures, and if both are missing the result is empty.
QString HomeGreetingHeader::netChangeText(const std::optional<DashboardFigures>& current,
                                          const std::optional<DashboardFigures>& previous) {
    const DashboardFigures now = current.value_or(DashboardFigures{});
    const DashboardFigures before = previous.value_or(now);
    const double a = now.net();
    const double b = before.net();
    // The comparison is exact, so even a tiny difference gives a chip. Leaving here also means the
    // percent is never asked for two zero nets.
    if (a == b) {
        return QString();
    }
    const double percent = FigureChange::percent(a, b);
    return a > b ? AppLocalizations::momChangeUp(percent) : AppLocalizations::momChangeDown(percent);
}

// Takes the whole state at once, so the figures, the period they belong to and the layout flags
// cannot be drawn half old and half new. The figures should be those of the period passed, as
// nothing here loads or checks them.
void HomeGreetingHeader::setState(const QString& storeName, const std::optional<DashboardFigures>& current,
                                  const std::optional<DashboardFigures>& previous, DashboardKpiPeriod period,
                                  const QDateTime& now, const HomeMoneyFormat& money, bool compact, bool laptop) {
    _laptop = laptop;
    _storeName = storeName;
    _current = current;
    _previous = previous;
    _selected = period;
    _now = now;
    _money = money;
    _compact = compact;
    rebuild();
}

// Returns the text without the direction mark that the label itself carries, so it differs from
// the label's text by one leading character.
QString HomeGreetingHeader::greetingLine() const { return _greetingText; }
QString HomeGreetingHeader::netLine() const { return _net->text(); }
QString HomeGreetingHeader::changeChipText() const { return _change->text(); }
QString HomeGreetingHeader::contextLine() const { return _context->text(); }

// Can run any number of times: it reads only the stored fields, the theme and the language, and
// overwrites what it set before instead of adding to it.
void HomeGreetingHeader::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    QColor tint = seed;
    tint.setAlphaF(0.08);
    setStyleSheet(QStringLiteral("QWidget#homeGreetingHeader { background: %1; border-bottom: 1px solid %2; }")
                      .arg(AppDesign::css(tint), AppDesign::css(colors.lineSoft)));
    // The two flags act separately: compact narrows the sides from 18 to 10, laptop lowers top and
    // bottom from 10 to 4. With both set the margins are 10, 4, 10, 4. These values replace the
    // ones from the constructor.
    layout()->setContentsMargins(_compact ? 10 : 18, _laptop ? 4 : 10, _compact ? 10 : 18, _laptop ? 4 : 10);
    layout()->setSpacing(_laptop ? 1 : 4);
    const bool rtl = AppLocaleState::instance().layoutDirection() == Qt::RightToLeft;
    // Before a valid time is set the greeting is the one for hour 12.
    const QString greeting = AppLocalizations::splashStartupGreeting(_now.isValid() ? _now.time().hour() : 12);
    // The store name after the greeting may be in the other script: a
    // direction mark keeps the line on the reading side of the layout.
    _greetingText = greetingText(greeting, _storeName, rtl);
    _greeting->setText((rtl ? QChar(0x200F) : QChar(0x200E)) + _greetingText);
    _greeting->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textStrong)));
    const double net = _current.value_or(DashboardFigures{}).net();
    _net->setText(AppLocalizations::netCashLabel() + QStringLiteral(": ") + _money.format(net));
    // The net cash box stands beside the cash balance card: it says what it
    // is, as the cash screen's explanation card does.
    _net->setToolTip(AppLocalizations::cashBoxVsTitle() + QStringLiteral("\n") + AppLocalizations::cashBoxVsBody());
    // A net of exactly zero takes the positive colour.
    _net->setStyleSheet(QStringLiteral("color: %1;")
                            .arg(AppDesign::css(net >= 0 ? colors.homeNetPositive : colors.homeNetNegative)));

    const QString change = netChangeText(_current, _previous);
    _change->setText(change);
    _change->setVisible(!change.isEmpty());
    // The fallback for a missing previous figure never decides the colour: netChangeText then
    // compares the current net with itself, the text is empty and the first test already gives
    // false.
    const bool up = !change.isEmpty() && _current.value_or(DashboardFigures{}).net() > _previous.value_or(DashboardFigures{}).net();
    // The arguments follow the place numbers, not their order in the text: the first fills %1, the
    // background, and the second %2, the letters.
    _change->setStyleSheet(
        QStringLiteral("QLabel { color: %2; background: %1; border-radius: 10px; padding: 2px 8px; }")
            .arg(AppDesign::css(up ? colors.homeNetPositive : colors.homeNetNegative),
                 AppDesign::css(colors.onAccent)));

    const QString chip = AppLocalizations::dashboardKpiPeriodChip(_selected);
    _period->setText(chip);
    _period->setIcon(HomeIcons::icon(QStringLiteral("tune"), seed, 16));
    QString tip = AppLocalizations::dashboardKpiContextLine(_selected);
    // The period hint is added for each choice except all time, here in the tooltip and again in
    // the context line below.
    if (_selected != DashboardKpiPeriod::allTime) {
        tip += QLatin1Char('\n') + AppLocalizations::dashboardHeroNetPeriodHint();
    }
    _period->setToolTip(tip);
    _period->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                          " padding: 3px 10px; } QToolButton::menu-indicator { subcontrol-position: right center; }")
                               .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.textStrong), seed.name()));
    // The menu is filled again in place: a chosen period reloads the
    // figures, which lands here again. The choice runs once the menu has
    // returned.
    QMenu* menu = KeptMenu::emptied(_period, QStringLiteral("homePeriodMenu"));
    QPointer<HomeGreetingHeader> self(this);
    for (const DashboardKpiPeriod p : DashboardPeriodBounds::all()) {
        QAction* a = menu->addAction(AppLocalizations::dashboardKpiPeriodChip(p));
        a->setCheckable(true);
        a->setChecked(p == _selected);
        // The check runs when the choice is delivered, so it needs a header that still exists and
        // compares with the period selected at that moment. Choosing the ticked period again emits
        // nothing and causes no reload.
        KeptMenu::onChosen(a, _period, [self, p]() {
            if (self && p != self->_selected) {
                Q_EMIT self->periodChosen(p);
            }
        });
    }
    _close->setIcon(KitIcons::icon(QStringLiteral("close"), colors.textSecondary, 18));
    _close->setToolTip(AppLocalizations::close());

    // Same parts as the tooltip of the period chip, but joined by a middle dot on one line instead
    // of a line break.
    QString context = AppLocalizations::dashboardKpiContextLine(_selected);
    if (_selected != DashboardKpiPeriod::allTime) {
        context += QStringLiteral(" \u00B7 ") + AppLocalizations::dashboardHeroNetPeriodHint();
    }
    _context->setText(context);
    _context->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
}
