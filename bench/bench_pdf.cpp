// The invoice document against a bare PDF page. An 80 mm roll of 10 lines
// and an A4 invoice of 40 lines are built again and again (fonts loaded,
// text shaped, pages laid out, file written), each next to a bare QPdfWriter
// page that draws the same texts with QPainter::drawText, so the figures
// read as a ratio on any machine. Targets: 80 mm under 15 ms, A4 of 40 lines
// under 30 ms (median).
//
// Run as: ruzidov-bench-pdf --out DIR [benchmark flags]. It also leaves the
// six documents it builds in DIR for a person to open:
// invoice-{80mm,58mm,a4}-{ar,en}.pdf.
//
// The partner statement of 1,000 ledger rows (a quarter of them sales with
// three items listed under them), its rows built in memory, against a bare
// QPdfWriter drawing the same cells (the same texts, fills and grid, rows as
// tall as their lines, 28 rows a page under the same header texts); target
// at most three times the bare pages (`x_bare`).
#include "invoicing/invoice_pdf_builder.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "partners/partner_statement_pdf.h"
#include "partners/partner_statements.h"
#include "partners/partner_statement_table.h"
#include "printing/report_export_helper.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Fills one invoice request from fixed values, so two calls with the same arguments give the same
// texts. That is what lets a built invoice and its bare page be compared: both benchmarks of a
// pair call this with equal arguments. `paper` only goes into the request and changes none of the
// contents.
InvoicePdfBuilder::Request sampleInvoice(int lines, InvoicePaperFormat paper) {
    InvoicePdfBuilder::Request r;
    r.paper = paper;
    r.payload.type = QStringLiteral("sale");
    r.payload.partnerName = QStringLiteral("مؤسسة النور للتجارة");
    r.payload.warehouseName = QStringLiteral("المخزن الرئيسي");
    QVariantMap inv;
    inv["invoiceNumber"] = 1287;
    inv["invoiceDate"] = QStringLiteral("2026-12-15T10:42:05.000");
    inv["invoiceStatus"] = QStringLiteral("posted");
    inv["totalsFormat"] = 1;
    double subtotal = 0;
    for (int i = 0; i < lines; ++i) {
        InvoicePrintLine l;
        // Even rows get an Arabic name and odd rows a Latin one, so both scripts are drawn in each
        // sample: 20 rows of each on the 40-line invoice.
        const bool arabic = i % 2 == 0;
        l.productId = QString::number(i);
        l.productName = arabic ? QStringLiteral("شاي أخضر فاخر %1").arg(i + 1) : QStringLiteral("Espresso beans %1").arg(i + 1);
        // Quantities cycle through 1 to 4 while the price rises by one a row: 1 x 12.5 = 12.5,
        // then 2 x 13.5 = 27, then 3 x 14.5 = 43.5. Ten rows add up to 393.5.
        l.quantity = 1 + i % 4;
        l.unitPrice = 12.5 + i;
        l.lineTotal = l.quantity * l.unitPrice;
        l.productUnitName = QStringLiteral("حبة");
        subtotal += l.lineTotal;
        r.payload.items << l;
    }
    const double discount = 5;
    const double tax = 15;
    // The discount comes off before the tax is added. For ten rows: (393.5 - 5) x 1.15 = 446.775.
    const double total = (subtotal - discount) * (1 + tax / 100.0);
    inv["lineSubtotal"] = subtotal;
    inv["discountAmount"] = discount;
    inv["taxPercent"] = tax;
    inv["total"] = total;
    inv["paymentType"] = QStringLiteral("cash");
    // The cash handed over is the total rounded up to a multiple of ten, 446.775 becoming 450,
    // while the payment split below carries the exact total.
    inv["paidAmount"] = std::ceil(total / 10) * 10;
    // The percent inside this JSON is typed by hand and has to stay equal to `tax` above, which
    // the total is worked out from.
    inv["appliedTaxesJson"] = QStringLiteral(R"([{"id":"vat","name":"ضريبة القيمة المضافة","percent":15.0}])");
    r.payload.invoice = inv;
    r.payload.paymentSplits = {InvoicePaymentSplitInput(PaymentKind::Cash, total)};
    r.store.storeName = QStringLiteral("متجر الأمل");
    r.store.storeCountry = QStringLiteral("الجزائر");
    r.store.storeAddress = QStringLiteral("شارع الاستقلال 12");
    r.store.storePhone = QStringLiteral("0555 12 34 56");
    r.store.baseCurrencyCode = QStringLiteral("DZD");
    r.store.taxIdNif = QStringLiteral("000216001234567");
    return r;
}

// The same texts on one bare page: no shaping beyond Qt's own drawText, no
// layout, no tables.
QByteArray barePage(const InvoicePdfBuilder::Request& r, double widthPt, double heightPt) {
    // The buffer writes into `bytes`, the writer into the buffer and the painter onto the writer,
    // so they are declared in this order and each outlives the one that uses it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots an inch one painter unit is one point, so the page size and the drawing
    // coordinates below share one scale.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(widthPt, heightPt), QPageSize::Point), QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter p(&writer);
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans")});
    f.setPointSizeF(9);
    p.setFont(f);
    double y = 20;
    // Draws one right-aligned text and moves down 14 points. Nothing here starts a new page, so
    // the caller's height must hold every line: 40 items make 44 texts, the last ending at 20 + 44
    // x 14 = 636 of A4's 841.89 points.
    auto line = [&](const QString& t) {
        p.drawText(QRectF(4, y, widthPt - 8, 14), Qt::AlignRight, t);
        y += 14;
    };
    line(r.store.storeName);
    line(r.store.storeCountry);
    line(r.payload.partnerName.value_or(QString()));
    for (const InvoicePrintLine& l : r.payload.items) {
        line(l.productName.value_or(QString()) + QStringLiteral("  ") + QString::number(l.lineTotal, 'f', 2));
    }
    line(QString::number(r.payload.invoice.value("total").toDouble(), 'f', 2));
    // Ending the painter finishes the PDF and writes out what is left of it, so `bytes` is a
    // complete file only after this.
    p.end();
    return bytes;
}

// 80 mm in points: 80 / 25.4 x 72.
const double kRoll80 = 226.7716535433071;

// The request is made before the loop, so only the building of the document is timed.
void BM_Invoice80mm10Lines(benchmark::State& state) {
    const auto r = sampleInvoice(10, InvoicePaperFormat::thermal80);
    for (auto _ : state) {
        benchmark::DoNotOptimize(InvoicePdfBuilder::build(r));
    }
}
void BM_Bare80mmPage10Lines(benchmark::State& state) {
    const auto r = sampleInvoice(10, InvoicePaperFormat::thermal80);
    for (auto _ : state) {
        // Ten items make 14 texts, ending at 20 + 14 x 14 = 216, well inside the 600 points of
        // height.
        benchmark::DoNotOptimize(barePage(r, kRoll80, 600));
    }
}
void BM_InvoiceA4_40Lines(benchmark::State& state) {
    const auto r = sampleInvoice(40, InvoicePaperFormat::a4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(InvoicePdfBuilder::build(r));
    }
}
void BM_BareA4Page40Lines(benchmark::State& state) {
    const auto r = sampleInvoice(40, InvoicePaperFormat::a4);
    for (auto _ : state) {
        // A4 in points.
        benchmark::DoNotOptimize(barePage(r, 595.28, 841.89));
    }
}

// A customer's statement of `rows` ledger rows over a year: every fourth a
// sale with three items, the rest receipts.
// The customer of the statement: a name as a shop would have typed it.
const QString kStatementPartner = QStringLiteral("مؤسسة النور للتجارة");

PartnerStatementTable statementOf(int rows) {
    PartnerStatementTable::Input in;
    in.kind = PartnerKind::Customer;
    in.money = [](double v) { return QString::number(v, 'f', 2); };
    in.from = QDate(2026, 1, 1);
    in.to = QDate(2026, 12, 31);
    in.opening = 1250;
    // Counts down because the list is filled newest first, and a higher `i` means a later day.
    for (int i = rows - 1; i >= 0; --i) {
        PartnerLedgerMovement m;
        // Integer division spreads the rows over the year without leaving the period: of 1,000
        // rows, row 0 falls on 1 January and row 999 on day 999 x 365 / 1000 = 364 after it, 31
        // December.
        m.eventDate = QDateTime(in.from.addDays(i * 365 / rows), QTime(9 + i % 8, i % 60)).toString(Qt::ISODateWithMs);
        if (i % 4 == 0) {
            m.movementKind = PartnerStatements::ledgerMovementKindLabel(PartnerKind::Customer, QStringLiteral("sale_ar"));
            // Sales are entered as positive amounts, 150 to 246, and the receipts below as
            // negative ones, -40 to -92.
            m.amount = 150 + i % 97;
            m.referenceLabel = PartnerStatements::ledgerReferenceLabel(QStringLiteral("sale"));
            m.referenceType = QStringLiteral("sale");
            m.referenceId = QStringLiteral("inv-%1").arg(i);
            m.entryType = QStringLiteral("sale_ar");
            QVariantMap head{{"id", m.referenceId}, {"invoiceNumber", 1000 + i}, {"paymentType", "deferred"},
                             {"total", m.amount}, {"lineSubtotal", m.amount}, {"invoiceDate", m.eventDate}};
            // The header and the items are stored under the movement's own `referenceId`, the one
            // key that ties them to its row.
            in.invoiceHeaders.insert(m.referenceId, head);
            std::vector<StatementInvoiceItem> items;
            for (int k = 0; k < 3; ++k) {
                StatementInvoiceItem it;
                it.invoiceId = m.referenceId;
                it.productId = QStringLiteral("p-%1").arg(k);
                it.productName = k % 2 ? QStringLiteral("Espresso beans 250 g") : QStringLiteral("شاي أخضر فاخر");
                it.quantity = 1 + k;
                // The quantities are 1, 2 and 3, six in all, so a sixth of the amount as unit
                // price makes the three lines add up to the sale: 150 gives 25 + 50 + 75. Changing
                // the number of items means changing the 6.
                it.unitPrice = m.amount / 6;
                it.lineTotal = it.quantity * it.unitPrice;
                items.push_back(it);
            }
            in.invoiceItems.insert(m.referenceId, items);
        } else {
            m.movementKind =
                PartnerStatements::ledgerMovementKindLabel(PartnerKind::Customer, QStringLiteral("customer_payment"));
            m.amount = -(40 + i % 53);
            m.referenceLabel = PartnerStatements::ledgerReferenceLabel(QStringLiteral("customer_payment"));
            m.referenceType = QStringLiteral("customer_payment");
            m.referenceId = QStringLiteral("pay-%1").arg(i);
            m.voucherNumber = QStringLiteral("RV-%1").arg(i);
            m.entryType = QStringLiteral("customer_payment");
        }
        in.movementsNewestFirst.push_back(m);
    }
    return PartnerStatementTable::build(in);
}

// Describes the statement that `statementOf` builds. The period, the partner kind's name and the
// money format are set separately in the two functions and must be kept the same.
PartnerStatementPdf::Request statementRequest() {
    PartnerStatementPdf::Request r;
    r.partnerId = QStringLiteral("c-1");
    r.partnerName = kStatementPartner;
    r.from = QDate(2026, 1, 1);
    r.to = QDate(2026, 12, 31);
    r.money = [](double v) { return QString::number(v, 'f', 2); };
    return r;
}

// The statement's cells drawn bare: each cell's fill, its text by drawText
// in the cell and its frame, rows as tall as their most lines; a page of
// header texts and 28 rows.
QByteArray bareStatement(const PartnerStatementTable& table) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans")});
    f.setPointSizeF(8.2);
    p.setFont(f);
    // Column shares of the width; they add up to 7.58, the divisor used below, so a changed share
    // needs a changed divisor. The first column is 523.28 x 0.38 / 7.58, about 26 points, and the
    // last about 235.
    const double flex[6] = {0.38, 0.95, 0.95, 0.95, 0.95, 3.4};
    const double width = 595.28 - 72;
    // Measured against the writer, so the line height is in the page's own units and not those of
    // a screen.
    const double lineHeight = QFontMetricsF(f, &writer).lineSpacing() * 1.15;
    bool firstPage = true;
    for (const QList<PartnerStatementLine>& rows : table.tables()) {
        // The writer already has its first page once the painter begins, so a new one is asked for
        // only from the second table on.
        if (!firstPage) {
            writer.newPage();
        }
        firstPage = false;
        double y = 40;
        // The program's own header texts, as the statement writes them.
        for (const QString& t : {AppLocalizations::stmtCustomerDocumentTitle(),
                                 AppLocalizations::stmtPeriodLine(QStringLiteral("2026/01/01"), QStringLiteral("2026/12/31")),
                                 AppLocalizations::stmtCustomerLine(kStatementPartner)}) {
            p.drawText(QRectF(36, y, width, 16), Qt::AlignHCenter, t);
            y += 16;
        }
        for (const PartnerStatementLine& line : rows) {
            const QStringList cells = line.cells();
            // The height comes from the line breaks in the last cell alone, plus the 3 points of
            // margin above and below: two breaks make three lines and 6 points.
            const double h = double(cells.at(5).count(QLatin1Char('\n')) + 1) * lineHeight + 6;
            // Starts at the right edge and steps left, so column 0 is the rightmost, as an Arabic
            // table reads.
            double x = 36 + width;
            for (int i = 0; i < 6; ++i) {
                const double w = width * flex[i] / 7.58;
                x -= w;
                const QRectF cell(x, y, w, h);
                // The fill goes down before the text and the frame, which it would otherwise
                // cover.
                if (i == 2 || i == 3) {
                    p.fillRect(cell, i == 2 ? QColor(0xCC, 0xFF, 0xCC) : QColor(0xFF, 0xFF, 0xE5));
                }
                p.drawText(cell.marginsRemoved(QMarginsF(3, 3, 3, 3)), (i == 5 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::TextWordWrap,
                           cells.at(i));
                p.drawRect(cell);
            }
            y += h;
        }
    }
    p.end();
    return bytes;
}

// Each iteration times the statement and then its bare twin with its own clock, so both meet the
// same state of the machine. The time the framework prints for this benchmark covers the two
// together; the separate figures are in the counters.
void BM_PartnerStatement1000Rows(benchmark::State& state) {
    const PartnerStatementTable table = statementOf(1000);
    const PartnerStatementPdf::Request r = statementRequest();
    // A fixed clock keeps the rendered input the same on every run.
    const QDateTime now(QDate(2026, 12, 31), QTime(18, 0));
    std::vector<double> program, bare;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(PartnerStatementPdf::render(table, r, now));
        program.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        benchmark::DoNotOptimize(bareStatement(table));
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(program.begin(), program.end());
    std::sort(bare.begin(), bare.end());
    // Expects a sorted list. With the 15 iterations registered below, 15 x 99 / 100 gives index
    // 14, the last, so the p99 equals the maximum.
    const auto at99 = [](const std::vector<double>& v) { return v[std::min(v.size() - 1, v.size() * 99 / 100)]; };
    // Index 7 of 15 sorted times, the true middle.
    state.counters["median_ms"] = program[program.size() / 2];
    state.counters["p99_ms"] = at99(program);
    state.counters["max_ms"] = program.back();
    state.counters["bare_median_ms"] = bare[bare.size() / 2];
    state.counters["bare_p99_ms"] = at99(bare);
    state.counters["bare_max_ms"] = bare.back();
    state.counters["x_bare"] = program[program.size() / 2] / bare[bare.size() / 2];
    state.counters["rows"] = double(table.lines().size());
}
BENCHMARK(BM_PartnerStatement1000Rows)->Unit(benchmark::kMillisecond)->Iterations(15);

// Nearest-rank percentile over the repetitions, sorted in a copy because the framework hands over
// a const list. For 60 values ceil(59.4) - 1 = 59, the slowest one.
double p99(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    const size_t i = std::min(s.size() - 1, size_t(std::ceil(0.99 * double(s.size()))) - 1);
    return s[i];
}

// One iteration in each of 60 repetitions makes every sample a single build. More iterations would
// average builds together within a sample, and the p99 would hide the slow ones.
void addPercentile(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(60)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p99", p99);
}
BENCHMARK(BM_Invoice80mm10Lines)->Apply(addPercentile);
BENCHMARK(BM_Bare80mmPage10Lines)->Apply(addPercentile);
BENCHMARK(BM_InvoiceA4_40Lines)->Apply(addPercentile);
BENCHMARK(BM_BareA4Page40Lines)->Apply(addPercentile);

void writeDocuments(const QString& dir) {
    QDir().mkpath(dir);
    const QList<std::pair<InvoicePaperFormat, QString>> papers = {{InvoicePaperFormat::thermal80, "80mm"},
                                                                  {InvoicePaperFormat::thermal58, "58mm"},
                                                                  {InvoicePaperFormat::a4, "a4"}};
    // The sample request sets no language, so it is chosen on the shared `AppLocaleState` before
    // each round of three papers.
    for (bool arabic : {true, false}) {
        AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                      : AppLocaleState::Language::English);
        for (const auto& [paper, name] : papers) {
            // The same line counts as the benchmarks use for the 80 mm roll and A4, so those files
            // show what is timed.
            auto r = sampleInvoice(paper == InvoicePaperFormat::a4 ? 40 : 10, paper);
            // Only the store and the names of the partner and warehouse are replaced; product
            // names, unit and tax name stay as the sample has them.
            if (!arabic) {
                r.store.storeName = QStringLiteral("Amal Store");
                r.store.storeCountry = QStringLiteral("Algeria");
                r.store.storeAddress = QStringLiteral("12 Independence Street");
                r.payload.partnerName = QStringLiteral("Al Nour Trading");
                r.payload.warehouseName = QStringLiteral("Main warehouse");
            }
            QFile f(QDir(dir).filePath(QStringLiteral("invoice-%1-%2.pdf").arg(name, arabic ? "ar" : "en")));
            if (f.open(QIODevice::WriteOnly)) {
                f.write(InvoicePdfBuilder::build(r));
            }
        }
    }
    // Back to the language `main` chose, so the benchmarks that follow run alike with or without
    // `--out`.
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
}
} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object, which picks its platform when constructed.
    // Offscreen needs no display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString outDir;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // `--out` and its value are kept out of `rest`, which goes on to Qt and the benchmark
        // library. A final `--out` with nothing after it is passed on like any other argument.
        if (a == QLatin1String("--out") && i + 1 < argc) {
            outDir = QString::fromLocal8Bit(argv[++i]);
        } else if (a.startsWith(QLatin1String("--out="))) {
            outDir = a.mid(6);
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Qt keeps a reference to this count, so it must live as long as `app`. Qt and the benchmark
    // library both take out the flags they know and lower it.
    int restCount = int(rest.size());
    QGuiApplication app(restCount, rest.data());
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    if (!outDir.isEmpty()) {
        // Runs after the application exists, which Qt's fonts need, and before the benchmarks, so
        // writing the files is not timed.
        writeDocuments(outDir);
        std::printf("Wrote the six invoice documents to %s\n", qPrintable(QDir(outDir).absolutePath()));
    }
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
