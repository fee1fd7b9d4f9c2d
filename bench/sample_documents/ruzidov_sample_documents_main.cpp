// Writes every PDF the program makes, in Arabic and English, from the
// built-in fixture of hard cases, for people to look at:
//   ruzidov-sample-documents --out DIR [--products N]
// Each file is named <kind>-<paper>-<lang>.pdf. With --products the stock
// report over five warehouses is also written for N products
// (full-inventory-N-a4-<lang>.pdf), its rows made here rather than read
// from a database. The profit-by-product spreadsheet, losses among its
// rows, is written beside them (profit-by-product-<lang>.xlsx).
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
    // The profit spreadsheet with its losses, as an accountant opens it.
    for (const bool english : {false, true}) {
        const QString path = QDir(dir).filePath(
            QStringLiteral("profit-by-product-%1.xlsx").arg(english ? QStringLiteral("en") : QStringLiteral("ar")));
        if (!write(path, SampleDocuments::profitSpreadsheet(40, english, nullptr))) {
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
            const QByteArray pdf = SampleDocuments::bigStockReport(std::max(1, n), english);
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
