// Writes every PDF the program makes, in Arabic and English, from the
// built-in fixture of hard cases, for people to look at:
//   ruzidov-sample-documents --out DIR [--products N]
// Each file is named <kind>-<paper>-<lang>.pdf. With --products the stock
// report over five warehouses is also written for N products
// (full-inventory-N-a4-<lang>.pdf), its rows made here rather than read
// from a database.
#include "l10n/app_locale_state.h"
#include "reports/query_report_formatters.h"
#include "reports/warehouse_stock_report.h"
#include "support/sample_documents.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

namespace {
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// A store's whole stock over five warehouses: long names, twenty-character
// barcodes, a grand total of eleven digits, a few negative quantities.
QByteArray bigStockReport(int products, bool english) {
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                   : AppLocaleState::Language::Arabic);
    WarehouseStockReport report;
    report.rows.reserve(size_t(products));
    std::vector<int> shown;
    shown.reserve(size_t(products));
    for (int i = 0; i < products; ++i) {
        WarehouseStockReportRow r;
        r.productId = QString::number(i);
        r.name = english ? QStringLiteral("Product %1 family pack").arg(i) : QStringLiteral("منتج %1 عبوة عائلية").arg(i);
        r.categoryName = english ? QStringLiteral("Category %1").arg(i % 40) : QStringLiteral("الفئة %1").arg(i % 40);
        r.unitName = english ? QStringLiteral("Box") : QStringLiteral("علبة");
        r.barcode = QStringLiteral("629%1AB").arg(i, 15, 10, QLatin1Char('0'));
        r.costPrice = 5 + (i % 991) * 2.25;
        r.salePrice = r.costPrice * 1.25;
        const double perWarehouse[5] = {double(i % 13) * 10, double(i % 7), double(i % 5) - 2, 0, double(i % 3) * 100};
        QStringList parts;
        for (int w = 0; w < 5; ++w) {
            r.stockQty += perWarehouse[w];
            parts << QStringLiteral("W%1: %2").arg(w + 1).arg(WarehouseStockReport::formatWhQty(perWarehouse[w]));
        }
        r.stockValue = r.stockQty * r.costPrice;
        r.description = i % 4 == 0 ? QStringLiteral("-") : (english ? QStringLiteral("Imported") : QStringLiteral("مستورد"));
        r.warehouseSummary = parts.join(QStringLiteral(" · "));
        report.rows.push_back(r);
        shown.push_back(i);
    }
    return report.pdfBytes(shown, &QueryReportFormatters::formatCell, &QueryReportFormatters::formatMoney);
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes every PDF the program makes from a built-in fixture."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder the PDFs are written to."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption products(QStringLiteral("products"),
                                      QStringLiteral("Also write the five-warehouse stock report of N products."),
                                      QStringLiteral("N"));
    parser.addOption(out);
    parser.addOption(products);
    parser.process(app);
    QTextStream err(stderr);
    if (!parser.isSet(out)) {
        err << "ruzidov-sample-documents: --out DIR is required\n";
        return 2;
    }
    const QString dir = parser.value(out);
    if (!QDir().mkpath(dir)) {
        err << "cannot create " << dir << "\n";
        return 1;
    }
    QTextStream log(stdout);
    int failed = 0;
    for (const SampleDocument& d : SampleDocuments::all()) {
        const QString path = QDir(dir).filePath(d.fileName());
        if (!write(path, d.pdf)) {
            err << "cannot write " << path << "\n";
            ++failed;
            continue;
        }
        log << path << "\n";
    }
    if (parser.isSet(products)) {
        const int n = parser.value(products).toInt();
        for (const bool english : {false, true}) {
            QElapsedTimer t;
            t.start();
            const QByteArray pdf = bigStockReport(std::max(1, n), english);
            const QString path = QDir(dir).filePath(
                QStringLiteral("full-inventory-%1-a4-%2.pdf").arg(n).arg(english ? QStringLiteral("en") : QStringLiteral("ar")));
            if (!write(path, pdf)) {
                err << "cannot write " << path << "\n";
                ++failed;
                continue;
            }
            log << path << " (" << t.elapsed() << " ms)\n";
        }
    }
    return failed == 0 ? 0 : 1;
}
