// The inventory browse page on the seeded catalogue (RUZIDOV_BENCH_DATA_DIR
// names a folder built with ruzidov-seed, else 100,000 products are seeded
// here), shown offscreen at 1600 x 1000 in paged mode.
//   BM_PageLoad        a scroll to the end reads the next 80 rows: from the
//                      request to the table painted again (a grab of its
//                      viewport); the list goes back to its first page after
//                      25 pages (2,000 rows held).
//   BM_SearchKeystroke one more letter typed into the search field: the
//                      in-memory narrowing of the rows held, then the
//                      database search the pause after the key starts,
//                      to the table painted.
// Each iteration also runs the service call alone on the same connection
// (the listing or the search with the same arguments):
//   median_ms / p99_ms          the whole step
//   service_median_ms / _p99    the service call alone
//   beyond_median_ms / _p99     the step less its service call (the screen's
//                               own work: rows applied, sorted, model reset,
//                               painted); p99 is to stay under one 16 ms frame
//   ratio                       step median / service median
//   frame_beyond_median_ms / _p99  the same less the extra grab: up to the
//                               event loop's own repaint of the window
//   bare_qt_median_ms / _p99    the bare Qt work of the same step: a plain
//                               QTableView of as many text rows and columns,
//                               same size, told of 80 more rows (or of new
//                               rows), processed and grabbed the same way
#include "support/bench_call_report.h"
#include "support/seeded_bench_database.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/ui/inventory_products_browse_page.h"
#include "inventory/ui/product_browse_table_model.h"
#include "settings/held_store_settings.h"
#include "storage/sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QAbstractTableModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {
SeededBenchDatabase* g_db = nullptr;
InventoryProductsBrowsePage* g_page = nullptr;
QStringList g_words;

AccountingService& app() { return g_db->service(); }

void report(benchmark::State& state, CallTimes& step, CallTimes& service, CallTimes& beyond, CallTimes& bareQt,
            CallTimes& frame) {
    state.counters["frame_beyond_median_ms"] = frame.medianMs();
    state.counters["frame_beyond_p99_ms"] = frame.percentileMs(99);
    state.counters["bare_qt_median_ms"] = bareQt.medianMs();
    state.counters["bare_qt_p99_ms"] = bareQt.percentileMs(99);
    state.counters["median_ms"] = step.medianMs();
    state.counters["p99_ms"] = step.percentileMs(99);
    state.counters["service_median_ms"] = service.medianMs();
    state.counters["service_p99_ms"] = service.percentileMs(99);
    state.counters["beyond_median_ms"] = beyond.medianMs();
    state.counters["beyond_p99_ms"] = beyond.percentileMs(99);
    state.counters["ratio"] = service.medianMs() > 0 ? step.medianMs() / service.medianMs() : 0.0;
}

// The bare Qt table the step is compared with: rows of eight texts.
class BareModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return _rows; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 8; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        return QStringLiteral("Item %1 / %2").arg(index.row()).arg(index.column());
    }
    void setRows(int rows) {
        if (rows > _rows) {
            beginInsertRows(QModelIndex(), _rows, rows - 1);
            _rows = rows;
            endInsertRows();
        } else {
            beginResetModel();
            _rows = rows;
            endResetModel();
        }
    }

private:
    int _rows = 0;
};

struct BareTable {
    BareModel model;
    QTableView view;
    BareTable() {
        view.setModel(&model);
        view.verticalHeader()->setDefaultSectionSize(70);
        view.resize(1600, 860);
        view.show();
        QCoreApplication::processEvents();
    }
    qint64 step(int rows) {
        return timed([&] {
            model.setRows(rows);
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(view.viewport()->grab());
        });
    }
};

void BM_PageLoad(benchmark::State& state) {
    CallTimes step, service, beyond, bareQt, frame;
    BareTable bare;
    QTableView* table = g_page->table();
    for (auto _ : state) {
        if (g_page->session().loadedProductCount() >= 2000 || !g_page->session().hasMoreProducts()) {
            g_page->load();
            QCoreApplication::processEvents();
        }
        const int offset = g_page->session().loadedProductCount();
        qint64 a = 0, b = 0, c = 0;
        const qint64 ns = timed([&] {
            a = timed([&] { g_page->requestNextPage(); });
            b = timed([] { QCoreApplication::processEvents(); });
            c = timed([&] { benchmark::DoNotOptimize(table->viewport()->grab()); });
        });
        if (qEnvironmentVariableIsSet("RUZIDOV_BENCH_PHASES")) {
            std::fprintf(stderr, "page %.2f events %.2f grab %.2f\n", a / 1e6, b / 1e6, c / 1e6);
        }
        if (g_page->session().loadedProductCount() != offset + 80) {
            throw std::runtime_error("the next page did not arrive");
        }
        const qint64 call = timed([&] { benchmark::DoNotOptimize(app().catalog().listProductsPage(false, 80, false, offset)); });
        step.add(ns);
        service.add(call);
        beyond.add(std::max<qint64>(0, ns - call));
        bareQt.add(bare.step(offset + 80));
        frame.add(std::max<qint64>(0, a + b - call));
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    report(state, step, service, beyond, bareQt, frame);
}
BENCHMARK(BM_PageLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_SearchKeystroke(benchmark::State& state) {
    CallTimes step, service, beyond, bareQt, frame;
    BareTable bare;
    QTableView* table = g_page->table();
    QLineEdit* field = g_page->searchField();
    int word = 0;
    int letters = 2;
    for (auto _ : state) {
        const QString& w = g_words.at(word % g_words.size());
        if (letters > std::min<int>(6, int(w.size()))) {
            ++word;
            letters = 2;
            field->clear();
            g_page->refreshSqlBrowseProducts();
            QCoreApplication::processEvents();
        }
        const QString text = g_words.at(word % g_words.size()).left(letters++);
        qint64 shown = 0;
        const qint64 ns = timed([&] {
            shown = timed([&] {
                field->setText(text); // the in-memory narrowing
                g_page->refreshSqlBrowseProducts(); // what the pause after the key runs
                QCoreApplication::processEvents();
            });
            benchmark::DoNotOptimize(table->viewport()->grab());
        });
        const qint64 call = timed([&] { benchmark::DoNotOptimize(app().catalog().searchProducts(text, 100, false, false)); });
        step.add(ns);
        service.add(call);
        beyond.add(std::max<qint64>(0, ns - call));
        bareQt.add(bare.step(g_page->model().rowCount()));
        frame.add(std::max<qint64>(0, shown - call));
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    field->clear();
    g_page->refreshSqlBrowseProducts();
    report(state, step, service, beyond, bareQt, frame);
}
BENCHMARK(BM_SearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void loadWords() {
    QSqlDatabase d = app().context().database();
    const AppUserSession s = app().context().requireSession();
    for (const QVariantMap& r : Sql::rows(d, QStringLiteral("SELECT name FROM products WHERE organizationId = ? AND "
                                                            "branchId = ? ORDER BY (rowid * 7919) % 100003 LIMIT 200"),
                                          {s.organizationId, s.branchId})) {
        const QString first = r.value(QStringLiteral("name")).toString().section(QLatin1Char(' '), 0, 0);
        if (first.size() >= 3) {
            g_words << first;
        }
    }
    if (g_words.isEmpty()) {
        throw std::runtime_error("the seeded database has no product names");
    }
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    try {
        SeededBenchDatabase database;
        g_db = &database;
        std::fprintf(stderr, "database: %s\n", qPrintable(database.source()));
        loadWords();
        InventoryProductsBrowsePage::Inputs inputs;
        inputs.currencyCode = QStringLiteral("USD");
        StoreUiPreferences::Changes prefs;
        prefs.enableSounds = false;
        prefs.hardwareBarcodeScannerEnabled = false;
        inputs.uiPreferences = StoreUiPreferences(prefs);
        DomainContext& context = app().context();
        context.setStoreSettings(std::make_shared<HeldStoreSettings>(
            context.changes(), database.localAppData() + QStringLiteral("/bench_settings.json")));
        auto page = std::make_unique<InventoryProductsBrowsePage>(app(), inputs);
        g_page = page.get();
        page->resize(1600, 1000);
        page->show();
        QCoreApplication::processEvents();
        std::fprintf(stderr, "browse: %lld products, paged mode %s, %d rows shown\n",
                     static_cast<long long>(page->session().totalProductCount()),
                     page->session().pagedMode() ? "on" : "off", page->model().rowCount());
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_page = nullptr;
        page.reset();
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_inventory_browse: %s\n", e.what());
        return 1;
    }
    return 0;
}
