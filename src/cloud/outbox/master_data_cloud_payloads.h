#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

// The cloud payloads of master data and cash rows, as their outbox rows carry
// them. Keys come in a fixed order; amounts, prices and percents are JSON
// reals (5.0, not 5); flags are JSON booleans.

struct CashPayloadInput {
    QString id;
    QString organizationId;
    QString branchId;
    QString transactionType; // "in" / "out"
    double amount = 0.0;
    QString description;
    QString referenceType;
    QString referenceId;
    QString transactionDate; // as stored
    QString createdByUserId;
};
// id, company_id, branch_id, transaction_type, amount, description,
// [reference_type] (trimmed, when not empty), [reference_id] (trimmed, when
// UUID-shaped), transaction_date, [created_by_user_id] (when UUID-shaped).
OrderedJson cashEntityCloudPayload(const CashPayloadInput& input);

struct PartnerPayloadInput {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    std::optional<QString> partnerNumber;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<QString> notes;
    std::optional<double> creditLimit;
    std::optional<qint64> overdueAlertDays;
    bool deleted = false;
};
// id, company_id, branch_id, name, [partner_number], [phone], [address],
// [notes] (each when given, empty texts kept), credit_limit (0.0 when not
// given), [overdue_alert_days], [deleted: true].
OrderedJson partnerEntityCloudPayload(const PartnerPayloadInput& input);

struct WarehousePayloadInput {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    std::optional<QString> code; // null in the payload when none
    bool isDefault = false;
    bool isActive = true;
    qint64 sortOrder = 0;
    bool deleted = false;
};
// id, company_id, branch_id, name, code, is_default, is_active, sort_order,
// [deleted: true].
OrderedJson warehouseEntityCloudPayload(const WarehousePayloadInput& input);

struct PriceListPayloadInput {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    bool isDefault = false;
    qint64 sortOrder = 0;
    // One {"id", "product_id", "sale_price"} per entry.
    OrderedJson items = OrderedJson::array();
    bool deleted = false;
};
// id, company_id, branch_id, name, is_default, sort_order, items,
// [deleted: true].
OrderedJson priceListEntityCloudPayload(const PriceListPayloadInput& input);

struct TaxPayloadInput {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    double percent = 0.0;
    bool isDefault = false;
    bool deleted = false;
};
// id, company_id, branch_id, name, percent, is_default, sort_order (always
// 0), [deleted: true].
OrderedJson taxEntityCloudPayload(const TaxPayloadInput& input);

struct NamedPayloadInput {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    bool deleted = false;
};
// Categories and units: id, company_id, branch_id, name, [deleted: true].
OrderedJson namedEntityCloudPayload(const NamedPayloadInput& input);

struct ExpensePayloadInput {
    QString id;
    QString organizationId;
    QString branchId;
    QString title;
    double amount = 0.0;
    std::optional<QString> expenseDate; // null when none
    std::optional<QString> notes;
    QString createdByUserId;
};
// id, company_id, branch_id, title, amount, expense_date, [notes] (when not
// empty), [created_by_user_id] (when UUID-shaped).
OrderedJson expenseEntityCloudPayload(const ExpensePayloadInput& input);
