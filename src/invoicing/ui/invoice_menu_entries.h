#pragma once

#include <QString>
#include <functional>

class QMenu;

// Menu entries of the invoice lists that Qt's menus cannot draw alone.
class InvoiceMenuEntries {
public:
    // An entry drawn in the error colour (icon and text) that closes the
    // menu and then runs the action.
    static void addDanger(QMenu* menu, const QString& icon, const QString& text, std::function<void()> action);
};
