/*
 * Arranges items in rows of equally wide columns. Measuring and positioning share one routine,
 * place(): heightForWidth() runs it without touching the items, and setGeometry() runs it again to
 * move them, so both follow the same arithmetic. The layout owns its items from addItem() until
 * takeAt() hands them back.
 */
#include "reports/ui/store_movement_tile_layout.h"

#include <QWidget>
#include <algorithm>

StoreMovementTileLayout::StoreMovementTileLayout(ColumnRule columns, int gap, QWidget* parent)
    : QLayout(parent), _columns(std::move(columns)), _gap(gap) {
    setContentsMargins(0, 0, 0, 0);
}

StoreMovementTileLayout::~StoreMovementTileLayout() {
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void StoreMovementTileLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* StoreMovementTileLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

// A missing rule or a result below 1 gives one column; with zero columns the row loop in place()
// would never advance.
int StoreMovementTileLayout::columnsFor(int width) const { return std::max(1, _columns ? _columns(width) : 1); }

int StoreMovementTileLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize StoreMovementTileLayout::minimumSize() const {
    int w = 0;
    for (QLayoutItem* item : _items) {
        w = std::max(w, item->minimumSize().width());
    }
    return QSize(w, 0);
}

QSize StoreMovementTileLayout::sizeHint() const {
    const int width = 600;
    return QSize(width, heightForWidth(width));
}

void StoreMovementTileLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int StoreMovementTileLayout::place(const QRect& rect, bool apply) const {
    const int columns = columnsFor(rect.width());
    // The fraction is kept so that rounding does not add up across a row: width 400, gap 10 and 3
    // columns give 126.67, so tiles 126 wide start at 0, 136 and 273.
    const double tile = columns <= 1 ? rect.width() : (rect.width() - (columns - 1) * double(_gap)) / columns;
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = rect.y();
    for (int start = 0; start < _items.size(); start += columns) {
        const int end = std::min<int>(int(_items.size()), start + columns);
        int lineHeight = 0;
        for (int i = start; i < end; ++i) {
            QLayoutItem* item = _items[i];
            const int w = int(tile);
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            lineHeight = std::max(lineHeight, h);
        }
        if (apply) {
            for (int i = start; i < end; ++i) {
                const int column = i - start;
                const int left = int(column * (tile + _gap));
                // QRect::right() is x + width - 1, hence the + 1 to reach the true edge.
                const int x = rtl ? rect.right() + 1 - left - int(tile) : rect.x() + left;
                _items[i]->setGeometry(QRect(x, y, int(tile), lineHeight));
            }
        }
        // The gap goes only between rows, so the last one adds none to the height.
        y += lineHeight + (end < _items.size() ? _gap : 0);
    }
    return y - rect.y();
}
