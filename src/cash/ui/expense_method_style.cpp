/*
 * Gives each payment method code its theme colour and icon name; both functions normalize the code
 * and test the same four methods, so a new method needs a branch in both, and anything else, cash
 * included, falls through to the last return.
 */
#include "cash/ui/expense_method_style.h"

#include "cash/expense_payment_method.h"
#include "ui_kit/app_theme.h"

QColor ExpenseMethodStyle::color(const QString& code) {
    // Read from the theme on every call, so callers get the current colours whenever they repaint.
    const AppStyleColors& c = AppTheme::instance().colors();
    const QString m = ExpensePaymentMethod::normalize(code);
    if (m == ExpensePaymentMethod::bankAccount) {
        return c.financeBank;
    }
    if (m == ExpensePaymentMethod::card) {
        return c.financeCard;
    }
    if (m == ExpensePaymentMethod::wallet) {
        return c.financeWallet;
    }
    if (m == ExpensePaymentMethod::check) {
        return c.financeCheque;
    }
    return c.financeCash;
}

QString ExpenseMethodStyle::iconName(const QString& code) {
    const QString m = ExpensePaymentMethod::normalize(code);
    if (m == ExpensePaymentMethod::bankAccount) {
        return QStringLiteral("bank");
    }
    if (m == ExpensePaymentMethod::card) {
        return QStringLiteral("credit_card");
    }
    if (m == ExpensePaymentMethod::wallet) {
        return QStringLiteral("wallet");
    }
    if (m == ExpensePaymentMethod::check) {
        return QStringLiteral("receipt");
    }
    return QStringLiteral("payments");
}
