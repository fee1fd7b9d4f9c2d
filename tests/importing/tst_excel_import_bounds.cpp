// The spreadsheet import against hostile workbooks made here, part by part,
// with python's zipfile: values past their bounds refuse their row and
// write nothing unsound, a sheet part named many times is read once, sizes
// and shapes that would exhaust memory are refused or read sparsely, and
// the posting's refusals of a row read as sentences naming the product.
#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "importing/excel_cell_reading.h"
#include "importing/excel_import_service.h"
#include "importing/xlsx_workbook_reader.h"
#include "platform/process_memory_status.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Python helpers: sheet(rows) gives the XML of a sheet from a list of rows
// (text as inline strings, numbers as numbers, None empty); save(parts,
// entries) writes sys.argv[1] with the sheet parts (target → str, bytes or a
// function yielding chunks) and the sheet entries (name, target) of the
// workbook, in order.
const char* kWorkbookPrelude =
    "import sys, zipfile\n"
    "from xml.sax.saxutils import escape\n"
    "NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'\n"
    "REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'\n"
    "def col(i):\n"
    "    s = ''\n"
    "    i += 1\n"
    "    while i:\n"
    "        i, r = divmod(i - 1, 26)\n"
    "        s = chr(65 + r) + s\n"
    "    return s\n"
    "def cell(ref, v):\n"
    "    if isinstance(v, str):\n"
    "        return '<c r=\"%s\" t=\"inlineStr\"><is><t>%s</t></is></c>' % (ref, escape(v))\n"
    "    return '<c r=\"%s\"><v>%r</v></c>' % (ref, v)\n"
    "def sheet(rows):\n"
    "    out = ['<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"%s\"><sheetData>' % NS]\n"
    "    for r, row in enumerate(rows):\n"
    "        out.append('<row r=\"%d\">' % (r + 1))\n"
    "        for c, v in enumerate(row):\n"
    "            if v is not None:\n"
    "                out.append(cell(col(c) + str(r + 1), v))\n"
    "        out.append('</row>')\n"
    "    out.append('</sheetData></worksheet>')\n"
    "    return ''.join(out)\n"
    "def save(parts, entries):\n"
    "    z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
    "    z.writestr('_rels/.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"%s/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>' % REL)\n"
    "    rels = ''.join('<Relationship Id=\"rId%d\" Type=\"%s/worksheet\" Target=\"%s\"/>' % (i + 1, REL, t) for i, (n, t) in enumerate(entries))\n"
    "    z.writestr('xl/_rels/workbook.xml.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">' + rels + '</Relationships>')\n"
    "    sheets = ''.join('<sheet name=\"%s\" sheetId=\"%d\" r:id=\"rId%d\"/>' % (n, i + 1, i + 1) for i, (n, t) in enumerate(entries))\n"
    "    z.writestr('xl/workbook.xml', '<?xml version=\"1.0\"?><workbook xmlns=\"%s\" xmlns:r=\"%s\"><sheets>%s</sheets></workbook>' % (NS, REL, sheets))\n"
    "    for target, content in parts.items():\n"
    "        if callable(content):\n"
    "            with z.open('xl/' + target, 'w', force_zip64=True) as f:\n"
    "                for chunk in content():\n"
    "                    f.write(chunk)\n"
    "        else:\n"
    "            z.writestr('xl/' + target, content)\n"
    "    z.close()\n"
    "def one(rows):\n"
    "    save({'worksheets/sheet1.xml': sheet(rows)}, [('Sheet1', 'worksheets/sheet1.xml')])\n";

// Runs the prelude and body as one `python3 -c` program. The path after the program text becomes
// sys.argv[1], which save() opens, so body has to end in a call to save() or one() for a workbook
// to appear.
void writeWorkbook(const QString& path, const QString& body) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(kWorkbookPrelude) + body, path});
    // Three minutes leaves room for the bodies that deflate hundreds of megabytes. waitForFinished
    // also returns false when the interpreter could not be started, so that case shows the same
    // message.
    QVERIFY2(p.waitForFinished(180000), "python3 did not finish");
    // A Python exception ends the interpreter with a nonzero code, and its traceback on stderr
    // becomes the failure message.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// How far the peak resident memory rose above the memory in use while f ran,
// in MB.
double peakGrowthMb(const std::function<void()>& f) {
    // The peak is reset first, because a higher peak left by an earlier data row would otherwise
    // be counted against f. The value returned by the reset is the baseline, in KB.
    const qint64 before = processMemoryResetPeak();
    f();
    // VmHWM is a high-water mark, so memory that f took and freed again before returning still
    // counts. With 102400 KB before and a peak of 307200 KB the result is 204800 / 1024 = 200 MB.
    return double(processMemoryKb("VmHWM:") - before) / 1024.0;
}

} // namespace

// Each test builds its workbook with writeWorkbook(), hands the file to the reader or the
// importer, and compares the exact refusal text and what the database then holds. The slots ending
// in _data fill the table from which Qt Test runs the slot of the same name, once per row. All
// workbooks go into _dir, which is removed with the object.
class TestExcelImportBounds : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Counted up before use, so the first file is hostile1.xlsx. One object serves the whole run,
    // so every data row gets a path of its own and cannot read the workbook of an earlier row.
    int _n = 0;
    QString nextPath() { return _dir.filePath(QStringLiteral("hostile%1.xlsx").arg(++_n)); }

private slots:
    // Qt Test calls this after each test function and each data row, failed ones included. The
    // language is one setting for the whole process, so without this the tests that compare Arabic
    // texts would fail after a test that switched to English.
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    // Each body is made to run into one particular limit while the expected text tells which, so a
    // file refused for a different reason fails the comparison.
    void hostileShapesStayWithinMemory_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("refusal"); // "<no refusal>": the workbook reads
        // The refusal names the limit the file went past.
        const QString tooLong = QStringLiteral("ملف إكسل أكبر من أن يُقرأ. يُقرأ النص الواحد في الملف حتى 16 ميغابايت.");
        const QString tooBig = QStringLiteral("ملف إكسل أكبر من أن يُقرأ. يُقرأ الملف حتى 256 ميغابايت بعد فك ضغطه.");
        const QString tooManyCells = QStringLiteral("ملف إكسل أكبر من أن يُقرأ. يُقرأ من الملف حتى 1000000 خلية.");
        const QString tooManyRows = QStringLiteral("ملف إكسل أكبر من أن يُقرأ. يُقرأ من كل ورقة حتى 250000 صف.");
        // A name in A and a number in the last column, XFD, on every row.
        QTest::newRow("far-right column on 400 rows")
            << QStringLiteral("one([['p%d' % r] + [None] * 16382 + [1] for r in range(400)])\n")
            << QStringLiteral("<no refusal>");
        // The 300 chunks of 1 MB form one unbroken run of blanks between two tags, which is a
        // single text to an XML reader. The 16 MB limit on one text is therefore expected to stop
        // it before the 256 MB limit on the whole file.
        QTest::newRow("300 MB of blanks in one part")
            << QStringLiteral("def blanks():\n"
                              "    yield ('<worksheet xmlns=\"%s\"><sheetData>' % NS).encode()\n"
                              "    for i in range(300):\n"
                              "        yield b' ' * (1 << 20)\n"
                              "    yield b'</sheetData></worksheet>'\n"
                              "save({'worksheets/sheet1.xml': blanks}, [('S', 'worksheets/sheet1.xml')])\n")
            << tooLong;
        // Each empty cell takes 11 bytes, so a chunk of 131072 cells is about 1.4 MB and the 300
        // chunks unpack to about 412 MB. The expected refusal is the one for unpacked size, so
        // cells without a value must not set off the limit of 1000000 cells on the way there.
        QTest::newRow("300 MB of empty cells")
            << QStringLiteral("def cells():\n"
                              "    yield ('<worksheet xmlns=\"%s\"><sheetData><row r=\"1\">' % NS).encode()\n"
                              "    for i in range(300):\n"
                              "        yield b'<c r=\"A1\"/>' * (1 << 17)\n"
                              "    yield b'</row></sheetData></worksheet>'\n"
                              "save({'worksheets/sheet1.xml': cells}, [('S', 'worksheets/sheet1.xml')])\n")
            << tooBig;
        // 100001 rows of 10 cells make 1000010 cells, ten past the limit. The row count stays
        // below 250000 and the part unpacks to well under 256 MB, so only the cell limit applies.
        // The cells carry no reference, so their column has to follow from their order.
        QTest::newRow("more cells than a workbook may hold")
            << QStringLiteral("def many():\n"
                              "    yield ('<worksheet xmlns=\"%s\"><sheetData>' % NS).encode()\n"
                              "    for r in range(1, 100002):\n"
                              "        yield ('<row r=\"%d\">' % r + '<c><v>1</v></c>' * 10 + '</row>').encode()\n"
                              "    yield b'</sheetData></worksheet>'\n"
                              "save({'worksheets/sheet1.xml': many}, [('S', 'worksheets/sheet1.xml')])\n")
            << tooManyCells;
        // The file holds a single row, but its number is 900000. The row limit has to look at the
        // number a row claims, not at how many rows were met, or a tiny file could ask for 900000
        // rows of storage.
        QTest::newRow("a cell far below the last row read")
            << QStringLiteral("save({'worksheets/sheet1.xml': '<worksheet xmlns=\"%s\"><sheetData><row r=\"900000\">"
                              "<c r=\"A900000\"><v>1</v></c></row></sheetData></worksheet>' % NS}, "
                              "[('S', 'worksheets/sheet1.xml')])\n")
            << tooManyRows;
    }
    void hostileShapesStayWithinMemory() {
        QFETCH(QString, body);
        QFETCH(QString, refusal);
        const QString path = nextPath();
        // Python builds the workbook in a process of its own and before the measurement, so its
        // memory does not enter the growth.
        writeWorkbook(path, body);
        QString got;
        XlsxWorkbook book;
        const double growth = peakGrowthMb([&] {
            // The outcome arrives as text, either the refusal or "<no refusal>". The workbook is
            // declared outside both lambdas, so what was read stays alive for the checks below.
            got = CatalogTestScope::refusal([&] { book = XlsxWorkbookReader::readFile(path); });
        });
        QCOMPARE(got, refusal);
        // 200 MB is less than the 300 MB of blanks, so holding that part unpacked would fail here.
        // For the far-right workbook, 400 rows of 16384 columns are 6553600 positions, which
        // leaves 32 bytes for each if stored densely, so the gaps have to cost next to nothing.
        QVERIFY2(growth < 200, qPrintable(QStringLiteral("peak memory rose by %1 MB").arg(growth)));
        // Only the far-right workbook is expected to be read; the refused ones never assign book,
        // so the checks of its content are passed over for them.
        if (book.sheets.size() == 1) {
            const XlsxSheet& s = book.sheets.at(0);
            QCOMPARE(s.rowCount(), 400);
            QCOMPARE(ExcelCellReading::cellText(s.rows[399], 0), QStringLiteral("p399"));
            // Columns count from 0: the name is at 0, the 16382 None values fill 1 to 16382, and
            // the number lands at 16383, which is XFD. The next check reads the last gap, which
            // has to come back as empty text and not fail.
            QCOMPARE(ExcelCellReading::cellText(s.rows[399], 16383), QStringLiteral("1"));
            QCOMPARE(ExcelCellReading::cellText(s.rows[399], 16382), QString());
        }
    }

    void aTooLargeRefusalNamesItsLimitInEnglish_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("refusal");
        // Row 250001 is the first one past the limit of 250000.
        QTest::newRow("rows") << QStringLiteral(
            "save({'worksheets/sheet1.xml': '<worksheet xmlns=\"%s\"><sheetData><row r=\"250001\">"
            "<c r=\"A250001\"><v>1</v></c></row></sheetData></worksheet>' % NS}, [('S', 'worksheets/sheet1.xml')])\n")
                              << QStringLiteral("The Excel file is too large to read. Each sheet is read up to 250000 rows.");
        // The text is 17 MB long, one past the limit, and sits in a single inline string. Python
        // applies % before +, so only the first piece is formatted with NS.
        QTest::newRow("one text") << QStringLiteral(
            "save({'worksheets/sheet1.xml': '<worksheet xmlns=\"%s\"><sheetData><row r=\"1\"><c t=\"inlineStr\">"
            "<is><t>' % NS + 'x' * (17 << 20) + '</t></is></c></row></sheetData></worksheet>'}, "
            "[('S', 'worksheets/sheet1.xml')])\n")
                                  << QStringLiteral("The Excel file is too large to read. A single text in the file is read "
                                                    "up to 16 MB.");
    }
    void aTooLargeRefusalNamesItsLimitInEnglish() {
        QFETCH(QString, body);
        QFETCH(QString, refusal);
        // Set before the file is read, since the refusal is worded during the read; cleanup() puts
        // Arabic back.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QString path = nextPath();
        writeWorkbook(path, body);
        QCOMPARE(CatalogTestScope::refusal([&] { XlsxWorkbookReader::readFile(path); }), refusal);
    }

    // The workbook lists 2001 sheets that all lead to one part: 2000 share the same relative
    // target, and the last gives an absolute path in another letter case. Part names have to be
    // compared after resolving the path and ignoring case for the last one to be recognised.
    void aSheetPartNamedManyTimesIsReadOnce() {
        CatalogTestScope s;
        const QString path = nextPath();
        writeWorkbook(path, QStringLiteral("part = sheet([['اسم المنتج', 'الكمية'], ['Tea', 2]])\n"
                                           "save({'worksheets/sheet1.xml': part},\n"
                                           "     [('S%d' % i, 'worksheets/sheet1.xml') for i in range(2000)]\n"
                                           "     + [('Same', '/xl/worksheets/SHEET1.xml')])\n"));
        QCOMPARE(int(XlsxWorkbookReader::readFile(path).sheets.size()), 1);
        ExcelImportService importer(s.service());
        const ExcelImportResult r = importer.importFromPath(path, ExcelImportKind::Products);
        QCOMPARE(r.imported, 1);
        // Tea has 2 in its row, so a part imported once per listed sheet would leave 4002 in
        // stock. The id is dereferenced only after the check above has confirmed that one record
        // was imported.
        QCOMPARE(s.stockQty(*s.service().catalog().productIdByName(QStringLiteral("Tea"))), 2.0);
    }

    void valuesPastTheirBoundsRefuseTheirRow_data() {
        QTest::addColumn<int>("kind");
        // The text is Python source and is pasted into the list given to one(). This lets a cell
        // of 10 MB be written as a short expression, which Python expands, instead of travelling
        // on the command line.
        QTest::addColumn<QString>("row");   // python list of the hostile row (row 3)
        QTest::addColumn<QString>("error"); // the one error of the run
        QTest::addColumn<QString>("table"); // where the two good rows land

        const QString products = QStringLiteral("products");
        const auto product = [&](const char* name, const QString& row, const QString& error) {
            QTest::newRow(name) << int(ExcelImportKind::Products) << row << error << products;
        };
        // Ten million characters stay below the reader's 16 MB limit for one text. The workbook is
        // therefore read, and it is the check of the row that has to refuse the name.
        product("10 MB name", QStringLiteral("['n' * 10000000, None, 5, 3, 2, 'pc']"),
                QStringLiteral("صف 3: الاسم أطول من 200 حرفاً."));
        product("10 MB unit", QStringLiteral("['C', None, 5, 3, 2, 'u' * 10000000]"),
                QStringLiteral("صف 3: الوحدة أطول من 50 حرفاً."));
        product("price -50", QStringLiteral("['C', None, -50, 3, 2, 'pc']"),
                QStringLiteral("صف 3: سعر البيع يجب أن يكون رقماً من 0 إلى 1000000000000."));
        // 1.7e308 is still a finite double, so a test for infinity alone would let it through; the
        // range check has to catch it.
        product("cost 1.7e308", QStringLiteral("['C', None, 5, 1.7e308, 2, 'pc']"),
                QStringLiteral("صف 3: سعر التكلفة يجب أن يكون رقماً من 0 إلى 1000000000000."));
        // Given as text because 1.8e308 is beyond what a double holds, and a Python number of that
        // size would be written to the cell as inf. Text that overflows has to end in the same
        // refusal as a number that is too large.
        product("cost of the text 1.8e308", QStringLiteral("['C', None, 5, '1.8e308', 2, 'pc']"),
                QStringLiteral("صف 3: سعر التكلفة يجب أن يكون رقماً من 0 إلى 1000000000000."));
        // A product's quantity may go down to -1000000000, since a negative one takes stock out,
        // while the quantity of a purchase line further down starts at 0.
        product("stock 1e15", QStringLiteral("['C', None, 5, 3, 1e15, 'pc']"),
                QStringLiteral("صف 3: الكمية يجب أن يكون رقماً من -1000000000 إلى 1000000000."));

        // Shared by the rows with a year of five or six digits, with a sign, or below zero. Such
        // dates have to be understood as dates out of range, as the expected text speaks of the
        // range and not of an unreadable date.
        const QString dateError = QStringLiteral("صف 3: التاريخ يجب أن يقع بين سنة 1900 وسنة 2100.");
        const QString expenses = QStringLiteral("expenses");
        QTest::newRow("expense of the year 10000")
            << int(ExcelImportKind::Expenses) << QStringLiteral("['x', 10, '10000-01-01']") << dateError << expenses;
        QTest::newRow("expense of the year 275760") << int(ExcelImportKind::Expenses)
                                                    << QStringLiteral("['x', 10, '+275760-09-13T00:00:00.000Z']")
                                                    << dateError << expenses;
        QTest::newRow("expense of the year -1")
            << int(ExcelImportKind::Expenses) << QStringLiteral("['x', 10, '-0001-01-01']") << dateError << expenses;
        QTest::newRow("expense of 1.8e308")
            << int(ExcelImportKind::Expenses) << QStringLiteral("['x', '1.8e308', '2024-03-15']")
            << QStringLiteral("صف 3: المبلغ يجب أن يكون رقماً من 0 إلى 1000000000000.") << expenses;

        const QString purchases = QStringLiteral("purchaseInvoices");
        QTest::newRow("purchase of the year 275760")
            << int(ExcelImportKind::Purchases) << QStringLiteral("['9', '275760-01-01', 'Sam', '', 'Tea', 1, 5]")
            << dateError << purchases;
        QTest::newRow("purchase line at -50") << int(ExcelImportKind::Purchases)
                                              << QStringLiteral("['9', '2024-03-15', 'Sam', '', 'Tea', 1, -50]")
                                              << QStringLiteral("صف 3: سعر الوحدة يجب أن يكون رقماً من 0 إلى 1000000000000.")
                                              << purchases;
        QTest::newRow("purchase of 1e15 pieces") << int(ExcelImportKind::Purchases)
                                                 << QStringLiteral("['9', '2024-03-15', 'Sam', '', 'Tea', 1e15, 5]")
                                                 << QStringLiteral("صف 3: الكمية يجب أن يكون رقماً من 0 إلى 1000000000.")
                                                 << purchases;
    }
    // The sheet is always header, good row, refused row, good row, which is why every expected
    // error names row 3. The good row after the refused one shows that the import goes on past a
    // refusal.
    void valuesPastTheirBoundsRefuseTheirRow() {
        QFETCH(int, kind);
        QFETCH(QString, row);
        QFETCH(QString, error);
        QFETCH(QString, table);
        const ExcelImportKind k = ExcelImportKind(kind);
        QString header;
        QString good1;
        QString good2;
        switch (k) {
        case ExcelImportKind::Products:
            header = QStringLiteral("['اسم المنتج', 'باركود', 'سعر البيع', 'سعر التكلفة', 'الكمية', 'الوحدة']");
            good1 = QStringLiteral("['A', None, 5, 3, 2, 'pc']");
            good2 = QStringLiteral("['B', None, 5, 3, 2, 'pc']");
            break;
        case ExcelImportKind::Expenses:
            header = QStringLiteral("['البيان', 'المبلغ', 'التاريخ']");
            // 15/03/2024 can only be read with the day first, as there is no month 15. The second
            // good row, 2099-12-31, is the last day before the year 2100.
            good1 = QStringLiteral("['rent', 10, '15/03/2024']");
            good2 = QStringLiteral("['water', 10, '2099-12-31']");
            break;
        // Stands for purchases, the one other kind the data uses; a further kind would need a case
        // of its own. The two good rows carry different invoice numbers, and two invoices are
        // expected. 1900-01-01 is the first day of the allowed range.
        default:
            header = QStringLiteral("['رقم الفاتورة', 'التاريخ', 'اسم المورد', 'طريقة الدفع', 'اسم المنتج', 'الكمية', 'سعر الوحدة']");
            good1 = QStringLiteral("['1', '2024-03-15', 'Sam', '', 'Tea', 1, 5]");
            good2 = QStringLiteral("['2', '1900-01-01', 'Sam', '', 'Tea', 1, 5]");
            break;
        }
        CatalogTestScope s;
        const QString path = nextPath();
        // The arg() call with several strings replaces all the markers in one pass, so a percent
        // sign inside an inserted row is not taken for another marker.
        writeWorkbook(path, QStringLiteral("one([%1, %2, %3, %4])\n").arg(header, good1, row, good2));
        ExcelImportService importer(s.service());
        const ExcelImportResult r = importer.importFromPath(path, k);
        // Comparing the whole list demands exactly one error with exactly this text, so a second
        // message about the same row would fail too.
        QCOMPARE(r.errors, QStringList{error});
        QCOMPARE(r.imported, 2);
        QCOMPARE(r.skipped, 1);
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM ") + table), qint64(2));
        // Nothing past its bounds reached any table, the audit trail included.
        QCOMPARE(s.count("SELECT COUNT(*) FROM products WHERE length(name) > 200 OR length(IFNULL(unitName, '')) > 50 "
                         "OR salePrice < 0 OR salePrice > 1e12 OR costPrice < 0 OR costPrice > 1e12 "
                         "OR ABS(stockQty) > 1e9"),
                 qint64(0));
        // Details of over 1000 characters would mean that a refused text, such as the 10 MB name,
        // had been copied into the audit trail.
        QCOMPARE(s.count("SELECT COUNT(*) FROM auditLogs WHERE length(details) > 1000"), qint64(0));
    }

    // These rows go straight to the catalog without a workbook, so they test the catalog's own
    // bounds. These differ from the import's: a unit may have 64 characters here but 50 in an
    // imported row. The long name and the long unit are each one character past their limit.
    void aProductWrittenByNameRefusesValuesPastItsBounds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("long name") << QString(201, QLatin1Char('n')) << 1.0 << 1.0 << QString()
                                   << QStringLiteral("اسم الصنف أو باركوده أو وحدته أطول من 200 حرفاً.");
        QTest::newRow("long unit") << QStringLiteral("P") << 1.0 << 1.0 << QString(65, QLatin1Char('u'))
                                   << QStringLiteral("اسم الصنف أو باركوده أو وحدته أطول من 64 حرفاً.");
        // The expected text is fetched while this table is built, so the language has to be the
        // same then as when the rows run; cleanup() after the previous test sees to that.
        QTest::newRow("negative price") << QStringLiteral("P") << -50.0 << 1.0 << QString()
                                        << AppLocalizations::bookPriceOutOfRange();
        QTest::newRow("infinite price") << QStringLiteral("P") << qInf() << 1.0 << QString()
                                        << AppLocalizations::bookPriceOutOfRange();
        QTest::newRow("stock 1e15") << QStringLiteral("P") << 1.0 << 1e15 << QString()
                                    << AppLocalizations::bookQuantityEitherWay();
    }
    void aProductWrittenByNameRefusesValuesPastItsBounds() {
        QFETCH(QString, name);
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(QString, unit);
        QFETCH(QString, refusal);
        CatalogTestScope s;
        QCOMPARE(CatalogTestScope::refusal([&] {
                     // The one price of the data row is passed for both price arguments. An empty
                     // unit in the table stands for no unit at all, as the column holds plain
                     // strings.
                     s.service().catalog().upsertProductByName(name, price, price, quantity, std::nullopt,
                                                               unit.isEmpty() ? std::nullopt : std::optional(unit));
                 }),
                 refusal);
        // The refusal has to come before anything is stored, so not even a product without its
        // price or stock may remain.
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), qint64(0));
    }

    void postingRefusalsReadAsSentencesNamingTheProduct_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("error");
        QTest::newRow("arabic") << false
                                << QStringLiteral("صف 2: الكمية المتوفرة من «Tea» لا تكفي.");
        // The row is named in the interface language too.
        QTest::newRow("english") << true << QStringLiteral("Row 2: There is not enough stock of “Tea”.");
    }
    void postingRefusalsReadAsSentencesNamingTheProduct() {
        QFETCH(bool, english);
        QFETCH(QString, error);
        CatalogTestScope s;
        s.addProduct(QStringLiteral("Tea"), QString(), 1);
        if (english) {
            AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        }
        ExcelImportService importer(s.service());
        // Taking out more than the stock holds: the adjustment is refused.
        const QString path = nextPath();
        // -5 lies well within the allowed quantities, so the row passes the check of its values
        // and is refused only on posting, where 1 - 5 would leave the stock below zero. It is row
        // 2 because the header is row 1.
        writeWorkbook(path, QStringLiteral("one([['اسم المنتج', 'الكمية'], ['Tea', -5]])\n"));
        QCOMPARE(importer.importFromPath(path, ExcelImportKind::Products).errors, QStringList{error});
        // The refused adjustment has to leave the stock as it was, at 1.
        QCOMPARE(s.stockQty(*s.service().catalog().productIdByName(QStringLiteral("Tea"))), 1.0);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestExcelImportBounds)
#include "tst_excel_import_bounds.moc"
