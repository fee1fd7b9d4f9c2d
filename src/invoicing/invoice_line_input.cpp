#include "invoicing/invoice_line_input.h"

QVariantMap InvoiceLineInput::entryUnitDbFields() const {
    QVariantMap fields;
    if (unitLabel) {
        const QString label = unitLabel->trimmed();
        if (!label.isEmpty()) {
            fields.insert(QStringLiteral("entryUnitName"), label);
        }
    }
    // A NaN factor fails the comparison and falls back to 1 as well.
    fields.insert(QStringLiteral("toBaseFactor"), entryFactor > 0 ? entryFactor : 1.0);
    return fields;
}
