#pragma once

#include <QString>
#include <QVariant>

// One customer of the receivables list PDF. The amounts are numbers or
// numeric texts; anything else counts 0.
struct ReceivablesPdfRow {
    QString name;
    QVariant balanceDeferredInvoices;
    QVariant balanceOpeningCash;
    QVariant balanceTotal;
};
