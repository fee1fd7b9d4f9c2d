#pragma once

#include "partners/customer_opening_movement_row.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A customer's opening balances and the cash that moved with them in a
// period: store block, title, period and customer boxes, one table row per
// movement (credit "له", debit "عليه") and the two totals. Bundled Noto
// fonts; right to left in Arabic with "#" at the right edge.
class CustomerOpeningMovementPdf {
public:
    struct Input {
        QString customerName;
        QDate from;
        QDate to;
        std::vector<CustomerOpeningMovementRow> rows; // oldest first
        bool english = false;
        std::function<QString(double)> money;
        QString storeName;
        QStringList storeLines;
        QDateTime builtAt = QDateTime::currentDateTime();
    };
    // The table rows in the English column order (number, ref, date,
    // credit, debit, description) and the totals.
    struct Table {
        QList<QStringList> rows;
        double credit = 0;
        double debit = 0;
    };
    static Table table(const Input& input);
    static QByteArray build(const Input& input);
};
