#pragma once

#include "foundation/invoice_applied_tax.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

// The applied-taxes text stored on invoices and quotes (`appliedTaxesJson`):
// a compact JSON array of {"id","name","percent"} objects in catalogue
// order. Reading never fails: bad text is no tax, incomplete entries drop.
class InvoiceAppliedTaxesCodec {
public:
    static QList<InvoiceAppliedTax> decode(const QString& text);
    static QString encode(const QList<InvoiceAppliedTax>& taxes);
    // Taxes add up: 5 % and 15 % make 20 %.
    static double sumPercent(const QList<InvoiceAppliedTax>& taxes);

    // Catalogue rows are the branch's tax rows as maps with "id", "name",
    // "percent" and "isDefault". The ticked rows with a non-blank name, in
    // catalogue order.
    static QList<InvoiceAppliedTax> selectedFromCatalog(const QList<QVariantMap>& catalogue,
                                                        const QSet<QString>& tickedIds);
    // The taxes a new invoice starts with: the rows flagged as default; else
    // the first row at the store's default rate; else the first row.
    static QSet<QString> defaultSelectedIds(const QList<QVariantMap>& catalogue, double defaultTaxPercent);
};
