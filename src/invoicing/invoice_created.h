#pragma once

#include "foundation/payment_kind.h"
#include "invoicing/invoice_header_amounts.h"

#include <QString>
#include <QStringList>

// What creating a sales or purchase invoice saved, for the screen that asked:
// the new invoice with its number, the figures and payment it was stored
// with, and how its posting went (the stages it ran, whether it queued the
// invoice for the cloud, a change kept as the customer's credit, the cheque,
// card or wallet record written with it).
struct InvoiceCreated {
    QString invoiceId;
    qint64 invoiceNumber = 0;
    // The number as screens and documents show it ("0042").
    QString displayNumber;
    InvoiceHeaderAmounts amounts;
    double paidAmount = 0;
    PaymentKind paymentKind = PaymentKind::Cash;
    // What stays owed on the partner's account (a deferred or split invoice
    // paid short); 0 for any other.
    double openAmount = 0;
    // A sale's change kept on the customer's account; 0 when none was kept.
    double creditKept = 0;
    // The invoice's cheque, card or wallet record was written with it.
    bool settlementWritten = false;
    // The posting stages that ran, in order.
    QStringList postedStages;
    // The posting queued the invoice's row for the cloud (not when the same
    // posting had been made before and nothing was written again).
    bool queuedForCloud = false;
};
