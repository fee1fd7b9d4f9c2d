#pragma once

#include <QStringList>

class DatabaseService;

// The master-data kinds one registry of the cloud runtime exchanges, each
// with its repository on the database; built once at the runtime's start.
// The exchange is switched off, so a registry is data only.
class MasterDataSyncRegistry {
public:
    const QString& name() const { return _name; }
    // The kinds in the order the registry builds them.
    const QStringList& entityTypes() const { return _entityTypes; }
    DatabaseService& databaseService() const { return *_databaseService; }

protected:
    MasterDataSyncRegistry(QString name, QStringList entityTypes, DatabaseService& databaseService)
        : _name(std::move(name)), _entityTypes(std::move(entityTypes)), _databaseService(&databaseService) {}

private:
    QString _name;
    QStringList _entityTypes;
    DatabaseService* _databaseService;
};

// Categories, units, taxes, price lists and warehouses.
class CatalogSyncRegistry : public MasterDataSyncRegistry {
public:
    static CatalogSyncRegistry create(DatabaseService& databaseService);

private:
    using MasterDataSyncRegistry::MasterDataSyncRegistry;
};

// Customers and suppliers.
class PartnersSyncRegistry : public MasterDataSyncRegistry {
public:
    static PartnersSyncRegistry create(DatabaseService& databaseService);

private:
    using MasterDataSyncRegistry::MasterDataSyncRegistry;
};

// Cash-box rows.
class CashSyncRegistry : public MasterDataSyncRegistry {
public:
    static CashSyncRegistry create(DatabaseService& databaseService);

private:
    using MasterDataSyncRegistry::MasterDataSyncRegistry;
};

// Expenses.
class ExpenseSyncRegistry : public MasterDataSyncRegistry {
public:
    static ExpenseSyncRegistry create(DatabaseService& databaseService);

private:
    using MasterDataSyncRegistry::MasterDataSyncRegistry;
};
