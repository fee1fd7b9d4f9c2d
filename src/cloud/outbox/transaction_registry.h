#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "cloud/cloud_config.h"

class CloudApiClient;
class DatabaseService;

// One document kind as the cloud server addresses it.
struct TransactionTypeDefinition {
    QString entityType;
    QString pushPath;
    QString pullPath;
};

// The document kinds known to the cloud runtime, in registration order.
// Built once at the runtime's start; the exchange itself is switched off,
// so the registry is data only.
class TransactionRegistry {
public:
    explicit TransactionRegistry(DatabaseService& databaseService);
    // The runtime's registry: the client and settings it would exchange with.
    TransactionRegistry(const CloudApiClient& client, const CloudConfig& config, DatabaseService& databaseService);

    // Throws std::logic_error "Transaction type already registered: <type>"
    // for a type that is present.
    void registerDefinition(const TransactionTypeDefinition& definition);
    bool isRegistered(const QString& entityType) const;
    bool isEmpty() const { return _definitions.isEmpty(); }
    const QList<TransactionTypeDefinition>& definitions() const { return _definitions; }
    std::optional<TransactionTypeDefinition> definition(const QString& entityType) const;
    DatabaseService& databaseService() const { return _databaseService; }
    const std::optional<CloudConfig>& config() const { return _config; }

    // The nine document definitions in registration order.
    static QList<TransactionTypeDefinition> documentDefinitions();
    // Registers one kind's definition unless its type is present.
    void registerKind(const QString& entityType);
    // Registers all nine kinds (each only once); harmless when repeated.
    void registerAllDocumentKinds();

private:
    DatabaseService& _databaseService;
    std::optional<CloudConfig> _config;
    QList<TransactionTypeDefinition> _definitions;
};
