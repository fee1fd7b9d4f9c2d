#pragma once

#include "foundation/ordered_json.h"

#include <functional>
#include <memory>

class BackupService;
class BankingService;
class CashService;
class CatalogService;
class DatabaseService;
class DataResetService;
class DomainContext;
class IdentityService;
class InventoryService;
class InvoicingService;
class PartnerService;
class ReportsService;
class ReturnsService;

// The root of the domain: one per run, created on the one DatabaseService.
// It owns the shared context (database, working session, security in force,
// activity clock, permissions, audit log, change notices) and the services
// of the business areas, and hands them out. Every screen holds it and
// calls the area services it needs; refusals are ServiceExceptions carrying
// the text the screen shows.
class AccountingService {
public:
    explicit AccountingService(DatabaseService& databaseService);
    ~AccountingService();
    AccountingService(const AccountingService&) = delete;
    AccountingService& operator=(const AccountingService&) = delete;

    DomainContext& context() { return *_context; }
    const DomainContext& context() const { return *_context; }
    DatabaseService& databaseService() { return _databaseService; }

    IdentityService& identity() { return *_identity; }
    const IdentityService& identity() const { return *_identity; }
    InventoryService& inventory() { return *_inventory; }
    CatalogService& catalog() { return *_catalog; }
    InvoicingService& invoicing() { return *_invoicing; }
    PartnerService& partners() { return *_partners; }
    // Sales and purchase returns against earlier invoices.
    ReturnsService& returns() { return *_returns; }
    BackupService& backup() { return *_backup; }
    // Banks, wallets, cards, their movements and the cheque register.
    BankingService& banking() { return *_banking; }
    DataResetService& dataReset() { return *_dataReset; }
    // The cash box and the expenses.
    CashService& cash() { return *_cash; }
    // The report queries and the store-movement summary.
    ReportsService& reports() { return *_reports; }

    // Opens the database (migrations included). Throws on failure.
    void ensureLocalDatabaseReady();
    OrderedJson logDatabaseStartupDiagnostics();

private:
    DatabaseService& _databaseService;
    std::unique_ptr<DomainContext> _context;
    std::unique_ptr<IdentityService> _identity;
    std::unique_ptr<InventoryService> _inventory;
    std::unique_ptr<CatalogService> _catalog;
    // Banking before invoicing: a sale writes its cheque, card or wallet
    // record through it.
    std::unique_ptr<BankingService> _banking;
    std::unique_ptr<InvoicingService> _invoicing;
    std::unique_ptr<BackupService> _backup;
    std::unique_ptr<PartnerService> _partners;
    std::unique_ptr<ReturnsService> _returns;
    std::unique_ptr<DataResetService> _dataReset;
    std::unique_ptr<CashService> _cash;
    std::unique_ptr<ReportsService> _reports;
};
