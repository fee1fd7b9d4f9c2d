/*
 * Shows sales, purchases, expenses and net cash as cards, each with two bars and a coloured chip,
 * above a legend. The constructor builds the cards once from the given figures; their numbers do
 * not change afterwards. arrange() then chooses the columns and one common card height, and runs
 * again on each resize and show. The cards are children of the panel, and _cards keeps their order
 * so that they can be moved to other grid cells.
 */
#include "reports/ui/month_comparison_panel.h"

#include "l10n/app_localizations.h"
#include "reports/ui/month_comparison_figures.h"
#include "reports/ui/store_movement_summary_rules.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
struct MonthMetric {
    QString label;
    QString icon;
    QColor color;
    double current = 0;
    double previous = 0;
};

// Builds one bar with its caption. The area has the same fixed height for each bar and a stretch
// on top, so bars of different heights stand on one bottom line.
QWidget* barColumn(QWidget* parent, double height, const QColor& color, const QString& label) {
    auto* column = new QWidget(parent);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* area = new QWidget(column);
    area->setFixedHeight(int(MonthComparisonFigures::kBarArea));
    auto* areaCol = new QVBoxLayout(area);
    areaCol->setContentsMargins(0, 0, 0, 0);
    areaCol->addStretch(1);
    auto* bar = new QWidget(area);
    bar->setObjectName(QStringLiteral("monthBar"));
    // Keeps the exact height, since the widget itself is rounded to whole pixels: 12.5 becomes 13.
    bar->setProperty("barHeight", height);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setFixedSize(28, qRound(height));
    bar->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(AppDesign::css(color)));
    areaCol->addWidget(bar, 0, Qt::AlignHCenter);
    col->addWidget(area);
    auto* caption = new QLabel(label, column);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("font-size:10px;color:%1;")
                               .arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    // The caption keeps its own line under the bar: a short card never
    // lays it over the bar.
    caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    col->addWidget(caption);
    // Applies the style sheet now, so that the size hint below is measured with the 10px font and
    // not with the default one.
    caption->ensurePolished();
    // The column needs the bar area, the gap and the caption: with a caption 14 high that is 50 +
    // 4 + 14 = 68. The card's layout passes this minimum on to arrange().
    column->setMinimumHeight(area->height() + col->spacing() + caption->sizeHint().height());
    return column;
}

// Builds one card from top to bottom: icon and label, current value, previous value, bars, chip.
// MonthComparisonFigures::of() supplies both bar heights, the direction and the chip's text, so
// they agree with each other.
QWidget* metricCard(QWidget* parent, const MonthMetric& m) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    const MonthComparisonFigures f = MonthComparisonFigures::of(m.current, m.previous);
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("monthCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector limits background and border to the card; without it the labels inside would
    // take them over too.
    card->setStyleSheet(QStringLiteral("#monthCard{background:%1;border:1px solid %2;border-radius:%3px;}")
                            .arg(AppDesign::css(c.smdCard), AppDesign::css(theme.scheme.outlineVariant))
                            .arg(AppDesign::borderRadiusMd));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(KitIcons::pixmap(m.icon, m.color, 20));
    head->addWidget(icon);
    auto* label = new QLabel(m.label, card);
    label->setObjectName(QStringLiteral("monthCardLabel"));
    label->setStyleSheet(QStringLiteral("color:%1;font-weight:700;").arg(AppDesign::css(m.color)));
    head->addWidget(label, 1);
    col->addLayout(head);
    // The number is kept left to right, so that a minus sign stays in its place inside Arabic
    // text.
    auto* value = new QLabel(BidiText::leftToRight(MonthComparisonPanel::number(m.current)), card);
    value->setObjectName(QStringLiteral("monthCardValue"));
    value->setStyleSheet(QStringLiteral("font-size:20px;font-weight:800;color:%1;").arg(AppDesign::css(c.textStrong)));
    col->addWidget(value);
    auto* prev = new QLabel(L::monthPrevFmt(BidiText::leftToRight(MonthComparisonPanel::number(m.previous))), card);
    prev->setObjectName(QStringLiteral("monthCardPrevious"));
    prev->setStyleSheet(QStringLiteral("font-size:11px;color:%1;").arg(AppDesign::css(c.textMuted)));
    col->addWidget(prev);
    // Takes up the spare height, which keeps bars and chip at the bottom and level across cards of
    // equal height.
    col->addStretch(1);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(10);
    bars->addStretch(1);
    bars->addWidget(barColumn(card, f.currentBar, m.color, L::monthBarThis()));
    bars->addWidget(barColumn(card, f.previousBar, c.monthPrevBar, L::monthBarPrev()));
    bars->addStretch(1);
    col->addLayout(bars);
    // Flat is the starting case; the two branches below replace both tone and arrow for a rise or
    // a fall.
    QColor tone = c.monthFlat;
    QString arrow = QStringLiteral("—");
    if (f.direction == MonthComparisonFigures::Direction::Up) {
        tone = c.monthUp;
        arrow = QStringLiteral("↗");
    } else if (f.direction == MonthComparisonFigures::Direction::Down) {
        tone = c.monthDown;
        arrow = QStringLiteral("↘");
    }
    auto* chip = new QLabel(arrow + QStringLiteral("  ") + f.text(), card);
    chip->setObjectName(QStringLiteral("monthCardChip"));
    chip->setProperty("direction", int(f.direction));
    chip->setAlignment(Qt::AlignCenter);
    // Wrapping makes the card's height depend on its width, which is why arrange() asks the layout
    // for a height at a given width.
    chip->setWordWrap(true);
    chip->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:10px;padding:4px 8px;font-weight:700;")
                            .arg(AppDesign::css(tone, 0.12), AppDesign::css(tone)));
    col->addWidget(chip);
    return card;
}
} // namespace

QString MonthComparisonPanel::number(double value) { return StoreMovementSummaryRules::money(value); }

MonthComparisonPanel::MonthComparisonPanel(const MonthOverMonth& figures, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("monthComparisonPanel"));
    const AppStyleColors& c = AppTheme::instance().colors();
    // The order of this list is the order of the cards in the grid, row by row.
    const QList<MonthMetric> metrics{
        {L::kpiSales(), QStringLiteral("call_made"), c.monthUp, figures.currentMonth.sales,
         figures.previousMonth.sales},
        {L::kpiPurchases(), QStringLiteral("truck"), AppTheme::instance().seedDark(), figures.currentMonth.purchases,
         figures.previousMonth.purchases},
        {L::kpiExpenses(), QStringLiteral("payments"), c.monthDown, figures.currentMonth.expenses,
         figures.previousMonth.expenses},
        {L::netCashLabel(), QStringLiteral("wallet"), c.monthCash, figures.currentMonth.cashNet,
         figures.previousMonth.cashNet},
    };
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(14);
    _grid = new QGridLayout;
    _grid->setSpacing(12);
    for (const MonthMetric& m : metrics) {
        // The cards are only created here; arrange() puts them into grid cells.
        _cards.append(metricCard(this, m));
    }
    col->addLayout(_grid);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(8);
    const auto square = [this](const QColor& color) {
        auto* s = new QWidget(this);
        s->setAttribute(Qt::WA_StyledBackground, true);
        s->setFixedSize(12, 12);
        s->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(AppDesign::css(color)));
        return s;
    };
    legend->addStretch(1);
    legend->addWidget(square(AppTheme::instance().seedColor()));
    legend->addWidget(new QLabel(L::monthBarThis(), this));
    legend->addSpacing(16);
    legend->addWidget(square(c.monthLegendPrev));
    legend->addWidget(new QLabel(L::monthBarPrev(), this));
    legend->addStretch(1);
    col->addLayout(legend);
    // Called last because it needs the cards and the grid already attached to the panel's layout.
    arrange();
}

void MonthComparisonPanel::arrange() {
    // The column count follows the width of the window, not that of the panel, while the card
    // width below follows the grid.
    const int perRow = MonthComparisonFigures::cardsPerRow(int(LayoutBreakpoints::windowSizeOf(this).width()));
    // Before the first layout pass the grid has no width yet. The panel's own width less 24, the
    // two side margins of 12, then stands in, and at least 1 is kept for a panel not sized yet.
    const int width = std::max(1, _grid->contentsRect().width() > 0 ? _grid->contentsRect().width()
                                                                    : this->width() - 24);
    // A grid 800 wide with four cards leaves (800 − 3 × 12) ÷ 4 = 191 for each, and 191 ÷ 0.85
    // gives a height of 224. Narrow cards whose ratio gives less than 220 are raised to that.
    const int cardWidth = std::max(1, (width - (perRow - 1) * _grid->spacing()) / perRow);
    int cardHeight = std::max(220, int(cardWidth / MonthComparisonFigures::cardAspect(perRow)));
    // Never shorter than what a card holds at that width (its wrapped chip
    // and bar labels at the program's font): the cards of a grid match.
    for (QWidget* card : _cards) {
        if (QLayout* layout = card->layout()) {
            cardHeight = std::max(cardHeight, layout->hasHeightForWidth() ? layout->totalHeightForWidth(cardWidth)
                                                                          : layout->totalMinimumSize().height());
        }
    }
    // A second pass, because the common height is known only after each card has been measured.
    for (QWidget* card : _cards) {
        card->setFixedHeight(cardHeight);
    }
    // The heights above follow each resize, but the cards change cells only when the column count
    // does.
    if (perRow == _perRow) {
        return;
    }
    _perRow = perRow;
    // Each card is taken out before any is added again, so none is held by two cells. Removing a
    // card from the grid does not delete it; the panel remains its parent.
    for (QWidget* card : _cards) {
        _grid->removeWidget(card);
    }
    for (int i = 0; i < _cards.size(); ++i) {
        // With two columns the fourth card (i = 3) goes to row 1, column 1; with four it goes to
        // row 0, column 3.
        _grid->addWidget(_cards[i], i / perRow, i % perRow);
    }
}

void MonthComparisonPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void MonthComparisonPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The panel may have been placed in its window only after the constructor ran, so the columns
    // chosen there can be out of date when it shows.
    arrange();
}
