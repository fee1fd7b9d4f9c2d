#pragma once

#include <QString>

// Returns of a period grouped by their reason.
struct ReturnReasonRow {
    QString reason;
    qint64 cnt = 0;
    double amount = 0;
};
