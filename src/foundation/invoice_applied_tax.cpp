/*
 * Reads one applied tax from a Qt map or a JSON object and writes it back as JSON. Both tryParse
 * overloads extract the id, name and percent in their own way and end in build, which alone
 * decides whether the tax exists. A missing id or name refuses the whole tax, while an unreadable
 * percent only becomes 0.
 */
#include "foundation/invoice_applied_tax.h"

#include <QLocale>

namespace {
// The C locale keeps the decimal mark a "." whatever the system language; "7.5" gives 7.5 and
// "15%" gives 0.
double percentFromText(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

// Callers pass both texts trimmed, since a text of spaces alone would not count as empty here.
std::optional<InvoiceAppliedTax> build(const QString& id, const QString& name, double percent) {
    if (id.isEmpty() || name.isEmpty()) {
        return std::nullopt;
    }
    return InvoiceAppliedTax(id, name, percent);
}

// A value that is not a string is taken as its JSON text, so a numeric id 7 becomes "7"; a null
// counts as missing.
QString jsonText(const OrderedJson& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) {
        return {};
    }
    if (it->is_string()) {
        return QString::fromStdString(it->get<std::string>()).trimmed();
    }
    return QString::fromStdString(it->dump()).trimmed();
}
} // namespace

std::optional<InvoiceAppliedTax> InvoiceAppliedTax::tryParse(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap map = value.toMap();
    const QString id = map.value(QStringLiteral("id")).toString().trimmed();
    const QString name = map.value(QStringLiteral("name")).toString().trimmed();
    const QVariant raw = map.value(QStringLiteral("percent"));
    double percent = 0;
    // Numbers are taken directly; other types go through their text, so a boolean true reads as
    // "true" and gives 0.
    switch (raw.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        percent = raw.toDouble();
        break;
    default:
        percent = raw.isValid() ? percentFromText(raw.toString()) : 0.0;
    }
    return build(id, name, percent);
}

std::optional<InvoiceAppliedTax> InvoiceAppliedTax::tryParse(const OrderedJson& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    double percent = 0;
    const auto it = value.find("percent");
    if (it != value.end()) {
        if (it->is_number()) {
            percent = it->get<double>();
        } else if (it->is_string()) {
            percent = percentFromText(QString::fromStdString(it->get<std::string>()));
        }
    }
    return build(jsonText(value, "id"), jsonText(value, "name"), percent);
}

OrderedJson InvoiceAppliedTax::toJson() const {
    OrderedJson out = OrderedJson::object();
    out["id"] = _id.toStdString();
    out["name"] = _name.toStdString();
    out["percent"] = _percent;
    return out;
}
