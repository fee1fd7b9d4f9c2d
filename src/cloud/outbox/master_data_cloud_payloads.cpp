/*
 * Builds the JSON objects that outbox rows carry, one free function per kind of row. Each one
 * starts from scoped(), which sets the three identifying keys, and then assigns its own keys in
 * the order they should appear, so moving a line changes the key order. An absent optional value
 * is either left out or written as null, depending on the key. The functions keep no state and
 * read nothing but their input.
 */
#include "cloud/outbox/master_data_cloud_payloads.h"

#include "cloud/outbox/catalog_sync_outbox_writer.h"

namespace {
std::string s(const QString& t) { return t.toStdString(); }

OrderedJson scoped(const QString& id, const QString& organizationId, const QString& branchId) {
    OrderedJson out = OrderedJson::object();
    out["id"] = s(id);
    out["company_id"] = s(organizationId);
    out["branch_id"] = s(branchId);
    return out;
}

// Returns the trimmed copy, not the text that came in, so an id with blanks around it is still
// accepted and written without them. Empty text and text of another shape give nothing, and the
// callers then leave the key out.
std::optional<QString> uuidShaped(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !CatalogSyncOutboxWriter::looksLikeUuid(t)) {
        return std::nullopt;
    }
    return t;
}
} // namespace

OrderedJson cashEntityCloudPayload(const CashPayloadInput& in) {
    OrderedJson out = scoped(in.id, in.organizationId, in.branchId);
    out["transaction_type"] = s(in.transactionType);
    out["amount"] = in.amount;
    out["description"] = s(in.description);
    if (const QString type = in.referenceType.trimmed(); !type.isEmpty()) {
        out["reference_type"] = s(type);
    }
    if (const auto ref = uuidShaped(in.referenceId)) {
        out["reference_id"] = s(*ref);
    }
    out["transaction_date"] = s(in.transactionDate);
    if (const auto user = uuidShaped(in.createdByUserId)) {
        out["created_by_user_id"] = s(*user);
    }
    return out;
}

OrderedJson partnerEntityCloudPayload(const PartnerPayloadInput& in) {
    OrderedJson out = scoped(in.id, in.organizationId, in.branchId);
    out["name"] = s(in.name);
    // Only an absent value drops the key. A value that is present but empty is written as "", so a
    // cleared phone can be told from one that was not given.
    if (in.partnerNumber) {
        out["partner_number"] = s(*in.partnerNumber);
    }
    if (in.phone) {
        out["phone"] = s(*in.phone);
    }
    if (in.address) {
        out["address"] = s(*in.address);
    }
    if (in.notes) {
        out["notes"] = s(*in.notes);
    }
    // Absent and zero look the same in the payload: both give 0.0.
    out["credit_limit"] = in.creditLimit.value_or(0.0);
    if (in.overdueAlertDays) {
        out["overdue_alert_days"] = *in.overdueAlertDays;
    }
    if (in.deleted) {
        out["deleted"] = true;
    }
    return out;
}

OrderedJson warehouseEntityCloudPayload(const WarehousePayloadInput& in) {
    OrderedJson out = scoped(in.id, in.organizationId, in.branchId);
    out["name"] = s(in.name);
    // Both branches are wrapped because the two sides of the conditional need one type; the empty
    // OrderedJson is the null value, so the key is there even without a code.
    out["code"] = in.code ? OrderedJson(s(*in.code)) : OrderedJson();
    out["is_default"] = in.isDefault;
    out["is_active"] = in.isActive;
    out["sort_order"] = in.sortOrder;
    if (in.deleted) {
        out["deleted"] = true;
    }
    return out;
}

OrderedJson priceListEntityCloudPayload(const PriceListPayloadInput& in) {
    OrderedJson out = scoped(in.id, in.organizationId, in.branchId);
    out["name"] = s(in.name);
    out["is_default"] = in.isDefault;
    out["sort_order"] = in.sortOrder;
    // Anything but an array, such as null or an object, is replaced by an empty array, so "items"
    // has one type in the payload.
    out["items"] = in.items.is_array() ? in.items : OrderedJson::array();
    if (in.deleted) {
        out["deleted"] = true;
    }
    return out;
}

OrderedJson taxEntityCloudPayload(const TaxPayloadInput& in) {
    OrderedJson out = scoped(in.id, in.organizationId, in.branchId);
    out["name"] = s(in.name);
    out["percent"] = in.percent;
    out["is_default"] = in.isDefault;
    out["sort_order"] = 0;
    if (in.deleted) {
        out["deleted"] = true;
    }
    return out;
}

OrderedJson namedEntityCloudPayload(const NamedPayloadInput& in) {
    OrderedJson out = scoped(in.id, in.organizationId, in.branchId);
    out["name"] = s(in.name);
    if (in.deleted) {
        out["deleted"] = true;
    }
    return out;
}

OrderedJson expenseEntityCloudPayload(const ExpensePayloadInput& in) {
    OrderedJson out = scoped(in.id, in.organizationId, in.branchId);
    out["title"] = s(in.title);
    out["amount"] = in.amount;
    out["expense_date"] = in.expenseDate ? OrderedJson(s(*in.expenseDate)) : OrderedJson();
    // Unlike the partner notes, empty notes are dropped here. The test does not trim, so notes
    // made only of blanks are kept.
    if (in.notes && !in.notes->isEmpty()) {
        out["notes"] = s(*in.notes);
    }
    if (const auto user = uuidShaped(in.createdByUserId)) {
        out["created_by_user_id"] = s(*user);
    }
    return out;
}
