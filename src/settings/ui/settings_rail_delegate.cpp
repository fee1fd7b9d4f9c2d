/*
 * Draws the rows of a settings rail, either with the standard item painting or, in narrow mode, as
 * an icon on a rounded highlight with a centred name of up to two lines below it. The geometry
 * lives in two static functions, the label starting from the bottom of the highlight. Painting and
 * the size hint share the same paddings, font and line breaking, so a change to one of these must
 * suit both or rows will no longer fit what is drawn in them.
 */
#include "settings/ui/settings_rail_delegate.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
// The paddings are totals for both sides, not per side: a 24 pixel icon gets a highlight 24 + 28 =
// 52 wide and 24 + 12 = 36 high, which leaves 14 pixels left and right and 6 above and below.
constexpr int kRailHighlightPadX = 28;
constexpr int kRailHighlightPadY = 12;
constexpr int kRailLabelGap = 3;

QFont railLabelFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(SettingsRailDelegate::kLabelPixelSize);
    return f;
}

// The name broken into at most two lines of the width, the last one cut
// with an ellipsis when it is still too long.
QStringList railLabelLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width must be set before textLength() is read, since it decides where the line
        // breaks.
        line.setLineWidth(width);
        if (lines.size() == 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
} // namespace

SettingsRailDelegate::SettingsRailDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void SettingsRailDelegate::setHighlight(const QColor& selected, const QColor& hovered) {
    _selected = selected;
    _hovered = hovered;
}

void SettingsRailDelegate::setLabelColours(const QColor& selected, const QColor& other) {
    _labelSelected = selected;
    _labelOther = other;
}

// The wanted size is cut down to the row less its inset and never goes below zero, so a tiny row
// gives an empty box. It is centred across the row but fixed to the top, which leaves the space
// below for the label.
QRectF SettingsRailDelegate::narrowHighlight(const QRect& row, const QSize& icon) {
    const double width = std::max(0, std::min(row.width() - 2 * kInset, icon.width() + kRailHighlightPadX));
    const double height = std::max(0, std::min(row.height() - 2 * kInset, icon.height() + kRailHighlightPadY));
    QRectF box(0, 0, width, height);
    box.moveCenter(QPointF(QRectF(row).center().x(), row.top() + kInset + height / 2.0));
    return box;
}

QRect SettingsRailDelegate::narrowLabelRect(const QRect& row, const QSize& icon) {
    const QRectF box = narrowHighlight(row, icon);
    // Rounded up so that the label starts on a whole pixel clear of the box. With a 24 pixel icon
    // that is the inset + 36 + 3 below the row's top.
    const int top = int(std::ceil(box.bottom())) + kRailLabelGap;
    return QRect(row.left() + kInset, top, std::max(0, row.width() - 2 * kInset), std::max(0, row.bottom() - top));
}

void SettingsRailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (!_narrow) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The view uses the same painter for other rows, so the hint, pen, brush and font set here
    // must be undone by the restore() at the end; a return added in between would have to restore
    // as well.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const QRectF box = narrowHighlight(option.rect, option.decorationSize);
    if ((selected && _selected.isValid()) || (hovered && _hovered.isValid())) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? _selected : _hovered);
        painter->drawRoundedRect(box, 12, 12);
    }
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    const QSize side = option.decorationSize;
    const QRect iconRect(int(std::lround(box.center().x() - side.width() / 2.0)),
                         int(std::lround(box.center().y() - side.height() / 2.0)), side.width(), side.height());
    icon.paint(painter, iconRect);
    const QString name = index.data(Qt::DisplayRole).toString();
    if (!name.isEmpty()) {
        const QFont font = railLabelFont(option.font);
        const QRect area = narrowLabelRect(option.rect, side);
        QColor ink = selected ? _labelSelected : _labelOther;
        // An invalid colour stands for one that was not set, and the palette's text colour is used
        // instead.
        if (!ink.isValid()) {
            ink = option.palette.color(QPalette::Text);
        }
        painter->setFont(font);
        painter->setPen(ink);
        const QFontMetrics fm(font);
        int y = area.top();
        for (const QString& line : railLabelLines(name, font, area.width())) {
            painter->drawText(QRect(area.left(), y, area.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, line);
            y += fm.lineSpacing();
        }
    }
    painter->restore();
}

QSize SettingsRailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!_narrow) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    const QSize icon = option.decorationSize;
    // Depends on the icon alone: a long name makes the row higher, not wider.
    const int width = icon.width() + kRailHighlightPadX + 2 * kInset;
    int height = icon.height() + kRailHighlightPadY + 2 * kInset;
    const QString name = index.data(Qt::DisplayRole).toString();
    if (!name.isEmpty()) {
        const QFont font = railLabelFont(option.font);
        // Laid out in the width the rail gives its rows.
        const int room = option.rect.width() > 0 ? option.rect.width() - 2 * kInset : 72;
        const int lines = int(railLabelLines(name, font, std::max(1, room)).size());
        // With a 24 pixel icon, two lines and a line spacing of 14, the height is 24 + 12 + 3 + 28
        // = 67, plus the inset twice.
        height += kRailLabelGap + lines * QFontMetrics(font).lineSpacing();
    }
    return QSize(width, height);
}
