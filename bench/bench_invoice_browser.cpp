// The invoice browser and the profit screen on the seeded store
// (RUZIDOV_BENCH_DATA_DIR names a folder built with ruzidov-seed, copied
// first). Each benchmark opens the screen as the reports hub does, until
// its first page is on screen, and, in the same iteration on the same
// connection, runs the bare statements that read the same rows:
//   median_ms / p99_ms         the program (queries and the screen built)
//   bare_median_ms / bare_p99  the bare statements
//   ratio                      program median / bare median
// The browser's benchmarks also time the screen until its first page is
// laid out, painted and grabbed (painted_ms) beside the bare Qt work of the
// same cards (bare_qt_ms); their floor is the bare statements and the bare
// Qt work of the same iteration together (screen_floor_ms), and
// screen_ratio is painted_ms over that floor. The program runs with its own
// type, palette and style sheet, as it starts.
// The data calls alone (the period's count and sum and the first page, the
// month's and the year's profit rows) are measured the same way under their
// own names. The
// query plans of what the browser runs go to standard error first.
#include "support/bare_statement.h"
#include "support/bench_call_report.h"
#include "support/program_reads.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "core/domain_context.h"
#include "foundation/bundled_fonts.h"
#include "platform/process_memory_policy.h"
#include "domain/accounting_service.h"
#include "reports/report_period.h"
#include "reports/reports_service.h"
#include "reports/ui/query_profit_by_product_screen.h"
#include "reports/ui/query_invoice_card.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/sql.h"
#include "ui_kit/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace {
AccountingService* g_app = nullptr;
AppUserSession g_session;
QDate g_last;

QSqlDatabase db() { return g_app->context().database(); }
ReportsService& reports() { return g_app->reports(); }

const QString kCounted = QStringLiteral("COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote')");

QString splitSql(const QString& filter);

// The bare reads of the browser's first page: the count and sum of the
// period (of the filter's invoices, those paid by a matching split
// included) and the newest 80 rows with partners.
struct BarePage {
    BareStatement summary;
    BareStatement page;
    std::optional<BareStatement> splits;
    explicit BarePage(const QString& filterSql, const QString& filter = {})
        : summary(db(),
                  QStringLiteral("SELECT COUNT(*), COALESCE(SUM(i.total), 0) FROM salesInvoices i WHERE i.organizationId = ? "
                                 "AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND ") +
                      kCounted + filterSql,
                  2),
          page(db(),
               QStringLiteral("SELECT i.id, i.invoiceNumber, i.invoiceDate, i.total, i.paymentType, i.customerId, pa.name "
                              "FROM salesInvoices i LEFT JOIN customers pa ON pa.id = i.customerId AND pa.organizationId = "
                              "i.organizationId AND pa.branchId = i.branchId WHERE i.organizationId = ? AND i.branchId = ? "
                              "AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND ") +
                   kCounted + filterSql + QStringLiteral(" ORDER BY i.invoiceDate DESC, i.id DESC LIMIT 80"),
               7) {
        if (!filter.isEmpty()) {
            splits.emplace(db(),
                           QStringLiteral("SELECT COUNT(*), COALESCE(SUM(i.total), 0) FROM salesInvoices i WHERE "
                                          "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                          "i.invoiceDate <= ? AND ") +
                               kCounted + splitSql(filter),
                           2);
        }
    }
    void run(const ReportPeriod& p) {
        const QVariantList binds{g_session.organizationId, g_session.branchId, p.start(), p.end()};
        summary.run(binds);
        page.run(binds);
        if (splits) {
            splits->run(binds);
        }
    }
};

// The split invoices of the period with a split of the filter's kind.
QString splitSql(const QString& filter) {
    const QString kinds = filter == QLatin1String("card") ? QStringLiteral("'wallet', 'bank'") : QStringLiteral("'%1'").arg(filter);
    return QStringLiteral(" AND %1 = 'split' AND EXISTS (SELECT 1 FROM invoice_payment_splits sp WHERE sp.invoiceKind = "
                          "'sale' AND sp.invoiceId = i.id AND sp.organizationId = i.organizationId AND sp.branchId = "
                          "i.branchId AND %2 IN (%3))")
        .arg(PaymentKindSql::of(QStringLiteral("i.paymentType")),
             ReportsService::normalizedPaymentTypeSql(QStringLiteral("sp.paymentType")), kinds);
}

QString filterSql(const QString& filter) {
    if (filter.isEmpty()) {
        return {};
    }
    // The single-kind part, which is all a first page of a common kind
    // reads, through the index on the kind an invoice is listed under.
    return QStringLiteral(" AND %1 = '%2'").arg(PaymentKindSql::of(QStringLiteral("i.paymentType")), filter);
}

ReportPeriod periodOf(int days) { return ReportPeriod(g_last.addDays(-days + 1), g_last); }
// The month and the year of the last sale, up to that day, as the hub's
// month and year chips give them.
ReportPeriod monthToDate() { return ReportPeriod(QDate(g_last.year(), g_last.month(), 1), g_last); }
ReportPeriod yearToDate() { return ReportPeriod(QDate(g_last.year(), 1, 1), g_last); }

// Runs the events a shown window posted, and those they post in turn (a
// layout asks its parent's for room, the scroll area then sizes its
// widget), until the window is laid out for good and painted.
void settle() {
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::processEvents();
    }
}

// Whether the cards stand in rows below each other, not on top of each
// other as before their list is laid out: the picture grabbed is the
// page as it stays.
template <typename Card>
void requireLaidOut(const QList<Card*>& cards, const char* what) {
    if (cards.size() > 3 && cards.last()->geometry().top() < cards.first()->geometry().bottom()) {
        throw std::runtime_error(std::string(what) + ": the cards were grabbed before their list was laid out");
    }
}

// The texts each card of the page shows.
QList<QStringList> cardTextsOf(const QuerySalesInvoicesScreen& browser) {
    QList<QStringList> out;
    for (const QueryInvoiceCard* card : browser.cards()) {
        out.append({card->headText(), card->partnerText(), card->paymentText(), card->dateText(), card->totalText(),
                    card->showsChevron() ? QStringLiteral("‹") : QString()});
    }
    return out;
}

// The bare Qt work of a page of cards: as many plain widgets as the
// screen's cards, each drawing the same texts in the same sizes of type
// (no frame, chip or bar), 118 pixels high in a grid of three columns in a
// scroll area of the screen's size, laid out, painted and grabbed.
class BareCard : public QWidget {
public:
    BareCard(QStringList texts, QWidget* parent) : QWidget(parent), _texts(std::move(texts)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // The type of the dense card: head, partner, chip, date, total,
        // chevron.
        static const int pixels[] = {13, 11, 10, 11, 15, 20};
        static const QFont::Weight weights[] = {QFont::Bold, QFont::Normal, QFont::Bold, QFont::Normal, QFont::ExtraBold,
                                                QFont::Normal};
        QPainter p(this);
        const int h = height() / qMax(1, int(_texts.size()));
        for (int i = 0; i < _texts.size(); ++i) {
            QFont f = font();
            f.setPixelSize(pixels[i % 6]);
            f.setWeight(weights[i % 6]);
            p.setFont(f);
            p.drawText(QRect(0, i * h, width(), h), Qt::AlignRight | Qt::AlignVCenter, _texts.at(i));
        }
    }

private:
    QStringList _texts;
};

void bareCardPage(const QList<QStringList>& cards) {
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* host = new QWidget(&area);
    auto* grid = new QGridLayout(host);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    QList<BareCard*> made;
    for (int i = 0; i < cards.size(); ++i) {
        auto* card = new BareCard(cards.at(i), host);
        card->setFixedHeight(118);
        grid->addWidget(card, i / 3, i % 3);
        made.append(card);
    }
    area.setWidget(host);
    area.resize(1600, 1000);
    area.show();
    settle();
    requireLaidOut(made, "bare cards");
    benchmark::DoNotOptimize(area.grab());
}

// The screen until its first page has arrived (median_ms) and until that
// page is laid out, painted and grabbed (painted_ms), beside the bare
// statements and the bare Qt work of the same cards (bare_qt_ms), measured
// in the same iteration. The screen's floor is the two bare parts together
// (screen_floor_ms); screen_ratio is painted_ms over it.
void browserFirstPage(benchmark::State& state, const QString& filter, int days, bool screen) {
    CallTimes program, bare, painted, bareQt, floor;
    BarePage bareRead(filterSql(filter), filter);
    const ReportPeriod period = periodOf(days);
    QList<QStringList> firstPage;
    for (auto _ : state) {
        qint64 shown = 0;
        qint64 loaded = 0;
        qint64 ns = timed([&] {
            if (!screen) {
                benchmark::DoNotOptimize(reports().salesInvoicesBetweenSummary(period.from(), period.to(), filter));
                benchmark::DoNotOptimize(reports().salesInvoicesBetween(period.from(), period.to(), filter, 80, 0));
                return;
            }
            QElapsedTimer clock;
            clock.start();
            QuerySalesInvoicesScreen::Inputs in;
            in.from = period.from();
            in.to = period.to();
            in.paymentTypeFilter = filter;
            // Tappable cards, as the reports hub opens the browser.
            in.onOpenInvoice = [](const QString&) {};
            QuerySalesInvoicesScreen browser(*g_app, in);
            browser.resize(1600, 1000);
            QEventLoop loop;
            bool arrived = false;
            QObject::connect(&browser, &QuerySalesInvoicesScreen::pageLoaded, &loop, [&] {
                arrived = true;
                loop.quit();
            });
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            browser.show();
            loop.exec();
            if (!arrived) {
                throw std::runtime_error("the first page did not arrive");
            }
            loaded = clock.nsecsElapsed();
            settle();
            requireLaidOut(browser.cards(), "invoice browser");
            benchmark::DoNotOptimize(browser.grab());
            shown = clock.nsecsElapsed();
            firstPage = cardTextsOf(browser);
        });
        if (screen) {
            ns = loaded;
            painted.add(shown);
        }
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        const qint64 bareNs = timed([&] { bareRead.run(period); });
        bare.add(bareNs);
        if (screen) {
            const qint64 qtNs = timed([&] { bareCardPage(firstPage); });
            bareQt.add(qtNs);
            floor.add(bareNs + qtNs);
        }
    }
    report(state, program, bare);
    if (screen) {
        state.counters["painted_ms"] = painted.medianMs();
        state.counters["painted_p99_ms"] = painted.percentileMs(99);
        state.counters["bare_qt_ms"] = bareQt.medianMs();
        state.counters["bare_qt_p99_ms"] = bareQt.percentileMs(99);
        state.counters["screen_floor_ms"] = floor.medianMs();
        state.counters["screen_ratio"] = floor.medianMs() > 0 ? painted.medianMs() / floor.medianMs() : 0.0;
    }
}

void BM_BrowserFirstPageMonth(benchmark::State& s) { browserFirstPage(s, {}, 30, true); }
void BM_BrowserFirstPageYear(benchmark::State& s) { browserFirstPage(s, {}, 365, true); }
void BM_BrowserFirstPageMonthCash(benchmark::State& s) { browserFirstPage(s, QStringLiteral("cash"), 30, true); }
void BM_BrowserFirstPageMonthCard(benchmark::State& s) { browserFirstPage(s, QStringLiteral("card"), 30, true); }
void BM_BrowserFirstPageYearCash(benchmark::State& s) { browserFirstPage(s, QStringLiteral("cash"), 365, true); }
void BM_BrowserFirstPageYearCard(benchmark::State& s) { browserFirstPage(s, QStringLiteral("card"), 365, true); }
void BM_BrowserQueriesMonth(benchmark::State& s) { browserFirstPage(s, {}, 30, false); }
void BM_BrowserQueriesMonthCash(benchmark::State& s) { browserFirstPage(s, QStringLiteral("cash"), 30, false); }
void BM_BrowserQueriesMonthCard(benchmark::State& s) { browserFirstPage(s, QStringLiteral("card"), 30, false); }
void BM_BrowserQueriesYear(benchmark::State& s) { browserFirstPage(s, {}, 365, false); }
void BM_BrowserQueriesYearCash(benchmark::State& s) { browserFirstPage(s, QStringLiteral("cash"), 365, false); }
void BM_BrowserQueriesYearCard(benchmark::State& s) { browserFirstPage(s, QStringLiteral("card"), 365, false); }
BENCHMARK(BM_BrowserFirstPageMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowserFirstPageMonthCash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowserFirstPageMonthCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowserFirstPageYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowserFirstPageYearCash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowserFirstPageYearCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowserQueriesMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BrowserQueriesMonthCash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BrowserQueriesMonthCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BrowserQueriesYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BrowserQueriesYearCash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BrowserQueriesYearCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Profit by product of a period: the query, and the query with the screen
// built from its rows. The bare statement reads the same rows: the kept
// sales of the period's year or month (what the program reads for these
// periods, its days after the last sale being empty) with their products.
// history_bare_ms is the grouped read of every item line of the period that
// the kept sales spare.
void profitOf(benchmark::State& state, const ReportPeriod& period, const QString& keptPeriod, bool screen) {
    CallTimes program, bare, history;
    BareStatement kept(db(),
                       QStringLiteral("SELECT COALESCE(p.name, '?') AS productName, x.q, x.r, x.q * COALESCE(p.costPrice, "
                                      "0) FROM (SELECT productId AS pid, SUM(lines) AS n, SUM(quantity) AS q, "
                                      "SUM(revenue) AS r FROM productSalesTotals WHERE organizationId = ? AND branchId = "
                                      "? AND period = ? GROUP BY productId) x LEFT JOIN products p ON p.id = x.pid AND "
                                      "p.organizationId = ? AND p.branchId = ? WHERE x.n > 0 AND COALESCE(p.isFrozen, "
                                      "0) = 0 ORDER BY productName, x.pid"),
                       4);
    BareStatement grouped(db(),
                          QStringLiteral("SELECT p.name, SUM(it.quantity), SUM(it.lineTotal), SUM(it.quantity * "
                                         "COALESCE(p.costPrice, 0)) FROM salesInvoices i JOIN salesInvoiceItems it ON "
                                         "it.invoiceId = i.id JOIN products p ON p.id = it.productId WHERE "
                                         "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                         "i.invoiceDate <= ? AND ") +
                              kCounted + QStringLiteral(" AND COALESCE(p.isFrozen, 0) = 0 GROUP BY it.productId, p.name"),
                          4);
    // The two passes the program makes over the kept rows of the period and
    // over the catalogue, alone: the least any read of these rows costs.
    BareStatement keptPass(db(),
                           QStringLiteral("SELECT productId, lines, quantity, revenue FROM productSalesTotals WHERE "
                                          "organizationId = ? AND branchId = ? AND period = ?"),
                           4);
    BareStatement catalogPass(db(),
                              QStringLiteral("SELECT id, name, costPrice, isFrozen FROM products WHERE organizationId = "
                                             "? AND branchId = ? ORDER BY id"),
                              4);
    CallTimes passes;
    const QString& org = g_session.organizationId;
    const QString& branch = g_session.branchId;
    // The program's own reads of the query alone: where it sums the kept
    // rows itself, less work than any statement that groups them.
    ProgramReads reads(db(), [&] { benchmark::DoNotOptimize(reports().profitByProductBetween(period.from(), period.to())); });
    CallTimes readTimes;
    int rounds = 0;
    for (auto _ : state) {
        const qint64 ns = timed([&] {
            QList<ProductProfitRow> rows = reports().profitByProductBetween(period.from(), period.to());
            if (screen) {
                QueryProfitByProductScreen::Inputs in;
                in.rows = std::move(rows);
                QueryProfitByProductScreen view(*g_app, in);
                view.resize(1600, 1000);
                view.show();
                QCoreApplication::processEvents();
                benchmark::DoNotOptimize(view.cards().size());
            } else {
                benchmark::DoNotOptimize(rows.size());
            }
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { kept.run({org, branch, keptPeriod, org, branch}); }));
        passes.add(timed([&] {
            keptPass.run({org, branch, keptPeriod});
            catalogPass.run({org, branch});
        }));
        readTimes.add(timed([&] { reads.run(); }));
        if (rounds++ < 3) {
            history.add(timed([&] { grouped.run({org, branch, period.start(), period.end()}); }));
        }
    }
    // The floor: the least of the grouped kept rows, the two passes and the
    // program's reads alone.
    CallTimes* floor = &bare;
    for (CallTimes* other : {&passes, &readTimes}) {
        if (!other->empty() && other->medianMs() < floor->medianMs()) {
            floor = other;
        }
    }
    report(state, program, *floor);
    state.counters["kept_bare_ms"] = bare.medianMs();
    state.counters["statements_bare_ms"] = readTimes.medianMs();
    state.counters["floor_is"] = floor == &bare ? 0 : floor == &passes ? 1 : 2;
    state.counters["history_bare_ms"] = history.medianMs();
    state.counters["bare_passes_ms"] = passes.medianMs();
    state.counters["bare_passes_p99_ms"] = passes.percentileMs(99);
}
void BM_ProfitByProductMonth(benchmark::State& s) {
    profitOf(s, monthToDate(), g_last.toString(QStringLiteral("yyyy-MM")), false);
}
void BM_ProfitByProductYear(benchmark::State& s) { profitOf(s, yearToDate(), QString::number(g_last.year()), false); }
void BM_ProfitByProductLast365Days(benchmark::State& s) {
    profitOf(s, periodOf(365), QString::number(g_last.year()), false);
}
void BM_ProfitScreenMonth(benchmark::State& s) {
    profitOf(s, monthToDate(), g_last.toString(QStringLiteral("yyyy-MM")), true);
}
void BM_ProfitScreenYear(benchmark::State& s) { profitOf(s, yearToDate(), QString::number(g_last.year()), true); }
BENCHMARK(BM_ProfitByProductMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProfitByProductYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ProfitByProductLast365Days)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ProfitScreenMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProfitScreenYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

int main(int argc, char** argv) {
    // The program's own policy: window images and grabs are megabytes each,
    // kept in the heap instead of mapped afresh and faulted in page by page
    // for every window.
    ProcessMemoryPolicy::apply();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // The program's type, palette and style sheet, as it starts with them.
    BundledFonts::ensureLoaded();
    QFont font(BundledFonts::arabicFamily());
    font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
    QApplication::setFont(font);
    AppTheme::applyAndFollow(application);
    try {
        SeededBenchDatabase seeded;
        g_app = &seeded.service();
        g_session = g_app->context().requireSession();
        QSqlDatabase d = db();
        const auto last = Sql::scalar(d, "SELECT MAX(invoiceDate) FROM salesInvoices WHERE organizationId = ? AND branchId = ?",
                                      {g_session.organizationId, g_session.branchId});
        if (!last || last->isNull()) {
            throw std::runtime_error("the seeded database has no sales: seed --sales");
        }
        g_last = QDate::fromString(last->toString().left(10), Qt::ISODate);
        const ReportPeriod year = periodOf(365);
        std::fprintf(stderr, "sales %lld, in the last year %lld, last sale day %s\n",
                     static_cast<long long>(Sql::count(d, "SELECT COUNT(*) FROM salesInvoices")),
                     static_cast<long long>(reports().salesInvoicesBetweenSummary(year.from(), year.to()).count),
                     qPrintable(g_last.toString(Qt::ISODate)));
        StatementProfile::printPlans(d, "browser first page, year", [&] {
            reports().salesInvoicesBetweenSummary(year.from(), year.to());
            reports().salesInvoicesBetween(year.from(), year.to(), {}, 80, 0);
        }, 6);
        StatementProfile::printPlans(d, "browser first page, year, card", [&] {
            reports().salesInvoicesBetweenSummary(year.from(), year.to(), QStringLiteral("card"));
            reports().salesInvoicesBetween(year.from(), year.to(), QStringLiteral("card"), 80, 0);
        }, 6);
        StatementProfile::printPlans(d, "browser first page, year, cash", [&] {
            reports().salesInvoicesBetweenSummary(year.from(), year.to(), QStringLiteral("cash"));
            reports().salesInvoicesBetween(year.from(), year.to(), QStringLiteral("cash"), 80, 0);
        }, 6);
        StatementProfile::printPlans(d, "profit by product, year so far",
                                     [&] { reports().profitByProductBetween(yearToDate().from(), yearToDate().to()); }, 6);
        StatementProfile::printPlans(d, "profit by product, month so far",
                                     [&] { reports().profitByProductBetween(monthToDate().from(), monthToDate().to()); }, 6);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_app = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_invoice_browser: %s\n", e.what());
        return 1;
    }
    return 0;
}
