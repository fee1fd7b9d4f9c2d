// Catalogue look-ups on a generated catalogue of 100,000 products (Arabic
// and English names, barcodes, a third of them with packing units that have
// their own barcodes): the scanner's exact barcode lookup (found on the
// product, found on a sale unit, not found) and the invoice editor's
// as-you-type search, one call per typed prefix, with and without the
// substring fall-back. Both run on the UI thread, so each call must stay
// well inside one keystroke (~20 ms).
// RUZIDOV_BENCH_DATA_DIR names a seeded folder (copied first, opened with
// the program's own settings): the look-ups then run on its catalogue, with
// its own barcodes and the words its names are made of.
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"
#include "support/bench_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

namespace {
// Times catalogue look-ups in two stages, on rows it inserts itself or on an existing store. The
// callback given to the store writes the products and lists their barcodes; for a seeded store
// main fills the same lists by query. main then clocks the first searches by hand while the search
// index is built in the background, and prints those figures to stderr. The registered benchmarks
// run last and reach everything through g_service and the global lists, so these have to be set
// before RunSpecifiedBenchmarks.
constexpr int kProducts = 100000;
const QString kOrg = QStringLiteral("org-bench");
const QString kBranch = QStringLiteral("br-bench");

// The parity of the row number picks the language, and its remainder by the list size picks the
// word. With 12 entries in both lists, even rows reach the even indexes here and odd rows the odd
// indexes of kEnglish, so six words of each list occur in the generated names. Changing a list's
// length changes what the typed searches can find.
const QStringList kArabic{QStringLiteral("حليب"), QStringLiteral("أرز"),   QStringLiteral("سكر"),  QStringLiteral("زيت"),
                          QStringLiteral("شاي"),  QStringLiteral("قهوة"), QStringLiteral("عصير"), QStringLiteral("جبنة"),
                          QStringLiteral("معكرونة"), QStringLiteral("صابون"), QStringLiteral("منظف"), QStringLiteral("بسكويت")};
const QStringList kEnglish{"Milk", "Rice", "Sugar", "Oil", "Tea", "Coffee", "Juice", "Cheese", "Pasta", "Soap",
                           "Detergent", "Biscuit"};
const QStringList kBrands{QStringLiteral("المراعي"), QStringLiteral("نادك"), "Almarai", "Nestle", "Lipton",
                          QStringLiteral("الوطنية"), "Heinz", "Kiri"};

// Set in main once the store is open. The benchmark functions receive nothing but their state, so
// this is their way to the catalogue.
AccountingService* g_service = nullptr;
// The barcodes looked up: of products, of their sale units, and the prefix
// typed as a search.
QStringList g_barcodes;
QStringList g_unitBarcodes;
// Nine of the thirteen digits are typed, so the full prefix matches 6281000010000 to
// 6281000019999, which are the generated products 10000 to 19999. main replaces it for a seeded
// store.
QString g_barcodePrefix = QStringLiteral("628100001");

// Row 0 gives 6281000000000 and row 99999 gives 6281000099999. The LL constant makes the sum
// 64-bit; a 32-bit int could not hold it.
QString barcodeOf(int i) { return QString::number(6281000000000LL + i); }
// The leading letter keeps these apart from the all-digit product barcodes.
QString unitBarcodeOf(int i) { return QStringLiteral("C") + QString::number(7000000000LL + i); }

// One transaction and two statements prepared once keep the set-up short; a commit per row would
// take far longer. Bind positions count the question marks, so the literals in the SQL (stock 0,
// factor 12, the unit's sort order 1) take no position.
void buildCatalogue(QSqlDatabase& db) {
    const QString now = LocalTimestamp::now();
    Sql::exec(db, QStringLiteral("BEGIN"));
    QSqlQuery product(db);
    product.prepare(QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, "
                                   "stockQty, barcode, unitName, sortOrder, createdAt) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"));
    QSqlQuery unit(db);
    unit.prepare(QStringLiteral("INSERT INTO product_sale_units (id, organizationId, branchId, productId, unitName, "
                                "toBaseFactor, barcode, sortOrder, createdAt) VALUES (?, ?, ?, ?, ?, 12, ?, 1, ?)"));
    for (int i = 0; i < kProducts; ++i) {
        const bool arabic = i % 2 == 0;
        const QString word = arabic ? kArabic[i % kArabic.size()] : kEnglish[i % kEnglish.size()];
        // Row 77 as an example: it is odd, so English; the word is 77 % 12 = 5, "Coffee"; the
        // brand is (77 / 7) % 8 = 3; the size is 100 + 77 = 177. The row number at the end makes
        // each name unique.
        const QString name = word + QLatin1Char(' ') + kBrands[(i / 7) % kBrands.size()] + QLatin1Char(' ') +
                             QString::number(100 + i % 900) + (arabic ? QStringLiteral(" غ ") : QStringLiteral(" g ")) +
                             QString::number(i);
        const QString id = QStringLiteral("p-") + QString::number(i);
        product.bindValue(0, id);
        product.bindValue(1, kOrg);
        product.bindValue(2, kBranch);
        product.bindValue(3, name);
        product.bindValue(4, 5.0 + i % 50);
        product.bindValue(5, 3.0 + i % 30);
        product.bindValue(6, barcodeOf(i));
        product.bindValue(7, arabic ? QStringLiteral("حبة") : QStringLiteral("piece"));
        product.bindValue(8, i);
        product.bindValue(9, now);
        product.exec();
        // Rows 0, 3, 6 and so on get a carton of twelve, 33,334 in all. The callback in main
        // repeats this test when it lists the unit barcodes; if the two differed, codes would be
        // looked up that were not inserted.
        if (i % 3 == 0) {
            unit.bindValue(0, QStringLiteral("su-") + QString::number(i));
            unit.bindValue(1, kOrg);
            unit.bindValue(2, kBranch);
            unit.bindValue(3, id);
            unit.bindValue(4, arabic ? QStringLiteral("كرتونة") : QStringLiteral("carton"));
            unit.bindValue(5, unitBarcodeOf(i));
            unit.bindValue(6, now);
            unit.exec();
        }
    }
    Sql::exec(db, QStringLiteral("COMMIT"));
    // Gathers statistics for SQLite's query planner once the rows are in, so plans are chosen for
    // full tables.
    Sql::exec(db, QStringLiteral("ANALYZE"));
}

void BM_BarcodeOnProduct(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        // The step of 7919 scatters the look-ups instead of walking along neighbours. It shares no
        // factor with 100,000, so the generated list is used up before a barcode repeats; i = 13
        // gives 102947 % 100000 = 2947. The product is 64-bit because an int would overflow from i
        // = 271182 on.
        const auto rows = g_service->catalog().findProductsByExactBarcode(g_barcodes.at(int((qint64(i++) * 7919) % g_barcodes.size())));
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_BarcodeOnProduct)->Unit(benchmark::kMillisecond);

void BM_BarcodeOnSaleUnit(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const auto rows = g_service->catalog().findProductsByExactBarcode(
            g_unitBarcodes.at(int((qint64(i++) * 7919) % g_unitBarcodes.size())));
        // An empty answer would turn this into a second timing of misses, so the run is reported
        // as an error instead.
        if (rows.empty()) state.SkipWithError("sale-unit barcode not found");
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_BarcodeOnSaleUnit)->Unit(benchmark::kMillisecond);

void BM_BarcodeMiss(benchmark::State& state) {
    for (auto _ : state) {
        // One fixed key is repeated here, unlike the spread of keys in the two benchmarks above.
        benchmark::DoNotOptimize(g_service->catalog().findProductsByExactBarcode(QStringLiteral("0000000000000")).size());
    }
}
BENCHMARK(BM_BarcodeMiss)->Unit(benchmark::kMillisecond);

// One iteration types a whole word: one search per prefix, as the editor
// does; the counters give the mean and the slowest single keystroke.
void typeWord(benchmark::State& state, const QString& word, int limit) {
    qint64 calls = 0;
    double totalMs = 0;
    double worstMs = 0;
    for (auto _ : state) {
        // The library's own time covers this whole loop, thirteen searches for a
        // thirteen-character word, so a single keystroke has to be clocked inside it.
        for (int n = 1; n <= word.size(); ++n) {
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(g_service->catalog().searchProducts(word.left(n), limit).size());
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            totalMs += ms;
            // The maximum runs over all iterations, so one slow call still shows when the mean
            // hides it.
            worstMs = std::max(worstMs, ms);
            ++calls;
        }
    }
    // An empty word makes no calls, and the test avoids dividing by that zero.
    state.counters["mean_keystroke_ms"] = calls ? totalMs / static_cast<double>(calls) : 0.0;
    state.counters["worst_keystroke_ms"] = worstMs;
}

void BM_TypeArabicName(benchmark::State& state) { typeWord(state, QStringLiteral("حليب المراعي"), 80); }
BENCHMARK(BM_TypeArabicName)->Unit(benchmark::kMillisecond);

void BM_TypeEnglishName(benchmark::State& state) { typeWord(state, QStringLiteral("Coffee Nestle"), 80); }
BENCHMARK(BM_TypeEnglishName)->Unit(benchmark::kMillisecond);

// The prefix is read when the benchmark runs, not when it is registered, so a value main took from
// a seeded store is the one typed.
void BM_TypeBarcodePrefix(benchmark::State& state) { typeWord(state, g_barcodePrefix, 80); }
BENCHMARK(BM_TypeBarcodePrefix)->Unit(benchmark::kMillisecond);

// Text found only inside words: the full-text step finds nothing and the
// substring scan answers.
void BM_SubstringFallback(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_service->catalog().searchProducts(QStringLiteral("ffee Nes"), 80).size());
    }
}
BENCHMARK(BM_SubstringFallback)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchStore store(AppUserSession{kOrg, kBranch, QStringLiteral("bench-user"), QStringLiteral("owner"),
                                    QStringLiteral("owner")},
                     [](AccountingService&, QSqlDatabase& db) {
                         // The barcodes listed after the insert come from the same functions that
                         // wrote them, so no query is needed to know what can be found.
                         buildCatalogue(db);
                         for (int i = 0; i < kProducts; ++i) {
                             g_barcodes << barcodeOf(i);
                             if (i % 3 == 0) {
                                 g_unitBarcodes << unitBarcodeOf(i);
                             }
                         }
                     });
    g_service = &store.service();
    if (store.seeded()) {
        QSqlDatabase db = g_service->context().database();
        const AppUserSession session = g_service->context().requireSession();
        // The session's organization and branch are used rather than kOrg and kBranch, because a
        // seeded store has its own.
        const QVariantList scope{session.organizationId, session.branchId};
        for (const QVariantMap& r :
             Sql::rows(db, QStringLiteral("SELECT barcode FROM products WHERE organizationId = ? AND branchId = ? AND "
                                          "barcode IS NOT NULL AND TRIM(barcode) != '' ORDER BY rowid LIMIT 20000"),
                       scope)) {
            g_barcodes << r.value(QStringLiteral("barcode")).toString();
        }
        for (const QVariantMap& r :
             Sql::rows(db, QStringLiteral("SELECT barcode FROM product_sale_units WHERE organizationId = ? AND branchId = ? "
                                          "AND barcode IS NOT NULL AND TRIM(barcode) != '' ORDER BY rowid LIMIT 20000"),
                       scope)) {
            g_unitBarcodes << r.value(QStringLiteral("barcode")).toString();
        }
        if (!g_barcodes.isEmpty()) {
            // Takes the first nine characters of the barcode a third of the way in: item 6666 of
            // 20,000, or item 0 when there are fewer than three. A shorter barcode is taken whole.
            g_barcodePrefix = g_barcodes.at(g_barcodes.size() / 3).left(9);
        }
        std::fprintf(stderr, "catalogue: %s, %lld products\n", qPrintable(store.source()),
                     static_cast<long long>(Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM products"))));
    }
    // The barcode benchmarks take an index modulo the list size, so an empty list would mean a
    // division by zero.
    if (g_barcodes.isEmpty() || g_unitBarcodes.isEmpty()) {
        std::fprintf(stderr, "the catalogue needs products and sale units with barcodes\n");
        return 1;
    }
    // The first keys of a fresh program: the index is built on a worker
    // (as the program starts it once home is shown) while the keys answer
    // from the full-text table; beside them, the bare full-text query of
    // the same letter (the plain join of the full-text table with the
    // products, sorted), and the build's time on the worker. The first round
    // is the fresh program's; later rounds build the index again (as after
    // another program's commit) and give the median, p99 and max.
    {
        CatalogService& catalog = g_service->catalog();
        const auto timed = [](const std::function<void()>& call) {
            QElapsedTimer t;
            t.start();
            call();
            return t.nsecsElapsed();
        };
        const auto ms = [](qint64 ns) { return static_cast<double>(ns) / 1e6; };
        QSqlDatabase db = g_service->context().database();
        const AppUserSession session = g_service->context().requireSession();
        // The MATCH text comes from the catalogue's own function and the limit of 80 equals that
        // of the searches, so both sides are asked for the same thing.
        const auto bareFullText = [&](const QString& letter) {
            benchmark::DoNotOptimize(Sql::rows(db,
                                               QStringLiteral("SELECT p.* FROM products_fts f JOIN products p ON p.id = "
                                                              "f.productId WHERE p.organizationId = ? AND p.branchId = ? "
                                                              "AND products_fts MATCH ? ORDER BY p.sortOrder, p.name "
                                                              "COLLATE NOCASE LIMIT 80"),
                                               {session.organizationId, session.branchId,
                                                CatalogService::productsFtsMatchQuery(letter)})
                                         .size());
        };
        const QString first = QStringLiteral("a");
        const QString second = QStringLiteral("ح");
        // An unset or non-numeric variable reads as 0, which selects the default of 21 rounds.
        const int rounds = std::max(1, qEnvironmentVariableIntValue("RUZIDOV_BENCH_FIRST_KEY_ROUNDS") > 0
                                           ? qEnvironmentVariableIntValue("RUZIDOV_BENCH_FIRST_KEY_ROUNDS")
                                           : 21);
        CallTimes firstKeys, secondKeys, bareFirst, bareSecond, builds;
        int answeredDuringBuild = 0;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer building;
            // This timer runs through the round and is read twice: right after the call, for how
            // long the caller was held up, and after the wait, for the build.
            building.start();
            catalog.prepareSearchIndexInBackground();
            const double started = ms(building.nsecsElapsed());
            // Read before the first key and again after the second. A round counts as answered
            // during the build when both readings are true, since a build that ended in between
            // could have helped the second key.
            const bool during = catalog.searchIndexBuilding();
            const qint64 firstKey =
                timed([&] { benchmark::DoNotOptimize(catalog.searchProducts(first, 80).size()); });
            const qint64 secondKey =
                timed([&] { benchmark::DoNotOptimize(catalog.searchProducts(second, 80).size()); });
            const bool stillDuring = catalog.searchIndexBuilding();
            // The bare queries alternate their order, so neither always
            // reads right after the program's keys.
            qint64 bareA = 0;
            qint64 bareB = 0;
            if (round % 2 == 0) {
                bareA = timed([&] { bareFullText(first); });
                bareB = timed([&] { bareFullText(second); });
            } else {
                bareB = timed([&] { bareFullText(second); });
                bareA = timed([&] { bareFullText(first); });
            }
            // The wait polls once a millisecond. The build time is read after it, so it is never
            // shorter than the keys and bare queries of the same round.
            while (catalog.searchIndexBuilding()) {
                QThread::msleep(1);
            }
            const qint64 built = building.nsecsElapsed();
            if (during && stillDuring) {
                ++answeredDuringBuild;
            }
            if (round == 0) {
                std::fprintf(stderr,
                             "first keys of the fresh program: marks taken in %.2f ms (building on a worker: %s); "
                             "first key %.2f ms (bare full-text query %.2f ms), second %.2f ms (bare %.2f ms); "
                             "index built on the worker in %.0f ms\n",
                             started, during ? "yes" : "no", ms(firstKey), ms(bareA), ms(secondKey), ms(bareB),
                             ms(built));
                // The build has ended by now, so this is the first search that can take the
                // finished index in. The repeat shows the cost without that step, and "abc" that
                // of a key typed further.
                const qint64 takenKey =
                    timed([&] { benchmark::DoNotOptimize(catalog.searchProducts(QStringLiteral("ab"), 80).size()); });
                const qint64 againKey =
                    timed([&] { benchmark::DoNotOptimize(catalog.searchProducts(QStringLiteral("ab"), 80).size()); });
                // No word of the catalogue starts with it: the key is looked
                // for inside names and barcodes, as this bare scan of the
                // branch does.
                const qint64 bareScan = timed([&] {
                    benchmark::DoNotOptimize(
                        Sql::rows(db,
                                  QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? "
                                                 "AND p.branchId = ? AND (p.name LIKE '%ab%' OR "
                                                 "COALESCE(p.barcode, '') LIKE '%ab%') ORDER BY "
                                                 "p.sortOrder, p.name COLLATE NOCASE LIMIT 80"),
                                  {session.organizationId, session.branchId})
                            .size());
                });
                const qint64 laterKey =
                    timed([&] { benchmark::DoNotOptimize(catalog.searchProducts(QStringLiteral("abc"), 80).size()); });
                std::fprintf(stderr,
                             "the key that took the index in (inside names and barcodes): %.2f ms, the bare scan "
                             "of the branch for it %.2f ms; the same key again %.2f ms, a later key %.2f ms\n",
                             ms(takenKey), ms(bareScan), ms(againKey), ms(laterKey));
            } else {
                // Untimed counterpart of the search in round 0: the finished index is taken in
                // before the next round asks for a new build.
                benchmark::DoNotOptimize(catalog.searchProducts(QStringLiteral("ab"), 80).size());
            }
            // Round 0 is added as well, so the summary covers all the rounds.
            firstKeys.add(firstKey);
            secondKeys.add(secondKey);
            bareFirst.add(bareA);
            bareSecond.add(bareB);
            builds.add(built);
        }
        // The last figure is the program's median over the bare one: 3 ms against 2 ms prints
        // x1.50. A bare median of zero prints 0 instead of dividing.
        const auto line = [](const char* name, CallTimes& program, CallTimes& bare) {
            const double median = program.medianMs();
            const double bareMedian = bare.medianMs();
            std::fprintf(stderr,
                         "%s while the index builds: median %.2f / p99 %.2f / max %.2f ms; bare full-text query "
                         "%.2f / %.2f / %.2f ms; x%.2f of the bare median\n",
                         name, median, program.percentileMs(99), program.maxMs(), bareMedian, bare.percentileMs(99),
                         bare.maxMs(), bareMedian > 0 ? median / bareMedian : 0.0);
        };
        std::fprintf(stderr, "%d rounds (%d with both keys answered while the index was building), build %.0f ms "
                             "median\n",
                     rounds, answeredDuringBuild, builds.medianMs());
        line("first key (a)", firstKeys, bareFirst);
        line("second key (ح)", secondKeys, bareSecond);
    }
    // The keystrokes below are timed on the built index.
    benchmark::DoNotOptimize(g_service->catalog().searchProducts(QStringLiteral("a"), 80).size());

    // The library's flags are read here, after the first-key stage, so a benchmark filter does not
    // skip that stage.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared while the store still exists; it is destroyed when main returns.
    g_service = nullptr;
    return 0;
}
