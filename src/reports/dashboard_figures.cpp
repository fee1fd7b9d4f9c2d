/*
 * Ties the five card keys to the fields of the figures. keys() and value() spell out the same
 * strings separately, so a key added only to the list would show 0 on its card.
 */
#include "reports/dashboard_figures.h"

QStringList DashboardFigures::keys() {
    return {QStringLiteral("sales"), QStringLiteral("purchases"), QStringLiteral("expenses"),
            QStringLiteral("cashBalance"), QStringLiteral("stockValue")};
}

double DashboardFigures::value(const QString& key) const {
    if (key == QLatin1String("sales")) {
        return sales;
    }
    if (key == QLatin1String("purchases")) {
        return purchases;
    }
    if (key == QLatin1String("expenses")) {
        return expenses;
    }
    if (key == QLatin1String("cashBalance")) {
        return cashBalance;
    }
    if (key == QLatin1String("stockValue")) {
        return stockValue;
    }
    return 0.0;
}
