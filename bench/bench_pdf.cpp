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
#include "invoicing/invoice_pdf_builder.h"
#include "l10n/app_locale_state.h"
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
        const bool arabic = i % 2 == 0;
        l.productId = QString::number(i);
        l.productName = arabic ? QStringLiteral("شاي أخضر فاخر %1").arg(i + 1) : QStringLiteral("Espresso beans %1").arg(i + 1);
        l.quantity = 1 + i % 4;
        l.unitPrice = 12.5 + i;
        l.lineTotal = l.quantity * l.unitPrice;
        l.productUnitName = QStringLiteral("حبة");
        subtotal += l.lineTotal;
        r.payload.items << l;
    }
    const double discount = 5;
    const double tax = 15;
    const double total = (subtotal - discount) * (1 + tax / 100.0);
    inv["lineSubtotal"] = subtotal;
    inv["discountAmount"] = discount;
    inv["taxPercent"] = tax;
    inv["total"] = total;
    inv["paymentType"] = QStringLiteral("cash");
    inv["paidAmount"] = std::ceil(total / 10) * 10;
    inv["appliedTaxesJson"] = QStringLiteral(R"([{"id":"vat","name":"ضريبة القيمة المضافة","percent":15.0}])");
    r.payload.invoice = inv;
    r.payload.paymentSplits = {InvoicePaymentSplitInput(QStringLiteral("cash"), total)};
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(widthPt, heightPt), QPageSize::Point), QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter p(&writer);
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans")});
    f.setPointSizeF(9);
    p.setFont(f);
    double y = 20;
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
    p.end();
    return bytes;
}

const double kRoll80 = 226.7716535433071;

void BM_Invoice80mm10Lines(benchmark::State& state) {
    const auto r = sampleInvoice(10, InvoicePaperFormat::thermal80);
    for (auto _ : state) {
        benchmark::DoNotOptimize(InvoicePdfBuilder::build(r));
    }
}
void BM_Bare80mmPage10Lines(benchmark::State& state) {
    const auto r = sampleInvoice(10, InvoicePaperFormat::thermal80);
    for (auto _ : state) {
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
        benchmark::DoNotOptimize(barePage(r, 595.28, 841.89));
    }
}

double p99(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    const size_t i = std::min(s.size() - 1, size_t(std::ceil(0.99 * double(s.size()))) - 1);
    return s[i];
}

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
    for (bool arabic : {true, false}) {
        AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                      : AppLocaleState::Language::English);
        for (const auto& [paper, name] : papers) {
            auto r = sampleInvoice(paper == InvoicePaperFormat::a4 ? 40 : 10, paper);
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
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString outDir;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--out") && i + 1 < argc) {
            outDir = QString::fromLocal8Bit(argv[++i]);
        } else if (a.startsWith(QLatin1String("--out="))) {
            outDir = a.mid(6);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = int(rest.size());
    QGuiApplication app(restCount, rest.data());
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    if (!outDir.isEmpty()) {
        writeDocuments(outDir);
        std::printf("Wrote the six invoice documents to %s\n", qPrintable(QDir(outDir).absolutePath()));
    }
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
