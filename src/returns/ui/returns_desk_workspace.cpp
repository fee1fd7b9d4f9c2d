/*
 * Holds the two panels and the divider in one box layout, whose direction, stretches and divider
 * size arrange switches between wide and stacked.
 */
#include "returns/ui/returns_desk_workspace.h"

#include "returns/ui/returns_desk_lines_panel.h"
#include "returns/ui/returns_desk_look.h"
#include "returns/ui/returns_desk_products_panel.h"

#include <QBoxLayout>
#include <QFrame>

ReturnsDeskWorkspace::ReturnsDeskWorkspace(DocumentSide side, const EditorMoneyFormat& money, QWidget* parent)
    : QWidget(parent) {
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _products = new ReturnsDeskProductsPanel(side, this);
    _divider = ReturnsDeskLook::hairline(this, true);
    _lines = new ReturnsDeskLinesPanel(side, money, this);
    _layout->addWidget(_products, 4);
    _layout->addWidget(_divider);
    _layout->addWidget(_lines, 6);
}

void ReturnsDeskWorkspace::arrange(bool wide) {
    _layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Items 0 and 2 are the panels; item 1 is the divider, which has no stretch.
    _layout->setStretch(0, wide ? 4 : 5);
    _layout->setStretch(2, wide ? 6 : 5);
    _divider->setFixedSize(wide ? QSize(1, QWIDGETSIZE_MAX) : QSize(QWIDGETSIZE_MAX, 1));
    // setFixedSize also raised the minimum to the maximum along the line's length, so that side
    // goes back to 0 and the window can still shrink.
    if (wide) {
        _divider->setMinimumSize(1, 0);
    } else {
        _divider->setMinimumSize(0, 1);
    }
    _products->setVisible(_productsShown);
    _divider->setVisible(_productsShown);
}
