// Saving and finding at scale, on the seeded database (see ruzidov-seed;
// RUZIDOV_BENCH_DATA_DIR names a seeded folder, which is copied first, else
// 100,000 products are seeded here). Each benchmark runs the program's
// operation and, in the same iteration on the same connection, the bare
// statements that store or find the same rows, and reports both:
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare statements
//   ratio                      program median / bare median
// The operations: adding a product with opening stock, one stock
// adjustment, a three-line warehouse transfer, the scanner's exact barcode
// lookup, and search-as-you-type (one search per typed prefix) for an
// Arabic name, an English name and a barcode prefix.
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/program_reads.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "inventory/inventory_service.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
// Measures catalogue and inventory calls against the plain SQL that does the same work. main opens
// the database and calls loadFixtures, which fills the globals below; the benchmarks only pick
// from them, so it has to run first. The write benchmarks time one service call, then the bare
// statements inside one transaction, and are built so that repeated runs do not drain the stock
// they depend on. The search benchmarks also time the reads the program itself made, and
// reportBesideFloor chooses which of the two series to compare with. Only the program's time is
// handed to the library as iteration time.
SeededBenchDatabase* g_db = nullptr;
AppUserSession g_session;
QStringList g_warehouses;
// Up to 20,000 barcodes that are not blank, in rowid order; loadFixtures throws if there are none,
// so the benchmarks can index into it and take a remainder by its size.
QStringList g_barcodes;
// Products with stock in g_warehouses[0]; the transfer moves them there and
// back, the adjustment adds and takes away, so the stock stays as seeded.
QStringList g_stocked;
// Raised before each added product and started at the highest rowid in products, so with 100,000
// there the first new product gets number 100,001.
qint64 g_serial = 0;

AccountingService& app() { return g_db->service(); }
// Returns a copy of the handle, but copies share one connection, so the bare statements and
// bareTransaction work on the connection the program uses.
QSqlDatabase db() { return app().context().database(); }

// The bare side: a statement prepared once on the benchmark's connection.
class Bare : public BareStatement {
public:
    // Needs g_db to be set, because db() goes through it; build these inside a benchmark, not as
    // globals.
    explicit Bare(const QString& sql) : BareStatement(db(), sql, 4) {}
};

// Groups the statements of one operation under a single commit. Without it each statement would
// commit on its own and the bare time would mostly measure commits.
void bareTransaction(const std::function<void()>& f) {
    QSqlDatabase d = db();
    d.transaction();
    f();
    d.commit();
}

// Both sides add a product with 5 units. The bare side starts the product and its warehouse row at
// 0, writes the opening document and its movement, and then raises both stock figures to 5. Unlike
// the other write benchmarks this one leaves its products behind, two per iteration.
void BM_AddProductWithOpeningStock(benchmark::State& state) {
    CallTimes program, bare;
    Bare product(QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, stockQty, "
                                "barcode, unitName, sortOrder, createdAt) VALUES (?, ?, ?, ?, 4, 3, 0, ?, 'حبة', ?, ?)"));
    Bare stockRow(QStringLiteral("INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, qty) "
                                 "VALUES (?, ?, ?, ?, ?, 0)"));
    Bare opening(QStringLiteral("INSERT INTO openingStocks (id, organizationId, branchId, productId, warehouseId, "
                                "openingQuantity, openingDate, notes, openingStatus, createdBy, transactionVersion, "
                                "rowVersion) VALUES (?, ?, ?, ?, ?, 5, ?, NULL, 'posted', ?, 1, 2)"));
    Bare movement(QStringLiteral("INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, "
                                 "quantity, referenceType, referenceId, movementDate, createdBy, warehouseId) "
                                 "VALUES (?, ?, ?, ?, 'in', 5, 'opening_stock', ?, ?, ?, ?)"));
    Bare stock(QStringLiteral("UPDATE product_stock SET qty = qty + 5 WHERE productId = ? AND warehouseId = ?"));
    // Sets the total outright instead of adding to it, which is enough here because the product is
    // new and has no other stock.
    Bare total(QStringLiteral("UPDATE products SET stockQty = 5 WHERE id = ?"));
    for (auto _ : state) {
        const qint64 n = ++g_serial;
        // Walks through the warehouses in turn: with three of them, number 100,001 goes to index 2
        // and 100,002 to index 0.
        const QString& warehouse = g_warehouses.at(int(n % g_warehouses.size()));
        ProductEntity p;
        p.id = UuidText::v4();
        p.organizationId = g_session.organizationId;
        p.branchId = g_session.branchId;
        p.name = QStringLiteral("منتج قياس %1").arg(n);
        p.salePrice = 4;
        p.costPrice = 3;
        p.stockQty = 5;
        // Padded with zeros to ten digits: number 100,001 gives 9900000100001. The bare product
        // below uses the prefix 991 with the same number, so the two barcodes of an iteration
        // never clash.
        p.barcode = QStringLiteral("990%1").arg(n, 10, 10, QLatin1Char('0'));
        p.unitName = QStringLiteral("حبة");
        const qint64 ns = timed([&] { app().catalog().addProduct(p, warehouse); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);

        // The ids that several statements share and the timestamp are made before the clock
        // starts; the ids of single rows are still made inside it.
        const QString id = UuidText::v4();
        const QString doc = UuidText::v4();
        const QString now = LocalTimestamp::now();
        bare.add(timed([&] {
            bareTransaction([&] {
                product.run({id, g_session.organizationId, g_session.branchId, QStringLiteral("bare product %1").arg(n),
                             QStringLiteral("991%1").arg(n, 10, 10, QLatin1Char('0')), 1000000 + n, now});
                // Has to come before the stock update below, which changes an existing row and
                // would touch nothing without it.
                stockRow.run({UuidText::v4(), g_session.organizationId, g_session.branchId, id, warehouse});
                opening.run({doc, g_session.organizationId, g_session.branchId, id, warehouse, now, g_session.userId});
                movement.run({UuidText::v4(), g_session.organizationId, g_session.branchId, id, doc, now,
                              g_session.userId, warehouse});
                stock.run({id, warehouse});
                total.run({id});
            });
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_AddProductWithOpeningStock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// Works in pairs of iterations, a gain of 1 and then a loss of 1 on the same product, so after an
// even number of them the stock is back where it was.
void BM_StockAdjustment(benchmark::State& state) {
    CallTimes program, bare;
    Bare adjustment(QStringLiteral(
        "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, warehouseId, quantityDelta, "
        "adjustmentReason, adjustmentDate, notes, adjustmentStatus, createdBy, transactionVersion, rowVersion) "
        "VALUES (?, ?, ?, ?, ?, ?, 'gain', ?, NULL, 'posted', ?, 1, 2)"));
    Bare movement(QStringLiteral("INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, "
                                 "quantity, referenceType, referenceId, movementDate, createdBy, warehouseId) "
                                 "VALUES (?, ?, ?, ?, 'adjustment', ?, 'inventory_adjustment', ?, ?, ?, ?)"));
    Bare stock(QStringLiteral("UPDATE product_stock SET qty = qty + ? WHERE productId = ? AND warehouseId = ?"));
    Bare total(QStringLiteral("UPDATE products SET stockQty = stockQty + ? WHERE id = ?"));
    qint64 i = 0;
    for (auto _ : state) {
        // Halving i holds the product for two iterations: 0 and 1 use the first product, 2 and 3
        // the second. The remainder starts the list over when it runs out.
        const QString& product = g_stocked.at(int((i / 2) % g_stocked.size()));
        const QString& warehouse = g_warehouses.front();
        // The sign goes into the call together with the reason: a loss is passed as -1, not as a
        // positive amount.
        const double amount = (i % 2 == 0) ? 1.0 : -1.0;
        ++i;
        const qint64 ns = timed([&] {
            app().inventory().createInventoryAdjustment(amount > 0 ? QStringLiteral("gain") : QStringLiteral("loss"),
                                                        product, warehouse, amount);
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        const QString doc = UuidText::v4();
        const QString now = LocalTimestamp::now();
        bare.add(timed([&] {
            bareTransaction([&] {
                // Each quantity bound on the bare side is 0.0. The same kinds of rows are written
                // and updated, but the stock the program works on does not move, so the bare side
                // needs no opposite step.
                adjustment.run({doc, g_session.organizationId, g_session.branchId, product, warehouse, 0.0, now,
                                g_session.userId});
                movement.run({UuidText::v4(), g_session.organizationId, g_session.branchId, product, 0.0, doc, now,
                              g_session.userId, warehouse});
                stock.run({0.0, product, warehouse});
                total.run({0.0, product});
            });
        }));
    }
    report(state, program, bare);
}
// Keep the count even, or the last gain stays without its loss.
BENCHMARK(BM_StockAdjustment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// Moves one unit each of three products, out in one iteration and back in the next. The bare
// statements carry a quantity of 0, so they write rows without shifting any stock.
void BM_WarehouseTransferThreeLines(benchmark::State& state) {
    CallTimes program, bare;
    Bare transfer(QStringLiteral("INSERT INTO warehouseTransfers (id, organizationId, branchId, fromWarehouseId, "
                                 "toWarehouseId, transferDate, notes, transferStatus, createdBy, transactionVersion, "
                                 "rowVersion, postedAt) VALUES (?, ?, ?, ?, ?, ?, NULL, 'posted', ?, 0, 1, ?)"));
    Bare line(QStringLiteral("INSERT INTO warehouseTransferLines (id, transferId, productId, quantity) VALUES (?, ?, ?, 0)"));
    // Adding 0 still makes the database find and update the row, which is the work to be timed,
    // and leaves the quantity as it is.
    Bare stock(QStringLiteral("UPDATE product_stock SET qty = qty + 0 WHERE productId = ? AND warehouseId = ?"));
    Bare movement(QStringLiteral("INSERT INTO stockMovements (id, organizationId, branchId, productId, warehouseId, "
                                 "movementType, quantity, referenceType, referenceId, movementDate, createdBy) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 0, 'warehouse_transfer', ?, ?, ?)"));
    Bare total(QStringLiteral("UPDATE products SET stockQty = stockQty WHERE id = ?"));
    qint64 i = 0;
    for (auto _ : state) {
        // There, then back: the stock ends where it started.
        const bool back = i % 2 == 1;
        // Even iterations go from the first warehouse to the second and odd ones return, so both
        // must hold stock before the first transfer.
        const QString& from = back ? g_warehouses.at(1) : g_warehouses.at(0);
        const QString& to = back ? g_warehouses.at(0) : g_warehouses.at(1);
        std::vector<WarehouseTransferLineInput> lines;
        QStringList ids;
        for (int k = 0; k < 3; ++k) {
            // Iterations 0 and 1 take products 0, 1 and 2, iterations 2 and 3 take 3, 4 and 5. A
            // way out and its way back must share the same three, hence i / 2. loadFixtures
            // insists on at least three stocked products, so the lines of a transfer differ.
            ids << g_stocked.at(int(((i / 2) * 3 + k) % g_stocked.size()));
            lines.push_back({ids.back(), 1.0});
        }
        ++i;
        const qint64 ns = timed([&] { app().inventory().createWarehouseTransfer(from, lines, QString(), to); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        const QString doc = UuidText::v4();
        const QString now = LocalTimestamp::now();
        bare.add(timed([&] {
            bareTransaction([&] {
                // The timestamp is bound twice, as the transfer date and as the posting time.
                transfer.run({doc, g_session.organizationId, g_session.branchId, from, to, now, g_session.userId, now});
                // Six statements per product: the line, the stock of both warehouses, a movement
                // out and one in, and the total. With the header that makes 19 statements in the
                // transaction.
                for (const QString& id : ids) {
                    line.run({UuidText::v4(), doc, id});
                    stock.run({id, from});
                    stock.run({id, to});
                    movement.run({UuidText::v4(), g_session.organizationId, g_session.branchId, id, from,
                                  QStringLiteral("out"), doc, now, g_session.userId});
                    movement.run({UuidText::v4(), g_session.organizationId, g_session.branchId, id, to,
                                  QStringLiteral("in"), doc, now, g_session.userId});
                    total.run({id});
                }
            });
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_WarehouseTransferThreeLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_ExactBarcode(benchmark::State& state) {
    CallTimes program, bare;
    // Compares trimmed, lower-case text and leaves out blank barcodes. Only the stored side is
    // trimmed, so the code is expected without spaces around it.
    Bare query(QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ? "
                              "AND LOWER(TRIM(p.barcode)) = LOWER(?) AND p.barcode IS NOT NULL AND TRIM(p.barcode) != '' "
                              "LIMIT 8"));
    qint64 i = 0;
    for (auto _ : state) {
        // Jumps through the list instead of reading neighbours, so consecutive lookups land far
        // apart. With 20,000 barcodes the indexes run 0, 7919, 15838, 3757; as 7919 is prime and
        // does not divide that size, none repeats within the 2,000 iterations.
        const QString& code = g_barcodes.at(int((i++ * 7919) % g_barcodes.size()));
        const qint64 ns = timed([&] {
            // A lookup that finds nothing would otherwise be counted as a normal result and
            // distort the figures, so it ends the benchmark instead.
            if (app().catalog().findProductsByExactBarcode(code).empty()) {
                throw std::runtime_error("seeded barcode not found");
            }
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { query.run({g_session.organizationId, g_session.branchId, code}); }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_ExactBarcode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

// The floor of a call: the lesser of the bare statement of its rows and its
// own reads alone, both timed beside it (fts_bare_median_ms,
// statements_bare_ms; floor_is_statements says which).
void reportBesideFloor(benchmark::State& state, CallTimes& program, CallTimes& bare, CallTimes& reads) {
    const double bareMs = bare.medianMs();
    const double readsMs = reads.medianMs();
    // With 4 ms for the bare statement and 3 ms for the reads, the reads are the floor and the
    // program is compared with 3 ms. On a tie, or when no reads were timed, the bare statement
    // stays the floor.
    const bool statementsFloor = !reads.empty() && readsMs < bareMs;
    report(state, program, statementsFloor ? reads : bare);
    // Both medians are reported whichever was chosen, so the one that was not used can still be
    // seen.
    state.counters["fts_bare_median_ms"] = bareMs;
    state.counters["statements_bare_ms"] = readsMs;
    state.counters["floor_is_statements"] = statementsFloor ? 1 : 0;
}

// One iteration types the whole text, one search per prefix; beside each
// keystroke the full-text query of it and the reads the program made for it.
void typeText(benchmark::State& state, const QString& text) {
    CallTimes program, bare, reads;
    // The limit of 80 matches the one passed to searchProducts, so both sides stop at the same
    // number of rows.
    Bare query(QStringLiteral("SELECT p.* FROM products_fts f JOIN products p ON p.id = f.productId "
                              "WHERE p.organizationId = ? AND p.branchId = ? AND products_fts MATCH ? "
                              "ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC LIMIT 80"));
    // The first search after a catalogue change builds the search index
    // (BM_SearchIndexBuild reports that); the keystrokes are timed on it.
    benchmark::DoNotOptimize(app().catalog().searchProducts(text.left(1), 80).size());
    // Holds one entry per prefix, made before the loop so that preparing them is not timed.
    // Prefixes that end in a space get one as well, although the loop skips them, because the
    // entry for length n is looked up at n - 1.
    std::vector<std::unique_ptr<ProgramReads>> keystrokeReads;
    for (int n = 1; n <= text.size(); ++n) {
        const QString typed = text.left(n);
        keystrokeReads.push_back(std::make_unique<ProgramReads>(
            db(), [&] { benchmark::DoNotOptimize(app().catalog().searchProducts(typed, 80).size()); }));
    }
    for (auto _ : state) {
        qint64 word = 0;
        for (int n = 1; n <= text.size(); ++n) {
            const QString typed = text.left(n);
            // For "Coffee Nescafe" the prefix "Coffee " is passed over, which leaves 13 timed
            // searches out of 14 prefixes.
            if (typed.endsWith(QLatin1Char(' '))) {
                continue; // the same search as the keystroke before
            }
            const qint64 ns = timed([&] { benchmark::DoNotOptimize(app().catalog().searchProducts(typed, 80).size()); });
            program.add(ns);
            // Adds up the keystrokes of one pass. The library's iteration time is thus for the
            // whole text, while the medians in the counters are for one keystroke.
            word += ns;
            // Built by the program's own function, so the bare query searches for the same words;
            // this happens before the clock starts and is not part of the bare time.
            const QString match = CatalogService::productsFtsMatchQuery(typed.trimmed());
            bare.add(timed([&] { query.run({g_session.organizationId, g_session.branchId, match}); }));
            reads.add(timed([&] { keystrokeReads[std::size_t(n - 1)]->run(); }));
        }
        state.SetIterationTime(static_cast<double>(word) / 1e9);
    }
    reportBesideFloor(state, program, bare, reads);
}

void BM_TypeArabicName(benchmark::State& state) { typeText(state, QStringLiteral("حليب المراعي")); }
BENCHMARK(BM_TypeArabicName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_TypeEnglishName(benchmark::State& state) { typeText(state, QStringLiteral("Coffee Nescafe")); }
BENCHMARK(BM_TypeEnglishName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Picks the text when the benchmark runs, because g_barcodes is still empty when benchmarks are
// registered. With 20,000 barcodes it is the one at index 6,666.
void BM_TypeBarcodePrefix(benchmark::State& state) { typeText(state, g_barcodes.at(g_barcodes.size() / 3)); }
BENCHMARK(BM_TypeBarcodePrefix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The first keystroke after a product was renamed: the search index of
// the branch is brought up to date. Beside it the full-text query of that
// keystroke and the program's own reads of it after a rename.
void BM_SearchIndexBuild(benchmark::State& state) {
    // As in typeText, three series are kept, but here the search is always the same and it is the
    // rename before it that makes the work.
    CallTimes program, bare, reads;
    Bare query(QStringLiteral("SELECT p.* FROM products_fts f JOIN products p ON p.id = f.productId "
                              "WHERE p.organizationId = ? AND p.branchId = ? AND products_fts MATCH ? "
                              "ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC LIMIT 80"));
    // Adds a space to the end, so the stored name really changes each time while its words stay
    // the same. The name of this one product grows by a space per rename.
    Bare rename(QStringLiteral("UPDATE products SET name = name || ' ' WHERE id = ?"));
    const QString typed = QStringLiteral("حل");
    const QString match = CatalogService::productsFtsMatchQuery(typed);
    // Must come before the next line, so that the reads gathered there belong to a search that
    // follows a rename.
    rename.run({g_stocked.front()});
    ProgramReads afterRename(db(), [&] { benchmark::DoNotOptimize(app().catalog().searchProducts(typed, 80).size()); });
    for (auto _ : state) {
        // Needed in every pass and kept outside the timing: without it, later searches would find
        // the index already up to date and the update would not be measured.
        rename.run({g_stocked.front()});
        const qint64 ns =
            timed([&] { benchmark::DoNotOptimize(app().catalog().searchProducts(typed, 80).size()); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { query.run({g_session.organizationId, g_session.branchId, match}); }));
        reads.add(timed([&] { afterRename.run(); }));
    }
    reportBesideFloor(state, program, bare, reads);
}
BENCHMARK(BM_SearchIndexBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The steps build on one another: the session supplies the organization and branch for the
// queries, and the warehouses must be known before stock can be checked or added in them.
void loadFixtures() {
    QSqlDatabase d = db();
    g_session = app().context().requireSession();
    for (const WarehouseRow& w : app().inventory().listWarehouses()) {
        g_warehouses << w.id;
    }
    // Transfers need two ends, so a store with a single warehouse gets a second one.
    if (g_warehouses.size() < 2) {
        g_warehouses << app().inventory().createWarehouse(QStringLiteral("B2"), QStringLiteral("Bench 2"));
    }
    for (const QVariantMap& r :
         Sql::rows(d, QStringLiteral("SELECT barcode FROM products WHERE organizationId = ? AND branchId = ? "
                                     "AND barcode IS NOT NULL AND TRIM(barcode) != '' ORDER BY rowid LIMIT 20000"),
                   {g_session.organizationId, g_session.branchId})) {
        g_barcodes << r.value(QStringLiteral("barcode")).toString();
    }
    // The adjustment and the transfer (there and back) need stock in the
    // first two warehouses; on a store after years of sales most is gone
    // (or below zero), so the products that lack it get it first, through
    // stock gains, as a shop would book a delivery.
    constexpr int kStocked = 300;
    // Joins product_stock to itself to find products with at least 100 units in both warehouses:
    // 150 and 120 qualifies, 150 and 80 does not. It is a lambda because the list is read again
    // after stock has been added.
    const auto stockedInBoth = [&] {
        QStringList ids;
        for (const QVariantMap& r :
             Sql::rows(d, QStringLiteral("SELECT a.productId FROM product_stock a JOIN product_stock b ON b.productId = "
                                         "a.productId AND b.warehouseId = ? WHERE a.warehouseId = ? AND a.qty >= 100 AND "
                                         "b.qty >= 100 ORDER BY a.rowid LIMIT 3000"),
                       {g_warehouses.at(1), g_warehouses.at(0)})) {
            ids << r.value(QStringLiteral("productId")).toString();
        }
        return ids;
    };
    g_stocked = stockedInBoth();
    if (g_stocked.size() < kStocked) {
        // Takes the first products in rowid order and leaves out services; a missing isService
        // value counts as not a service.
        const std::vector<QVariantMap> products =
            Sql::rows(d, QStringLiteral("SELECT id FROM products WHERE organizationId = ? AND branchId = ? AND "
                                        "COALESCE(isService, 0) = 0 ORDER BY rowid LIMIT ?"),
                      {g_session.organizationId, g_session.branchId, kStocked});
        for (const QVariantMap& r : products) {
            const QString id = r.value(QStringLiteral("id")).toString();
            for (const QString& warehouse : {g_warehouses.at(0), g_warehouses.at(1)}) {
                // The sum covers a product without any row in the warehouse, which comes out as 0
                // and not as null.
                const double qty = Sql::scalar(d, QStringLiteral("SELECT COALESCE(SUM(qty), 0) FROM product_stock WHERE "
                                                                 "productId = ? AND warehouseId = ?"),
                                               {id, warehouse})
                                       .value_or(0)
                                       .toDouble();
                // Tops up to exactly 100: a quantity of 37 gets 63, and one of -20 gets 120.
                // Products that already have 100 or more are left alone, so a folder prepared
                // earlier is not stocked again.
                if (qty < 100) {
                    app().inventory().createInventoryAdjustment(QStringLiteral("gain"), id, warehouse, 100 - qty);
                }
            }
        }
        // Read again because the first list was made before the gains and lacks the products that
        // have just reached 100.
        g_stocked = stockedInBoth();
        std::fprintf(stderr, "stocked %lld products in two warehouses for the writes\n",
                     static_cast<long long>(products.size()));
    }
    // Names and barcodes of the products added here continue after what the
    // folder holds (a folder may have been through a benchmark before).
    g_serial = Sql::count(d, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM products"));
    // Three is the number of lines in a transfer. Stopping here gives a clear message before a
    // benchmark indexes into a list that is too short.
    if (g_barcodes.isEmpty() || g_stocked.size() < 3) {
        throw std::runtime_error("the seeded database has too few products with barcodes or stock");
    }
}
} // namespace

int main(int argc, char** argv) {
    // Comes first because Qt loads its SQL drivers as plugins and needs an application object for
    // that.
    QCoreApplication application(argc, argv);
    try {
        SeededBenchDatabase database;
        g_db = &database;
        std::fprintf(stderr, "database: %s\n", qPrintable(database.source()));
        // Must follow the g_db assignment and precede the benchmarks, since it reads through app()
        // and fills the lists they use.
        loadFixtures();
        if (qEnvironmentVariableIsSet("RUZIDOV_BENCH_PROFILE")) {
            // Where one call of each operation spends its time.
            StatementProfile profile(db());
            // A gain of 1 and then a loss of 1 on the same product, so profiling leaves the stock
            // as it found it.
            app().inventory().createInventoryAdjustment(QStringLiteral("gain"), g_stocked.front(), g_warehouses.front(), 1);
            app().inventory().createInventoryAdjustment(QStringLiteral("loss"), g_stocked.front(), g_warehouses.front(), -1);
            std::fputs("-- two adjustments\n", stderr);
            std::fputs(profile.report(60).toUtf8().constData(), stderr);
            // Empties the profile so that the second report covers the lookup and the searches
            // without the adjustments.
            profile.clear();
            app().catalog().findProductsByExactBarcode(g_barcodes.front());
            app().catalog().searchProducts(g_barcodes.front().left(3), 80);
            app().catalog().searchProducts(QStringLiteral("حل"), 80);
            app().catalog().searchProducts(QStringLiteral("حليب الم"), 80);
            std::fputs("-- barcode lookup and searches\n", stderr);
            std::fputs(profile.report(40).toUtf8().constData(), stderr);
        }
        // Removes the flags the library knows from the command line, such as a filter for which
        // benchmarks to run.
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Reset before the try block ends, because the database it points to is destroyed there.
        g_db = nullptr;
    } catch (const std::exception& e) {
        // Failures thrown while opening the database or loading the fixtures end here, with the
        // reason on stderr and exit code 1 for a calling script.
        std::fprintf(stderr, "bench_scale_write_and_lookup: %s\n", e.what());
        return 1;
    }
    return 0;
}
