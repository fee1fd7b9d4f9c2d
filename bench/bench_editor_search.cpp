// Search-as-you-type in the invoice editor on the seeded catalogue
// (RUZIDOV_BENCH_DATA_DIR names a folder built with ruzidov-seed, else
// 100,000 products are seeded here). The editor is shown offscreen at
// 1600 x 1000; a large catalogue puts it in browse mode, where every pause
// in typing queries the catalogue (250 ms after the last key). Keystroke_*
// times each key as a person types: the key reaches the search field and
// the event loop settles, painting included. Pause_* times each key as if
// the user paused after it (the pause itself left out): the browse query
// runs, the rows and the browse panel (or, with the panel hidden, the
// ranked suggestion list) are rebuilt and painted. In the same run, on the
// same connection, the bare full-text query of each prefix runs alone, and
// the reads the keystroke made (recorded once) run again alone: the search
// answers from the index it keeps in memory, so those reads are its least
// work, and the floor is the lesser of the two:
//   median_ms / p99_ms         one keystroke in the editor
//   service_median_ms          the catalogue search of that keystroke alone
//   fts_bare_median_ms         the bare full-text statement
//   statements_bare_ms         the keystroke's own reads alone
//   bare_median_ms / bare_p99  the floor
//   ratio                      program median / floor median
// The editor's keystroke is to stay below 5 ms at p99.
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/program_reads.h"
#include "support/seeded_bench_database.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/editor_suggestion_list.h"
#include "storage/sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
SeededBenchDatabase* g_db = nullptr;
InvoiceEditorScreen* g_screen = nullptr;
AppUserSession g_session;
QStringList g_barcodes;

AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }

// The field gets one typed character, the way a key press delivers it.
void typeChar(QLineEdit* field, QChar c) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &release);
}

void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
    }
}

QTimer* g_debounce = nullptr;

// The field emptied after a word; without a pause after each key, the
// query of the pause after the word is waited out, untimed.
void clearAfterWord(QLineEdit* field, bool pause) {
    field->clear();
    settle();
    if (!pause) {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < InvoiceEditorScreen::kBrowseDebounceMs + 30) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
}

// pause: every keystroke is followed by a pause, so the browse query, the
// rows and the lists are rebuilt inside the timed keystroke; otherwise the
// keys come as a person types them (the query waits for the pause, untimed
// after the word).
void typeText(benchmark::State& state, const QString& text, bool panel, bool pause) {
    g_debounce->setInterval(pause ? 0 : InvoiceEditorScreen::kBrowseDebounceMs);
    CallTimes program, bare, service, reads;
    BareStatement query(db(), QStringLiteral("SELECT p.* FROM products_fts f JOIN products p ON p.id = f.productId "
                              "WHERE p.organizationId = ? AND p.branchId = ? AND products_fts MATCH ? "
                              "ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC LIMIT 100"));
    g_screen->setShowInlineProductBrowse(panel);
    QLineEdit* field = g_screen->searchField();
    field->setFocus(Qt::OtherFocusReason);
    field->clear();
    settle();
    // The first search after a catalogue change builds the search index;
    // the keystrokes are timed on it.
    benchmark::DoNotOptimize(app().catalog().searchProducts(text.left(1), 100, true, false).size());
    // Each keystroke's own reads, recorded while the word is typed once
    // (the editor may write a draft: no read transaction around it).
    std::vector<std::unique_ptr<ProgramReads>> keyReads;
    for (int n = 1; n <= text.size(); ++n) {
        keyReads.push_back(std::make_unique<ProgramReads>(
            db(),
            [&] {
                typeChar(field, text.at(n - 1));
                settle();
            },
            false));
    }
    clearAfterWord(field, pause);
    int suggestionLists = 0;
    for (auto _ : state) {
        qint64 word = 0;
        for (int n = 1; n <= text.size(); ++n) {
            const qint64 ns = timed([&] {
                typeChar(field, text.at(n - 1));
                settle();
            });
            if (!panel && g_screen->suggestionList()->isVisible()) {
                ++suggestionLists;
            }
            program.add(ns);
            word += ns;
            service.add(timed([&] {
                benchmark::DoNotOptimize(app().catalog().searchProducts(text.left(n).trimmed(), 100, true, false).size());
            }));
            const QString match = CatalogService::productsFtsMatchQuery(text.left(n).trimmed());
            bare.add(timed([&] { query.run({g_session.organizationId, g_session.branchId, match}); }));
            reads.add(timed([&] { keyReads[std::size_t(n - 1)]->run(); }));
        }
        state.SetIterationTime(static_cast<double>(word) / 1e9);
        clearAfterWord(field, pause);
    }
    if (g_screen->searchField()->text() != QString()) {
        throw std::runtime_error("the field was not cleared");
    }
    state.counters["median_ms"] = program.medianMs();
    state.counters["p99_ms"] = program.percentileMs(99);
    state.counters["service_median_ms"] = service.medianMs();
    CallTimes& floor = reads.medianMs() < bare.medianMs() ? reads : bare;
    state.counters["fts_bare_median_ms"] = bare.medianMs();
    state.counters["statements_bare_ms"] = reads.medianMs();
    state.counters["bare_median_ms"] = floor.medianMs();
    state.counters["bare_p99_ms"] = floor.percentileMs(99);
    state.counters["ratio"] = floor.medianMs() > 0 ? program.medianMs() / floor.medianMs() : 0.0;
    if (!panel) {
        state.counters["suggestion_lists"] = suggestionLists;
    }
}

QString arabicName() { return QStringLiteral("حليب المراعي"); }
QString englishName() { return QStringLiteral("Coffee Nescafe"); }
QString barcodePrefix() { return g_barcodes.at(g_barcodes.size() / 3); }

// Typing, the browse panel beside the lines.
void BM_KeystrokeArabic(benchmark::State& s) { typeText(s, arabicName(), true, false); }
BENCHMARK(BM_KeystrokeArabic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_KeystrokeEnglish(benchmark::State& s) { typeText(s, englishName(), true, false); }
BENCHMARK(BM_KeystrokeEnglish)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_KeystrokeBarcode(benchmark::State& s) { typeText(s, barcodePrefix(), true, false); }
BENCHMARK(BM_KeystrokeBarcode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// A pause after every key: the query and the panel's rows each time.
void BM_PauseArabic(benchmark::State& s) { typeText(s, arabicName(), true, true); }
BENCHMARK(BM_PauseArabic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_PauseEnglish(benchmark::State& s) { typeText(s, englishName(), true, true); }
BENCHMARK(BM_PauseEnglish)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_PauseBarcode(benchmark::State& s) { typeText(s, barcodePrefix(), true, true); }
BENCHMARK(BM_PauseBarcode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// The panel hidden: the ranked suggestion list under the field instead.
void BM_PauseArabicSuggestions(benchmark::State& s) { typeText(s, arabicName(), false, true); }
BENCHMARK(BM_PauseArabicSuggestions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_PauseEnglishSuggestions(benchmark::State& s) { typeText(s, englishName(), false, true); }
BENCHMARK(BM_PauseEnglishSuggestions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_PauseBarcodeSuggestions(benchmark::State& s) { typeText(s, barcodePrefix(), false, true); }
BENCHMARK(BM_PauseBarcodeSuggestions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void loadFixtures() {
    QSqlDatabase d = db();
    g_session = app().context().requireSession();
    for (const QVariantMap& r :
         Sql::rows(d, QStringLiteral("SELECT barcode FROM products WHERE organizationId = ? AND branchId = ? "
                                     "AND barcode IS NOT NULL AND TRIM(barcode) != '' AND isHidden = 0 "
                                     "ORDER BY rowid LIMIT 3000"),
                   {g_session.organizationId, g_session.branchId})) {
        g_barcodes << r.value(QStringLiteral("barcode")).toString();
    }
    if (g_barcodes.size() < 10) {
        throw std::runtime_error("the seeded database has too few barcodes");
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
        prefs.enableSounds = false;
        InvoiceEditorConfig config;
        config.mode = InvoiceEditorMode::sale;
        config.currencyCode = QStringLiteral("USD");
        config.uiPrefs = StoreUiPreferences(prefs);
        auto screen = std::make_unique<InvoiceEditorScreen>(app(), config);
        g_screen = screen.get();
        screen->resize(1600, 1000);
        screen->show();
        for (int spin = 0; spin < 100000 && screen->isLoading(); ++spin) {
            QCoreApplication::processEvents();
        }
        if (!screen->rowStore().sqlBrowseMode()) {
            throw std::runtime_error("the catalogue is too small for browse mode");
        }
        g_debounce = screen->findChild<QTimer*>(QStringLiteral("editorBrowseDebounce"));
        if (!g_debounce) {
            throw std::runtime_error("the editor's browse timer was not found");
        }
        std::fprintf(stderr, "editor: %lld visible products, browse mode on\n",
                     static_cast<long long>(screen->rowStore().catalogProductCount()));
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_screen = nullptr;
        screen.reset();
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_editor_search: %s\n", e.what());
        return 1;
    }
    return 0;
}
