/*
 * Turns the quantities typed against a product's invoices into return groups, and narrows a
 * partner list by typed text. The planning step parses each text, checks it against what its line
 * has left and hands back either groups or a refusal text, not both. The methods share no state,
 * so they can be called in any order.
 */
#include "returns/product_partner_return_form.h"

#include "l10n/app_localizations.h"

#include <cmath>

using L = AppLocalizations;

double ProductPartnerReturnForm::parseQuantity(const QString& text) {
    QString t = text.trimmed();
    // Without this, "2,5" would fail to convert and read as 0; "1,234.5" becomes "1.234.5", which
    // is no number and gives 0.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

ProductPartnerReturnForm::Plan ProductPartnerReturnForm::plan(const QString& productId,
                                                              const std::vector<ReturnableLine>& lines,
                                                              const QStringList& quantityTexts) {
    Plan out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ReturnableLine& line = lines[i];
        const double qty = parseQuantity(quantityTexts.value(static_cast<qsizetype>(i)));
        if (qty <= 0) {
            continue;
        }
        if (qty > line.remainingQty + kTolerance) {
            // Groups gathered from earlier lines are dropped, so a refused plan holds nothing to
            // save.
            out.groups.clear();
            out.refusal = L::rwOverRemaining();
            return out;
        }
        InvoiceLineInput input;
        input.productId = productId;
        input.quantity = qty;
        input.unitPrice = line.unitPrice;
        out.groups.push_back({line.invoiceId, {input}});
    }
    if (out.groups.empty()) {
        out.refusal = L::rwNothingChosen();
    }
    return out;
}

std::vector<ReturnPartnerRow> ProductPartnerReturnForm::filterPartners(const std::vector<ReturnPartnerRow>& partners,
                                                                        const QString& text) {
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty()) {
        return partners;
    }
    std::vector<ReturnPartnerRow> out;
    for (const ReturnPartnerRow& p : partners) {
        if (p.name.toLower().contains(needle) || p.phone.toLower().contains(needle)) {
            out.push_back(p);
        }
    }
    return out;
}

QString ProductPartnerReturnForm::dayOf(const QString& invoiceDate) {
    return invoiceDate.size() >= 10 ? invoiceDate.left(10) : invoiceDate;
}
