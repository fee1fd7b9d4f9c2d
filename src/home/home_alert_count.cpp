/*
 * Adds the alert counts and the two yes-or-no notices into one number, and turns a number into the
 * bell's text.
 */
#include "home/home_alert_count.h"

int HomeAlertCount::count(int lowStock, int supplierReminders, int chequeAlerts, bool updateAvailable, bool backupDue) {
    return lowStock + supplierReminders + chequeAlerts + (updateAvailable ? 1 : 0) + (backupDue ? 1 : 0);
}

QString HomeAlertCount::badgeText(int count) {
    if (count <= 0) {
        return QString();
    }
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}
