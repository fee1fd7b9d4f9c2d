#pragma once

#include <QColor>
#include <QString>

// The colour and icon that mark a payment method on the expense form's
// chips, the recent expenses' badges and the cash-box rule tiles.
class ExpenseMethodStyle {
public:
    static QColor color(const QString& code);
    // The name of its line icon (KitIcons).
    static QString iconName(const QString& code);
};
