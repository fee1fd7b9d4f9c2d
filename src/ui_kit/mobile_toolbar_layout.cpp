/*
 * Holds one set of widgets in either a sideways-scrolling row or wrapped lines, and swaps
 * containers when the window turns compact or wide. Construction, resizing and showing all run
 * rebuild, which acts only when the arrangement has to change. The items outlive each container:
 * they are detached from the old one before it goes and added to its successor. Size queries work
 * from the items' own size hints.
 */
#include "ui_kit/mobile_toolbar_layout.h"

#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/layout_breakpoints.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

MobileToolbarLayout::MobileToolbarLayout(QList<QWidget*> items, Qt::Alignment wrapAlignment, bool scrollRowOnWide,
                                         QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _alignment(wrapAlignment), _wantScroll(scrollRowOnWide) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QList<QRect> MobileToolbarLayout::wrapPositions(const QList<QSize>& sizes, int width, Qt::Alignment alignment,
                                                Qt::LayoutDirection direction) {
    return KitFlowLayout::positions(sizes, width, kGap, alignment, direction);
}

void MobileToolbarLayout::rebuild() {
    const bool compact = LayoutBreakpoints::isCompactLayout(LayoutBreakpoints::windowSizeOf(this));
    const bool scrollRow = _wantScroll && !compact;
    // Resizes arrive often, so an unchanged arrangement must not tear the containers down. _built
    // lets the first call through, since _scrollRow starts false and would already match a wrapped
    // result.
    if (_built && scrollRow == _scrollRow) {
        return;
    }
    _built = true;
    _scrollRow = scrollRow;
    // Deleting a container deletes its children, so the items have to leave it first. Losing the
    // parent also hides them.
    for (QWidget* item : _items) {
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
        // The stretches at both ends centre a row narrower than the viewport and shrink to nothing
        // when it is wider.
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
        // The scroll bar's height is reserved even while it is hidden, so its appearance takes no
        // room from the items: a tallest item of 40 and a bar of 14 give 54.
        _scroll->setFixedHeight(height + _scroll->horizontalScrollBar()->sizeHint().height());
        layout()->addWidget(_scroll);
    } else {
        _wrapHost = new QWidget(this);
        auto* flow = new KitFlowLayout(kGap, _alignment, _wrapHost);
        for (QWidget* item : _items) {
            flow->addWidget(item);
            item->show();
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        _wrapHost->setSizePolicy(policy);
        layout()->addWidget(_wrapHost);
    }
    updateGeometry();
}

int MobileToolbarLayout::heightForWidth(int width) const {
    QList<QSize> sizes;
    for (QWidget* item : _items) {
        sizes.append(item->sizeHint());
    }
    int bottom = 0;
    for (const QRect& r : wrapPositions(sizes, width, _alignment, layoutDirection())) {
        // QRect::bottom() is top + height - 1, hence the added 1: an item at y 48 with height 40
        // ends at 88. Without items the result is 0.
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
    // The hint is for a single unwrapped line: three items 100 wide need 300 + 2 * 8 = 316.
    width += gapCount(int(_items.size())) * kGap;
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
