/*
 * Points LOCALAPPDATA at the given folder, opens the program's database there and leaves it with
 * default identity rows and a working session. The environment variable and the DatabaseService
 * instance are shared by the whole process, so a second object would redirect the first one's
 * database as well.
 */
#include "seed/seed_database.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

SeedDatabase::SeedDatabase(const QString& localAppData) {
    QDir().mkpath(localAppData);
    // Set before the resets below, so that the paths are worked out again from the new folder.
    qputenv("LOCALAPPDATA", QDir(localAppData).absolutePath().toUtf8());
    AppDataPaths::resetForTesting();
    AppDataPaths::initAppDataDirectory();
    DatabaseService::instance().resetForTesting();
    _service = std::make_unique<AccountingService>(DatabaseService::instance());
    _service->ensureLocalDatabaseReady();
    // A folder copied from another one keeps a pointer to the other's file:
    // seeding must never write outside the folder it was given.
    const QString root = QDir(localAppData).absolutePath() + QLatin1Char('/');
    // root ends in a slash, so a sibling such as /data/seed2 does not pass for /data/seed.
    if (!QFileInfo(databasePath()).absoluteFilePath().startsWith(root)) {
        throw std::runtime_error(("the database this folder points to lies outside it: " + databasePath() +
                                  " (remove RuziDov/active_database_path.txt)")
                                     .toStdString());
    }
    _service->identity().bootstrapDefaults();
    _service->context().ensureWorkingSession();
}

SeedDatabase::~SeedDatabase() {
    // The service was built on the database service, so it goes before the connection closes.
    _service.reset();
    DatabaseService::instance().closeDatabase();
}

QString SeedDatabase::databasePath() const { return DatabaseService::instance().databasePath(); }
