#pragma once

#include "partners/partner_ledger_movement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct PartnerDirectoryRow;

// The table of a customer's payment movement report: the customer's
// payments of the period (ledger rows "customer_payment" only), oldest
// first with undated rows last, each as five texts in the language's column
// order (English: number, date, voucher, description, amount; Arabic the
// reverse), and their total. Payments are negative in the ledger, so the
// amounts and the total print with a minus sign.
class CustomerPaymentReportLines {
public:
    QList<QStringList> rows;
    double total = 0;

    static CustomerPaymentReportLines build(const std::vector<PartnerLedgerMovement>& movements, bool english,
                                            const std::function<QString(double)>& money);
    // The voucher column: the stored number, else the last 8 digits of the
    // reference id (all of them when fewer), else the row number.
    static QString voucherText(const PartnerLedgerMovement& movement, int index);
    // "N (No. 7)" / "N — رقم 7", or the name alone without a number.
    static QString customerTitle(const PartnerDirectoryRow& row, bool english);
};
