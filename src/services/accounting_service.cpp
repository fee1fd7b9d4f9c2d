/*
 * Forwards connection requests and startup diagnostics to the DatabaseService it was given, which
 * is held by reference and must outlive this object.
 */
#include "services/accounting_service.h"

#include "services/database_service.h"
#include "services/database_startup_diagnostics.h"

AccountingService::AccountingService(DatabaseService& databaseService) : _databaseService(databaseService) {}

QSqlDatabase AccountingService::database() { return _databaseService.database(); }

// The returned handle is dropped; the call is made for what database() does on the way.
void AccountingService::ensureLocalDatabaseReady() { _databaseService.database(); }

OrderedJson AccountingService::logDatabaseStartupDiagnostics() {
    return DatabaseStartupDiagnostics::log(_databaseService, this);
}
