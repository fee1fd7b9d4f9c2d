#include "seed/seed_database.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"

#include <QDir>

SeedDatabase::SeedDatabase(const QString& localAppData) {
    QDir().mkpath(localAppData);
    qputenv("LOCALAPPDATA", QDir(localAppData).absolutePath().toUtf8());
    AppDataPaths::resetForTesting();
    AppDataPaths::initAppDataDirectory();
    DatabaseService::instance().resetForTesting();
    _service = std::make_unique<AccountingService>(DatabaseService::instance());
    _service->ensureLocalDatabaseReady();
    _service->identity().bootstrapDefaults();
    _service->context().ensureWorkingSession();
}

SeedDatabase::~SeedDatabase() {
    _service.reset();
    DatabaseService::instance().closeDatabase();
}

QString SeedDatabase::databasePath() const { return DatabaseService::instance().databasePath(); }
