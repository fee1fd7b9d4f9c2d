/*
 * Draws one product's card by hand. The constructor turns the figures into the finished strings,
 * the size hints measure those strings, and paintEvent places them with the same measures, so the
 * room asked for and the room used follow one geometry. Those measures sit in a cache shared by
 * cards of equal font and density. Positions are worked out from the start edge and mirrored as
 * each rectangle is made, so the arithmetic is the same in both layout directions.
 */
#include "reports/ui/query_profit_card.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/fitted_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <map>

using L = AppLocalizations;

// The card's type and spacing, alike for every card of one font and
// layout: made once.
struct QueryProfitCard::Metrics {
    QFont name;
    QFont profit;
    QFont chip;
    QFont line;
    int padStart = 0;
    int padEnd = 0;
    int padTop = 0;
    int padBottom = 0;
    int barWidth = 0;
    int spacing = 0;
    int lineGap = 0;
    int chipPadX = 0;
    int chipPadY = 0;
    int nameHeight = 0;
    int profitHeight = 0;
    int chipHeight = 0;
    int lineHeight = 0;

    // The fonts have to be set before the heights, which are read from them. The chip height
    // includes its padding: a dense chip is its font's height plus 2, a normal one its font's
    // height plus 4.
    Metrics(const QFont& base, bool dense) {
        // Size and weight are replaced and the rest of the base font is kept. Setting the size in
        // pixels also matters later: paintEvent subtracts from line.pixelSize(), which would be -1
        // for a font sized in points.
        const auto sized = [&base](int pixels, int weight) {
            QFont f = base;
            f.setPixelSize(pixels);
            f.setWeight(QFont::Weight(weight));
            return f;
        };
        name = sized(dense ? 13 : 15, QFont::Bold);
        profit = sized(dense ? 14 : 17, QFont::ExtraBold);
        chip = sized(dense ? 10 : 11, QFont::Bold);
        line = sized(dense ? 11 : 12, QFont::Normal);
        padStart = dense ? 8 : 10;
        padEnd = dense ? 10 : 14;
        padTop = dense ? 6 : 10;
        padBottom = dense ? 6 : 10;
        barWidth = dense ? 3 : 5;
        spacing = dense ? 8 : 12;
        lineGap = dense ? 4 : 6;
        chipPadX = dense ? 7 : 9;
        chipPadY = dense ? 1 : 2;
        nameHeight = QFontMetrics(name).height();
        profitHeight = QFontMetrics(profit).height();
        chipHeight = QFontMetrics(chip).height() + 2 * chipPadY;
        lineHeight = QFontMetrics(line).height();
    }
    int firstLine() const { return qMax(nameHeight, profitHeight); }
    int secondLine() const { return qMax(chipHeight, lineHeight); }
    int block() const { return firstLine() + lineGap + secondLine(); }
};

QueryProfitCard::QueryProfitCard(const Figures& figures, bool dense, QWidget* parent)
    : QFrame(parent), _figures(figures), _dense(dense) {
    setObjectName(QStringLiteral("queryProfitCard"));
    // A blank name is replaced only in the drawn copy; figures() still returns the name as it was
    // given.
    _name = _figures.name.trimmed().isEmpty() ? QStringLiteral("-") : _figures.name;
    _profit = BidiText::leftToRight(_figures.profit);
    _quantity = L::profitQuantityChip(_figures.quantity);
    _line = L::profitRevenueCostLine(BidiText::leftToRight(_figures.revenue), BidiText::leftToRight(_figures.cost));
    // The tooltip holds the whole name, which paintEvent may shorten to fit.
    setToolTip(_name + QLatin1Char('\n') + _line);
    // What the labels said to a screen reader, now that the card draws them.
    setAccessibleName(_name + QStringLiteral(", ") + _figures.profit + QStringLiteral(", ") + _quantity +
                      QStringLiteral(", ") + _figures.margin + QStringLiteral(", ") + _line);
}

const QueryProfitCard::Metrics& QueryProfitCard::metrics() const {
    // Entries are never removed, and inserting into a std::map leaves its other elements in place,
    // so the returned reference stays valid while more fonts are added.
    static std::map<std::pair<QString, bool>, Metrics> made;
    // The current font is part of the key, so a card whose font changes simply finds or makes
    // another entry and nothing has to be invalidated.
    const auto key = std::make_pair(font().key(), _dense);
    auto at = made.find(key);
    if (at == made.end()) {
        at = made.emplace(key, Metrics(font(), _dense)).first;
    }
    return at->second;
}

QColor QueryProfitCard::profitColor() const {
    // The sign is not read from the profit text: the loss flag given by the caller decides. The
    // colours are fetched at each call, so a repaint uses the current theme.
    const AppStyleColors& c = AppTheme::instance().colors();
    return _figures.loss ? c.profitLoss : c.profitGain;
}

// The width at which nothing is shortened: the wider of the two lines plus the fixed edges,
// 10+5+12+14 = 41 pixels normally and 8+3+8+10 = 29 when dense. The 12 stands for the two 6-pixel
// gaps paintEvent leaves after the chips, and four paddings cover both sides of two chips; change
// them together.
QSize QueryProfitCard::sizeHint() const {
    const Metrics& m = metrics();
    const int fixed = m.padStart + m.barWidth + m.spacing + m.padEnd;
    const int first = QFontMetrics(m.name).horizontalAdvance(_name) + m.spacing +
                      QFontMetrics(m.profit).horizontalAdvance(_profit);
    const QFontMetrics chip(m.chip);
    const int second = chip.horizontalAdvance(_quantity) + chip.horizontalAdvance(_figures.margin) + 4 * m.chipPadX +
                       12 + QFontMetrics(m.line).horizontalAdvance(_line);
    return {fixed + qMax(first, second), m.padTop + m.block() + m.padBottom};
}

// Profit and chips are still counted whole. Only the name and the revenue and cost line give way,
// down to 60 and 40 pixels, because paintEvent can shorten the one and shrink or wrap the other.
QSize QueryProfitCard::minimumSizeHint() const {
    const Metrics& m = metrics();
    const QFontMetrics chip(m.chip);
    const int fixed = m.padStart + m.barWidth + m.spacing + m.padEnd;
    const int first = 60 + m.spacing + QFontMetrics(m.profit).horizontalAdvance(_profit);
    const int second = chip.horizontalAdvance(_quantity) + chip.horizontalAdvance(_figures.margin) + 4 * m.chipPadX + 12 + 40;
    return {fixed + qMax(first, second), m.padTop + m.block() + m.padBottom};
}

void QueryProfitCard::paintEvent(QPaintEvent*) {
    const Metrics& m = metrics();
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    const QColor tone = profitColor();
    const Qt::LayoutDirection dir = layoutDirection();
    // Laid out from the start edge (the right in Arabic) and mirrored.
    const auto place = [&](int x, int y, int w, int h) { return QStyle::visualRect(dir, rect(), QRect(x, y, w, h)); };
    // visualAlignment also marks its result as absolute, so the painter, which has the same
    // direction set, does not mirror the text a second time.
    const Qt::Alignment atStart = QStyle::visualAlignment(dir, Qt::AlignLeft | Qt::AlignVCenter);
    const Qt::Alignment atEnd = QStyle::visualAlignment(dir, Qt::AlignRight | Qt::AlignVCenter);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(dir);
    p.setPen(QPen(c.lineCard, 1));
    p.setBrush(c.surfaceCard);
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const int top = m.padTop;
    const int inner = height() - m.padTop - m.padBottom;
    p.setPen(Qt::NoPen);
    p.setBrush(tone);
    p.drawRoundedRect(QRectF(place(m.padStart, top, m.barWidth, inner)), 2, 2);
    p.setBrush(Qt::NoBrush);

    const int start = m.padStart + m.barWidth + m.spacing;
    const int end = width() - m.padEnd;
    // In a card taller than its text the block is centred: 60 pixels inside for a block of 50
    // starts it 5 lower. With too little height it stays at the top padding.
    const int blockTop = top + qMax(0, (inner - m.block()) / 2);
    // The name, and the gross profit at the other end.
    const int first = m.firstLine();
    // The profit is measured first and drawn whole; the name takes what remains. In a normal card
    // 300 wide, start is 27 and end 286, so a profit of 80 leaves the name 286-80-12-27 = 167
    // pixels.
    const int profitWidth = QFontMetrics(m.profit).horizontalAdvance(_profit);
    p.setFont(m.profit);
    p.setPen(tone);
    p.drawText(place(end - profitWidth, blockTop, profitWidth, first), atEnd, _profit);
    const int nameRoom = qMax(0, end - profitWidth - m.spacing - start);
    p.setFont(m.name);
    p.setPen(c.textStrong);
    p.drawText(place(start, blockTop, nameRoom, first), atStart,
               FittedText::fit(QFontMetrics(m.name), _name, nameRoom));
    // The quantity and margin chips, then revenue and cost at the far end.
    const int y = blockTop + first + m.lineGap;
    const int second = m.secondLine();
    const QFontMetrics chipMetrics(m.chip);
    int x = start;
    for (const auto& [text, color] : {std::pair{_quantity, theme.scheme.primary}, std::pair{_figures.margin, tone}}) {
        // A chip is cut to the room left. The 6-pixel step after the first chip can carry x past
        // end, hence the floor at zero.
        const int w = qMin(qMax(0, end - x), chipMetrics.horizontalAdvance(text) + 2 * m.chipPadX);
        const QRect box = place(x, y + (second - m.chipHeight) / 2, w, m.chipHeight);
        QColor fill = color;
        fill.setAlphaF(0.10f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(box), 8, 8);
        p.setBrush(Qt::NoBrush);
        p.setFont(m.chip);
        p.setPen(color);
        p.drawText(box, Qt::AlignCenter, text);
        x += w + 6;
    }
    // Revenue and cost are figures: read whole, on a smaller type or, in a
    // narrow card, wrapped under the chips.
    const int lineRoom = qMax(0, end - x);
    const QFont lineFont = FittedText::figureFont(m.line, _line, lineRoom, m.line.pixelSize() - 2);
    p.setFont(lineFont);
    p.setPen(theme.mutedText());
    // The fit is measured again with the font that was chosen. If the line is still too wide it
    // moves under the chips and uses the full width from start, in whatever height remains above
    // the bottom padding.
    if (QFontMetrics(lineFont).horizontalAdvance(_line) <= lineRoom) {
        p.drawText(place(x, y, lineRoom, second), atEnd, _line);
    } else {
        const int below = y + second + m.lineGap;
        p.drawText(place(start, below, end - start, qMax(0, height() - m.padBottom - below)),
                   int(atEnd) | Qt::TextWordWrap, _line);
    }
}

// The strings do not depend on font or direction, so only the size hints and the picture are
// renewed.
void QueryProfitCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        update();
    }
}
