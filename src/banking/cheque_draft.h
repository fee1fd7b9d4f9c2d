#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// A cheque as the capture dialog returns it, before it is registered.
// Only the day of dueDate counts.
struct ChequeDraft {
    QString chequeNumber;
    QString drawerName;
    std::optional<QString> bankId;
    QString bankName;
    QDateTime issueDate;
    QDateTime dueDate;
    double amount = 0;
    std::optional<QString> imagePath;
};
