/*
 * Lays a set of widgets out either as one centred row that scrolls sideways or as lines that wrap
 * to the width. The scrolling row needs both the constructor's flag and a window that is not
 * compact; otherwise the items wrap. Construction, showing and resizing all go through rebuild(),
 * which moves the items to a new host only when the mode changes and otherwise just places the
 * wrapped lines again. Placing and measuring share wrapPositions(), so they break lines alike.
 */
#include "ui/mobile_toolbar_layout.h"

#include "ui/layout_breakpoints.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

MobileToolbarLayout::MobileToolbarLayout(QList<QWidget*> items, Qt::Alignment wrapAlignment, bool scrollRowOnWide,
                                         QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _alignment(wrapAlignment), _wantScroll(scrollRowOnWide) {
    auto* layout = new QVBoxLayout(this);
    // Without margins the wrap host is as wide as this widget, whose width() placeWrapped() wraps
    // to.
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Fills lines greedily, then aligns each as a block. With a gap of 8 and three items 100 wide in a
// width of 220, two fit (208) and the third (316) wraps; centred, the first two start at 6 and
// 114.
QList<QRect> MobileToolbarLayout::wrapPositions(const QList<QSize>& sizes, int width, Qt::Alignment alignment,
                                                Qt::LayoutDirection direction) {
    QList<QRect> out(sizes.size());
    int index = 0;
    int y = 0;
    while (index < sizes.size()) {
        int lineWidth = 0;
        int lineHeight = 0;
        int end = index;
        while (end < sizes.size()) {
            const int w = sizes[end].width() + (end > index ? kGap : 0);
            // A line takes its first item even when that is wider than width; otherwise end would
            // stay at index and the outer loop would never finish.
            if (end > index && lineWidth + w > width) {
                break;
            }
            lineWidth += w;
            lineHeight = std::max(lineHeight, sizes[end].height());
            ++end;
        }
        const Qt::Alignment h = QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
        int x = 0;
        if (h & Qt::AlignHCenter) {
            x = (width - lineWidth) / 2;
        } else if (h & Qt::AlignRight) {
            x = width - lineWidth;
        }
        // An item wider than the line gives a negative x here; it starts at 0 instead.
        x = std::max(0, x);
        const int lineLeft = x;
        for (int i = index; i < end; ++i) {
            const QSize s = sizes[i];
            const int top = y + (lineHeight - s.height()) / 2;
            out[i] = QRect(x, top, s.width(), s.height());
            x += s.width() + kGap;
        }
        if (direction == Qt::RightToLeft) {
            // The first item stands at the right end of the line block.
            for (int i = index; i < end; ++i) {
                // Mirrors within the line's own block, so its alignment stays: in a block 208 wide
                // at 6, an item 100 wide moves from 6 to 114.
                QRect& r = out[i];
                r.moveLeft(lineLeft + lineWidth - (r.left() - lineLeft) - r.width());
            }
        }
        y += lineHeight + kGap;
        index = end;
    }
    return out;
}

void MobileToolbarLayout::rebuild() {
    const bool compact = LayoutBreakpoints::isCompactLayout(LayoutBreakpoints::windowSizeOf(this));
    const bool scrollRow = _wantScroll && !compact;
    if (_built && scrollRow == _scrollRow) {
        placeWrapped();
        return;
    }
    _built = true;
    _scrollRow = scrollRow;
    for (QWidget* item : _items) {
        // The old host deletes its children with it, so the items must leave it first.
        item->setParent(nullptr);
    }
    if (_scroll != nullptr) {
        _scroll->deleteLater();
        _scroll = nullptr;
    }
    if (_wrapHost != nullptr) {
        _wrapHost->deleteLater();
        _wrapHost = nullptr;
    }
    if (_scrollRow) {
        _scroll = new QScrollArea(this);
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* row = new QWidget();
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(kGap);
        h->addStretch();
        for (QWidget* item : _items) {
            h->addWidget(item, 0, Qt::AlignVCenter);
        }
        h->addStretch();
        _scroll->setWidget(row);
        int height = 0;
        for (QWidget* item : _items) {
            height = std::max(height, item->sizeHint().height());
        }
        // Room for the scroll bar is kept even while it is hidden, so its appearing does not cut
        // into the row.
        _scroll->setFixedHeight(height + _scroll->horizontalScrollBar()->sizeHint().height());
        layout()->addWidget(_scroll);
    } else {
        _wrapHost = new QWidget(this);
        for (QWidget* item : _items) {
            item->setParent(_wrapHost);
            // Changing the parent hides a widget, and no layout shows these again.
            item->show();
        }
        layout()->addWidget(_wrapHost);
        placeWrapped();
    }
    updateGeometry();
}

void MobileToolbarLayout::placeWrapped() {
    if (_scrollRow || _wrapHost == nullptr) {
        return;
    }
    QList<QSize> sizes;
    for (QWidget* item : _items) {
        sizes.append(item->sizeHint());
    }
    const int width = std::max(1, this->width());
    const QList<QRect> rects = wrapPositions(sizes, width, _alignment, layoutDirection());
    int bottom = 0;
    for (int i = 0; i < _items.size(); ++i) {
        _items[i]->setGeometry(rects[i]);
        // QRect::bottom() is top + height - 1, hence the added 1.
        bottom = std::max(bottom, rects[i].bottom() + 1);
    }
    _wrapHost->setMinimumHeight(bottom);
}

int MobileToolbarLayout::heightForWidth(int width) const {
    QList<QSize> sizes;
    for (QWidget* item : _items) {
        sizes.append(item->sizeHint());
    }
    int bottom = 0;
    for (const QRect& r : wrapPositions(sizes, width, _alignment, layoutDirection())) {
        bottom = std::max(bottom, r.bottom() + 1);
    }
    return bottom;
}

QSize MobileToolbarLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (QWidget* item : _items) {
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    width += gapCount(int(_items.size())) * kGap;
    // The scroll area's fixed height already includes its bar; wrapped, the hint is for a single
    // line.
    return QSize(width, _scrollRow && _scroll ? _scroll->height() : height);
}

void MobileToolbarLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuild();
}

void MobileToolbarLayout::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rebuild();
}
