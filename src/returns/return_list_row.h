#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// A return as the latest-returns list and the period reports show it.
struct ReturnListRow {
    QString id;
    QString returnDate;
    double total = 0;
    // The customer (sales) or supplier (purchases) and its name.
    QString partnerId;
    std::optional<QString> partnerName;
    QString originalInvoiceId;
    // The stored number of that invoice (null when there is none).
    QVariant originalInvoiceNumber;
    QString refundPaymentType;
    // "draft", "posted" or "voided"; a missing status reads "posted".
    QString returnStatus;
    QString returnReason;
};
