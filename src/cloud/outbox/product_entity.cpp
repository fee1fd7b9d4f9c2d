/*
 * Converts a product row into a typed ProductEntity and that entity into the JSON payload for the
 * cloud. The local helpers decide how nulls are read, so fromRow cannot fail on a missing column:
 * required fields fall back to defaults and optional ones stay unset. The payload step then leaves
 * out optional texts that are unset or empty, while the required fields and flags are always
 * present.
 */
#include "cloud/outbox/product_entity.h"

#include "foundation/local_timestamp.h"

namespace {
QString text(const QVariantMap& row, const char* key) {
    const QVariant v = row.value(QString::fromLatin1(key));
    return v.isNull() ? QString() : v.toString();
}
// Keeps null and empty apart: a missing or null column gives nullopt, a stored "" gives a set but
// empty string.
std::optional<QString> optionalText(const QVariantMap& row, const char* key) {
    const QVariant v = row.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull()) {
        return std::nullopt;
    }
    return v.toString();
}
double number(const QVariantMap& row, const char* key) {
    const QVariant v = row.value(QString::fromLatin1(key));
    return v.isNull() ? 0.0 : v.toDouble();
}
// Goes through number, so null or non-numeric text reads as false and 1 reads as true.
bool flag(const QVariantMap& row, const char* key) { return number(row, key) != 0.0; }
} // namespace

ProductEntity ProductEntity::fromRow(const QVariantMap& row) {
    ProductEntity p;
    p.id = text(row, "id");
    p.organizationId = text(row, "organizationId");
    p.branchId = text(row, "branchId");
    p.name = text(row, "name");
    p.salePrice = number(row, "salePrice");
    p.costPrice = number(row, "costPrice");
    p.stockQty = number(row, "stockQty");
    p.barcode = optionalText(row, "barcode");
    p.categoryId = optionalText(row, "categoryId");
    p.description = optionalText(row, "description");
    p.unitName = optionalText(row, "unitName");
    p.imagePath = optionalText(row, "imagePath");
    // A blank or unparseable date leaves expiryDate unset rather than failing the whole row.
    if (const auto expiry = optionalText(row, "expiryDate"); expiry && !expiry->trimmed().isEmpty()) {
        const QDateTime parsed = LocalTimestamp::parse(*expiry);
        if (parsed.isValid()) {
            p.expiryDate = parsed;
        }
    }
    p.isHidden = flag(row, "isHidden");
    p.isFrozen = flag(row, "isFrozen");
    p.isService = flag(row, "isService");
    return p;
}

// The picture URL is a separate argument because the entity holds only the local imagePath.
// Neither that path nor expiryDate goes into the payload.
OrderedJson productEntityToCloudPayload(const ProductEntity& p, const std::optional<QString>& imageUrl) {
    OrderedJson out = OrderedJson::object();
    out["id"] = p.id.toStdString();
    out["company_id"] = p.organizationId.toStdString();
    out["branch_id"] = p.branchId.toStdString();
    out["name"] = p.name.toStdString();
    out["sale_price"] = p.salePrice;
    out["cost_price"] = p.costPrice;
    out["stock_qty"] = p.stockQty;
    // An empty text is skipped like an unset one: a barcode of "" yields no "barcode" key at all,
    // not an empty value.
    const auto optional = [&](const char* key, const std::optional<QString>& value) {
        if (value && !value->isEmpty()) {
            out[key] = value->toStdString();
        }
    };
    optional("barcode", p.barcode);
    optional("category_id", p.categoryId);
    optional("description", p.description);
    optional("unit_name", p.unitName);
    optional("image_url", imageUrl);
    out["is_hidden"] = p.isHidden;
    out["is_frozen"] = p.isFrozen;
    out["is_service"] = p.isService;
    return out;
}
