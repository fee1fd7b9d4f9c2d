/*
 * Keeps a child at its hinted size, or wider to fill the view, and scrolls the rest. The size is
 * worked out on construction, on each resize and on each show.
 */
#include "ui_kit/dual_axis_scroll_view.h"

#include <QScrollBar>

DualAxisScrollView::DualAxisScrollView(QWidget* child, bool reverseHorizontal, QWidget* parent)
    : QScrollArea(parent), _reverse(reverseHorizontal) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // fitChild sets the size itself, so the scroll area must not.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    if (_reverse) {
        // In a right-to-left frame the horizontal offset 0 shows the right edge.
        setLayoutDirection(Qt::RightToLeft);
    }
    setWidget(child);
    fitChild();
}

void DualAxisScrollView::fitChild() {
    QWidget* child = widget();
    if (child == nullptr) {
        return;
    }
    const QSize hint = child->sizeHint().expandedTo(child->minimumSizeHint());
    const int available = viewport()->width();
    // A 900 wide hint in a 600 wide view stays 900 and scrolls; a 400 wide one becomes 600.
    const int width = available > 0 ? std::max(hint.width(), available) : hint.width();
    child->resize(width, hint.height());
}

void DualAxisScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitChild();
}

void DualAxisScrollView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    fitChild();
}
