// The report cell and row formatters as pure rules: numbers with the
// left-to-right mark before a minus, dates, short codes, invoice codes,
// Arabic labels, stored cash descriptions (their mis-decoded forms too),
// expense notes, summaries and row localizers; the report records; and a
// negative amount printed in a right-to-left report PDF as one run.
#include "cash/expense_row.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "reports/queries_embedded_chrome_reporter.h"
#include "reports/query_report_formatters.h"
#include "reports/query_report_spec.h"
#include "reports/report_code.h"
#include "reports/report_sql.h"
#include "reports/report_stamp.h"
#include "storage/direct_statement.h"
#include "support/pdf_probe.h"
#include "support/test_app_data.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {
using F = QueryReportFormatters;
// The invisible left-to-right mark. It keeps a minus at the left of its number inside
// right-to-left text, and expected values must include it or the comparison fails although both
// sides look alike.
const QString kLrm = QString(QChar(0x200E));

// Reads the key as UTF-8 because the summaries use Arabic column names as keys, next to the ASCII
// names of the other rows.
QVariant at(const ReportRow& row, const char* key) { return ReportSql::value(row, QString::fromUtf8(key)); }

// The cell made from a value as SQLite hands it back (bound to a statement
// of a real file and read in place).
QVariant cellReadInPlace(const QVariant& stored, const std::function<QVariant(const DirectStatement&, int)>& cell) {
    // Declared outside the inner block, so the folder is deleted after the connection to the file
    // in it is closed.
    QTemporaryDir dir;
    QVariant out;
    {
        // The database handle and the statement live in this inner block because removeDatabase()
        // below requires that nothing uses the connection any more; otherwise Qt warns and the
        // leftover queries stop working.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cells"));
        db.setDatabaseName(dir.filePath(QStringLiteral("cells.db")));
        if (!db.open()) {
            // This helper returns a value, so the QVERIFY macros, which return nothing, cannot be
            // used in it; qFatal ends the program instead.
            qFatal("cannot open the cells database");
        }
        // SQLite hands a bound value back with the type it was bound with, so a text is read as
        // text and an integer as an integer, with no table column to convert it.
        DirectStatement q(db, QStringLiteral("SELECT ?"));
        q.bind({stored});
        if (q.next()) {
            // The cell is made while the statement still stands on its row, and is kept in a
            // variable that outlives the statement.
            out = cell(q, 0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cells"));
    return out;
}

// A cell shows what its text would: in the table, the PDF and a search
// (formatCell), and read as a text anywhere else.
void showsAs(const QVariant& cell, const QString& text) {
    // A mismatch marks the test as failed but returns from this helper only; the calling test goes
    // on with its next line.
    QCOMPARE(F::formatCell(cell), F::formatCell(text));
    // For a cell of a type of its own, such as ReportCode, toString() depends on a conversion to
    // QString being registered; without one it gives an empty text.
    QCOMPARE(cell.toString(), text);
}
} // namespace

// Qt Test runs the slots in the order they are declared, in one process, and the language in
// AppLocaleState is shared by them. The two tests that change it, labelsFollowTheLanguage and
// rowLocalizers, end in Arabic, because label checks elsewhere expect Arabic texts.
class TestReportFormatters : public QObject {
    Q_OBJECT
private slots:
    // The type of the value picks its format: integers are grouped without decimals, reals get two
    // decimals, and texts pass through, so a code such as "2500" gets no comma.
    void cells_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("int grouped") << QVariant(qint64(2567890)) << "2,567,890";
        QTest::newRow("real 5.0") << QVariant(5.0) << "5.00";
        QTest::newRow("negative real") << QVariant(-2567.5) << kLrm + "-2,567.50";
        QTest::newRow("text digits stay") << QVariant(QStringLiteral("2500")) << "2500";
        QTest::newRow("null") << QVariant() << "-";
        QTest::newRow("empty text") << QVariant(QString()) << "-";
        // 0.125 is exact in binary and so a true tie: rounding half to even would give 0.12, while
        // these reports expect 0.13.
        QTest::newRow("half cent away from zero") << QVariant(0.125) << "0.13";
        // The sign is decided after rounding: -0.001 becomes zero and loses both its minus and the
        // mark before it.
        QTest::newRow("negative that rounds to zero") << QVariant(-0.001) << "0.00";
    }
    void cells() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(F::formatCell(value), text);
    }

    // The two formats differ only for whole values: a quantity drops its decimals (3 and not
    // 3.00), while money keeps two. A quantity with a fraction shows two decimals as well, so 2.5
    // gives 2.50.
    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("money");
        QTest::newRow("whole") << 3.0 << "3" << "3.00";
        QTest::newRow("half") << 2.5 << "2.50" << "2.50";
        QTest::newRow("thousands") << 1500.0 << "1,500" << "1,500.00";
        QTest::newRow("negative whole") << -4.0 << kLrm + "-4" << kLrm + "-4.00";
        QTest::newRow("zero") << 0.0 << "0" << "0.00";
        QTest::newRow("millions") << 2567890.0 << "2,567,890" << "2,567,890.00";
        QTest::newRow("small fraction") << 0.5 << "0.50" << "0.50";
        QTest::newRow("half a cent up") << 0.005 << "0.01" << "0.01";
        // The double nearest to 1.005 lies slightly below it, so rounding its exact binary value
        // would give 1.00. The expected 1.01 follows the number as it was typed.
        QTest::newRow("typed half lands on its half") << 1.005 << "1.01" << "1.01";
        // The quantity is "0.00" and not "0": whether a value is whole is judged before rounding,
        // and -0.004 is not whole.
        QTest::newRow("under half a cent below zero") << -0.004 << "0.00" << "0.00";
        // Rounding has to come before grouping: 999.995 turns into 1000.00, which only then needs
        // its comma. Here too the quantity keeps its decimals, as the value itself is not whole.
        QTest::newRow("cents carry into thousands") << 999.995 << "1,000.00" << "1,000.00";
        QTest::newRow("negative with cents") << -1234567.891 << kLrm + "-1,234,567.89" << kLrm + "-1,234,567.89";
        // In cents this is 12,345,678,901,234, far past a 32-bit integer, so a narrower type on
        // the way would spoil it.
        QTest::newRow("hundreds of billions") << 123456789012.34 << "123,456,789,012.34" << "123,456,789,012.34";
        QTest::newRow("not a number") << std::nan("") << "-" << "-";
        // Shown like an empty cell, without a minus, although this infinity is negative.
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << "-" << "-";
    }
    void numbers() {
        QFETCH(double, value);
        QTEST(F::formatQty(value), "qty");
        QTEST(F::formatMoney(value), "money");
    }

    void datesAndCodes() {
        // Seconds are cut and not rounded: 14:07:59.123 stays 14:07.
        QCOMPARE(F::formatDateTime(QStringLiteral("2024-05-01T14:07:59.123")), QStringLiteral("2024-05-01 14:07"));
        QCOMPARE(F::formatDateTime(QStringLiteral("2024-05-01")), QStringLiteral("2024-05-01 00:00"));
        // A text that is no date comes back as it was, so the reader still sees what is stored;
        // blank and null values turn into "-".
        QCOMPARE(F::formatDateTime(QStringLiteral("no date")), QStringLiteral("no date"));
        QCOMPARE(F::formatDateTime(QStringLiteral("   ")), QStringLiteral("-"));
        QCOMPARE(F::formatDateTime(QVariant()), QStringLiteral("-"));
        QCOMPARE(F::formatDate(QDateTime(QDate(2026, 3, 1), QTime(13, 5))), QStringLiteral("2026-03-01"));
        QCOMPARE(F::shortId(QStringLiteral("3f2a9c1e-aaaa-4bbb-8ccc-123456789abc")), QStringLiteral("3F2A9C1E"));
        QCOMPARE(F::shortId(QStringLiteral("  ab  ")), QStringLiteral("AB"));
        QCOMPARE(F::shortId(QVariant()), QStringLiteral("-"));
        QCOMPARE(F::shortId(QStringLiteral("   ")), QStringLiteral("-"));
        QCOMPARE(F::shortId(QString()), QStringLiteral("-"));
        QCOMPARE(F::shortId(QStringLiteral("aB-3")), QStringLiteral("AB-3"));
        // The cut counts characters and not bytes: "é" takes two bytes in UTF-8, yet eight
        // characters, up to the 1, are kept. Upper-casing must also reach past ASCII.
        QCOMPARE(F::shortId(QString::fromUtf8("éclair-12")), QString::fromUtf8("ÉCLAIR-1"));
        // A number is first written out as text and then cut like one, so the first eight of its
        // digits remain.
        QCOMPARE(F::shortId(QVariant(qlonglong(1234567890123))), QStringLiteral("12345678"));
    }

    // The stored stamps of the program, with or without their milliseconds,
    // cut to the minute or the day; anything else read as a moment first,
    // or kept as it is when it is none.
    void storedStamps_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("date");
        QTest::newRow("with milliseconds") << QVariant("2026-03-05T14:07:09.123") << "2026-03-05 14:07" << "2026-03-05";
        QTest::newRow("without milliseconds") << QVariant("2026-03-05T14:07:09") << "2026-03-05 14:07" << "2026-03-05";
        QTest::newRow("midnight") << QVariant("2026-01-01T00:00:00.000") << "2026-01-01 00:00" << "2026-01-01";
        QTest::newRow("leap day") << QVariant("2024-02-29T23:59:59.999") << "2024-02-29 23:59" << "2024-02-29";
        // The blanks are trimmed before the text is read, so the positions of the digits count
        // from the first one that is not blank.
        QTest::newRow("blanks around") << QVariant(" 2026-03-05T14:07:09.123 ") << "2026-03-05 14:07" << "2026-03-05";
        // The figures have the right shape but 30 February does not exist, so the whole text is
        // kept, with its T and milliseconds, in the date column too. Matching the shape alone is
        // therefore not enough; the day must be checked against its month.
        QTest::newRow("no such day") << QVariant("2026-02-30T10:00:00.000") << "2026-02-30T10:00:00.000"
                                     << "2026-02-30T10:00:00.000";
        // The leap days of the Gregorian calendar: every fourth year, not a
        // hundredth unless a four-hundredth.
        QTest::newRow("leap day of a common year") << QVariant("2025-02-29T10:00:00.000") << "2025-02-29T10:00:00.000"
                                                   << "2025-02-29T10:00:00.000";
        QTest::newRow("leap day of a hundredth year") << QVariant("1900-02-29T10:00:00")
                                                      << "1900-02-29T10:00:00" << "1900-02-29T10:00:00";
        QTest::newRow("leap day of a four-hundredth year") << QVariant("2000-02-29T10:00:00") << "2000-02-29 10:00"
                                                           << "2000-02-29";
        QTest::newRow("last day of a short month") << QVariant("2026-04-30T08:30:00") << "2026-04-30 08:30"
                                                   << "2026-04-30";
        QTest::newRow("past the last day of a short month") << QVariant("2026-04-31T08:30:00")
                                                            << "2026-04-31T08:30:00" << "2026-04-31T08:30:00";
        QTest::newRow("month thirteen") << QVariant("2026-13-01T08:30:00") << "2026-13-01T08:30:00"
                                        << "2026-13-01T08:30:00";
        QTest::newRow("day zero") << QVariant("2026-03-00T08:30:00") << "2026-03-00T08:30:00" << "2026-03-00T08:30:00";
        // Read as its day by the long way, as before.
        QTest::newRow("no such hour") << QVariant("2026-03-05T25:00:00.000") << "2026-03-05 00:00" << "2026-03-05";
        // The month holds a capital letter O instead of a zero, so each position has to be tested
        // for a digit before a stamp is taken as the program's own.
        QTest::newRow("letters for digits") << QVariant("2026-O3-05T14:07:09.123") << "2026-O3-05T14:07:09.123"
                                            << "2026-O3-05T14:07:09.123";
        QTest::newRow("a day alone") << QVariant("2026-03-05") << "2026-03-05 00:00" << "2026-03-05";
        // The one row that holds a QDateTime and not a text.
        QTest::newRow("a moment") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))) << "2026-03-05 14:07"
                                  << "2026-03-05";
    }
    void storedStamps() {
        QFETCH(QVariant, stored);
        QTEST(F::formatDateTime(stored), "dateTime");
        QTEST(F::formatDate(stored), "date");
        // The cell a long list keeps (the stamp's figures where it is the
        // program's own) shows the same, made from the value or from its
        // stored column read in place.
        QFETCH(QString, dateTime);
        // The value is turned into a cell directly, and below also from a database column. Both
        // ways must agree with formatDateTime, or a long list would show other texts than a single
        // cell.
        showsAs(F::dateTimeCell(stored), dateTime);
        // The in-place reading is compared for stored texts; the QDateTime row is left out.
        if (stored.typeId() == QMetaType::QString) {
            showsAs(cellReadInPlace(stored, [](const DirectStatement& q, int c) { return F::dateTimeCell(q, c); }),
                    dateTime);
        }
    }

    // The short ids a list keeps in the cell itself, and those it writes
    // out the long way (a character past ASCII), show as shortId writes them.
    void shortIdCells_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("inCell");
        QTest::newRow("uuid") << QVariant("3f2a9c1e-aaaa-4bbb-8ccc-123456789abc") << "3F2A9C1E" << true;
        // Tabs and line ends are trimmed like spaces, before the eight characters are counted.
        QTest::newRow("blanks around") << QVariant(" \t ab \r\n") << "AB" << true;
        // Inner blanks count toward the eight: a, space, b, four spaces and c make eight, and the
        // d is cut.
        QTest::newRow("blanks inside kept") << QVariant("a b    cd") << "A B    C" << true;
        // Trimming comes before the cut and is not repeated after it: "ab" and six spaces fill the
        // eight, so the code ends in blanks once the x is dropped.
        QTest::newRow("blanks inside cut at eight") << QVariant("ab      x") << "AB      " << true;
        QTest::newRow("short") << QVariant("x1") << "X1" << true;
        QTest::newRow("only blanks") << QVariant("   ") << "-" << true;
        QTest::newRow("empty") << QVariant("") << "-" << true;
        QTest::newRow("signs") << QVariant("ab-3_z.q") << "AB-3_Z.Q" << true;
        QTest::newRow("accented") << QVariant(QString::fromUtf8("éclair-12")) << QString::fromUtf8("ÉCLAIR-1") << false;
        // The eight characters kept are plain ASCII, yet the cell goes the long way, because the
        // whole text is examined and not just the part that shows.
        QTest::newRow("arabic after eight") << QVariant(QString::fromUtf8("abcdefgh-عربي")) << "ABCDEFGH" << false;
        // The no-break space is trimmed like other blanks, but it lies past ASCII, so this text
        // also takes the long way.
        QTest::newRow("no-break space after") << QVariant(QString::fromUtf8("ab\u00A0")) << "AB" << false;
        QTest::newRow("none") << QVariant() << "-" << false;
        // A value that is not a text has no characters to keep in place, so it is not held as a
        // ReportCode, however plain its digits are.
        QTest::newRow("number") << QVariant(qlonglong(1234567890123)) << "12345678" << false;
    }
    void shortIdCells() {
        QFETCH(QVariant, stored);
        QFETCH(QString, code);
        QFETCH(bool, inCell);
        QCOMPARE(F::shortId(stored), code);
        const QVariant cell = F::shortIdCell(stored);
        // Checks how the cell is held, not only what it shows: a change that sent plain ids the
        // long way would leave the texts right and fail only here.
        QCOMPARE(cell.metaType() == QMetaType::fromType<ReportCode>(), inCell);
        showsAs(cell, code);
        showsAs(cellReadInPlace(stored, [](const DirectStatement& q, int c) { return F::shortIdCell(q, c); }), code);
    }

    // The labels of reference types and cash descriptions follow the
    // interface language, however often they were asked before.
    void labelsFollowTheLanguage() {
        AppLocaleState& locale = AppLocaleState::instance();
        // Arabic comes twice on purpose: the last round would catch a label remembered from the
        // English one. It also leaves the shared language in Arabic for the tests that follow.
        for (const auto language : {AppLocaleState::Language::Arabic, AppLocaleState::Language::English,
                                    AppLocaleState::Language::Arabic}) {
            locale.setLanguage(language);
            QCOMPARE(F::referenceTypeAr(QStringLiteral("sale")), AppLocalizations::reportsRefSale());
            QCOMPARE(F::cashDescriptionAr(QStringLiteral("Sales invoice payment")),
                     AppLocalizations::reportsCashSalesPayment());
        }
    }

    void invoiceCodes_data() {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("code");
        // Invoice numbers are codes and not amounts, so they get no comma, although formatCell
        // would group the same integer as 25,678.
        QTest::newRow("no grouping") << QVariant(qint64(25678)) << "25678";
        // Zero, a negative number, null and a text that is no number all count as having no
        // invoice number; the short form of the id is shown instead.
        QTest::newRow("zero falls back") << QVariant(0) << "3F2A9C1E";
        QTest::newRow("none falls back") << QVariant() << "3F2A9C1E";
        QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 17 ")) << "17";
        QTest::newRow("text not a number") << QVariant(QStringLiteral("7a")) << "3F2A9C1E";
        QTest::newRow("negative falls back") << QVariant(-3) << "3F2A9C1E";
        // Nineteen digits are more than a double holds exactly, so the number must stay an integer
        // all the way; it is also not cut to eight characters like an id.
        QTest::newRow("longer than a code") << QVariant(qint64(1234567890123456789)) << "1234567890123456789";
    }
    void invoiceCodes() {
        QFETCH(QVariant, number);
        QFETCH(QString, code);
        // Works in two steps: invoiceNumber reads whatever is stored into a number, and
        // invoiceCode chooses between that number and the id. The cell below must make the same
        // choice.
        QCOMPARE(F::invoiceCode(F::invoiceNumber(number), QStringLiteral("3f2a9c1e-0000")), code);
        showsAs(F::invoiceCodeCell(F::invoiceNumber(number), QStringLiteral("3f2a9c1e-0000")), code);
    }

    void labels_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("label");
        QTest::newRow("reference with blanks and capitals") << "ref" << " SALE " << "فاتورة بيع";
        // Blanks and capitals are ignored only while looking for a known type. An unknown one is
        // returned untouched, its blanks included, and not in the trimmed form used for the
        // search.
        QTest::newRow("unknown reference kept with blanks") << "ref" << " odd " << " odd ";
        QTest::newRow("empty reference") << "ref" << "" << "-";
        QTest::newRow("expense reference") << "ref" << "expense" << "مصروف";
        QTest::newRow("opening stock reference") << "ref" << "opening_stock" << "مخزون افتتاحي";
        QTest::newRow("stock adjustment reference") << "ref" << "inventory_adjustment" << "تسوية مخزون";
        QTest::newRow("transfer reference") << "ref" << "Warehouse_Transfer" << "تحويل بين المخازن";
        QTest::newRow("stock out in capitals") << "stock" << "OUT" << "صادر من المخزون";
        QTest::newRow("stock other kept") << "stock" << "moved" << "moved";
        QTest::newRow("cash in") << "cash" << " in" << "وارد للصندوق";
        QTest::newRow("cash empty") << "cash" << "" << "-";
        // Runs of blanks inside the description count as one, so "Sales   Invoice  Payment" meets
        // the same entry as the text with single spaces.
        QTest::newRow("description capitals and blanks")
            << "desc" << "Sales   Invoice  Payment" << "تحصيل فاتورة بيع";
        QTest::newRow("description updated") << "desc" << "Sales invoice payment (Updated) " << "تعديل تحصيل فاتورة بيع";
        QTest::newRow("description purchase") << "desc" << "purchase invoice payment" << "سداد فاتورة شراء";
        QTest::newRow("description other") << "desc" << "Refund" << "Refund";
        QTest::newRow("description empty") << "desc" << "  " << "-";
        // The input is made from the right text by misdecoded(), so this row checks that
        // cashDescriptionAr recognises the damaged form and gives the readable Arabic back.
        QTest::newRow("void description misdecoded")
            << "desc" << F::misdecoded(QStringLiteral("إلغاء فاتورة بيع نقدي")) << "إلغاء فاتورة بيع نقدي";
        QTest::newRow("purchase void misdecoded")
            << "desc" << F::misdecoded(QStringLiteral("إلغاء فاتورة شراء نقدي")) << "إلغاء فاتورة شراء نقدي";
    }
    void labels() {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, label);
        // A kind other than ref, stock or cash falls through to cashDescriptionAr, so a misspelt
        // kind in a new row would test the wrong function without saying so.
        const QString out = kind == "ref"     ? F::referenceTypeAr(input)
                            : kind == "stock" ? F::stockMovementTypeAr(input)
                            : kind == "cash"  ? F::cashTransactionTypeAr(input)
                                              : F::cashDescriptionAr(input);
        QCOMPARE(out, label);
    }

    // The mis-decoded form reads each UTF-8 byte as a Windows-1252
    // character, 0x81 standing for itself.
    void misdecodedForm() {
        const QString m = F::misdecoded(QStringLiteral("إ"));
        // D8 read as a character is U+00D8, written C3 98 in UTF-8, and A5 is U+00A5, written C2
        // A5; these four bytes are the expected literal.
        QCOMPARE(m, QString::fromUtf8("\xc3\x98\xc2\xa5")); // bytes D8 A5
        QCOMPARE(F::misdecoded(QStringLiteral("ف")), QString(QChar(0xD9)) + QChar(0x81));
    }

    void expenseNotes_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("shown");
        // The payment column holds what follows the label and its colon, up to the long dash; the
        // shown column holds what is left after the dash, or "-" when nothing is.
        QTest::newRow("arabic prefix only") << "طريقة الدفع: نقدي" << "نقدي" << "-";
        QTest::newRow("english with notes") << "Payment method: بطاقة — rent for May" << "بطاقة" << "rent for May";
        QTest::newRow("lower-case prefix") << "payment METHOD : محفظة" << "محفظة" << "-";
        QTest::newRow("no prefix") << "paid by hand" << "-" << "paid by hand";
        QTest::newRow("empty") << "  " << "-" << "-";
        QTest::newRow("dash without notes") << "Payment method: شيك — " << "شيك" << "-";
        // The method is found wherever its label stands, but the label is taken off the notes only
        // at their start; here the whole text is still shown.
        QTest::newRow("method after the notes") << "rent — Payment method: نقدي" << "نقدي"
                                                << "rent — Payment method: نقدي";
        // The first label has no colon behind it and is passed over; the search has to go on to
        // the second one to find Card. The notes do not start with a full label, so they stay
        // whole.
        QTest::newRow("a label without its colon, then one with")
            << "Payment method later; payment method:\tCard" << "Card" << "Payment method later; payment method:\tCard";
        // The method is blank and reads "-", while the notes after the dash are still found. With
        // the dash directly after the colon, as in the next row, both columns read "-".
        QTest::newRow("spaces only before the dash") << "Payment method:  — notes" << "-" << "notes";
        QTest::newRow("dash right after the colon") << "Payment method:— notes" << "-" << "-";
        QTest::newRow("tab before the colon") << "طريقة الدفع\t:\tآجل — x" << "آجل" << "x";
    }
    void expenseNotes() {
        QFETCH(QString, notes);
        QTEST(F::expensePaymentFromNotes(notes), "payment");
        QTEST(F::expenseNotesDisplay(notes), "shown");
    }

    // A long list whose notes are mostly met once, with a few that repeat
    // among them (first before and then after more single notes than are
    // kept): every row shows its own notes read apart.
    void expenseNotesDownALongList() {
        std::vector<ExpenseRow> rows;
        for (int i = 0; i < 120; ++i) {
            ExpenseRow r;
            r.id = QStringLiteral("e-%1").arg(i);
            r.expenseDate = QStringLiteral("2026-03-10T10:00:00.000");
            // Rows 0, 40 and 80 share one note and rows 1, 46 and 91 another; the other 114 rows
            // have notes of their own. Row 40 thus meets the note of row 0 again after 38 single
            // ones.
            if (i % 40 == 0) {
                r.notes = QStringLiteral("Payment method: Card \u2014 rent");
            } else if (i % 45 == 1) {
                r.notes = QStringLiteral("طريقة الدفع: شيك");
            } else {
                r.notes = QStringLiteral("طريقة الدفع: نقدي \u2014 فاتورة %1").arg(i);
            }
            rows.push_back(r);
        }
        const QList<ReportRow> shown = F::localizeExpenseRows(rows);
        // Checked first, since at() in the loop below needs one shown row for each stored row.
        QCOMPARE(shown.size(), qsizetype(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ReportRow& row = shown.at(qsizetype(i));
            // The expected text is worked out from the same row's notes, without the list, so a
            // result remembered for another row would show as a difference.
            QCOMPARE(at(row, "paymentMethod").toString(), F::expensePaymentFromNotes(rows[i].notes));
            QCOMPARE(at(row, "notes").toString(), F::expenseNotesDisplay(rows[i].notes));
        }
    }

    void summaries() {
        // With no movements the totals are still complete rows of zeros, a count as "0" and money
        // as "0.00", and not an empty row.
        const ReportRow empty = F::cashMovementTotals({});
        QCOMPARE(at(empty, "عدد الحركات").toString(), QStringLiteral("0"));
        QCOMPARE(at(empty, "صافي الحركة").toString(), QStringLiteral("0.00"));
        // The third row is counted among the movements, but its type in capitals is not taken as
        // "in": incoming stays 1,500.00 and the net is 1,500 - 2,000 = -500.00.
        const QList<ReportRow> cash{{{"transactionType", "in"}, {"amount", 1500.0}},
                                    {{"transactionType", "out"}, {"amount", 2000.0}},
                                    {{"transactionType", "IN"}, {"amount", 99.0}}};
        const ReportRow t = F::cashMovementTotals(cash);
        QCOMPARE(at(t, "عدد الحركات").toString(), QStringLiteral("3"));
        QCOMPARE(at(t, "إجمالي الوارد").toString(), QStringLiteral("1,500.00"));
        QCOMPARE(at(t, "صافي الحركة").toString(), kLrm + "-500.00");
        // Here, unlike in the cash totals, capitals do not matter: "IN" adds to the incoming sum.
        // The sums use the quantity format, so 2.5 shows as 2.50 and 1.0 as 1.
        const ReportRow s = F::stockMovementTotals({{{}, QStringLiteral("IN"), 2.5, {}, {}, {}},
                                                    {{}, QStringLiteral("out"), 1.0, {}, {}, {}}});
        QCOMPARE(at(s, "إجمالي وارد").toString(), QStringLiteral("2.50"));
        QCOMPARE(at(s, "إجمالي صادر").toString(), QStringLiteral("1"));
        // A count with a fraction is cut and not rounded: 2.9 and 3 give 5, where rounding would
        // give 6.
        const ReportRow g = F::expenseGroupedTotals({{{"entriesCount", 2.9}, {"totalAmount", 10.0}},
                                                     {{"entriesCount", 3}, {"totalAmount", 5.0}}});
        QCOMPARE(at(g, "عدد القيود").toString(), QStringLiteral("5"));
        QCOMPARE(at(g, "إجمالي المبالغ").toString(), QStringLiteral("15.00"));
    }

    void rowLocalizers() {
        const QList<ReportRow> moves = F::localizeProductMovements(
            {{{QStringLiteral("2026-03-01T10:00:00.000"), QStringLiteral("OUT"), 2.5, QStringLiteral("sale"),
               QStringLiteral("abcdefghij"), QStringLiteral("Tea")},
              QStringLiteral(" ")}});
        // The quantity is given as a positive 2.5 and the direction lies in the type; OUT in
        // capitals turns the sign. The effect text below uses the typographic minus, U+2212, and
        // not the hyphen of formatMoney.
        QCOMPARE(at(moves.first(), "quantity").toDouble(), -2.5);
        // One left-to-right run: the sign stays at the number's left in Arabic.
        QCOMPARE(at(moves.first(), "quantityEffect").toString(), QString(QueryReportFormatters::kLeftToRightMark) + "−2.50");
        // A warehouse name of one blank counts as missing. The localizers fill such gaps with a
        // long dash, while formatCell writes a hyphen.
        QCOMPARE(at(moves.first(), "warehouseName").toString(), QStringLiteral("—"));
        QCOMPARE(at(moves.first(), "referenceId").toString(), QStringLiteral("ABCDEFGH"));
        InvoiceListRow paidBeyond;
        paidBeyond.id = QStringLiteral("x1");
        paidBeyond.invoiceNumber = 12;
        paidBeyond.total = 100.0;
        // The 130 set against a total of 100 would leave -30; the remaining amount stops at zero
        // instead.
        const QList<ReportRow> deferred = F::localizeDeferredSales({{paidBeyond, 130.0, 0.0}});
        QCOMPARE(F::formatCell(at(deferred.first(), "remaining")), QStringLiteral("0.00"));
        // A missing customer gets words of its own in this report, while the returns report below
        // puts a long dash in the same column.
        QCOMPARE(at(deferred.first(), "customerName").toString(), QStringLiteral("بدون عميل"));
        QCOMPARE(at(deferred.first(), "invoiceCode").toString(), QStringLiteral("12"));
        // The method sits under the report's Arabic label: Arabic in the
        // English interface too, never "طريقة الدفع: Credit".
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QString method = at(F::localizeDeferredSales({{paidBeyond, 0.0, 0.0}}).first(), "paymentType").toString();
        // Arabic is put back before the comparison: a failing QCOMPARE returns at once and would
        // otherwise leave English set for the tests after this one.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(method, QStringLiteral("آجل"));
        // The status is null and the customer key is absent altogether; both still have to give a
        // readable text.
        const QList<ReportRow> returns = F::localizeSaleReturns(
            {{{"id", "r1"}, {"total", 5.0}, {"refundPaymentType", "credit"}, {"returnStatus", QVariant()}}});
        QCOMPARE(at(returns.first(), "refundType").toString(), QStringLiteral("على الحساب"));
        QCOMPARE(at(returns.first(), "status").toString(), QStringLiteral("مسجّل"));
        QCOMPARE(at(returns.first(), "customerName").toString(), QStringLiteral("—"));
        DamagedStockRow damaged;
        damaged.quantity = -3.0;
        const ReportRow written = F::localizeDamagedStock({damaged}).first();
        // The quantity goes in as -3 and is shown without its sign. It is read by position, as the
        // fourth column, so moving the columns of this report breaks the check.
        QCOMPARE(written.at(3).second.toDouble(), 3.0);
        QCOMPARE(at(written, "warehouseName").toString(), QStringLiteral("—"));
        QCOMPARE(at(written, "reason").toString(), QStringLiteral("—"));
    }

    // The mark before the minus is dropped from PDF text, yet the amount
    // with its sign prints as one left-to-right run in a right-to-left
    // table: "-2,567.50", never "2,567.50-".
    void negativeAmountPrintsAsOneRun() {
        TestAppData app;
        // The two amounts take different ways into the PDF: the first is already a text with its
        // mark, the second a plain number that formatCell turns into text while the report is
        // built.
        const QList<ReportRow> rows{{{QStringLiteral("البند"), QStringLiteral("صافي الحركة")},
                                     {QStringLiteral("القيمة"), F::formatMoney(-2567.5)}},
                                    {{QStringLiteral("البند"), QStringLiteral("الرصيد")},
                                     {QStringLiteral("القيمة"), -40.25}}};
        const QByteArray pdf = ReportExportHelper::buildPdfBytes(std::nullopt, &F::formatCell, {}, QStringLiteral("Shop"),
                                                                 rows, true, QStringLiteral("تقرير الصندوق"));
        PdfProbe probe(pdf);
        QVERIFY(probe.isValid());
        QVERIFY2(probe.text().contains(QStringLiteral("-2,567.50")), qPrintable(probe.text()));
        QVERIFY(probe.text().contains(QStringLiteral("-40.25")));
        // A minus that lands after the digits is what right-to-left ordering does to an
        // unprotected amount, so the reversed forms are ruled out by name.
        QVERIFY(!probe.text().contains(QStringLiteral("2,567.50-")));
        QVERIFY(!probe.text().contains(QStringLiteral("40.25-")));
    }

    void specShowsOnlyItsColumns() {
        // The row's cells stand in another order than the columns and one of them has no column.
        // The columns decide: a comes first, then b, and the hidden cell is dropped.
        QueryReportSpec spec{QStringLiteral("تقرير"),
                             {{"a", "أ"}, {"b", "ب"}},
                             {{{"b", 2}, {"hidden", 9}, {"a", 1}}},
                             QString(),
                             std::nullopt,
                             std::nullopt};
        const QList<ReportRow> shown = spec.shownRows();
        QCOMPARE(shown.first().size(), 2);
        // The shown cells keep the column's key; the Arabic label does not replace it.
        QCOMPARE(shown.first().at(0).first, QStringLiteral("a"));
        QCOMPARE(shown.first().at(1).second.toInt(), 2);
    }

    void chromeIsHandedOverOnlyWhenItChanges() {
        QList<QueriesEmbeddedChrome> received;
        // The callback holds a reference to the list above, so the list must be declared first and
        // outlive the reporter.
        QueriesEmbeddedChromeReporter reporter([&](const QueriesEmbeddedChrome& c) { received << c; });
        int printed = 0;
        // rebuilt() only notes the new state and tells whether there is something to hand over;
        // the hand-over itself happens in frameDrawn(true).
        QVERIFY(reporter.rebuilt({QStringLiteral("A"), true, [&] { ++printed; }}));
        reporter.frameDrawn(true);
        QCOMPARE(received.size(), 1);
        // Only the action changed: nothing.
        QVERIFY(!reporter.rebuilt({QStringLiteral("A"), true, [] {}}));
        reporter.frameDrawn(true);
        QCOMPARE(received.size(), 1);
        // The print state changed: once.
        QVERIFY(reporter.rebuilt({QStringLiteral("A"), false, {}}));
        reporter.frameDrawn(true);
        // A second frame without a rebuild hands nothing over, which is why the count below is two
        // and not three.
        reporter.frameDrawn(true);
        QCOMPARE(received.size(), 2);
        QVERIFY(!received.last().canPrint);
        // Removed before its frame was drawn: nothing.
        QVERIFY(reporter.rebuilt({QStringLiteral("B"), false, {}}));
        // With false the waiting state is not handed over, although rebuilt() had reported a
        // change.
        reporter.frameDrawn(false);
        QCOMPARE(received.size(), 2);
        // Runs the action kept in the first hand-over, which shows that it still works after later
        // states have replaced it.
        received.first().onPrintPdf();
        QCOMPARE(printed, 1);
    }
};

QTEST_MAIN(TestReportFormatters)
#include "tst_report_formatters.moc"
