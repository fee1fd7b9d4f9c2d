/*
 * Converts an invoice's list of taxes to and from its JSON array text, and works out which
 * catalogue taxes apply. For a choice from the catalogue, defaultSelectedIds proposes the ticked
 * ids, selectedFromCatalog turns ticked ids into taxes, and encode writes those as text.
 * InvoiceAppliedTax does the reading and writing of each single element.
 */
#include "foundation/invoice_applied_taxes_codec.h"

#include <cmath>

QList<InvoiceAppliedTax> InvoiceAppliedTaxesCodec::decode(const QString& text) {
    QList<InvoiceAppliedTax> out;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return out;
    }
    const std::optional<OrderedJson> parsed = JsonText::parse(trimmed.toUtf8());
    if (!parsed || !parsed->is_array()) {
        return out;
    }
    // An element that is no valid tax is skipped alone, so the readable ones around it are kept.
    for (const OrderedJson& element : *parsed) {
        if (auto tax = InvoiceAppliedTax::tryParse(element)) {
            out.append(*tax);
        }
    }
    return out;
}

QString InvoiceAppliedTaxesCodec::encode(const QList<InvoiceAppliedTax>& taxes) {
    OrderedJson array = OrderedJson::array();
    for (const InvoiceAppliedTax& tax : taxes) {
        array.push_back(tax.toJson());
    }
    return QString::fromUtf8(JsonText::dumpCompact(array));
}

// Rates are added, not compounded: 15 and 5 give 20.
double InvoiceAppliedTaxesCodec::sumPercent(const QList<InvoiceAppliedTax>& taxes) {
    double sum = 0;
    for (const InvoiceAppliedTax& tax : taxes) {
        sum += tax.percent();
    }
    return sum;
}

// The result follows the catalogue's order, as a QSet has none to offer. Ids are compared
// untrimmed, so they must match exactly, and a ticked id with no catalogue row is dropped.
QList<InvoiceAppliedTax> InvoiceAppliedTaxesCodec::selectedFromCatalog(const QList<QVariantMap>& catalogue,
                                                                       const QSet<QString>& tickedIds) {
    QList<InvoiceAppliedTax> out;
    for (const QVariantMap& row : catalogue) {
        const QString id = row.value(QStringLiteral("id")).toString();
        if (!tickedIds.contains(id)) {
            continue;
        }
        const QString name = row.value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty()) {
            continue;
        }
        out.append(InvoiceAppliedTax(id, name, row.value(QStringLiteral("percent")).toDouble()));
    }
    return out;
}

// Tries three rules in turn: every row flagged isDefault, else the first row whose percent matches
// defaultTaxPercent, else the first row. With no flags, a default of 15 and rows at 5, 15 and 15,
// only the second row's id is returned.
QSet<QString> InvoiceAppliedTaxesCodec::defaultSelectedIds(const QList<QVariantMap>& catalogue,
                                                           double defaultTaxPercent) {
    QSet<QString> out;
    if (catalogue.isEmpty()) {
        return out;
    }
    for (const QVariantMap& row : catalogue) {
        const QString id = row.value(QStringLiteral("id")).toString();
        if (!id.isEmpty() && row.value(QStringLiteral("isDefault")).toDouble() != 0) {
            out.insert(id);
        }
    }
    if (!out.isEmpty()) {
        return out;
    }
    for (const QVariantMap& row : catalogue) {
        const QString id = row.value(QStringLiteral("id")).toString();
        if (!id.isEmpty() && std::fabs(row.value(QStringLiteral("percent")).toDouble() - defaultTaxPercent) <= 1e-6) {
            out.insert(id);
            return out;
        }
    }
    const QString first = catalogue.first().value(QStringLiteral("id")).toString();
    if (!first.isEmpty()) {
        out.insert(first);
    }
    return out;
}
