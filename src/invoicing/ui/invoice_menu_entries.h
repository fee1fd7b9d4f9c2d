#pragma once

#include <QString>
#include <functional>

class QMenu;

// Menu entries of the invoice lists that Qt's menus cannot draw alone.
class InvoiceMenuEntries {
public:
    // An entry drawn in the error colour (icon and text) that runs the
    // action and closes the menu. A list passes an action made by its
    // RowActions, which runs once the menu's click is over.
    static void addDanger(QMenu* menu, const QString& icon, const QString& text, std::function<void()> action);
};
