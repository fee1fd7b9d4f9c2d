/*
 * Splits a header map into typed fields and a bag of remaining keys, and joins them again.
 * fromJson reads the fixed keys into fields and sends the rest to extras; toJson writes the fixed
 * keys first and the extras after them. The split has to stay exact, because a later write to the
 * same key replaces the earlier value.
 */
#include "posting/transactions/map_transaction_header.h"

#include "posting/posting_values.h"

#include <array>
#include <string_view>

namespace {
// Must name the same keys that fromJson reads into fields and toJson writes. Were "status" missing
// here, it would also land in extras, and its old value would overwrite a changed status field in
// toJson.
constexpr std::array<std::string_view, 7> kFixedKeys = {
    "id", "company_id", "branch_id", "document_type", "status", "transaction_version", "row_version"};

bool isFixedKey(const std::string& key) {
    for (const auto& k : kFixedKeys) {
        if (key == k) {
            return true;
        }
    }
    return false;
}
} // namespace

MapTransactionHeader MapTransactionHeader::fromJson(const OrderedJson& map) {
    MapTransactionHeader h;
    h.id = PostingValues::textMember(map, "id");
    h.companyId = PostingValues::textMember(map, "company_id");
    h.branchId = PostingValues::textMember(map, "branch_id");
    h.documentType = PostingValues::textMember(map, "document_type");
    const OrderedJson& status = PostingValues::member(map, "status");
    // Only a missing or null status becomes "draft"; other values go through text().
    h.status = status.is_null() ? QStringLiteral("draft") : PostingValues::text(status);
    h.transactionVersion = PostingValues::asInt(PostingValues::member(map, "transaction_version"), 0);
    h.rowVersion = PostingValues::asInt(PostingValues::member(map, "row_version"), 0);
    h.extras = JsonText::object(map.is_object() ? map.size() : 0);
    if (map.is_object()) {
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!isFixedKey(it.key())) {
                h.extras[it.key()] = it.value();
            }
        }
    }
    return h;
}

OrderedJson MapTransactionHeader::toJson() const {
    OrderedJson out = JsonText::object(7 + extras.size());
    out["id"] = id.toStdString();
    out["company_id"] = companyId.toStdString();
    out["branch_id"] = branchId.toStdString();
    out["document_type"] = documentType.toStdString();
    out["status"] = status.toStdString();
    out["transaction_version"] = transactionVersion;
    out["row_version"] = rowVersion;
    for (auto it = extras.begin(); it != extras.end(); ++it) {
        out[it.key()] = it.value();
    }
    return out;
}

const OrderedJson& MapTransactionHeader::extra(const char* key) const { return PostingValues::member(extras, key); }
