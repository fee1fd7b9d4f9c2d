/*
 * Builds one card for each key of DashboardFigures::keys() and keeps them in a hash by that key,
 * so later passes find a card's widgets without building them again. Three passes work on the
 * cards: retranslate writes the texts and the trend, restyle sets the colours and icons, and
 * sizeAmounts with sizeCards settles the type and the widths. Measuring has to follow any change
 * of text or font, so retranslate and sizeAmounts both end in sizeCards. The last figures are
 * kept, which lets a language change write the cards again without a new load.
 */
#include "home/ui/home_kpi_strip.h"

#include "home/figure_change.h"
#include "home/ui/home_icons.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/shell_fonts.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The last return takes the stock value and any key not named above it. A new key in
// DashboardFigures::keys() needs its own branch here, in iconOf and in accentOf, or its card shows
// up as a second stock value.
QString labelOf(const QString& key) {
    if (key == QLatin1String("sales")) {
        return AppLocalizations::kpiSales();
    }
    if (key == QLatin1String("purchases")) {
        return AppLocalizations::kpiPurchases();
    }
    if (key == QLatin1String("expenses")) {
        return AppLocalizations::kpiExpenses();
    }
    if (key == QLatin1String("cashBalance")) {
        return AppLocalizations::kpiCash();
    }
    return AppLocalizations::kpiStockValue();
}
QString iconOf(const QString& key) {
    if (key == QLatin1String("sales")) {
        return QStringLiteral("cart");
    }
    if (key == QLatin1String("purchases")) {
        return QStringLiteral("bag");
    }
    if (key == QLatin1String("expenses")) {
        return QStringLiteral("card");
    }
    if (key == QLatin1String("cashBalance")) {
        return QStringLiteral("wallet");
    }
    return QStringLiteral("warehouse");
}
} // namespace

// The cards must be in the hash before setLaptop and retranslate run, since both only walk over
// existing cards. setLaptop gives the first sizes and colours, and retranslate then fills the
// texts and measures once more.
HomeKpiStrip::HomeKpiStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeKpiStrip"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The row fills the whole viewport when there is room, and the stretches at its two ends then
    // centre the cards. When the cards need more width than that, the row keeps its minimum width
    // and the scroll bar appears.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);
    auto* row = new QWidget(scroll);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(12, 6, 12, 6);
    rl->setSpacing(10);
    rl->setSpacing(12);
    rl->addStretch(1);
    for (const QString& key : DashboardFigures::keys()) {
        Card c;
        c.frame = new QFrame(row);
        c.frame->setObjectName(QStringLiteral("kpi_") + key);
        c.frame->setAttribute(Qt::WA_Hover);
        // The frames are plain QFrames, so their Enter and Leave events are caught in this
        // widget's eventFilter.
        c.frame->installEventFilter(this);
        auto* cl = new QHBoxLayout(c.frame);
        cl->setContentsMargins(10, 8, 10, 8);
        cl->setSpacing(8);
        c.icon = new QLabel(c.frame);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* labelRow = new QHBoxLayout;
        labelRow->setSpacing(6);
        c.label = new QLabel(c.frame);
        ShellFonts::apply(c.label, 0.9, true);
        labelRow->addWidget(c.icon);
        labelRow->addWidget(c.label, 1);
        // The amount is read whole: its type gets smaller within a floor
        // and the card grows to the width it still needs.
        c.amount = new FittedValueLabel(QString(), 16, 12, QFont::Bold, c.frame);
        c.amount->setObjectName(QStringLiteral("kpiAmount_") + key);
        auto* trendRow = new QHBoxLayout;
        trendRow->setSpacing(4);
        c.trendIcon = new QLabel(c.frame);
        c.trend = new QLabel(c.frame);
        c.trend->setObjectName(QStringLiteral("kpiTrend_") + key);
        ShellFonts::apply(c.trend, 0.8, true);
        trendRow->addWidget(c.trendIcon);
        trendRow->addWidget(c.trend);
        trendRow->addStretch(1);
        texts->addLayout(labelRow);
        texts->addWidget(c.amount);
        texts->addLayout(trendRow);
        cl->addLayout(texts, 1);
        rl->addWidget(c.frame);
        // The hash keeps no order; the order on screen comes from adding the frames to the row in
        // the order of keys().
        _cards.insert(key, c);
    }
    rl->addStretch(1);
    scroll->setWidget(row);
    setLaptop(false);
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &HomeKpiStrip::retranslate);
    // Queued: the application font has its new size by then.
    connect(&AppLocaleState::instance(), &AppLocaleState::textScaleChanged, this, &HomeKpiStrip::sizeAmounts,
            Qt::QueuedConnection);
    connect(&AppTheme::instance(), &AppTheme::changed, this, &HomeKpiStrip::restyle);
    retranslate();
}

QColor HomeKpiStrip::accentOf(const QString& key) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    if (key == QLatin1String("sales")) {
        return colors.kpiSales;
    }
    if (key == QLatin1String("purchases")) {
        return colors.kpiPurchases;
    }
    if (key == QLatin1String("expenses")) {
        return colors.kpiExpenses;
    }
    if (key == QLatin1String("cashBalance")) {
        return colors.kpiCashBalance;
    }
    return colors.kpiOther;
}

// Up and down put the percentage in their text. Flat leaves the switch and gets the text without a
// number.
QString HomeKpiStrip::trendLabel(double current, double previous) {
    switch (FigureChange::direction(current, previous)) {
    case FigureChange::Direction::up:
        return AppLocalizations::momChangeUp(FigureChange::percent(current, previous));
    case FigureChange::Direction::down:
        return AppLocalizations::momChangeDown(FigureChange::percent(current, previous));
    case FigureChange::Direction::flat:
        break;
    }
    return AppLocalizations::momFlat();
}

// Both loads are copied and may be empty. An empty current load shows 0 on each card, and an empty
// previous one makes each amount compare with itself.
void HomeKpiStrip::setFigures(const std::optional<DashboardFigures>& current, const std::optional<DashboardFigures>& previous,
                              const HomeMoneyFormat& money) {
    _current = current;
    _previous = previous;
    _money = money;
    retranslate();
}

// The strip's height is the card's height plus 14, which covers the row's margins of 6 above and 6
// below, plus 14 more in a compact window. That gives 92 or 106 for laptop cards and 100 or 114
// for the larger ones. The label fonts change before sizeAmounts, because the card widths measured
// at its end depend on them.
void HomeKpiStrip::setLaptop(bool laptop, bool compact) {
    _laptop = laptop;
    // A compact window scrolls the row sideways: room for its scroll bar.
    setFixedHeight((laptop ? 78 : 86) + 14 + (compact ? 14 : 0));
    for (Card& c : _cards) {
        ShellFonts::apply(c.label, laptop ? 0.85 : 0.9, true);
    }
    sizeAmounts();
    restyle();
}

// QFontInfo gives the size in pixels even when the font was set in points, where QFont::pixelSize
// would answer -1.
void HomeKpiStrip::sizeAmounts() {
    // From the application font, which follows the text scale.
    const int pixels = QFontInfo(QApplication::font()).pixelSize();
    for (Card& c : _cards) {
        // The first size is the preferred one, rounded to the nearest pixel, and the second the
        // floor it may shrink to. With a 16 pixel font that is 18 and 13, or 16 and 13 in a laptop
        // window. The floor itself does not go below 9: a 10 pixel font would give 8.
        c.amount->setPixelSizes(int(pixels * (_laptop ? 1.0 : 1.15) + 0.5), std::max(9, int(pixels * 0.85)));
    }
    sizeCards();
}

void HomeKpiStrip::sizeCards() {
    const QSize base = _laptop ? QSize(156, 78) : QSize(196, 86);
    // The height is fixed and only the width grows. A card whose layout needs 210 becomes 210 wide
    // in the larger form, while one that needs 140 stays at 196, or at 156 on a laptop.
    for (Card& c : _cards) {
        c.frame->setFixedSize(std::max(base.width(), c.frame->layout()->minimumSize().width()), base.height());
    }
}

// The key has to be one of DashboardFigures::keys(). For another key value() returns a default
// Card, whose pointers are null.
QString HomeKpiStrip::amountText(const QString& key) const { return _cards.value(key).amount->text(); }
QString HomeKpiStrip::trendText(const QString& key) const { return _cards.value(key).trend->text(); }

void HomeKpiStrip::retranslate() {
    for (auto it = _cards.begin(); it != _cards.end(); ++it) {
        const QString& key = it.key();
        Card& c = it.value();
        const double amount = _current ? _current->value(key) : 0.0;
        // Without a previous load the amount is compared with itself, so the trend is flat and not
        // a rise from zero.
        const double previous = _previous ? _previous->value(key) : amount;
        c.label->setText(labelOf(key));
        c.amount->setText(_money.format(amount));
        // A layout caches its minimum size. Dropping the cache lets sizeCards, at the end of this
        // method, measure the new amount.
        c.frame->layout()->invalidate();
        c.trend->setText(trendLabel(amount, previous));
        const auto dir = FigureChange::direction(amount, previous);
        const AppStyleColors& colors = AppTheme::instance().colors();
        const QColor colour = dir == FigureChange::Direction::up     ? colors.trendUp
                              : dir == FigureChange::Direction::down ? colors.trendDown
                                                                     : colors.textMuted;
        c.trend->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        c.trendIcon->setPixmap(HomeIcons::pixmap(dir == FigureChange::Direction::up     ? QStringLiteral("trend_up")
                                                 : dir == FigureChange::Direction::down ? QStringLiteral("trend_down")
                                                                                        : QStringLiteral("trend_flat"),
                                                 colour, 14));
    }
    // Runs after the loop, when the label, the amount and the trend of each card have their new
    // texts.
    sizeCards();
}

void HomeKpiStrip::restyle() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    for (auto it = _cards.begin(); it != _cards.end(); ++it) {
        const QColor accent = accentOf(it.key());
        // The hovered card is remembered by its frame's object name, the same name the style sheet
        // selects by.
        const bool hovered = _hovered == it.value().frame->objectName();
        QColor tint = accent;
        tint.setAlphaF(0.08);
        // The rule names the frame by its id because QLabel is itself a QFrame: a rule for all
        // QFrames would draw the border around the labels too.
        it.value().frame->setStyleSheet(
            QStringLiteral("QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 14px; }"
                           " QFrame#%1 QLabel { background: transparent; border: none; }")
                .arg(it.value().frame->objectName(), AppDesign::css(colors.surfaceCard), hovered ? QStringLiteral("2") : QStringLiteral("1"),
                     hovered ? accent.name() : AppDesign::css(colors.lineSoft)));
        it.value().label->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textSecondary)));
        it.value().amount->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
        it.value().icon->setPixmap(HomeIcons::pixmap(iconOf(it.key()), accent, _laptop ? 16 : 18));
        it.value().amount->setToolTip(it.value().amount->text());
    }
}

bool HomeKpiStrip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const QString name = watched->objectName();
        if (event->type() == QEvent::Enter) {
            _hovered = name;
        } else if (_hovered == name) {
            // Only the card that is still marked clears the mark. If the pointer has already
            // entered another card, a late Leave from the former one must not take away the new
            // highlight.
            _hovered.clear();
        }
        restyle();
    }
    // The event is only watched, not consumed, so the frame still gets it.
    return QWidget::eventFilter(watched, event);
}
