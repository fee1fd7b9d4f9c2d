#include "domain/accounting_service.h"

#include "backup/backup_service.h"
#include "backup/data_reset_service.h"
#include "banking/banking_service.h"
#include "cash/cash_service.h"
#include "catalog/catalog_service.h"
#include "core/database_startup_diagnostics.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "reports/reports_service.h"
#include "returns/returns_service.h"
#include "settings/held_store_settings.h"
#include "storage/database_service.h"

namespace {
// The settings are installed first: services may read them as they start.
DomainContext& installStoreSettings(DomainContext& context) {
    context.setStoreSettings(std::make_shared<HeldStoreSettings>(context.changes()));
    return context;
}
} // namespace

AccountingService::AccountingService(DatabaseService& databaseService)
    : _databaseService(databaseService), _context(std::make_unique<DomainContext>(databaseService)),
      _identity(std::make_unique<IdentityService>(installStoreSettings(*_context))),
      _inventory(std::make_unique<InventoryService>(*_context)),
      _catalog(std::make_unique<CatalogService>(*_context, *_inventory)),
      _banking(std::make_unique<BankingService>(*_context)),
      _invoicing(std::make_unique<InvoicingService>(*_context, *_banking)),
      _backup(std::make_unique<BackupService>(*_context, *_identity)),
      _partners(std::make_unique<PartnerService>(*_context, *_banking)),
      _returns(std::make_unique<ReturnsService>(*_context, *_catalog)),
      _dataReset(std::make_unique<DataResetService>(*_context, *_identity)),
      _cash(std::make_unique<CashService>(*_context, *_banking)),
      _reports(std::make_unique<ReportsService>(*_context, *_partners, *_inventory)) {
    // The context asks the identity area for a guest session when an
    // operation needs one and nobody is signed in, and whether a cloud
    // account is signed in (the staff right of a guest depends on it).
    IdentityService* identity = _identity.get();
    BankingService* banking = _banking.get();
    _invoicing->setInstrumentVoider([banking](const QString& invoiceId, DocumentSide side) {
        banking->voidChequesForInvoice(invoiceId, side);
    });
    _context->setGuestSessionOpener([identity] { identity->enterGuestMode(); });
    _context->setCloudAccountProbe([identity] { return identity->cloudAccountSignedIn(); });
}

AccountingService::~AccountingService() = default;

void AccountingService::ensureLocalDatabaseReady() { _databaseService.database(); }

OrderedJson AccountingService::logDatabaseStartupDiagnostics() {
    return DatabaseStartupDiagnostics::log(_databaseService, _context.get());
}
