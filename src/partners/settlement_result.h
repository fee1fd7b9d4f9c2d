#pragma once

#include <QDateTime>
#include <QString>

// What a recorded settlement (a receipt from a customer, a payment to a
// supplier) hands back to the screen that opened it, for its confirmation
// and its voucher.
struct SettlementResult {
    double amount = 0.0;
    QString partnerName;
    QString partnerId;
    QString paymentId;
    // As stored; empty only when it could not be read back.
    QString voucherNumber;
    QString notes;
    QDateTime date;
};
