/*
 * Keeps a list of document kinds with their push and pull paths, looked up by entity type. There
 * are two ways in: registerDefinition is strict and throws on a repeat, while registerKind picks
 * from the fixed list and quietly accepts one. Both rely on the same linear lookup, which keeps
 * each type unique in the list.
 */
#include "cloud/outbox/transaction_registry.h"

#include <stdexcept>

TransactionRegistry::TransactionRegistry(DatabaseService& databaseService) : _databaseService(databaseService) {}

// The client is accepted but not stored. The settings are copied, while the database service is
// held by reference and must outlive the registry.
TransactionRegistry::TransactionRegistry(const CloudApiClient&, const CloudConfig& config,
                                         DatabaseService& databaseService)
    : _databaseService(databaseService), _config(config) {}

void TransactionRegistry::registerDefinition(const TransactionTypeDefinition& definition) {
    if (isRegistered(definition.entityType)) {
        throw std::logic_error("Transaction type already registered: " + definition.entityType.toStdString());
    }
    _definitions.append(definition);
}

bool TransactionRegistry::isRegistered(const QString& entityType) const { return definition(entityType).has_value(); }

// Returns a copy, so the result stays valid when later registrations grow the list.
std::optional<TransactionTypeDefinition> TransactionRegistry::definition(const QString& entityType) const {
    for (const auto& d : _definitions) {
        if (d.entityType == entityType) {
            return d;
        }
    }
    return std::nullopt;
}

// The two paths differ only in their prefix: "sales_invoice" gets "/sync/push/sales-invoices" and
// "/sync/pull/sales-invoices".
QList<TransactionTypeDefinition> TransactionRegistry::documentDefinitions() {
    const auto def = [](const char* type, const char* path) {
        return TransactionTypeDefinition{QString::fromLatin1(type), QStringLiteral("/sync/push/") + QString::fromLatin1(path),
                                         QStringLiteral("/sync/pull/") + QString::fromLatin1(path)};
    };
    return {def("sales_invoice", "sales-invoices"),       def("purchase_invoice", "purchase-invoices"),
            def("sales_return", "sales-returns"),         def("purchase_return", "purchase-returns"),
            def("customer_payment", "customer-payments"), def("supplier_payment", "supplier-payments"),
            def("inventory_adjustment", "inventory-adjustments"), def("opening_stock", "opening-stocks"),
            def("warehouse_transfer", "warehouse-transfers")};
}

void TransactionRegistry::registerKind(const QString& entityType) {
    // A type that was registered earlier with its own paths keeps them, even if it is not in the
    // fixed list.
    if (isRegistered(entityType)) {
        return;
    }
    for (const auto& d : documentDefinitions()) {
        if (d.entityType == entityType) {
            registerDefinition(d);
            return;
        }
    }
    throw std::invalid_argument("unknown document kind: " + entityType.toStdString());
}

void TransactionRegistry::registerAllDocumentKinds() {
    // Going through registerKind rather than registerDefinition is what lets a second call pass
    // without throwing.
    for (const auto& d : documentDefinitions()) {
        registerKind(d.entityType);
    }
}
