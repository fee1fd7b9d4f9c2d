/*
 * Shifts a menu back within its anchor's window as it is shown. A filter object attached to the
 * menu waits for the Show event, computes the corrected rectangle with inside and moves the menu
 * only if its corner changed.
 */
#include "ui_kit/menu_placement.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <algorithm>

// Being a child of the menu, the filter is deleted with it, so the caller keeps no pointer.
MenuPlacement::MenuPlacement(QMenu* menu, QWidget* anchor) : QObject(menu), _anchor(anchor) {
    menu->installEventFilter(this);
}

void MenuPlacement::keepInsideWindow(QMenu* menu, QWidget* anchor) {
    if (menu && anchor) {
        new MenuPlacement(menu, anchor);
    }
}

QRect MenuPlacement::inside(const QRect& menu, const QRect& bounds) {
    QRect out = menu;
    if (out.right() > bounds.right()) {
        out.moveRight(bounds.right());
    }
    // Tested after the right edge, so a menu too wide for the bounds keeps its left side visible:
    // with bounds 0 to 99, one 150 wide at 20 goes to -50, then to 0. Top and bottom work alike.
    if (out.left() < bounds.left()) {
        out.moveLeft(bounds.left());
    }
    if (out.bottom() > bounds.bottom()) {
        out.moveBottom(bounds.bottom());
    }
    if (out.top() < bounds.top()) {
        out.moveTop(bounds.top());
    }
    return out;
}

bool MenuPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && _anchor) {
        auto* menu = static_cast<QMenu*>(watched);
        const QWidget* window = _anchor->window();
        // A popup menu's geometry is in global coordinates, so the window's rectangle is mapped to
        // them too.
        const QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QRect placed = inside(menu->geometry(), bounds);
        if (placed.topLeft() != menu->geometry().topLeft()) {
            menu->move(placed.topLeft());
        }
    }
    return QObject::eventFilter(watched, event);
}
