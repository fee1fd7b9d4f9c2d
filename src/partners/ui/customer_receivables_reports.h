#pragma once

#include "partners/partner_directory_row.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <QStringList>
#include <vector>

class CustomersDirectoryPage;

// The receivables and balance PDFs of the customers directory: the full
// receivables list (cards, then PDF), one customer's receivables and the
// opening balances and cash sheet of the rows the directory shows. The
// amounts are the current balances, so the documents are dated today.
class CustomerReceivablesReports {
public:
    static void openFull(CustomersDirectoryPage& directory);
    static void openSingle(CustomersDirectoryPage& directory, const PartnerDirectoryRow& row);
    static void exportOpeningCash(CustomersDirectoryPage& directory);

    // The sheet's lines (number, name, credit, due, net) and totals line,
    // from the rows in their shown order.
    struct Sheet {
        QList<QStringList> lines;
        QStringList totals;
    };
    static Sheet openingCashSheet(const std::vector<PartnerDirectoryRow>& rows,
                                  const std::function<QString(double)>& format);
    // "customer_receivables_" + the id with runs of other characters than
    // letters, digits, "_" and "-" as one "_" + "_" + the time + ".pdf".
    static QString singleFileName(const QString& customerId, const QDateTime& now);
};
