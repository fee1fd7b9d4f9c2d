// Peak memory of reading and planning a products workbook of 100,000 rows,
// each with one more cell in the last column a sheet has (XFD), against the
// bare streaming parse of the same sheet part (libzip inflating into
// QXmlStreamReader, counting cells, keeping nothing). Counters give the rise
// of the peak resident size (VmHWM, reset before each run) in MB; the
// import's target is under 200 MB.
#include "platform/process_memory_status.h"
#include "support/template_product_workbook.h"
#include "importing/excel_import_plan.h"
#include "importing/xlsx_workbook_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {
// Writes one large workbook to a temporary folder, then runs two single-pass benchmarks on it,
// which find it through g_path. Each takes a memory baseline, does its work and turns the growth
// of the peak into a counter. The bare parse shows the cost of streaming alone, so the import's
// figure can be judged against it.
constexpr int kRows = 100000;
QString g_path;

void writeWorkbook(const QString& path) {
    TemplateProductWorkbook book(path);
    lxw_worksheet* sheet = book.sheet();
    // Row 0 is left to the template, so data fills rows 1 to 100,000 and adds seven cells to each.
    for (int r = 1; r <= kRows; ++r) {
        const QByteArray name = QStringLiteral("Product %1").arg(r).toUtf8();
        const QByteArray code = QString::number(6000000000000LL + r).toUtf8();
        worksheet_write_string(sheet, lxw_row_t(r), 0, name.constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1, code.constData(), nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 2, 12.5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 3, 8, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 4, 5, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 5, "piece", nullptr);
        // Columns count from 0, and XFD is 24*676 + 6*26 + 4 = 16384 counted from 1, hence 16383.
        worksheet_write_number(sheet, lxw_row_t(r), 16383, 1, nullptr); // column XFD
    }
}

void BM_BareStreamingParse(benchmark::State& state) {
    double peakMb = 0;
    qint64 cells = 0;
    for (auto _ : state) {
        const qint64 before = processMemoryResetPeak();
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(g_path).constData(), ZIP_RDONLY, &error);
        const zip_int64_t index = zip_name_locate(zip, "xl/worksheets/sheet1.xml", 0);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
        QXmlStreamReader xml;
        char buffer[65536];
        cells = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n > 0) {
                // fromRawData wraps the buffer without copying it, and the next zip_fread
                // overwrites it, so the loop below parses until this chunk is used up.
                xml.addData(QByteArray::fromRawData(buffer, int(n)));
            }
            // atEnd() also turns true when the bytes run out in mid-document; the next addData
            // lets the parser go on.
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("c")) {
                    ++cells;
                }
            }
            if (n <= 0) {
                break;
            }
        }
        zip_fclose(file);
        zip_discard(zip);
        peakMb = double(processMemoryKb("VmHWM:") - before) / 1024.0;
    }
    state.counters["peak_mb"] = peakMb;
    state.counters["cells"] = double(cells);
}
// One pass, because memory the allocator keeps from an earlier pass could already sit in the
// baseline and hide part of the rise.
BENCHMARK(BM_BareStreamingParse)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadAndPlanImport(benchmark::State& state) {
    double peakMb = 0;
    size_t items = 0;
    for (auto _ : state) {
        const qint64 before = processMemoryResetPeak();
        {
            // The workbook is freed at the end of this block, but the peak is a high-water mark
            // and still includes it.
            const XlsxWorkbook book = XlsxWorkbookReader::readFile(g_path);
            items = ExcelImportPlan::build(book, ExcelImportKind::Products).size();
        }
        peakMb = double(processMemoryKb("VmHWM:") - before) / 1024.0;
    }
    state.counters["peak_mb"] = peakMb;
    state.counters["items"] = double(items);
    if (peakMb >= 200) {
        state.SkipWithError("peak memory of the import reached 200 MB");
    }
}
BENCHMARK(BM_ReadAndPlanImport)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The folder is deleted with this object, so it has to outlive the benchmark runs.
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("rows.xlsx"));
    writeWorkbook(g_path);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
