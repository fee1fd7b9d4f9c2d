// The spreadsheet import on real workbooks written by openpyxl (and by
// libxlsxwriter where openpyxl cannot write a cached formula result), into a
// real database: reading cells, recognising headers, the row rules, and what
// each kind writes.
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "importing/excel_cell_reading.h"
#include "importing/excel_column_layout.h"
#include "importing/excel_import_service.h"
#include "importing/xlsx_workbook_reader.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <xlsxwriter.h>

namespace {

// Runs a python body with `wb` (a new openpyxl workbook) and `ws` (its first
// sheet) and saves it at path.
void writeWorkbook(const QString& path, const QString& body) {
    // The body is pasted at the top level of the script, so its statements must start at column
    // zero. The path travels as sys.argv[1] instead of being written into the source, so it needs
    // no Python quoting.
    const QString script = QStringLiteral(
                               "import sys, datetime, openpyxl\n"
                               "wb = openpyxl.Workbook()\n"
                               "ws = wb.active\n") +
                           body + QStringLiteral("\nwb.save(sys.argv[1])\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // A failed QVERIFY2 returns from this helper, not from the test that called it. The test is
    // marked as failed but runs on without a workbook, so the first message in the log is the one
    // to read.
    QVERIFY2(p.waitForFinished(60000), "python3 did not finish");
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// Cells are pieces of Python source, not values: "'123'" writes a text cell, "123" a number cell,
// "None" leaves the cell blank, and "datetime.date(2024, 3, 15)" writes a real date. Text without
// its inner quotes would be taken as a Python name and fail the script.
QString pyRows(const QList<QStringList>& rows) {
    QString out;
    for (const QStringList& r : rows) {
        out += QStringLiteral("ws.append([") + r.join(QStringLiteral(", ")) + QStringLiteral("])\n");
    }
    return out;
}

// Builds a sheet in memory, so header detection can be tested without a file. An empty string
// becomes a missing cell, not an empty text cell; the rest become text cells.
XlsxSheet sheetOf(const QList<QStringList>& rows) {
    XlsxSheet s;
    s.name = QStringLiteral("S");
    for (const QStringList& r : rows) {
        XlsxSheet::Row row;
        for (const QString& c : r) {
            row.push_back(c.isEmpty() ? std::nullopt : std::optional<XlsxCellValue>(XlsxCellValue::ofText(c)));
        }
        s.rows.push_back(row);
    }
    return s;
}

// Returns 0 both for a stored zero and when the query gives no value. A test that expects 0 should
// therefore also establish that the row exists, as the products test does by looking the product
// up by name first.
double number(CatalogTestScope& s, const QString& sql, const QVariantList& binds = {}) {
    QSqlDatabase db = s.db();
    const auto v = Sql::scalar(db, sql, binds);
    return v ? v->toDouble() : 0;
}

} // namespace

// Qt Test runs the private slots on one object, and a slot ending in _data supplies the rows for
// the slot it is named after. The import tests each create their own CatalogTestScope, so the
// counts they check hold just what that test wrote.
class TestExcelImport : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Lives as long as the test object, so the paths run book1.xlsx, book2.xlsx and so on. A test
    // that asks for a path cannot pick up a workbook left by an earlier one.
    int _n = 0;
    QString nextPath() { return _dir.filePath(QStringLiteral("book%1.xlsx").arg(++_n)); }

private slots:
    // ---- reading workbooks ----

    void readsEveryCellKind() {
        // Row 1 holds one cell of each kind, and C4 is the sole cell below it. That leaves rows 2
        // and 3 blank and shows that rows keep their position: the padded text is found at index
        // 3, not index 1.
        const QString path = nextPath();
        writeWorkbook(path, QStringLiteral(
                                "ws.title = 'First'\n"
                                "ws['A1'] = 'قلم'\n"
                                "ws['B1'] = 10\n"
                                "ws['C1'] = 1500.25\n"
                                "ws['D1'] = 2.5\n"
                                "ws['E1'] = True\n"
                                "ws['F1'] = datetime.date(2024, 3, 15)\n"
                                "ws['G1'] = datetime.datetime(2024, 3, 15, 13, 30)\n"
                                "ws['H1'] = 45366\n"
                                "ws['C4'] = '  padded  '\n"
                                "second = wb.create_sheet('Second')\n"
                                "second['A1'] = 'x'\n"));
        const XlsxWorkbook book = XlsxWorkbookReader::readFile(path);
        QCOMPARE(int(book.sheets.size()), 2);
        QCOMPARE(book.sheets[0].name, QStringLiteral("First"));
        QCOMPARE(book.sheets[1].name, QStringLiteral("Second"));
        const XlsxSheet& s = book.sheets[0];
        QCOMPARE(s.rowCount(), 4); // up to the last row holding a cell
        const XlsxSheet::Row& r = s.rows[0];
        QCOMPARE(ExcelCellReading::cellText(r, 0), QStringLiteral("قلم"));
        QCOMPARE(ExcelCellReading::cellText(r, 1), QStringLiteral("10"));
        QCOMPARE(ExcelCellReading::cellText(r, 2), QStringLiteral("1500.25"));
        // The file cannot tell 1500.0 from 1500; a real read as one shows its fraction digit.
        QCOMPARE(XlsxCellValue::ofNumber(QStringLiteral("1500.0")).displayText(), QStringLiteral("1500.0"));
        // The stored text is rewritten without its exponent: 1.5E-7 moves the point seven places
        // left, giving six zeros and then 15. Fields read as text, such as a barcode, thus never
        // see an E from this value.
        QCOMPARE(XlsxCellValue::ofNumber(QStringLiteral("1.5E-7")).displayText(), QStringLiteral("0.00000015"));
        QCOMPARE(ExcelCellReading::cellText(r, 3), QStringLiteral("2.5"));
        QCOMPARE(ExcelCellReading::cellText(r, 4), QStringLiteral("true"));
        // F1 and H1 carry the same day number, 45366; openpyxl gives F1 a date format and H1 none.
        // The format decides whether a number reads as a date, and a date without a time comes out
        // as midnight.
        QCOMPARE(ExcelCellReading::cellText(r, 5), QStringLiteral("2024-03-15T00:00:00.000Z"));
        QCOMPARE(ExcelCellReading::cellText(r, 6), QStringLiteral("2024-03-15T13:30:00.000Z"));
        QCOMPARE(ExcelCellReading::cellText(r, 7), QStringLiteral("45366")); // a plain number stays one
        // A column past the end of the row, or a negative one, reads as empty text, so callers
        // need no bounds check of their own before asking for a cell.
        QCOMPARE(ExcelCellReading::cellText(r, 40), QString());
        QCOMPARE(ExcelCellReading::cellText(r, -1), QString());
        QVERIFY(s.rows[1].empty());
        QCOMPARE(ExcelCellReading::cellText(s.rows[3], 2), QStringLiteral("padded"));
        // The text "45366" is not accepted as a date, so a day number counts as one just when its
        // cell has a date format. The next line closes the loop: the text that cellText produces
        // for a date is one that parseDate reads back to the same day.
        QVERIFY(!ExcelCellReading::parseDate(ExcelCellReading::cellText(r, 7)));
        QCOMPARE(ExcelCellReading::parseDate(ExcelCellReading::cellText(r, 5))->date(), QDate(2024, 3, 15));
    }

    // In the 1904 system day 0 is 1 January 1904, so stored numbers are 1462 lower: 15 March 2024
    // is 43904 instead of 45366, and 2 January 1904 is 1. A reader that ignored the workbook's
    // date system would return dates about four years too early.
    void readsDatesOfThe1904System() {
        const QString path = nextPath();
        writeWorkbook(path, QStringLiteral("from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
                                           "wb.epoch = CALENDAR_MAC_1904\n"
                                           "ws['A1'] = datetime.date(2024, 3, 15)\n"
                                           "ws['A2'] = datetime.date(1904, 1, 2)\n"));
        const XlsxWorkbook book = XlsxWorkbookReader::readFile(path);
        QCOMPARE(ExcelCellReading::cellText(book.sheets[0].rows[0], 0), QStringLiteral("2024-03-15T00:00:00.000Z"));
        QCOMPARE(ExcelCellReading::cellText(book.sheets[0].rows[1], 0), QStringLiteral("1904-01-02T00:00:00.000Z"));
    }

    void readsCachedFormulaResultsAndInlineText() {
        // openpyxl writes no cached results; libxlsxwriter does.
        const QString path = nextPath();
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "F");
        // Rows and columns count from zero here. The last argument is the result stored beside the
        // formula, and it is what the test expects back as text: 42 for the number, "ab" for the
        // string.
        worksheet_write_formula_num(sheet, 0, 0, "=2*21", nullptr, 42);
        worksheet_write_formula_str(sheet, 0, 1, "=\"a\"&\"b\"", nullptr, "ab");
        lxw_format* dateFormat = workbook_add_format(book);
        // This format is what turns 45366 into a date. The same number in an unformatted cell
        // stays "45366", as readsEveryCellKind checks.
        format_set_num_format(dateFormat, "dd/mm/yyyy");
        worksheet_write_number(sheet, 0, 2, 45366, dateFormat);
        // The file is written by workbook_close, so it has to come before readFile. It also frees
        // the workbook with its sheet and format, and the three pointers must not be used
        // afterwards.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);
        const XlsxWorkbook read = XlsxWorkbookReader::readFile(path);
        const XlsxSheet::Row& r = read.sheets[0].rows[0];
        QCOMPARE(ExcelCellReading::cellText(r, 0), QStringLiteral("42"));
        QCOMPARE(ExcelCellReading::cellText(r, 1), QStringLiteral("ab"));
        QCOMPARE(ExcelCellReading::cellText(r, 2), QStringLiteral("2024-03-15T00:00:00.000Z"));
    }

    // Plain text, no bytes at all and the start of an old xls file must give one and the same
    // message, which tells the user to save as xlsx. An empty file has no wording of its own.
    void refusesWhatIsNotAWorkbook_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << QByteArray("name,price\nx,1\n") << QStringLiteral("الملف ليس مصنف إكسل بصيغة xlsx. احفظه بصيغة xlsx ثم أعد المحاولة.");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("الملف ليس مصنف إكسل بصيغة xlsx. احفظه بصيغة xlsx ثم أعد المحاولة.");
        QTest::newRow("old xls header") << QByteArray::fromHex("d0cf11e0a1b11ae1000000000000")
                                        << QStringLiteral("الملف ليس مصنف إكسل بصيغة xlsx. احفظه بصيغة xlsx ثم أعد المحاولة.");
    }
    void refusesWhatIsNotAWorkbook() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(CatalogTestScope::refusal([&] { XlsxWorkbookReader::readBytes(bytes); }), message);
    }

    // Two kinds of damage are told apart. A sound ZIP without a workbook gets the "not an xlsx
    // workbook" message, while a workbook whose sheet cannot be read gets "damaged or incomplete",
    // because saving it again in another format would not help there.
    void refusesAZipWithoutAWorkbookOrWithDamagedSheets() {
        // A backup-like ZIP with no workbook part.
        QTemporaryDir d;
        // One process object serves both scripts in turn. The first must have finished before the
        // second start, since QProcess refuses to start while it is still running.
        QProcess p;
        const QString zip = d.filePath(QStringLiteral("a.zip"));
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.writestr('backup.json','{}')\nz.close()"),
                 zip});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QCOMPARE(CatalogTestScope::refusal([&] { XlsxWorkbookReader::readFile(zip); }),
                 QStringLiteral("الملف ليس مصنف إكسل بصيغة xlsx. احفظه بصيغة xlsx ثم أعد المحاولة."));
        // A real workbook whose sheet XML was cut short.
        const QString good = nextPath();
        writeWorkbook(good, QStringLiteral("ws['A1'] = 'x'\n"));
        const QString bad = d.filePath(QStringLiteral("bad.xlsx"));
        // Copies each part and halves just those under xl/worksheets/. Because zipfile writes a
        // new directory and new checksums, the archive itself stays valid and the fault lies in
        // the sheet's XML, so the test reaches the XML parsing and not a ZIP error.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import zipfile,sys\nsrc=zipfile.ZipFile(sys.argv[1])\ndst=zipfile.ZipFile(sys.argv[2],'w')\n"
                                "for n in src.namelist():\n"
                                "  b=src.read(n)\n"
                                "  if n.startswith('xl/worksheets/'): b=b[:len(b)//2]\n"
                                "  dst.writestr(n,b)\n"
                                "dst.close()"),
                 good, bad});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QCOMPARE(CatalogTestScope::refusal([&] { XlsxWorkbookReader::readFile(bad); }),
                 QStringLiteral("تعذر قراءة ملف إكسل: الملف تالف أو غير مكتمل."));
    }

    // ---- reading texts ----

    void headerRecognition_data() {
        // The kind travels as an int, which needs no metatype registration to be a data column,
        // and is cast back in the test. The expected lists name just the columns that matter to
        // the case, not each field of the kind.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<bool>("hasHeader");
        QTest::addColumn<QStringList>("expected"); // key=column

        QTest::newRow("product template") << int(ExcelImportKind::Products)
                                          << ExcelImportKinds::templateHeaders(ExcelImportKind::Products) << true
                                          << QStringList{"name=0", "barcode=1", "sale=2", "cost=3", "qty=4", "unit=5"};
        // Fields are found by header text, wherever they stand. No header names the unit, so it
        // keeps its default column 5, although this sheet has just five columns, 0 to 4.
        QTest::newRow("english, moved") << int(ExcelImportKind::Products)
                                        << QStringList{"Barcode", "Product", "Stock", "Sale Price", "Cost Price"} << true
                                        << QStringList{"name=1", "barcode=0", "sale=3", "cost=4", "qty=2", "unit=5"};
        // Two recognised headers are enough to make the row a header. The blank title in column 1
        // does no harm: barcode and cost fall back to their defaults, 1 and 3.
        QTest::newRow("two found, others default") << int(ExcelImportKind::Products)
                                                   << QStringList{"Name", "", "Sale"} << true
                                                   << QStringList{"name=0", "barcode=1", "sale=2", "cost=3", "qty=4", "unit=5"};
        // A single match is not enough, because a product could itself be called "Name". The row
        // then counts as data and the fields are read from their default columns.
        QTest::newRow("one found is data") << int(ExcelImportKind::Products) << QStringList{"Name", "pen", "3"} << false
                                           << QStringList{"name=0", "sale=2"};
        // The second title contains the word for "number" as well as the word for "phone". Phone
        // must win it, and the customer number then falls back to its default column 3.
        QTest::newRow("phone header beats number") << int(ExcelImportKind::Customers)
                                                   << QStringList{"الاسم", "رقم الهاتف"} << true
                                                   << QStringList{"name=0", "phone=1", "number=3"};
        // "Customer number" must go to the customer and not be taken for the invoice number. The
        // invoice field stays at its default 0, which is the same column, so two fields may end up
        // sharing one.
        QTest::newRow("customer number is customer") << int(ExcelImportKind::Sales)
                                                     << QStringList{"رقم العميل", "الكمية"} << true
                                                     << QStringList{"customer=0", "qty=1", "invoice=0"};
        QTest::newRow("invoice no. and unit price") << int(ExcelImportKind::Purchases)
                                                    << QStringList{"Invoice No.", "Unit Price", "Item"} << true
                                                    << QStringList{"invoice=0", "price=1", "product=2", "qty=5"};
        // No title is recognised as the date, so it keeps default column 2 and shares it with the
        // title field. Such a cell yields a date just if its text parses as one.
        QTest::newRow("expense aliases") << int(ExcelImportKind::Expenses)
                                         << QStringList{"Notes", "Value", "Description"} << true
                                         << QStringList{"notes=0", "amount=1", "title=2", "date=2"};
    }
    void headerRecognition() {
        QFETCH(int, kind);
        QFETCH(QStringList, header);
        QFETCH(bool, hasHeader);
        QFETCH(QStringList, expected);
        const ExcelColumnLayout layout =
            ExcelColumnLayout::detect(sheetOf({header}), ExcelImportKinds::fields(ExcelImportKind(kind)));
        QCOMPARE(layout.hasHeaderRow, hasHeader);
        for (const QString& e : expected) {
            const QStringList kv = e.split(QLatin1Char('='));
            QCOMPARE(layout.column(kv[0]), kv[1].toInt());
        }
    }

    // Each text goes through both parsers. 0.0 is the answer for text that is no number, and an
    // invalid QDate stands for "no date", so neither parser is expected to throw on bad input.
    void numbersAndDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<QDate>("date");
        QTest::newRow("grouped") << "1,250.50" << 1250.5 << QDate();
        QTest::newRow("word") << "abc" << 0.0 << QDate();
        // The whole text must be a number: a leading 12 is not picked out of "12 SAR", and the
        // result is 0, not 12.
        QTest::newRow("currency word") << "12 SAR" << 0.0 << QDate();
        QTest::newRow("negative") << "-2" << -2.0 << QDate();
        QTest::newRow("exponent") << "1e3" << 1000.0 << QDate();
        QTest::newRow("empty") << "" << 0.0 << QDate();
        QTest::newRow("arabic digits") << "١٢" << 12.0 << QDate();
        QTest::newRow("arabic decimal mark") << "١٢٫٥" << 12.5 << QDate();
        QTest::newRow("iso") << "2024-03-15" << 0.0 << QDate(2024, 3, 15);
        QTest::newRow("iso utc") << "2024-03-15T00:00:00.000Z" << 0.0 << QDate(2024, 3, 15);
        // The day is taken in UTC: 01:00 at +03:00 is 22:00 UTC on the day before, so the result
        // is 14 March although the text says the 15th.
        QTest::newRow("iso zone back a day") << "2024-03-15T01:00:00+03:00" << 0.0 << QDate(2024, 3, 14);
        QTest::newRow("dd/MM") << "15/03/2024" << 0.0 << QDate(2024, 3, 15);
        QTest::newRow("dd-MM") << "15-03-2024" << 0.0 << QDate(2024, 3, 15);
        QTest::newRow("yyyy/MM/dd") << "2024/03/15" << 0.0 << QDate(2024, 3, 15);
        // Day first is tried before month first, so the ambiguous 05/03 is 5 March. In 3/14 the 14
        // cannot be a month, which lets the month-first reading through as 14 March. 31/02 fits
        // neither order and gives no date.
        QTest::newRow("day first") << "05/03/2024" << 0.0 << QDate(2024, 3, 5);
        QTest::newRow("month first fallback") << "3/14/2024" << 0.0 << QDate(2024, 3, 14);
        QTest::newRow("no such day") << "31/02/2024" << 0.0 << QDate();
        QTest::newRow("serial") << "45366" << 45366.0 << QDate();
    }
    void numbersAndDates() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(QDate, date);
        QCOMPARE(ExcelCellReading::parseNumber(text), number);
        const auto d = ExcelCellReading::parseDate(text);
        QCOMPARE(d.has_value(), date.isValid());
        if (d) {
            QCOMPARE(d->date(), date);
            QCOMPARE(d->time(), QTime(0, 0));
            // The result is midnight local time on the day that was read, not a moment converted
            // from UTC. A conversion could move "2024-03-15T00:00:00.000Z" to the 14th on a
            // machine west of Greenwich.
            QCOMPARE(d->timeSpec(), Qt::LocalTime);
        }
    }

    // Texts are matched by the words they contain, and the order of the checks matters. "Credit
    // card" holds a word for deferred and one for wallet, and deferred must win; "Visa card" has
    // just the card word and becomes wallet. Empty text means cash.
    void paymentTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "" << "cash";
        QTest::newRow("آجل") << "آجل" << "deferred";
        // Matches the spelling without the madda, and inside a longer phrase.
        QTest::newRow("اجل") << "دفع اجل" << "deferred";
        QTest::newRow("credit card is credit") << "Credit card" << "deferred";
        QTest::newRow("bank transfer") << "Bank transfer" << "bank";
        QTest::newRow("تحويل") << "تحويل بنكي" << "bank";
        QTest::newRow("شيك") << "شيك" << "check";
        QTest::newRow("cheque word") << "check" << "check";
        QTest::newRow("visa card") << "Visa card" << "wallet";
        QTest::newRow("محفظة") << "محفظة" << "wallet";
        QTest::newRow("transfer") << "transfer" << "bank";
        // "transfer" counts as bank just when it is the whole text. Inside "wire transfer" it is
        // not recognised, and unrecognised text falls back to cash. "Bank transfer" above gets its
        // code from the word "bank".
        QTest::newRow("wire transfer") << "wire transfer" << "cash";
        QTest::newRow("نقدي") << "نقدي" << "cash";
        QTest::newRow("split") << "Split" << "split";
    }
    void paymentTexts() {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(ExcelCellReading::parsePaymentType(text), code);
    }

    // ---- imports into the database ----

    void productsImportAndReimportAddsTheQuantity() {
        // The first import creates the products and the second, from the same file, must find them
        // again. The rows also cover the loose cell rules: a missing name, grouped digits in text,
        // a cost that is no number and a quantity of zero.
        CatalogTestScope s;
        ExcelImportService importer(s.service());
        const QString path = nextPath();
        writeWorkbook(path, pyRows({{"'اسم المنتج'", "'باركود'", "'سعر البيع'", "'سعر التكلفة'", "'الكمية'", "'الوحدة'"},
                                    {"'قلم'", "123", "2.5", "1.5", "10", "'حبة'"},
                                    {"None", "None", "3", "None", "None", "None"},
                                    {"'دفتر'", "None", "'1,200'", "'abc'", "0", "None"}}));
        ExcelImportResult r = importer.importFromPath(path, ExcelImportKind::Products);
        QCOMPARE(r.imported, 2);
        QCOMPARE(r.skipped, 1); // the row without a name, no error
        QVERIFY(!r.hasErrors());
        const QString pen = *s.service().catalog().productIdByName(QStringLiteral("قلم"));
        QCOMPARE(number(s, "SELECT salePrice FROM products WHERE id = ?", {pen}), 2.5);
        QCOMPARE(number(s, "SELECT costPrice FROM products WHERE id = ?", {pen}), 1.5);
        QCOMPARE(s.stockQty(pen), 10.0);
        // The barcode cell is a number in the workbook, yet it is stored as the text '123' without
        // a decimal part.
        QCOMPARE(s.count("SELECT COUNT(*) FROM products WHERE id = ? AND barcode = '123' AND unitName = 'حبة'", {pen}), 1);
        // The pen's quantity of 10 writes one opening stock. The notebook's quantity is 0 and
        // writes none, so the count is 1 and not 2.
        QCOMPARE(s.count("SELECT COUNT(*) FROM openingStocks"), 1);
        const QString book = *s.service().catalog().productIdByName(QStringLiteral("دفتر"));
        QCOMPARE(number(s, "SELECT salePrice FROM products WHERE id = ?", {book}), 1200.0);
        QCOMPARE(number(s, "SELECT costPrice FROM products WHERE id = ?", {book}), 0.0);

        // Imported counts the rows handled, not the products created, so it is 2 again while the
        // product count stays at 2. The quantity is added to the stock, 10 + 10 = 20, by a
        // correction of +10 and not by replacing the old figure.
        r = importer.importFromPath(path, ExcelImportKind::Products);
        QCOMPARE(r.imported, 2);
        QCOMPARE(s.stockQty(pen), 20.0);
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), 2);
        QCOMPARE(s.count("SELECT COUNT(*) FROM inventoryAdjustments WHERE adjustmentReason = 'correction' AND quantityDelta = 10"), 1);
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), 0);
    }

    void aFailingRowLeavesTheOthersCommitted() {
        CatalogTestScope s;
        // Holds barcode 999 before the import, so row B breaks the rule that a barcode belongs to
        // one product, while the rows before and after it are valid.
        s.addProduct(QStringLiteral("Existing"), QStringLiteral("999"));
        ExcelImportService importer(s.service());
        const QString path = nextPath();
        writeWorkbook(path, pyRows({{"'Product'", "'Barcode'", "'Sale Price'"},
                                    {"'A'", "'1001'", "5"},
                                    {"'B'", "'999'", "5"}, // barcode of another product
                                    {"'C'", "'1003'", "5"}}));
        const ExcelImportResult r = importer.importFromPath(path, ExcelImportKind::Products);
        QCOMPARE(r.imported, 2);
        QCOMPARE(r.skipped, 1);
        QCOMPARE(r.imported + r.skipped, 3); // every data row is counted once
        QCOMPARE(r.errors.size(), 1);
        // The number is the row in the sheet, header included: B is the second data row and so row
        // 3. Just the prefix is compared, because the rest is the text of the refusal itself.
        QVERIFY2(r.errors[0].startsWith(QStringLiteral("صف 3: ")), qPrintable(r.errors[0]));
        QVERIFY(s.service().catalog().productIdByName(QStringLiteral("A")));
        QVERIFY(!s.service().catalog().productIdByName(QStringLiteral("B")));
        QVERIFY(s.service().catalog().productIdByName(QStringLiteral("C")));
    }

    // The second sheet has its own headers in another language and fewer columns, and its rows are
    // added to the same result. Salim, Huda and Omar make three; the row that has a phone but no
    // name is skipped.
    void partnersImportTwiceMakesNoDuplicates() {
        CatalogTestScope s;
        ExcelImportService importer(s.service());
        const QString path = nextPath();
        writeWorkbook(path, pyRows({{"'اسم العميل'", "'الهاتف'", "'العنوان'", "'رقم العميل'", "'حد الائتمان'"},
                                    {"'سالم'", "'0501'", "'جدة'", "'C-7'", "'1,500'"},
                                    {"'Huda'", "None", "None", "None", "'abc'"},
                                    {"None", "'0509'", "None", "None", "None"}}) +
                                QStringLiteral("s2 = wb.create_sheet('More')\ns2.append(['Name', 'Phone'])\ns2.append(['Omar', '0777'])\n"));
        ExcelImportResult r = importer.importFromPath(path, ExcelImportKind::Customers);
        QCOMPARE(r.imported, 3);
        QCOMPARE(r.skipped, 1);
        QCOMPARE(s.count("SELECT COUNT(*) FROM customers"), 3);
        QCOMPARE(number(s, "SELECT creditLimit FROM customers WHERE name = 'سالم'"), 1500.0);
        QCOMPARE(s.count("SELECT COUNT(*) FROM customers WHERE name = 'سالم' AND phone = '0501' AND customerNumber = 'C-7'"), 1);
        QCOMPARE(number(s, "SELECT creditLimit FROM customers WHERE name = 'Huda'"), 0.0);
        // The second run reports 3 imported again, although no customer is added: existing
        // partners are matched, and imported counts rows handled.
        r = importer.importFromPath(path, ExcelImportKind::Customers);
        QCOMPARE(r.imported, 3);
        QCOMPARE(s.count("SELECT COUNT(*) FROM customers"), 3);
        // Suppliers go into a table of their own, so customers with the same names already being
        // there does not keep these three from being created.
        r = importer.importFromPath(path, ExcelImportKind::Suppliers);
        QCOMPARE(s.count("SELECT COUNT(*) FROM suppliers"), 3);
    }

    // Rows become invoices in two ways: by number within a sheet, or, without a number, by day and
    // partner name. The first row of a group supplies its date, partner and payment type. Both
    // rows numbered 16 are unusable, so that number yields no invoice.
    void invoicesGroupByNumberAndLeaveTheCashBoxAlone() {
        CatalogTestScope s;
        s.addProduct(QStringLiteral("Tea"), QString(), 100);
        ExcelImportService importer(s.service());
        const QString path = nextPath();
        writeWorkbook(path,
                      pyRows({{"'رقم الفاتورة'", "'التاريخ'", "'اسم العميل'", "'طريقة الدفع'", "'اسم المنتج'", "'الكمية'", "'سعر الوحدة'"},
                              {"'15'", "datetime.date(2024, 3, 15)", "'Ali'", "'آجل'", "'Tea'", "2", "5"},
                              {"'15'", "'20/03/2024'", "'Other'", "'cash'", "'Sugar'", "1", "7"},
                              {"None", "'2024-03-16'", "'Ali'", "None", "'Tea'", "1", "5"},
                              {"None", "'16/03/2024'", "'Ali'", "None", "'Tea'", "3", "5"},
                              {"None", "'2024-03-16'", "'ali x'", "None", "'Tea'", "1", "5"},
                              {"'16'", "None", "None", "None", "'Tea'", "0", "5"},
                              {"'16'", "None", "None", "None", "None", "1", "5"}}) +
                          QStringLiteral("s2 = wb.create_sheet('B')\n"
                                         "s2.append(['Invoice', 'Date', 'Customer', 'Payment', 'Product', 'Qty', 'Price'])\n"
                                         "s2.append(['15', '2024-04-01', 'Ali', '', 'Tea', 1, 5])\n"));
        const ExcelImportResult r = importer.importFromPath(path, ExcelImportKind::Sales);
        // Row 7 has a quantity of 0 and is reported. Row 8 has no product and is skipped silently,
        // as a product row without a name is, so there are two skips but one error.
        QCOMPARE(r.errors, QStringList{QStringLiteral("صف 7: كمية غير صالحة.")});
        QCOMPARE(r.skipped, 2);
        QCOMPARE(r.imported, 4); // "15", Ali on the 16th, "ali x" on the 16th, "15" of sheet B
        QCOMPARE(s.count("SELECT COUNT(*) FROM salesInvoices"), 4);
        // Rows 4 to 6 leave the payment blank, which reads as cash. Even so, imported cash sales
        // must not move money in the cash box.
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), 0);
        // Invoice 15 of the first sheet: two lines, dated and paid as its first row says.
        QSqlDatabase db = s.db();
        // The total picks out the invoice: 2 × 5 + 1 × 7 = 17, while the others come to 20, 5 and
        // 5. Changing a quantity or price above can make these lookups by total ambiguous.
        const auto first = Sql::row(db,
                                    "SELECT id, paymentType, paidAmount, total, invoiceDate, customerId FROM salesInvoices "
                                    "WHERE total = 17");
        QVERIFY(first);
        QCOMPARE(first->value("paymentType").toString(), QStringLiteral("deferred"));
        QCOMPARE(first->value("paidAmount").toDouble(), 0.0); // never taken as paid
        QVERIFY(first->value("invoiceDate").toString().startsWith(QStringLiteral("2024-03-15")));
        QCOMPARE(s.count("SELECT COUNT(*) FROM salesInvoiceItems WHERE invoiceId = ?", QVariantList{first->value("id")}), 2);
        // Sums the customer's whole ledger, not just this invoice. Ali also has the invoices of 20
        // and 5, but these are cash sales and must leave no net debt, so what remains is the
        // deferred 17.
        QCOMPARE(number(s, "SELECT IFNULL(SUM(amountSigned), 0) FROM partnerLedger WHERE partnerId = ?",
                        QVariantList{first->value("customerId")}),
                 17.0);
        // The unknown product was made with the line's price as both prices and no stock.
        const QString sugar = *s.service().catalog().productIdByName(QStringLiteral("Sugar"));
        QCOMPARE(number(s, "SELECT costPrice FROM products WHERE id = ?", {sugar}), 7.0);
        QCOMPARE(number(s, "SELECT salePrice FROM products WHERE id = ?", {sugar}), 7.0);
        // Rows without a number: one invoice per day and partner name.
        QCOMPARE(s.count("SELECT COUNT(*) FROM salesInvoices WHERE total = 20"), 1);
        // Ali and "ali x" are created. "Other" stands on the second row of invoice 15, whose
        // partner comes from its first row, so no customer is made for it.
        QCOMPARE(s.count("SELECT COUNT(*) FROM customers WHERE name IN ('Ali', 'ali x', 'Other')"), 2);
    }

    // A row without a title is skipped silently even though it has an amount of 10. A titled row
    // with an amount of 0 is skipped with an error, and its number 4 counts the header row.
    void expensesCountTheirRows() {
        CatalogTestScope s;
        ExcelImportService importer(s.service());
        const QString path = nextPath();
        writeWorkbook(path, pyRows({{"'البيان'", "'المبلغ'", "'التاريخ'", "'ملاحظات'"},
                                    {"'كهرباء'", "'1,250.50'", "'15/03/2024'", "'فاتورة مارس'"},
                                    {"None", "10", "None", "None"},
                                    {"'ماء'", "0", "None", "None"}}));
        const ExcelImportResult r = importer.importFromPath(path, ExcelImportKind::Expenses);
        QCOMPARE(r.imported, 1);
        QCOMPARE(r.skipped, 2);
        QCOMPARE(r.errors, QStringList{QStringLiteral("صف 4: مبلغ غير صالح.")});
        QSqlDatabase db = s.db();
        const auto row = Sql::row(db, "SELECT amount, expenseDate, notes FROM expenses");
        QCOMPARE(row->value("amount").toDouble(), 1250.5);
        QVERIFY(row->value("expenseDate").toString().startsWith(QStringLiteral("2024-03-15")));
        QCOMPARE(row->value("notes").toString(), QStringLiteral("فاتورة مارس"));
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), 0);
    }

    // Headers are looked for in the first row of the sheet and not further down. The blank row 1
    // is skipped without an error, and the titles in row 2 are read as an expense whose amount is
    // a word, hence 0 and invalid. Row 3 is then imported from the default columns.
    void aHeaderBelowABlankRowIsData() {
        CatalogTestScope s;
        ExcelImportService importer(s.service());
        const QString path = nextPath();
        writeWorkbook(path, QStringLiteral("ws['A2'] = 'البيان'\nws['B2'] = 'المبلغ'\nws['A3'] = 'x'\nws['B3'] = 4\n"));
        const ExcelImportResult r = importer.importFromPath(path, ExcelImportKind::Expenses);
        QCOMPARE(r.imported, 1);
        QCOMPARE(r.skipped, 2);
        QCOMPARE(r.errors, QStringList{QStringLiteral("صف 2: مبلغ غير صالح.")});
    }

    void refusals() {
        CatalogTestScope s;
        ExcelImportService importer(s.service());
        QCOMPARE(CatalogTestScope::refusal([&] { importer.importFromPath(_dir.filePath("none.xlsx"), ExcelImportKind::Products); }),
                 QStringLiteral("الملف غير موجود."));
        // The file exists this time, so the message below cannot come from a missing file.
        const QString path = nextPath();
        writeWorkbook(path, QStringLiteral("ws['A1'] = 'x'\n"));
        // The importer was built before this sign-in, so the refusal below depends on permissions
        // being looked up when the import runs and not kept from construction.
        s.signInAs(QStringLiteral("cashier"));
        // What a cashier may do is decided by the permission rules, so the refusal is checked just
        // when this role lacks the right to import.
        if (!s.service().context().permissions().canBulkImportProducts()) {
            QCOMPARE(CatalogTestScope::refusal([&] { importer.importFromPath(path, ExcelImportKind::Products); }),
                     QStringLiteral("ليس لديك صلاحية استيراد البيانات من إكسل."));
            QCOMPARE(s.count("SELECT COUNT(*) FROM products"), 0);
        }
    }

    void templatesReadBackWithTheirHeaders_data() {
        QTest::addColumn<int>("kind");
        for (ExcelImportKind k : ExcelImportKinds::all()) {
            // The text behind qPrintable lasts for this statement alone; newRow keeps its own copy
            // of the name.
            QTest::newRow(qPrintable(ExcelImportKinds::name(k))) << int(k);
        }
    }
    void templatesReadBackWithTheirHeaders() {
        QFETCH(int, kind);
        const ExcelImportKind k = ExcelImportKind(kind);
        const QByteArray bytes = ExcelImportService::buildTemplateBytes(k);
        const QString path = _dir.filePath(ExcelImportKinds::templateFileName(k));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the buffered bytes to disk. Without it the Python process could open a
        // file that is still incomplete.
        f.close();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                "print('|'.join(str(c.value) for c in ws[1]))\nprint(ws.max_row)"),
                 path});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines[0], ExcelImportKinds::templateHeaders(k).join(QLatin1Char('|')));
        QCOMPARE(lines[1].trimmed(), QStringLiteral("1"));
        // Our own reader recognises every column of its own template.
        const XlsxWorkbook book = XlsxWorkbookReader::readBytes(bytes);
        const ExcelColumnLayout layout = ExcelColumnLayout::detect(book.sheets[0], ExcelImportKinds::fields(k));
        QVERIFY(layout.hasHeaderRow);
        const auto fields = ExcelImportKinds::fields(k);
        // Each field must sit in its default column, so template headers and defaults have to be
        // changed together. This keeps a filled-in template readable even if the user deletes its
        // header row.
        for (const ExcelImportField& field : fields) {
            QCOMPARE(layout.column(field.key), field.defaultColumn);
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file included below holds the
// meta-object code of a Q_OBJECT class defined in a .cpp file, and it has to follow the class
// definition.
QTEST_GUILESS_MAIN(TestExcelImport)
#include "tst_excel_import.moc"
