#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The figures and short texts of one page of the customer invoices report,
// read from a stored sales invoice row.
class CustomerInvoiceReportFigures {
public:
    struct Totals {
        double subtotal = 0;
        double discount = 0;
        double tax = 0;
        double taxPercent = 0;
        double net = 0;
    };
    // The stored total is what the customer was charged, tax included (the
    // posting books total − tax as revenue), so it is the invoice total in
    // every case and the tax is counted inside it once. Invoices saved with
    // their lines subtotal (totalsFormat 1) show that subtotal, the discount
    // held within it and the tax on what remains; older rows show the total
    // split into its net part and its tax at the stored percentage.
    static Totals totals(const QVariantMap& invoice);

    // The page title by payment kind (the code normalised first).
    static QString paymentTitle(const QString& paymentType, bool english);
    // A date-time as "dd-MM-yyyy HH:mm:ss"; the stored text when it does
    // not read; "—" when there is none.
    static QString dateLabel(const QVariant& value);
    // The trimmed id, its first 8 characters when longer, in upper case.
    static QString shortRef(const QString& id);
    // No decimals for a whole quantity (within 0.0001), one when one
    // decimal holds it exactly, else two; "—" when not a finite number.
    static QString quantityText(double quantity);
};
