// From a scanner's Enter to the new invoice line painted, on the seeded
// catalogue (RUZIDOV_BENCH_DATA_DIR names a folder built with ruzidov-seed,
// else 100,000 products are seeded here). The invoice editor is shown
// offscreen at 1600 x 1000; each iteration types a box (sale unit) barcode
// as a keyboard-wedge burst at the focused page, then times the Enter: the
// scanner takes the code, the editor looks it up, adds or merges the line,
// and the event loop settles; the time ends when the lines table has been
// painted again (a grab of its viewport). Between scans the event loop
// runs untimed until the line's scroll has ended. In the same iteration, on the
// same connection, the bare statements of the barcode lookup run alone:
//   median_ms / p99_ms         Enter to the line painted
//   bare_median_ms / bare_p99  the bare barcode statements
//   ratio                      program median / bare median
// One frame is 16 ms: p99_ms is to stay below it.
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/seeded_bench_database.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "storage/sql.h"
#include "ui_kit/hardware_barcode_scanner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {
SeededBenchDatabase* g_db = nullptr;
InvoiceEditorScreen* g_screen = nullptr;
AppUserSession g_session;
QStringList g_unitBarcodes;
qint64 g_now = 100'000'000;
// A long invoice is restarted after this many lines.
constexpr int kLinesPerInvoice = 40;

AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }

void key(int code, const QString& text) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : g_screen;
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : g_screen, &release);
}

int keyOf(QChar c) {
    if (c.isDigit()) {
        return Qt::Key_0 + (c.unicode() - '0');
    }
    if (c.isLetter() && c.unicode() < 128) {
        return Qt::Key_A + (c.toUpper().unicode() - 'A');
    }
    return Qt::Key_unknown;
}

// Runs the event loop for a while (animations, timers).
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
constexpr int kSettleMs = 400;

void BM_ScanEnterToLinePainted(benchmark::State& state) {
    CallTimes program, bare;
    BareStatement byProduct(db(), QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ? "
                                  "AND p.barcode IS NOT NULL AND TRIM(p.barcode) != '' "
                                  "AND LOWER(TRIM(p.barcode)) = LOWER(?) AND LOWER(p.barcode) = LOWER(?) LIMIT 8"));
    BareStatement byUnit(db(), QStringLiteral("SELECT p.*, su.unitName AS matchedSaleUnit FROM product_sale_units su "
                               "JOIN products p ON p.id = su.productId WHERE su.organizationId = ? AND su.branchId = ? "
                               "AND p.organizationId = ? AND p.branchId = ? AND su.barcode IS NOT NULL "
                               "AND TRIM(su.barcode) != '' AND LOWER(su.barcode) = LOWER(?) LIMIT 8"));
    QTableView* table = g_screen->linesTable();
    qint64 i = 0;
    for (auto _ : state) {
        if (g_screen->lineBook().count() >= kLinesPerInvoice) {
            g_screen->resetActiveDraft();
            QCoreApplication::processEvents();
        }
        const QString code = g_unitBarcodes.at(int((i++ * 7919) % g_unitBarcodes.size()));
        // The burst: the page has the focus, the keys come 8 ms apart.
        // The event loop runs between the keys, as it does between the
        // keys of a real scanner.
        g_screen->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        g_now += 2'000'000;
        for (const QChar c : code) {
            g_now += 8'000;
            key(keyOf(c), QString(c));
            QCoreApplication::processEvents();
        }
        const double before = g_screen->lineBook().totalQuantity();
        g_now += 8'000;
        qint64 a = 0, b = 0, c = 0, d = 0;
        const qint64 ns = timed([&] {
            a = timed([&] { key(Qt::Key_Return, QStringLiteral("\r")); });
            b = timed([&] {
                for (int spin = 0; spin < 1000 && g_screen->lineBook().totalQuantity() == before; ++spin) {
                    QCoreApplication::processEvents();
                }
            });
            c = timed([] { QCoreApplication::processEvents(); });
            d = timed([&] { benchmark::DoNotOptimize(table->viewport()->grab()); });
        });
        if (qEnvironmentVariableIsSet("RUZIDOV_BENCH_PHASES")) {
            std::fprintf(stderr, "enter %.2f add %.2f paint %.2f grab %.2f\n", a / 1e6, b / 1e6, c / 1e6, d / 1e6);
        }
        if (g_screen->lineBook().totalQuantity() == before) {
            throw std::runtime_error(("the scan of " + code + " added no line: " + g_screen->lastNotice()).toStdString());
        }
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        // The next scan comes once the line's scroll has ended, as a
        // cashier's next item would (untimed).
        settle(qEnvironmentVariableIsSet("RUZIDOV_BENCH_SETTLE_MS") ? qEnvironmentVariableIntValue("RUZIDOV_BENCH_SETTLE_MS") : kSettleMs);
        bare.add(timed([&] {
            byProduct.run({g_session.organizationId, g_session.branchId, code, code});
            byUnit.run({g_session.organizationId, g_session.branchId, g_session.organizationId, g_session.branchId,
                        code});
        }));
    }
    state.counters["median_ms"] = program.medianMs();
    state.counters["p99_ms"] = program.percentileMs(99);
    state.counters["bare_median_ms"] = bare.medianMs();
    state.counters["bare_p99_ms"] = bare.percentileMs(99);
    state.counters["ratio"] = bare.medianMs() > 0 ? program.medianMs() / bare.medianMs() : 0.0;
}
BENCHMARK(BM_ScanEnterToLinePainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void loadFixtures() {
    QSqlDatabase d = db();
    g_session = app().context().requireSession();
    for (const QVariantMap& r :
         Sql::rows(d, QStringLiteral("SELECT su.barcode FROM product_sale_units su JOIN products p ON p.id = su.productId "
                                     "WHERE su.organizationId = ? AND su.branchId = ? AND su.barcode IS NOT NULL "
                                     "AND TRIM(su.barcode) != '' AND p.isHidden = 0 AND p.isFrozen = 0 "
                                     "ORDER BY su.rowid LIMIT 20000"),
                   {g_session.organizationId, g_session.branchId})) {
        g_unitBarcodes << r.value(QStringLiteral("barcode")).toString();
    }
    if (g_unitBarcodes.size() < 100) {
        throw std::runtime_error("the seeded database has too few sale unit barcodes");
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    try {
        SeededBenchDatabase database;
        g_db = &database;
        std::fprintf(stderr, "database: %s\n", qPrintable(database.source()));
        loadFixtures();
        StoreUiPreferences::Changes prefs;
        prefs.allowSellBelowCost = true;
        prefs.enableSounds = false;
        InvoiceEditorConfig config;
        config.mode = InvoiceEditorMode::sale;
        config.currencyCode = QStringLiteral("USD");
        config.uiPrefs = StoreUiPreferences(prefs);
        HardwareBarcodeScanner::instance().setClockForTesting([] { return g_now; });
        HardwareBarcodeScanner::instance().setEnabled(true);
        auto screen = std::make_unique<InvoiceEditorScreen>(app(), config);
        g_screen = screen.get();
        screen->resize(1600, 1000);
        screen->show();
        for (int spin = 0; spin < 100000 && screen->isLoading(); ++spin) {
            QCoreApplication::processEvents();
        }
        std::fprintf(stderr, "editor: %lld visible products, browse mode %s\n",
                     static_cast<long long>(screen->rowStore().catalogProductCount()),
                     screen->rowStore().sqlBrowseMode() ? "on" : "off");
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_screen = nullptr;
        screen.reset();
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_editor_scan: %s\n", e.what());
        return 1;
    }
    return 0;
}
