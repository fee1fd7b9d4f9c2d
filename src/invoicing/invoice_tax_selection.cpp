/*
 * Works out which taxes an invoice applies and their joint rate from the branch's tax rows and a
 * set of ticked ids, keeping no state.
 */
#include "invoicing/invoice_tax_selection.h"

QList<QVariantMap> InvoiceTaxSelection::catalogue(const std::vector<TaxRow>& taxes) {
    QList<QVariantMap> catalogue;
    for (const TaxRow& t : taxes) {
        catalogue.push_back({{QStringLiteral("id"), t.id},
                             {QStringLiteral("name"), t.name},
                             {QStringLiteral("percent"), t.percent},
                             {QStringLiteral("isDefault"), t.isDefault ? 1 : 0}});
    }
    return catalogue;
}

double InvoiceTaxSelection::combinedPercent(const std::vector<TaxRow>& taxes, const QSet<QString>& ticked,
                                            double storePercent) {
    if (taxes.empty()) {
        return storePercent;
    }
    // Percents are added, not compounded: ticked taxes of 10 and 5 give 15. A ticked id without a
    // row adds nothing.
    double sum = 0;
    for (const TaxRow& t : taxes) {
        if (ticked.contains(t.id)) {
            sum += t.percent;
        }
    }
    return sum;
}

QSet<QString> InvoiceTaxSelection::stillOffered(const std::vector<TaxRow>& taxes, const QSet<QString>& ticked) {
    if (taxes.empty()) {
        return ticked;
    }
    // Walking the rows, not the ticks, drops ids that no longer have a tax.
    QSet<QString> kept;
    for (const TaxRow& t : taxes) {
        if (ticked.contains(t.id)) {
            kept.insert(t.id);
        }
    }
    return kept;
}
