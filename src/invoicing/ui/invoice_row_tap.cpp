/*
 * Watches a row's mouse events through an event filter owned by the row, and calls the action on a
 * left release inside it.
 */
#include "invoicing/ui/invoice_row_tap.h"

#include <QMouseEvent>
#include <QWidget>

InvoiceRowTap::InvoiceRowTap(QWidget* row, std::function<void()> onTap) : QObject(row), _onTap(std::move(onTap)) {
    row->setCursor(Qt::PointingHandCursor);
    row->installEventFilter(this);
}

void InvoiceRowTap::attach(QWidget* row, std::function<void()> onTap) { new InvoiceRowTap(row, std::move(onTap)); }

bool InvoiceRowTap::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* row = qobject_cast<QWidget*>(watched);
        // A release goes to the pressed widget even after the pointer left it, hence the bounds
        // check.
        if (row && mouse->button() == Qt::LeftButton && row->rect().contains(mouse->position().toPoint())) {
            // The action may delete the row and this filter with it; the local copy keeps the
            // function alive while it runs.
            const auto tap = _onTap;
            tap();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
