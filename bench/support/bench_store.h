#pragma once

#include "core/app_user_session.h"
#include "support/seeded_bench_database.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class AccountingService;

// The store a benchmark that also runs without a seeded folder works on:
// the copy of the folder RUZIDOV_BENCH_DATA_DIR names (SeededBenchDatabase,
// the program's own settings), or else a new database in a temporary
// folder, signed in as `own` and filled by `build` (written straight into
// the tables).
class BenchStore {
public:
    BenchStore(const AppUserSession& own, const std::function<void(AccountingService&, QSqlDatabase&)>& build);
    ~BenchStore();
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    AccountingService& service() { return *_service; }
    bool seeded() const { return _seeded != nullptr; }
    // The seeded folder, or "built here".
    QString source() const;

private:
    std::unique_ptr<SeededBenchDatabase> _seeded;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<AccountingService> _own;
    AccountingService* _service = nullptr;
};
