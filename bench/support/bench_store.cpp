/*
 * Gives a benchmark its database by one of two routes, chosen in the constructor by an environment
 * variable. Either way _service ends up pointing at the service that was made, without owning it.
 */
#include "support/bench_store.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"

BenchStore::BenchStore(const AppUserSession& own,
                       const std::function<void(AccountingService&, QSqlDatabase&)>& build) {
    if (!qEnvironmentVariableIsEmpty("RUZIDOV_BENCH_DATA_DIR")) {
        _seeded = std::make_unique<SeededBenchDatabase>();
        _service = &_seeded->service();
        return;
    }
    _dir = std::make_unique<QTemporaryDir>();
    // The folder is named before the resets and before the service asks for its database, so that
    // the lookup starts from the temporary folder.
    qputenv("LOCALAPPDATA", _dir->path().toUtf8());
    AppDataPaths::resetForTesting();
    DatabaseService::instance().resetForTesting();
    _own = std::make_unique<AccountingService>(DatabaseService::instance());
    _own->context().setSession(own);
    _service = _own.get();
    QSqlDatabase db = _own->context().database();
    build(*_own, db);
}

BenchStore::~BenchStore() {
    _service = nullptr;
    _own.reset();
    _seeded.reset();
    // Closed here in the body, while the member _dir still keeps the temporary folder; the folder
    // is removed only after this.
    DatabaseService::instance().closeDatabase();
}

QString BenchStore::source() const { return _seeded ? _seeded->source() : QStringLiteral("built here"); }
