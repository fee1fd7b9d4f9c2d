// Cost of handing out the shared connection: every database() call re-runs
// the runtime schema patches. With the schema unchanged since the last
// complete run the call costs one PRAGMA; the full list (every table's
// columns read once, the banking set-up, nothing to add) is measured beside
// it for comparison.
#include "storage/database_runtime_state.h"
#include "storage/schema/database_schema.h"
#include "storage/database_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void BM_DatabaseCallUnchangedSchema(benchmark::State& state) {
    DatabaseService& service = DatabaseService::instance();
    service.database();
    for (auto _ : state) {
        QSqlDatabase db = service.database();
        benchmark::DoNotOptimize(db.isOpen());
    }
}
BENCHMARK(BM_DatabaseCallUnchangedSchema);

void BM_RuntimePatchListFull(benchmark::State& state) {
    QSqlDatabase db = DatabaseService::instance().database();
    DatabaseRuntimeState runtime = DatabaseService::instance().runtimeState();
    for (auto _ : state) {
        DatabaseSchema::runRuntimePatchList(db, runtime);
    }
}
BENCHMARK(BM_RuntimePatchListFull);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return 1;
    }
    // A throw-away application-data folder: the benchmark never touches the
    // real one.
    QDir().mkpath(dir.filePath(QStringLiteral("local")));
    QDir().mkpath(dir.filePath(QStringLiteral("cwd")));
    qputenv("LOCALAPPDATA", dir.filePath(QStringLiteral("local")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    qputenv("HOME", dir.path().toUtf8());
    QDir::setCurrent(dir.filePath(QStringLiteral("cwd")));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DatabaseService::instance().closeDatabase();
    return 0;
}
