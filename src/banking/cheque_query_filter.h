#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The filter of the cheque register. Every field is optional; texts are
// matched as "contains" after trimming. virtualStatus is one of "today",
// "upcoming", "overdue" and "cleared" (collected or cashed) and is applied
// after the query against the current day.
struct ChequeQueryFilter {
    std::optional<QString> direction;
    std::optional<QString> status;
    std::optional<QString> virtualStatus;
    std::optional<QString> chequeNumber;
    std::optional<QString> drawerName;
    std::optional<QString> bankName;
    std::optional<QString> partnerName;
    std::optional<QDate> dueFrom;
    std::optional<QDate> dueTo;

    static ChequeQueryFilter pendingOverdue() {
        ChequeQueryFilter f;
        f.status = QStringLiteral("pending");
        f.virtualStatus = QStringLiteral("overdue");
        return f;
    }
    static ChequeQueryFilter pendingUpcoming() {
        ChequeQueryFilter f;
        f.status = QStringLiteral("pending");
        f.virtualStatus = QStringLiteral("upcoming");
        return f;
    }
};
