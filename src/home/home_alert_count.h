#pragma once

#include <QString>

// The number on the notifications bell: every low-stock product, supplier
// reminder and cheque alert, one for an available program update and one
// for a due backup.
class HomeAlertCount {
public:
    static int count(int lowStock, int supplierReminders, int chequeAlerts, bool updateAvailable, bool backupDue);
    // The badge text: none (empty) for 0, the number up to 99, else "99+".
    static QString badgeText(int count);
};
