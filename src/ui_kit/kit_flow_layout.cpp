/*
 * Places items left to right until the width is used up, then starts a new line. positions() does
 * the arithmetic without touching any widget; heightForWidth() and setGeometry() both feed it the
 * items' size hints and the width inside the margins, so the height promised matches the lines
 * laid out.
 */
#include "ui_kit/kit_flow_layout.h"

#include <QStyle>
#include <QWidget>

KitFlowLayout::KitFlowLayout(int gap, Qt::Alignment lineAlignment, QWidget* parent)
    : QLayout(parent), _gap(gap), _alignment(lineAlignment) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and QLayout leaves deleting them to the subclass. A widget inside an
// item is not deleted with it.
KitFlowLayout::~KitFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void KitFlowLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* KitFlowLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) {
        return nullptr;
    }
    return _items.takeAt(index);
}

QList<QRect> KitFlowLayout::positions(const QList<QSize>& sizes, int width, int gap, Qt::Alignment alignment,
                                      Qt::LayoutDirection direction) {
    QList<QRect> out(sizes.size());
    // Turns leading and trailing alignment into real left and right, so AlignLeft becomes
    // AlignRight in a right-to-left layout.
    const Qt::Alignment h = QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
    int index = 0;
    int y = 0;
    while (index < sizes.size()) {
        int lineWidth = 0;
        int lineHeight = 0;
        int end = index;
        while (end < sizes.size()) {
            const int w = sizes[end].width() + (end > index ? gap : 0);
            // The first item is taken even when too wide, so each pass moves on. With width 100
            // and gap 10, items 50, 30 and 20 wide break after the second: 50 + 40 = 90, and 30
            // more would pass 100.
            if (end > index && lineWidth + w > width) {
                break;
            }
            lineWidth += w;
            lineHeight = std::max(lineHeight, sizes[end].height());
            ++end;
        }
        int x = 0;
        if (h & Qt::AlignHCenter) {
            x = (width - lineWidth) / 2;
        } else if (h & Qt::AlignRight) {
            x = width - lineWidth;
        }
        // A line wider than the box starts at its left edge and runs over on the right.
        x = std::max(0, x);
        const int lineLeft = x;
        for (int i = index; i < end; ++i) {
            out[i] = QRect(x, y + (lineHeight - sizes[i].height()) / 2, sizes[i].width(), sizes[i].height());
            x += sizes[i].width() + gap;
        }
        if (direction == Qt::RightToLeft) {
            // The first item stands at the right end of its line.
            for (int i = index; i < end; ++i) {
                QRect& r = out[i];
                // Mirrors within the line's own extent. Widths 50 and 30, gap 10, right-aligned in
                // 100 start at 10 and 70; mirrored, they start at 50 and 10.
                r.moveLeft(lineLeft + lineWidth - (r.left() - lineLeft) - r.width());
            }
        }
        y += lineHeight + gap;
        index = end;
    }
    return out;
}

int KitFlowLayout::heightForWidth(int width) const {
    QList<QSize> sizes;
    for (QLayoutItem* item : _items) {
        sizes.append(item->sizeHint());
    }
    // The margins are outside the lines: the lines get the width between
    // them, and the height grows by the top and bottom ones.
    const QMargins m = contentsMargins();
    // Taken from the rectangles, so the gap added after the last line does not count.
    // QRect::bottom() is one less than top plus height, hence the + 1.
    int bottom = 0;
    const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    for (const QRect& r : positions(sizes, std::max(0, width - m.left() - m.right()), _gap, _alignment, dir)) {
        bottom = std::max(bottom, r.bottom() + 1);
    }
    return bottom + m.top() + m.bottom();
}

QSize KitFlowLayout::minimumSize() const {
    QSize s;
    for (QLayoutItem* item : _items) {
        // Wrapping can go down to one item per line, so the widest item sets the minimum width.
        s = s.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize KitFlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : _items) {
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    // The preferred size is all items on one line, with a gap between neighbours only.
    if (_items.size() > 1) {
        width += int(_items.size() - 1) * _gap;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void KitFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    QList<QSize> sizes;
    for (QLayoutItem* item : _items) {
        sizes.append(item->sizeHint());
    }
    const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QRect> rects = positions(sizes, std::max(0, area.width()), _gap, _alignment, dir);
    for (int i = 0; i < _items.size(); ++i) {
        // Geometry is given in visual coordinates already.
        _items[i]->setGeometry(rects[i].translated(area.topLeft()));
    }
}
