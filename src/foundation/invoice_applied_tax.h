#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <QVariant>
#include <optional>

// One tax applied to an invoice: the catalogue tax's id and name and its
// rate in percent (15 for 15 %).
class InvoiceAppliedTax {
public:
    InvoiceAppliedTax(QString id, QString name, double percent)
        : _id(std::move(id)), _name(std::move(name)), _percent(percent) {}

    const QString& id() const { return _id; }
    const QString& name() const { return _name; }
    double percent() const { return _percent; }

    bool operator==(const InvoiceAppliedTax& other) const = default;

    // A map with a non-blank "id" and "name" (both trimmed) and a "percent"
    // that is a number or decimal text (0 when missing or unreadable); none
    // for anything else.
    static std::optional<InvoiceAppliedTax> tryParse(const QVariant& value);
    static std::optional<InvoiceAppliedTax> tryParse(const OrderedJson& value);

    // {"id":..,"name":..,"percent":..} in this order, the percent a real.
    OrderedJson toJson() const;

private:
    QString _id;
    QString _name;
    double _percent = 0;
};
