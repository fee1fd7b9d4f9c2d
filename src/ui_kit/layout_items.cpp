/*
 * Takes items from the front until none is left, going down into nested layouts.
 */
#include "ui_kit/layout_items.h"

#include <QLayout>
#include <QWidget>

void LayoutItems::clear(QLayout* layout) {
    if (!layout) {
        return;
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(inner);
        }
        // takeAt hands over ownership. A nested layout is itself the item, so it is emptied before
        // this.
        delete item;
    }
}
