// The parts of the store-movement dashboard: header bar, hero strip, chips,
// alerts, the daily chart, the metric cards, mix bars and rankings.
#include "reports/ui/store_movement_summary_page.h"

#include "l10n/app_localizations.h"
#include "reports/report_catalogue.h"
#include "reports/ui/daily_sales_spark_chart.h"
#include "reports/ui/store_movement_summary_rules.h"
#include "reports/ui/store_movement_tap_tile.h"
#include "reports/ui/store_movement_tile_layout.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using Rules = StoreMovementSummaryRules;

namespace {

// Amounts read left to right inside the Arabic lines.
QString ltr(const QString& text) { return BidiText::leftToRight(text); }
// An amount (with its currency and count) as a line of this right-to-left
// page: it reads number, currency, count from the right, also when the
// number is negative.
QString rtl(const QString& text) { return BidiText::paragraphs(text, Qt::RightToLeft); }

// The label lets mouse events through to the widget below it, so a tap on a text inside a tile
// reaches the tile. A name is set only when one is given; named labels can be found again by it.
QLabel* textLabel(QWidget* parent, const QString& text, const QString& style, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    label->setStyleSheet(style);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return label;
}

// The icon is drawn 12 pixels smaller than the badge, which leaves 6 on each side: a badge of 28
// holds an icon of 16. A side of 12 or less would leave no room for one.
QLabel* sectionBadge(QWidget* parent, const QString& icon, const QColor& accent, int side) {
    auto* b = new QLabel(parent);
    b->setFixedSize(side, side);
    b->setAlignment(Qt::AlignCenter);
    b->setAttribute(Qt::WA_StyledBackground, true);
    b->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    b->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;").arg(AppDesign::css(accent)));
    b->setPixmap(KitIcons::pixmap(icon, AppTheme::instance().colors().onAccent, side - 12));
    return b;
}

// The flow layout is created on the row and becomes its layout, so callers add their chips or
// legend entries through row->layout(). The margins are zeroed because the surrounding column
// already sets the distances.
QWidget* wrapRow(QWidget* parent, const QString& name, int gap) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* flow = new KitFlowLayout(gap, Qt::AlignLeading, row);
    flow->setContentsMargins(0, 0, 0, 0);
    return row;
}

// A part added to a part already on screen: styled and shown in the step
// that made it, so the next turn only lays it out and paints it.
void showIfAdded(QWidget* into, QWidget* part) {
    // Under a parent that is not visible yet nothing has to be done, as Qt shows the children
    // together with the parent. Under a visible one a new child stays hidden until it is shown,
    // and it is polished first so that its style sheet is applied before it appears.
    if (into->isVisible()) {
        part->ensurePolished();
        part->show();
    }
}

// One ink colour serves both the text and the border, so a chip is described by two colours. The
// rules carry no selector, so they suit a label without child widgets.
QString chipStyle(const QColor& background, const QColor& ink) {
    return QStringLiteral("background:%1;color:%2;border:1px solid %3;border-radius:14px;padding:6px 12px;"
                          "font-weight:600;")
        .arg(AppDesign::css(background), AppDesign::css(ink), AppDesign::css(ink, 0.18));
}
} // namespace

// Hero tiles, metric tiles, alerts and rank lines are all made here, so the wiring of a tap is in
// one place. The tile is given its report and payment type, and its tapped signal hands such a
// pair to openRelated. A tile without a report gets no target. The name also has to be unique in
// the page, because callers use it as the selector of the tile's style sheet.
StoreMovementTapTile* StoreMovementSummaryPage::tapTile(QWidget* parent, const QString& name,
                                                        std::optional<ReportId> report,
                                                        const std::optional<QString>& paymentType) {
    auto* tile = new StoreMovementTapTile(parent);
    tile->setObjectName(name);
    // Without a host callback nothing is opened, so nothing invites a tap.
    tile->setTarget(_config.openRelated ? report : std::nullopt, paymentType);
    // Unlike the target, the title does not depend on the host callback, so it names the related
    // report even on a page where a tap opens nothing. Without a report it is empty.
    tile->setProperty("reportTitle", report ? ReportCatalogue::titleOf(*report) : QString());
    // The page is the context object of the connection, so the lambda, which uses the page, is not
    // called once the page is gone.
    connect(
        tile, &StoreMovementTapTile::tapped, this,
        [this](ReportId related, const std::optional<QString>& payment) { openRelated(related, payment); });
    return tile;
}

// Builds one button of the header bar. The accent colours the icon, the text and the background,
// so an action needs a single colour to look complete.
QWidget* StoreMovementSummaryPage::headerAction(QWidget* parent, const QString& icon, const QString& label,
                                                const QColor& accent, const std::function<void()>& action,
                                                const QString& name) {
    auto* button = new QPushButton(KitIcons::icon(icon, accent, 18), label, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:16px;"
                                         "padding:6px 14px;font-weight:700;}")
                              .arg(AppDesign::css(accent, 0.08), AppDesign::css(accent)));
    // The clicked signal carries a checked flag that the action does not take; Qt drops the extra
    // argument. With the page as context the action ends with the page.
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

// The bar holds the period and the three export actions in a flow layout, so on a narrow page they
// wrap instead of forcing the page wider. The period is read from the configuration and not from
// the loaded figures.
QWidget* StoreMovementSummaryPage::headerBar(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("storeMovementHeader"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    // The selector by object name limits background and rounding to the bar itself. Without it the
    // label and the buttons inside would take over the same rules.
    bar->setStyleSheet(QStringLiteral("#storeMovementHeader{background:%1;border-radius:%2px;}")
                           .arg(AppDesign::css(c.smdCard))
                           .arg(AppDesign::borderRadiusLg));
    auto* flow = new KitFlowLayout(10, Qt::AlignLeading, bar);
    flow->setContentsMargins(14, 10, 14, 10);
    // Each day is set left to right on its own before it goes into the sentence, so the sentence
    // around it can run right to left without touching the order within the date.
    flow->addWidget(textLabel(bar,
                              L::smdPeriod(ltr(Rules::day(from())), ltr(Rules::day(to()))),
                              QStringLiteral("color:%1;font-weight:700;font-size:14px;").arg(AppDesign::css(c.smdNormal)),
                              QStringLiteral("storeMovementPeriod")));
    flow->addWidget(headerAction(bar, QStringLiteral("picture_as_pdf"), QStringLiteral("PDF"), c.smdNavy,
                                 [this] { exportCurrentPdf(); }, QStringLiteral("storeMovementPdf")));
    flow->addWidget(headerAction(bar, QStringLiteral("description"), QStringLiteral("Excel"), c.smdNavy,
                                 [this] { exportExcel(); }, QStringLiteral("storeMovementExcel")));
    flow->addWidget(headerAction(bar, QStringLiteral("calendar"), L::smdPrintToday(), c.smdTeal,
                                 [this] { printToday(); }, QStringLiteral("storeMovementPrintToday")));
    return bar;
}

// The list is made anew from the loaded dashboard at each call and nothing is cached. Its order is
// the order on screen, and addHeroTiles addresses it by index over several steps, so the order and
// the length must not depend on anything that can change between two steps.
QList<StoreMovementSummaryPage::HeroSpec> StoreMovementSummaryPage::heroes() const {
    const AppStyleColors& c = AppTheme::instance().colors();
    // The colour follows the figure through signedTone, which tolerates tiny negative remainders:
    // -0.00001 keeps the normal colour, -250 takes the negative one.
    const auto signedColor = [this](const QString& key) { return Rules::colorOf(Rules::signedTone(n(key))); };
    // An amount inside a subtitle is one unit of its Arabic line, never
    // parted from its currency where the line wraps.
    const auto unit = [this](const QString& key) {
        return BidiText::unbroken(BidiText::amountUnit(fmt(key), Qt::RightToLeft));
    };
    // The cash tile shows the balance but compares the period's movement, so its compare key
    // differs from the key of its value. Purchases and expenses have no compare key and therefore
    // get no change line. Expenses use the negative colour whatever their amount, while the other
    // five tiles take it only below zero.
    return {
        {"heroCash", L::smdHeroCash(), fmt("cashBalance"), L::smdHeroCashSub(unit("cashBalancePeriod")),
         "wallet", c.smdTeal, c.smdTintTeal, signedColor("cashBalance"), ReportId::CashMovement,
         QStringLiteral("cashBalancePeriod")},
        {"heroNetSales", L::smdHeroNetSales(), fmt("netSales"), L::smdHeroNetSalesSub(), "sell", c.smdSteel,
         c.smdTintSteel, signedColor("netSales"), ReportId::Sales, QStringLiteral("netSales")},
        {"heroSales", L::smdHeroSales(), fmt("totalSales"),
         L::smdHeroSalesSub(unit("cashSales"), unit("deferredSales")), "store", c.smdNavy, c.smdTintNavy,
         signedColor("totalSales"), ReportId::Sales, QStringLiteral("totalSales")},
        {"heroProfit", L::smdHeroProfit(), fmt("grossProfit"),
         L::smdHeroProfitSub(unit("netProfitAfterExpenses")), "call_made", c.smdRise, c.smdTintGreen,
         signedColor("grossProfit"), ReportId::Profit, QStringLiteral("grossProfit")},
        {"heroPurchases", L::smdHeroPurchases(), fmt("totalPurchases"),
         L::smdHeroPurchasesSub(unit("deferredPurchases")), "truck", c.smdCopper, c.smdTintCopper,
         signedColor("totalPurchases"), ReportId::Purchases, std::nullopt},
        {"heroExpenses", L::smdHeroExpenses(), fmt("totalExpenses"), L::smdHeroExpensesSub(), "payments",
         c.smdNegative, c.smdTintRose, c.smdNegative, ReportId::Expenses, std::nullopt},
    };
}

// Creates the strip with its layout and the first tiles only; the remaining ones are added to the
// same strip by addHeroTiles. With two tiles a step the six specs fall into the ranges 0 to 2, 2
// to 4 and 4 to 6.
QWidget* StoreMovementSummaryPage::heroStrip(QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("storeMovementHero"));
    // The layout is handed the strip as its parent, which installs it there and gives it its
    // owner. It takes the column rule as a function, so the number of columns can follow the
    // width.
    new StoreMovementTileLayout(&Rules::heroColumns, 10, strip);
    // The strip has not been shown yet at this point, so showIfAdded leaves these tiles alone and
    // they appear together with the strip.
    addHeroTiles(strip, 0, kHeroTilesPerStep);
    return strip;
}

// Adds the tiles from first up to, but not including, end. The strip must come from heroStrip,
// since its layout is used without a check. Ranges have to be passed in rising order without
// overlap: tiles are appended in the order of the calls, and a repeated range would create a
// second tile of the same name.
void StoreMovementSummaryPage::addHeroTiles(QWidget* strip, qsizetype first, qsizetype end) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QList<HeroSpec> all = heroes();
    QLayout* grid = strip->layout();
    // The end is cut to the length of the list, so the last step may ask for more than there is: 4
    // to 8 adds tiles 4 and 5, and 6 to 8 adds none.
    for (qsizetype i = first; i < std::min(end, all.size()); ++i) {
        const HeroSpec& h = all[i];
        StoreMovementTapTile* tile = tapTile(strip, h.name, h.report);
        // The name of the spec is the selector, so the border is drawn around the tile and not
        // around each label inside it.
        tile->setStyleSheet(QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:14px;}")
                                .arg(h.name, AppDesign::css(c.smdCard), AppDesign::css(h.accent, 0.14)));
        auto* col = new QVBoxLayout(tile);
        // No margin at the top and the sides, so the stripe and the tinted head reach the tile's
        // edges. The text below gets its distance from the margins of its own inner layout.
        col->setContentsMargins(0, 0, 0, 10);
        col->setSpacing(6);
        auto* stripe = new QWidget(tile);
        stripe->setAttribute(Qt::WA_StyledBackground, true);
        stripe->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        stripe->setFixedHeight(4);
        stripe->setStyleSheet(QStringLiteral("background:%1;border-top-left-radius:14px;border-top-right-radius:14px;")
                                  .arg(AppDesign::css(h.accent)));
        col->addWidget(stripe);
        auto* head = new QWidget(tile);
        head->setAttribute(Qt::WA_StyledBackground, true);
        head->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        head->setStyleSheet(QStringLiteral("background:%1;").arg(AppDesign::css(h.tint)));
        auto* headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(10, 6, 10, 6);
        headRow->addWidget(sectionBadge(head, h.icon, h.accent, 28));
        // The transparent background lets the tint of the head show through behind the title. The
        // stretch of 1 gives the title the width that the badge leaves.
        headRow->addWidget(textLabel(head, h.title,
                                     QStringLiteral("color:%1;font-weight:700;background:transparent;")
                                         .arg(AppDesign::css(h.accent))),
                           1);
        col->addWidget(head);
        auto* body = new QVBoxLayout;
        body->setContentsMargins(12, 0, 12, 0);
        body->setSpacing(4);
        // A large amount in a narrow tile is set smaller rather than cut.
        auto* value = new FittedValueLabel(rtl(h.value), 22, 13, QFont::Black, tile);
        // The suffixes keep the names of the inner labels apart: the tile heroCash holds
        // heroCashValue, heroCashChange and heroCashSub.
        value->setObjectName(h.name + QStringLiteral("Value"));
        value->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(h.valueColor)));
        value->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        body->addWidget(value);
        // A tile without a compare key has no line here at all. A key whose change is unknown
        // still gets its line, with a dash in the neutral colour.
        if (h.compareKey) {
            // The change is read once and used for both label and tone, so they cannot differ. A
            // change of 12.34 gives "▲ 12.3٪" in the rise colour.
            const std::optional<double> p = change(*h.compareKey);
            body->addWidget(textLabel(tile, Rules::changeLabel(p),
                                      QStringLiteral("font-weight:700;color:%1;")
                                          .arg(AppDesign::css(Rules::colorOf(Rules::changeTone(p)))),
                                      h.name + QStringLiteral("Change")));
        }
        // The sub-line may carry a figure ("Period net -405,580.45"): a
        // narrow tile wraps it to a second line rather than cut it.
        auto* sub = textLabel(tile, h.sub, QStringLiteral("color:%1;").arg(AppDesign::css(c.smdNeutral)),
                              h.name + QStringLiteral("Sub"));
        sub->setWordWrap(true);
        // The tooltip belongs to the tile because the tile is what receives the mouse; the labels
        // on it let the mouse through.
        tile->setToolTip(h.sub);
        body->addWidget(sub);
        col->addLayout(body);
        grid->addWidget(tile);
        // Comes last, when the tile is complete and has its place in the grid, so that a visible
        // strip does not show a tile that is still being filled.
        showIfAdded(strip, tile);
    }
}

// The three chips are derived here from loaded totals. Sales of 1000 with a gross profit of 250
// and cash sales of 400 give a margin of 25.0 and a cash share of 40.0. Without sales both read
// 0.0, as the rules return 0 instead of dividing.
QWidget* StoreMovementSummaryPage::insightChips(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const double sales = n("totalSales");
    const double net = n("netProfitAfterExpenses");
    QWidget* row = wrapRow(parent, QStringLiteral("storeMovementInsights"), 8);
    row->layout()->addWidget(textLabel(row, L::smdChipMargin(ltr(Rules::pct(Rules::margin(sales, n("grossProfit"))))),
                                       chipStyle(c.smdTintGreen, c.smdRise), QStringLiteral("chipMargin")));
    row->layout()->addWidget(
        textLabel(row, L::smdChipCashShare(ltr(Rules::pct(Rules::cashShare(sales, n("cashSales"))))),
                  chipStyle(c.smdTintNavy, c.smdNavy), QStringLiteral("chipCashShare")));
    // A net of exactly zero counts as positive. Both outcomes use the same object name, so the
    // chip can be found without knowing which of them was chosen.
    row->layout()->addWidget(net >= 0 ? textLabel(row, L::smdChipNetPositive(), chipStyle(c.smdTintTeal, c.smdTeal),
                                                  QStringLiteral("chipNet"))
                                      : textLabel(row, L::smdChipNetNegative(),
                                                  chipStyle(c.smdTintRose, c.smdNegative), QStringLiteral("chipNet")));
    return row;
}

// These are the same four keys that the hero tiles compare, read through the same change function,
// so a chip and its tile show the same label. A key changed here has to be changed in heroes() as
// well.
QWidget* StoreMovementSummaryPage::comparisonChips(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    QWidget* row = wrapRow(parent, QStringLiteral("storeMovementComparisons"), 8);
    const QList<std::pair<QString, QString>> chips{{L::smdHeroSales(), QStringLiteral("totalSales")},
                                                   {L::smdHeroNetSales(), QStringLiteral("netSales")},
                                                   {L::smdHeroProfit(), QStringLiteral("grossProfit")},
                                                   {L::smdHeroCash(), QStringLiteral("cashBalancePeriod")}};
    for (const auto& [label, key] : chips) {
        const std::optional<double> p = change(key);
        auto* chip = new QLabel(row);
        // The key becomes part of the name, for example compare_totalSales, so each chip can be
        // found by the figure it compares.
        chip->setObjectName(QStringLiteral("compare_") + key);
        // One label shows two colours, the caption in the normal ink and the change in its tone,
        // and that needs rich text.
        chip->setTextFormat(Qt::RichText);
        // Caption and change label are escaped because they are placed inside markup. The four
        // values go into one call of arg, which fills the places in a single pass, so a percent
        // sign followed by a digit in an inserted text is not taken for a place of its own.
        chip->setText(QStringLiteral("<span style='color:%1'>%2</span>&nbsp;&nbsp;<b style='color:%3'>%4</b>")
                          .arg(AppDesign::css(c.smdNormal), L::smdCompare(label).toHtmlEscaped(),
                               AppDesign::css(Rules::colorOf(Rules::changeTone(p))),
                               Rules::changeLabel(p).toHtmlEscaped()));
        // The text of the label is markup, so the bare change label is kept beside it as a
        // property and can be read without parsing.
        chip->setProperty("changeLabel", Rules::changeLabel(p));
        chip->setStyleSheet(QStringLiteral("background:%1;border:1px solid %2;border-radius:14px;padding:6px 12px;")
                                .arg(AppDesign::css(c.smdCard), AppDesign::css(c.smdTileBorder)));
        row->layout()->addWidget(chip);
    }
    return row;
}

// Builds the common frame of a section: a bordered card, a tinted head with badge and title, and
// below it the widget that the callback returns. The callback is run once, before this function
// returns, so callers may capture their locals and parameters by reference. It has to return a
// widget, and should create it with the card it is given as the parent.
QWidget* StoreMovementSummaryPage::sectionCard(QWidget* parent, const QString& name, const QString& title,
                                               const QString& icon, const QColor& accent, const QColor& tint,
                                               const std::function<QWidget*(QWidget* card)>& body) {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* card = new QWidget(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector keeps the border and the background on the card alone. The name must therefore
    // be usable as a style sheet selector: plain letters and digits, no blanks.
    card->setStyleSheet(QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:14px;}")
                            .arg(name, AppDesign::css(c.smdCard), AppDesign::css(c.smdTileBorder)));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(10);
    auto* head = new QWidget(card);
    head->setObjectName(name + QStringLiteral("Head"));
    head->setAttribute(Qt::WA_StyledBackground, true);
    // The head is named after the card with the ending Head, and the selector is put together the
    // same way; the two have to stay in step or the tint is lost. The top corners repeat the
    // card's radius of 14, so the tint follows the outline of the card.
    head->setStyleSheet(QStringLiteral("#%1Head{background:%2;border-top-left-radius:14px;border-top-right-radius:14px;}")
                            .arg(name, AppDesign::css(tint)));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(12, 8, 12, 8);
    headRow->addWidget(sectionBadge(head, icon, accent, 28));
    headRow->addWidget(textLabel(head, title, QStringLiteral("color:%1;font-weight:800;font-size:14px;background:transparent;")
                                                  .arg(AppDesign::css(accent))),
                       1);
    col->addWidget(head);
    // The side margins apply to the body only. The card's own layout has none, which lets the head
    // run from edge to edge.
    auto* bodyBox = new QVBoxLayout;
    bodyBox->setContentsMargins(12, 0, 12, 0);
    // The body is made inside the card, so that no finished part is moved
    // (moving a part styles all of it again).
    bodyBox->addWidget(body(card));
    col->addLayout(bodyBox);
    return card;
}

// Lays out label and value pairs as tappable tiles, in one or two columns depending on the width
// of the box. The specs arrive with finished texts and colours; nothing is calculated here. The
// background comes from the caller, so each section can have its own shade.
QWidget* StoreMovementSummaryPage::metricGrid(QWidget* parent, const QList<MetricSpec>& tiles,
                                              const QColor& background) {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* box = new QWidget(parent);
    auto* grid = new StoreMovementTileLayout(&Rules::metricColumns, 10, box);
    for (const MetricSpec& m : tiles) {
        StoreMovementTapTile* tile = tapTile(box, m.name, m.report, m.paymentType);
        tile->setStyleSheet(QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:10px;}")
                                .arg(m.name, AppDesign::css(background), AppDesign::css(c.smdTileBorder)));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 10, 12, 10);
        QLabel* label = textLabel(tile, m.label, QStringLiteral("color:%1;").arg(AppDesign::css(c.smdTileLabel)));
        // A label normally asks for the width of its whole text. With a minimum of 1 a narrow tile
        // takes the space from the caption and leaves the value its full width.
        label->setMinimumWidth(1);
        row->addWidget(label, 1);
        // The value has no stretch, so it takes just the width it needs, and the caption with its
        // stretch of 1 gets what remains.
        QLabel* value = textLabel(tile, rtl(m.value),
                                  QStringLiteral("color:%1;font-weight:800;").arg(AppDesign::css(m.valueColor)),
                                  m.name + QStringLiteral("Value"));
        value->setToolTip(m.value);
        row->addWidget(value);
        grid->addWidget(tile);
    }
    return box;
}

// Draws the shares of the parts as one bar of coloured segments with a legend underneath. The
// shares come from Rules::mixSegments and are turned into stretch factors, so the layout does the
// sizing and the bar follows any change of width.
QWidget* StoreMovementSummaryPage::mixBar(QWidget* parent, const QList<MixPart>& parts, const QString& name) {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* bar = new QWidget(box);
    bar->setObjectName(name + QStringLiteral("Bar"));
    bar->setFixedHeight(12);
    auto* segments = new QHBoxLayout(bar);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    QList<double> values;
    // The values keep the order of the parts, because a segment refers back to its part by its
    // position in this list.
    for (const MixPart& p : parts) {
        values << p.value;
    }
    const QList<Rules::MixSegment> flex = Rules::mixSegments(values);
    // The total is the sum of the rounded widths and not of the amounts, so the proportions also
    // count the parts that were raised to the minimum width. Each width is at least 1, so the
    // total is above zero whenever there is a segment.
    qint64 total = 0;
    for (const Rules::MixSegment& s : flex) {
        total += s.flex;
    }
    // Adds one segment at the end of the bar. On a right-to-left page the first one lies at the
    // right, which is why the first gets its right corners rounded and the last its left ones.
    const auto segment = [&](const QColor& color, int stretch, bool first, bool last) {
        auto* s = new QWidget(bar);
        s->setObjectName(QStringLiteral("mixSegment"));
        s->setAttribute(Qt::WA_StyledBackground, true);
        // Rounded ends on the outer segments only.
        const QString lead = QStringLiteral("border-top-right-radius:6px;border-bottom-right-radius:6px;");
        const QString tail = QStringLiteral("border-top-left-radius:6px;border-bottom-left-radius:6px;");
        s->setStyleSheet(QStringLiteral("background:%1;%2%3").arg(AppDesign::css(color), first ? lead : QString(),
                                                                   last ? tail : QString()));
        segments->addWidget(s, stretch);
    };
    // Without segments, as in a period with no sales, the bar is one neutral piece that is first
    // and last at once, so both of its ends are rounded.
    if (flex.isEmpty()) {
        segment(c.smdEmptyBar, 1, true, true);
    } else {
        for (qsizetype i = 0; i < flex.size(); ++i) {
            // Stretch factors are ints: scaled to a thousandth of the bar.
            const int stretch = std::max(1, int(double(flex[i].flex) / double(total) * 1000.0 + 0.5));
            segment(parts[flex[i].part].color, stretch, i == 0, i == flex.size() - 1);
        }
    }
    col->addWidget(bar);
    QWidget* legend = wrapRow(box, name + QStringLiteral("Legend"), 14);
    // The legend goes through all parts and not through the segments, so a part without an amount
    // is still listed with its zero although the bar does not show it.
    for (const MixPart& p : parts) {
        auto* item = new QWidget(legend);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* square = new QWidget(item);
        square->setAttribute(Qt::WA_StyledBackground, true);
        square->setFixedSize(9, 9);
        square->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(AppDesign::css(p.color)));
        row->addWidget(square);
        row->addWidget(textLabel(item, p.label + QLatin1Char(' ') + Rules::moneyText(p.value, currency()),
                                 QStringLiteral("color:%1;font-size:12px;").arg(AppDesign::css(c.smdTileLabel)),
                                 QStringLiteral("mixLegend")));
        legend->layout()->addWidget(item);
    }
    col->addWidget(legend);
    return box;
}

// Reads the dashboard without testing for one, so it must be built only while a dashboard is
// loaded. Each alert becomes one tile in the order in which the dashboard lists them.
QWidget* StoreMovementSummaryPage::alertsSection(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    return sectionCard(parent, QStringLiteral("sectionAlerts"), L::smdSectionAlerts(), QStringLiteral("warning"),
                       c.smdCopper, c.smdTintCopper, [&](QWidget* card) {
        auto* body = new QWidget(card);
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        int index = 0;
        for (const StoreMovementAlert& alert : _dashboard->alerts) {
            // The information look is the starting point, and the two stronger severities replace
            // background, ink and icon together. A severity not handled below keeps the
            // information look.
            QColor bg = c.smdTintNavy, ink = c.smdNavy;
            QString icon = QStringLiteral("info");
            if (alert.severity == StoreMovementAlertSeverity::warning) {
                bg = c.smdTintCopper;
                ink = c.smdCopper;
                icon = QStringLiteral("warning");
            } else if (alert.severity == StoreMovementAlertSeverity::danger) {
                bg = c.smdTintRose;
                ink = c.smdNegative;
                icon = QStringLiteral("error");
            }
            const std::optional<ReportId> related = alert.report;
            // The running number makes the names unique, alert0, alert1 and so on. The style sheet
            // below selects by this name, so the colours of one alert do not reach another.
            const QString name = QStringLiteral("alert%1").arg(index++);
            StoreMovementTapTile* tile = tapTile(body, name, related);
            tile->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:10px;}").arg(name, AppDesign::css(bg)));
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(12, 8, 12, 8);
            auto* mark = new QLabel(tile);
            mark->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            mark->setPixmap(KitIcons::pixmap(icon, ink, 20));
            row->addWidget(mark);
            QLabel* message = textLabel(tile, alert.message, QStringLiteral("color:%1;font-weight:600;").arg(AppDesign::css(ink)),
                                        name + QStringLiteral("Message"));
            // A message can be longer than the line. It wraps and has the stretch, so the icon
            // beside it keeps its size and the tile grows in height instead.
            message->setWordWrap(true);
            row->addWidget(message, 1);
            if (related) {
                auto* chevron = new QLabel(tile);
                chevron->setObjectName(name + QStringLiteral("Chevron"));
                chevron->setAttribute(Qt::WA_TransparentForMouseEvents, true);
                chevron->setPixmap(KitIcons::pixmap(QStringLiteral("chevron_forward"), AppDesign::withOpacity(ink, 0.7), 18));
                row->addWidget(chevron);
            }
            col->addWidget(tile);
        }
        return body;
    });
}

// Shows the sales of each day as a chart, or a note when there are no days. The chart is kept in
// _spark, which sparkChart() hands out; the branch without points does not touch that member.
QWidget* StoreMovementSummaryPage::dailyChartCard(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    return sectionCard(parent, QStringLiteral("sectionDaily"), L::smdSectionDaily(), QStringLiteral("bar_chart"),
                       c.smdNavy, c.smdTintNavy, [&](QWidget* card) {
        auto* body = new QWidget(card);
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        const QList<StoreMovementDailyPoint> points = _dashboard ? _dashboard->dailySales : QList<StoreMovementDailyPoint>{};
        if (points.isEmpty()) {
            QLabel* empty = textLabel(body, L::smdNoDailyPoints(), QStringLiteral("color:%1;").arg(AppDesign::css(c.smdNeutral)),
                                      QStringLiteral("dailyEmpty"));
            empty->setAlignment(Qt::AlignCenter);
            // The fixed height gives the note a body of its own, so the card does not shrink to a
            // single line of text.
            empty->setFixedHeight(148);
            col->addWidget(empty);
        } else {
            // The chart receives only the totals, in the order of the points. The days are not
            // passed to it; they appear in the two labels below.
            QList<double> values;
            for (const StoreMovementDailyPoint& p : points) {
                values << p.totalSales;
            }
            _spark = new DailySalesSparkChart(body);
            // The chart is the same in both directions: the first day at the left.
            _spark->setLayoutDirection(Qt::LeftToRight);
            _spark->setColors(c.smdNavy, c.smdTeal, c.smdEmptyBar);
            _spark->setValues(values);
            col->addWidget(_spark);
            // The first and last day under the chart's two ends: left to
            // right as the chart runs.
            auto* ends = new QWidget(body);
            ends->setLayoutDirection(Qt::LeftToRight);
            auto* days = new QHBoxLayout(ends);
            days->setContentsMargins(0, 0, 0, 0);
            const QString small = QStringLiteral("color:%1;font-size:11px;").arg(AppDesign::css(c.smdNeutral));
            // The first and the last point are taken as the ends of the period without comparing
            // their days, so the points have to be in day order. With a single point both labels
            // show the same day.
            days->addWidget(textLabel(ends, ltr(Rules::day(points.first().day.date())), small, QStringLiteral("dailyFirst")));
            // The stretch between the labels pushes them to the two ends of the row, under the
            // first and the last value.
            days->addStretch(1);
            days->addWidget(textLabel(ends, ltr(Rules::day(points.last().day.date())), small, QStringLiteral("dailyLast")));
            col->addWidget(ends);
        }
        return body;
    });
}

// Builds the card with the mix bar alone. The body is a plain column with a name of its own, so
// that it can be found again and given to addSalesTiles, which puts the tiles below the bar.
QWidget* StoreMovementSummaryPage::salesCard(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    return sectionCard(parent, QStringLiteral("sectionSales"), L::smdSectionSales(), QStringLiteral("store"), c.smdNavy,
                       c.smdTintNavy, [&](QWidget* card) {
        auto* body = new QWidget(card);
        body->setObjectName(QStringLiteral("sectionSalesBody"));
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        // Sales of 600 in cash, 300 deferred, 100 by card and none by check give three segments
        // with the stretches 600, 300 and 100, and a legend with four entries.
        col->addWidget(mixBar(body,
                              {{c.smdMixSales1, L::smdMixCash(), n("cashSales")},
                               {c.smdNavy, L::smdMixDeferred(), n("deferredSales")},
                               {c.smdMixSales3, L::smdMixCard(), n("cardSales")},
                               {c.smdMixSales4, L::smdMixCheck(), n("checkSales")}},
                              QStringLiteral("salesMix")));
        return body;
    });
}

// Completes the card that salesCard began. The body has to be the one made there, because the grid
// is appended to its existing layout; calling this twice would append a second grid with the same
// names.
void StoreMovementSummaryPage::addSalesTiles(QWidget* body) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const ReportId invoices = ReportId::SalesInvoices;
    const QColor normal = c.smdNormal;
    // The same key is passed twice where amount and count are stored under one name; the first is
    // looked up as an amount and the second as a count. The four payment tiles share one report
    // and differ in the payment type they carry. Discounts and tax have no count and are plain
    // amounts. Returns take the negative colour regardless of the sign of their figure.
    QWidget* grid = metricGrid(
        body,
        {{"salesCash", L::smdTileCash(), fmtWithCount("cashSales", "cashSales"), normal, invoices, "cash"},
         {"salesDeferred", L::smdTileDeferred(), fmtWithCount("deferredSales", "deferredSales"), normal, invoices,
          "deferred"},
         {"salesCard", L::smdTileCard(), fmtWithCount("cardSales", "cardSales"), normal, invoices, "card"},
         {"salesCheck", L::smdTileCheck(), fmtWithCount("checkSales", "checkSales"), normal, invoices, "check"},
         {"salesReturns", L::smdTileReturns(), fmtWithCount("salesReturns", "salesReturns"), c.smdNegative,
          ReportId::SaleReturns, std::nullopt},
         {"salesDiscounts", L::smdTileDiscounts(), fmt("salesDiscounts"), normal, invoices, std::nullopt},
         {"salesTax", L::smdTileTax(), fmt("salesTax"), normal, ReportId::TaxByProduct, std::nullopt},
         {"salesCustomerPayments", L::smdTileCustomerPayments(), fmtWithCount("customerPayments", "customerPayments"),
          normal, ReportId::CustomersDeferred, std::nullopt}},
        c.smdSalesGrid);
    // The grid is added after the mix bar and so lands under it. Only then is it shown, when it
    // already has its place.
    body->layout()->addWidget(grid);
    showIfAdded(body, grid);
}

// The grid itself is the body here, with no column around it, since nothing is added to this card
// later. The two supplier figures lead to two different reports, unlike the customer figures.
QWidget* StoreMovementSummaryPage::partnersCard(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    // A remaining balance can fall below zero, so each of the four values takes its colour from
    // its own sign.
    const auto tone = [this](const QString& key) { return Rules::colorOf(Rules::signedTone(n(key))); };
    // The customers' two figures open the customers' balances report.
    const ReportId customers = ReportId::Receivables;
    return sectionCard(
        parent, QStringLiteral("sectionPartners"), L::smdSectionPartners(), QStringLiteral("group"),
        c.smdTeal, c.smdTintTeal, [&](QWidget* card) {
            return metricGrid(
                card,
                {{"partnersCustomerInvoices", L::smdTileCustomerRemainingInvoices(),
                  fmt("customerRemainingInvoices"), tone("customerRemainingInvoices"), customers,
                  std::nullopt},
                 {"partnersCustomerOpening", L::smdTileCustomerRemainingOpening(),
                  fmt("customerRemainingOpening"), tone("customerRemainingOpening"), customers, std::nullopt},
                 {"partnersSupplierInvoices", L::smdTileSupplierRemainingInvoices(),
                  fmt("supplierRemainingInvoices"), tone("supplierRemainingInvoices"),
                  ReportId::SuppliersOutstanding, std::nullopt},
                 {"partnersSupplierOpening", L::smdTileSupplierRemainingOpening(),
                  fmt("supplierRemainingOpening"), tone("supplierRemainingOpening"),
                  ReportId::SupplierOpening, std::nullopt}},
                c.smdPartnersGrid);
        });
}

// Follows the same pattern as salesCard: the bar first, in a named column, and the tiles from
// addPurchasesTiles in a later step.
QWidget* StoreMovementSummaryPage::purchasesCard(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    return sectionCard(parent, QStringLiteral("sectionPurchases"), L::smdSectionPurchases(), QStringLiteral("truck"),
                       c.smdCopper, c.smdTintCopper, [&](QWidget* card) {
        auto* body = new QWidget(card);
        body->setObjectName(QStringLiteral("sectionPurchasesBody"));
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        // The order of payment types is the same as in the sales bar and in the tiles below, so
        // that the two cards can be read side by side. Each amount is read again from the
        // dashboard under its own key.
        col->addWidget(mixBar(body,
                              {{c.smdMixPurchases1, L::smdMixCash(), n("cashPurchases")},
                               {c.smdCopper, L::smdMixDeferred(), n("deferredPurchases")},
                               {c.smdMixPurchases3, L::smdMixCard(), n("cardPurchases")},
                               {c.smdMixPurchases4, L::smdMixCheck(), n("checkPurchases")}},
                              QStringLiteral("purchasesMix")));
        return body;
    });
}

// Needs the body made by purchasesCard and appends to its layout, so it is to be called once for
// each body.
void StoreMovementSummaryPage::addPurchasesTiles(QWidget* body) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const ReportId invoices = ReportId::PurchaseInvoices;
    const QColor normal = c.smdNormal;
    // As with the sales tiles, one key names both the amount and its count. The payment type
    // narrows the shared invoices report, while returns and supplier payments have reports of
    // their own and carry none. Six tiles fill three rows where the grid has two columns.
    QWidget* grid = metricGrid(
        body,
        {{"purchasesCash", L::smdTileCash(), fmtWithCount("cashPurchases", "cashPurchases"), normal, invoices, "cash"},
         {"purchasesDeferred", L::smdTileDeferred(), fmtWithCount("deferredPurchases", "deferredPurchases"), normal,
          invoices, "deferred"},
         {"purchasesCard", L::smdTileCard(), fmtWithCount("cardPurchases", "cardPurchases"), normal, invoices, "card"},
         {"purchasesCheck", L::smdTileCheck(), fmtWithCount("checkPurchases", "checkPurchases"), normal, invoices,
          "check"},
         {"purchasesReturns", L::smdTileReturns(), fmtWithCount("purchaseReturns", "purchaseReturns"), c.smdNegative,
          ReportId::PurchaseReturns, std::nullopt},
         {"purchasesSupplierPayments", L::smdTileSupplierPayments(), fmtWithCount("supplierPayments", "supplierPayments"),
          normal, ReportId::SuppliersDeferred, std::nullopt}},
        c.smdPurchasesGrid);
    body->layout()->addWidget(grid);
    showIfAdded(body, grid);
}

// Builds a ranking for products or customers. The name is also the start of the names of its
// lines, so the two cards on the page need different ones. The rows are used only while this
// function runs, so the caller may pass a temporary list.
QWidget* StoreMovementSummaryPage::rankCard(QWidget* parent, const QString& name, const QString& title,
                                            const QString& icon, const QColor& accent, const QColor& tint,
                                            const QList<StoreMovementRankRow>& rows) {
    const AppStyleColors& c = AppTheme::instance().colors();
    return sectionCard(parent, name, title, icon, accent, tint, [&](QWidget* card) {
        auto* body = new QWidget(card);
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        // An empty list gives a note instead of lines; the loop below then has nothing to do and
        // needs no branch of its own.
        if (rows.isEmpty()) {
            QLabel* empty = textLabel(body, L::smdNoRankRows(), QStringLiteral("color:%1;").arg(AppDesign::css(c.smdNeutral)),
                                      name + QStringLiteral("Empty"));
            empty->setAlignment(Qt::AlignCenter);
            col->addWidget(empty);
        }
        // At most five rows are shown, in the order in which they arrive, without sorting them.
        // The type is spelled out because the literal 5 is an int and the size is a qsizetype,
        // which std::min does not accept together.
        for (qsizetype i = 0; i < std::min<qsizetype>(5, rows.size()); ++i) {
            const StoreMovementRankRow& r = rows[i];
            const QString lineName = name + QStringLiteral("Line%1").arg(i);
            // The lines of both cards open the same report. No payment type is given, and the
            // product or customer of the line is not passed on.
            StoreMovementTapTile* line = tapTile(body, lineName, ReportId::Sales);
            line->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:10px;}").arg(lineName, AppDesign::css(c.smdSalesGrid)));
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(8, 6, 10, 6);
            // The number is the position in the list plus one, so two rows with equal amounts
            // still get different ranks.
            QLabel* rank = textLabel(line, QString::number(i + 1),
                                     QStringLiteral("background:%1;color:%2;border-radius:6px;font-weight:800;")
                                         .arg(AppDesign::css(accent, 0.12), AppDesign::css(accent)));
            rank->setFixedSize(26, 26);
            rank->setAlignment(Qt::AlignCenter);
            row->addWidget(rank);
            QLabel* label = textLabel(line, r.displayName, QStringLiteral("color:%1;").arg(AppDesign::css(c.smdNormal)));
            // As in the metric tiles, a long name gives way before the amount does.
            label->setMinimumWidth(1);
            label->setToolTip(r.displayName);
            row->addWidget(label, 1);
            row->addWidget(textLabel(line, rtl(Rules::rankAmount(r.amount, r.invoicesCount, currency())),
                                     QStringLiteral("color:%1;font-weight:700;").arg(AppDesign::css(accent)),
                                     lineName + QStringLiteral("Amount")));
            col->addWidget(line);
        }
        return body;
    });
}

// Starts the row with the products' card only. The customers' card is added to the same box by
// addTopCustomers, and the layout then places it beside or under the first one, depending on the
// width.
QWidget* StoreMovementSummaryPage::rankingsRow(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("storeMovementRankings"));
    // The rule answers yes or no, and the layout wants a number of columns, so the lambda
    // translates it: a width of 720 gives 2, one of 719 gives 1.
    auto* grid = new StoreMovementTileLayout([](int w) { return Rules::rankingsSideBySide(w) ? 2 : 1; }, 12, box);
    grid->addWidget(rankCard(box, QStringLiteral("rankProducts"), L::smdSectionTopProducts(), QStringLiteral("sell"),
                             c.smdNavy, c.smdTintNavy, _dashboard ? _dashboard->topProducts : QList<StoreMovementRankRow>{}));
    return box;
}

// Expects the box made by rankingsRow, as it appends to that box's layout. Called after it, the
// customers come second: beside the products in a wide page and below them in a narrow one.
void StoreMovementSummaryPage::addTopCustomers(QWidget* rankings) {
    const AppStyleColors& c = AppTheme::instance().colors();
    QWidget* card = rankCard(rankings, QStringLiteral("rankCustomers"), L::smdSectionTopCustomers(), QStringLiteral("person"),
                             c.smdTeal, c.smdTintTeal, _dashboard ? _dashboard->topCustomers : QList<StoreMovementRankRow>{});
    rankings->layout()->addWidget(card);
    showIfAdded(rankings, card);
}

// Sets the total of the expenses beside the profit that is left after them. The total has the
// negative colour in every case, while the profit takes it only when it falls below zero.
QWidget* StoreMovementSummaryPage::expensesCard(QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    return sectionCard(
        parent, QStringLiteral("sectionExpenses"), L::smdSectionExpenses(), QStringLiteral("payments"),
        c.smdNegative, c.smdTintRose, [&](QWidget* card) {
            // The count has to be marked as one of expenses, because fmtWithCount uses the word
            // for invoices by default. The profit has no count and is a plain amount.
            return metricGrid(card,
                              {{"expensesTotal", L::smdTileTotalExpenses(),
                                fmtWithCount("totalExpenses", "totalExpenses", Rules::Counted::Expenses),
                                c.smdNegative, ReportId::Expenses, std::nullopt},
                               {"expensesProfitAfter", L::smdTileProfitAfter(), fmt("netProfitAfterExpenses"),
                                Rules::colorOf(Rules::signedTone(n("netProfitAfterExpenses"))),
                                ReportId::Profit, std::nullopt}},
                              c.smdExpensesGrid);
        });
}
