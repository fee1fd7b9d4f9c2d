#pragma once

#include "catalog/tax_row.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <vector>

// The taxes an invoice applies, as ids ticked among the branch's taxes.
class InvoiceTaxSelection {
public:
    // The taxes as the applied-taxes codec reads them: id, name, percent
    // and isDefault as 1 or 0.
    static QList<QVariantMap> catalogue(const std::vector<TaxRow>& taxes);
    // The percents of the ticked taxes added up (0 when none is ticked);
    // the store's single rate when the branch has no taxes at all.
    static double combinedPercent(const std::vector<TaxRow>& taxes, const QSet<QString>& ticked,
                                  double storePercent);
    // The ticked ids the branch still has; all of them when it has no
    // taxes (nothing to check them against).
    static QSet<QString> stillOffered(const std::vector<TaxRow>& taxes, const QSet<QString>& ticked);
};
