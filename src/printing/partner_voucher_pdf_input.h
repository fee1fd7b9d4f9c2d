#pragma once

#include <QString>
#include <QStringList>

// What a partner voucher (receipt, payment or opening-balance voucher, a
// first print or a reprint) prints: every text ready, the amount already
// formatted.
struct PartnerVoucherPdfInput {
    QString amountText;
    QString amountInWords;
    QString partyLine;
    QString dateText;
    QString directionLine;
    QString title;
    QString footerNote;
    bool rtl = true;
    QString notes;
    QStringList storeMetaLines;
    QString storeName;
    QString voucherNumber;
};
