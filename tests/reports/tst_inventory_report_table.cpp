// The inventory report's rules on rows: the figures of each kind, the
// expiry colours, the totals and PDF summary texts, the default and chosen
// sort, the search over every value, the PDF title, the opening of each
// title (warehouse, period, products) and each kind's query on a real shop.
#include "l10n/app_locale_state.h"
#include "reports/inventory_report_opening.h"
#include "reports/inventory_report_table.h"
#include "reports/query_report_formatters.h"
#include "reports/report_sql.h"
#include "support/report_test_shop.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
using Kind = InventoryReportKind;
using Item = ReportTestShop::Item;

// Decodes the literal as UTF-8, so the Arabic words, the dash and the minus sign in the expected
// texts compare as the same characters the report writes.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The quantity and the value are QVariants so that a case can pass a null or a text where a number
// is usual. The value is taken as given and not worked out from quantity and cost, so a case can
// set it freely; the sale price is twice the cost.
ReportRow stockRow(const char* name, const QVariant& qty, double cost, const QVariant& value) {
    return {{QStringLiteral("name"), u(name)}, {QStringLiteral("stockQty"), qty}, {QStringLiteral("costPrice"), cost},
            {QStringLiteral("salePrice"), cost * 2}, {QStringLiteral("stockValue"), value}};
}

// The total quantity and total cost are worked out here as a count row carries them: countRow("A",
// 4, 3, 1, 2) gives 4 + 3 - 1 = 6 in total and 4 * 2 = 8 in cost. The name also serves as the
// product id.
ReportRow countRow(const char* name, double stock, double sold, double returned, double cost) {
    return {{QStringLiteral("productId"), u(name)}, {QStringLiteral("name"), u(name)},
            {QStringLiteral("categoryName"), u("-")}, {QStringLiteral("stockQty"), stock},
            {QStringLiteral("qtySold"), sold},        {QStringLiteral("qtyReturned"), returned},
            {QStringLiteral("totalQty"), stock + sold - returned}, {QStringLiteral("totalCost"), stock * cost}};
}

// Both prices are fixed, so cases differ by name, date and quantity alone. The date stays a text,
// which lets a case pass one that cannot be read, such as "soon".
ReportRow expiryRow(const char* name, const QString& expiry, double qty) {
    return {{QStringLiteral("productId"), u(name)}, {QStringLiteral("name"), u(name)},
            {QStringLiteral("warehouseId"), u("w1")}, {QStringLiteral("warehouseName"), u("Main")},
            {QStringLiteral("expiryDate"), expiry}, {QStringLiteral("stockQty"), qty},
            {QStringLiteral("salePrice"), 4.0},      {QStringLiteral("costPrice"), 2.0}};
}

// The signed quantity and the effect text are passed separately and nothing here ties them
// together, so a caller has to keep them in step: -3 goes with "−3".
ReportRow movementRow(const char* date, double signedQty, const QString& effect) {
    return {{QStringLiteral("movementDate"), u(date)},   {QStringLiteral("productName"), u("Tea")},
            {QStringLiteral("warehouseName"), u("Main")}, {QStringLiteral("movementType"), u("x")},
            {QStringLiteral("quantity"), signedQty},      {QStringLiteral("quantityEffect"), effect},
            {QStringLiteral("referenceType"), u("بيع")},  {QStringLiteral("referenceId"), u("AB12CD34")}};
}

// Keeps the order of the rows, so comparing the result checks which rows came back and also how
// they were sorted. Rows without a name, such as movements, are told apart by passing another key.
QStringList namesOf(const QList<ReportRow>& rows, const char* key = "name") {
    QStringList out;
    for (const ReportRow& r : rows) {
        out << ReportSql::value(r, QString::fromLatin1(key)).toString();
    }
    return out;
}

// Stands in as the money formatter handed to totalsRow. Its suffix shows which cells went through
// it: a quantity comes out as "6.50", a value as "7.00 SAR".
QString money(double v) { return QString::number(v, 'f', 2) + QStringLiteral(" SAR"); }

// A fixed day in place of the clock, so the expiry cases give the same result whenever they run.
// Their dates are counted from it: 2026-03-19 is 7 days ahead.
const QDate kToday(2026, 3, 12);
} // namespace

// Most slots work on rows built by hand and need no database; the opening and query slots build a
// shop of their own, so no rows carry over from one slot to the next. A slot ending in _data
// supplies the cases for the slot of the same name, which Qt Test runs once per case.
class TestInventoryReportTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. The language is held in one
    // shared object, so it is set again here rather than relied on from an earlier slot; the
    // labels expected below are Arabic.
    void init() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    // The kind travels as an int, which needs no meta-type of its own, and is cast back in the
    // test. In the stock case the quantity is 5 + 3 + 0 + 0 = 8 and the value 10 - 6 = 4; B, C and
    // D are low, so a null quantity counts as low too.
    void figuresOfEachKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<ReportRow>>("rows");
        QTest::addColumn<QList<double>>("expected"); // count, qty, value, low, expired, totalQty, in, out
        // A negative quantity adds its magnitude to the quantity but its
        // signed value to the stock value; zero and below count as low.
        QTest::newRow("stock") << int(Kind::stock)
                               << QList<ReportRow>{stockRow("A", 5, 2, 10.0), stockRow("B", -3, 2, -6.0),
                                                   stockRow("C", 0, 1, 0.0), stockRow("D", QVariant(), 1, QVariant())}
                               << QList<double>{4, 8, 4, 3, 0, 0, 0, 0};
        // The total quantity is stock + sold − returned, not the stock.
        QTest::newRow("by category") << int(Kind::byCategory)
                                     << QList<ReportRow>{countRow("A", 4, 3, 1, 2), countRow("B", -2, 5, 0, 1)}
                                     << QList<double>{2, 6, 6, 0, 0, 9, 0, 0};
        // Today counts as expired; an unreadable date does not.
        QTest::newRow("expiry") << int(Kind::expiry)
                                << QList<ReportRow>{expiryRow("A", "2026-03-12", 2), expiryRow("B", "2026-03-11", 1),
                                                    expiryRow("C", "2026-03-13T00:00:00.000", 4),
                                                    expiryRow("D", "soon", 1)}
                                << QList<double>{4, 8, 0, 0, 2, 0, 0, 0};
        // Movements are split by direction: 5 goes to the incoming sum and 3, without its sign, to
        // the outgoing one. The zero movement adds to the count alone, and the plain quantity
        // figure stays 0 for this kind.
        QTest::newRow("movement") << int(Kind::productMovement)
                                  << QList<ReportRow>{movementRow("2026-03-01 10:00", 5, "+5"),
                                                      movementRow("2026-03-02 10:00", -3, u("−3")),
                                                      movementRow("2026-03-03 10:00", 0, "+0")}
                                  << QList<double>{3, 0, 0, 0, 0, 0, 5, 3};
    }
    // The list built from the figures must keep the order noted at the "expected" column, since
    // the comparison goes by position. A new figure has to be added in both places and in each
    // case.
    void figuresOfEachKind() {
        QFETCH(int, kind);
        QFETCH(QList<ReportRow>, rows);
        QFETCH(QList<double>, expected);
        const InventoryReportStats s = InventoryReportTable::stats(Kind(kind), rows, kToday);
        const QList<double> got{s.count, s.qty, s.value, s.low, s.expired, s.totalQty, s.qtyIn, s.qtyOut};
        QCOMPARE(got, expected);
    }

    // The cases sit on both sides of each limit: day 7 is the last of the week and day 8 the first
    // of the month band, day 30 the last of the month and day 31 the first without a colour.
    void expiryColours_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("tone");
        QTest::newRow("yesterday") << "2026-03-11" << int(InventoryExpiryTone::expired);
        // The colour and the expired figure follow different rules. A product expiring today is
        // coloured as within the week, while stats() already counts it as expired.
        QTest::newRow("today") << "2026-03-12" << int(InventoryExpiryTone::withinWeek);
        QTest::newRow("7 days") << "2026-03-19" << int(InventoryExpiryTone::withinWeek);
        QTest::newRow("8 days") << "2026-03-20" << int(InventoryExpiryTone::withinMonth);
        QTest::newRow("30 days") << "2026-04-11" << int(InventoryExpiryTone::withinMonth);
        QTest::newRow("31 days") << "2026-04-12" << int(InventoryExpiryTone::none);
        // The stored date may carry a time of day; it must still be read as a date, here 3 days
        // ahead, and not be treated as unreadable.
        QTest::newRow("with a time") << "2026-03-15T23:59:00.000" << int(InventoryExpiryTone::withinWeek);
        QTest::newRow("unreadable") << "next month" << int(InventoryExpiryTone::none);
        QTest::newRow("empty") << "" << int(InventoryExpiryTone::none);
    }
    void expiryColours() {
        QFETCH(QString, date);
        QFETCH(int, tone);
        QCOMPARE(int(InventoryReportTable::expiryTone(date, kToday)), tone);
    }

    // A readable date is rewritten with slashes and loses its time. A text that is no date is
    // shown unchanged, so the reader still sees what was stored, and an empty one becomes a dash.
    void expiryDateCells() {
        QCOMPARE(InventoryReportTable::expiryDateText(QStringLiteral("2024-03-05")), QStringLiteral("2024/03/05"));
        QCOMPARE(InventoryReportTable::expiryDateText(QStringLiteral("2024-03-05T10:00:00")), QStringLiteral("2024/03/05"));
        QCOMPARE(InventoryReportTable::expiryDateText(QStringLiteral("soon")), QStringLiteral("soon"));
        QCOMPARE(InventoryReportTable::expiryDateText(QString()), u("—"));
    }

    // The direction is read from the effect text. Both the typographic minus (U+2212) and the
    // ASCII hyphen mean outgoing; a text with a plus or with no sign does not.
    void movementDirectionOfEffectTexts_data() {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<bool>("outgoing");
        QTest::newRow("minus sign") << u("−3") << true;
        QTest::newRow("hyphen") << "-3" << true;
        // U+200E is an invisible left-to-right mark placed ahead of the minus. A test of the first
        // character alone would miss the sign and take the movement for an incoming one.
        QTest::newRow("after a direction mark") << (QString(QChar(0x200E)) + u("−2.50")) << true;
        QTest::newRow("plus") << "+3" << false;
        QTest::newRow("plain") << "3" << false;
    }
    void movementDirectionOfEffectTexts() {
        QFETCH(QString, effect);
        QFETCH(bool, outgoing);
        QCOMPARE(InventoryReportTable::isOutgoingEffect(effect), outgoing);
    }

    // Each expected list has one text per column of its kind, with empty texts where a column has
    // no total. Dropping one would shift the later totals under the wrong headings.
    void totalsRowTexts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<ReportRow>>("rows");
        QTest::addColumn<QStringList>("expected");
        // The quantity adds magnitudes, 5 + 1.5 = 6.50, while the value keeps signs, 10 - 3 =
        // 7.00. The label counts the rows.
        QTest::newRow("stock") << int(Kind::stock) << QList<ReportRow>{stockRow("A", 5, 2, 10.0), stockRow("B", -1.5, 2, -3.0)}
                               << QStringList{u("الإجمالي (2 صنف)"), "6.50", "", "", "7.00 SAR"};
        // A whole quantity is written without decimals and with its thousands grouped, so 1200
        // becomes "1,200". The price columns stay empty.
        QTest::newRow("expiry") << int(Kind::expiry) << QList<ReportRow>{expiryRow("A", "2026-03-20", 1200)}
                                << QStringList{u("الإجمالي (1 صنف)"), "", "", "1,200", "", ""};
        // In column order: stock 4 + 2 = 6 by magnitude, sold 3 + 5 = 8, returned 1, total 6 + 3 =
        // 9, and cost 8 - 2 = 6.00. The total is the sum of the rows' own totals, so it need not
        // equal 6 + 8 - 1.
        QTest::newRow("by category") << int(Kind::byCategory)
                                     << QList<ReportRow>{countRow("A", 4, 3, 1, 2), countRow("B", -2, 5, 0, 1)}
                                     << QStringList{u("المجموع الكلي"), "6", "8", "1", "9", "6.00 SAR"};
        // The same figures as the category report, moved one cell to the right by the extra empty
        // cell after the label. The cost is 4 * 2 = 8.00.
        QTest::newRow("single product") << int(Kind::singleProduct) << QList<ReportRow>{countRow("A", 4, 3, 1, 2)}
                                        << QStringList{u("المجموع الكلي"), "", "4", "3", "1", "6", "8.00 SAR"};
        // The label counts movements instead of products, and both directions share one cell, each
        // with its own sign.
        QTest::newRow("movement") << int(Kind::productMovement)
                                  << QList<ReportRow>{movementRow("2026-03-01 10:00", 5, "+5"),
                                                      movementRow("2026-03-02 10:00", -3, u("−3"))}
                                  << QStringList{u("الإجمالي (2 حركة)"), "", "", "", u("+5 / −3"), "", ""};
    }
    // totalsRow() sees the figures and not the rows, so the rows go through stats() first. The
    // sold and returned totals of the count reports therefore rest on fields of the figures that
    // figuresOfEachKind() does not compare.
    void totalsRowTexts() {
        QFETCH(int, kind);
        QFETCH(QList<ReportRow>, rows);
        QFETCH(QStringList, expected);
        const auto s = InventoryReportTable::stats(Kind(kind), rows, kToday);
        QCOMPARE(InventoryReportTable::totalsRow(Kind(kind), s, money), expected);
    }

    // Unlike totalsRow(), the PDF summary is given the rows themselves and no money formatter, so
    // values come out without a currency. Quantities again add magnitudes: 3 and -2 give "5".
    void pdfSummaryRowsSumWhatTheyWalk() {
        // The expiry report has no money column: both prices stay empty.
        const auto expiry = InventoryReportTable::pdfSummaryRow(Kind::expiry, {expiryRow("A", "2026-03-20", 3),
                                                                               expiryRow("B", "2026-03-21", -2)});
        // The summary may be absent, so it is checked before the first dereference.
        QVERIFY(expiry);
        QCOMPARE(*expiry, (QStringList{u("الإجمالي (2 صنف)"), "", "", "5", "", ""}));
        const auto stock = InventoryReportTable::pdfSummaryRow(Kind::stock, {stockRow("A", 2, 1.25, 2.5)});
        QCOMPARE(*stock, (QStringList{u("الإجمالي (1 صنف)"), "2", "", "", "2.50"}));
        // The row has just a date and a quantity, which is enough for a summary: the label counts
        // movements and the fourth cell holds the sum, 2.5 written as "2.50".
        const auto damaged = InventoryReportTable::pdfSummaryRow(
            Kind::damaged, {{{QStringLiteral("movementDate"), u("2026-03-01 10:00")}, {QStringLiteral("quantity"), 2.5}}});
        QCOMPARE(damaged->first(), u("الإجمالي (1 حركة)"));
        QCOMPARE(damaged->at(3), QStringLiteral("2.50"));
        // Without rows there is no summary at all, rather than a line of zeros, so a caller must
        // test the result before using it.
        QVERIFY(!InventoryReportTable::pdfSummaryRow(Kind::stock, {}));
    }

    // A row is a list of key and value pairs that keeps its order, and an export takes its columns
    // from that order. The labels are therefore compared as a sequence, not as a set. The values
    // stay values: the quantity still reads as the number 5.
    void exportRowsKeyEveryColumnByItsLabel() {
        const QList<ReportRow> out = InventoryReportTable::rowsForExport(Kind::stock, {stockRow("A", 5, 2, 10.0)});
        QCOMPARE(out.size(), 1);
        QStringList labels;
        for (const auto& [k, v] : out.first()) {
            labels << k;
        }
        QCOMPARE(labels, (QStringList{u("الصنف"), u("الكمية"), u("سعر التكلفة"), u("سعر البيع"), u("قيمة المخزون")}));
        QCOMPARE(ReportSql::value(out.first(), u("الكمية")).toInt(), 5);
        // A key a row lacks exports as null.
        const QList<ReportRow> sparse =
            InventoryReportTable::rowsForExport(Kind::damaged, {{{QStringLiteral("productName"), u("Tea")}}});
        QVERIFY(ReportSql::value(sparse.first(), u("السبب / ملاحظة")).isNull());
    }

    // Without a chosen column each kind has its own order: stock by value with the largest first,
    // movements with the newest first, expiry with the soonest first. The direction is passed as
    // false throughout, yet expiry still runs upwards, so the default order does not follow that
    // argument.
    void defaultOrderOfEachKind() {
        const QList<ReportRow> stock{stockRow("low", 1, 1, 1.0), stockRow("high", 1, 9, 9.0), stockRow("mid", 1, 5, 5.0)};
        QCOMPARE(namesOf(InventoryReportTable::sorted(Kind::stock, stock, std::nullopt, false)),
                 (QStringList{"high", "mid", "low"}));
        const QList<ReportRow> moves{movementRow("2026-03-01 10:00", 1, "+1"), movementRow("2026-03-03 09:00", 1, "+1"),
                                     movementRow("2026-03-02 23:00", 1, "+1")};
        QCOMPARE(namesOf(InventoryReportTable::sorted(Kind::productMovement, moves, std::nullopt, false), "movementDate"),
                 (QStringList{"2026-03-03 09:00", "2026-03-02 23:00", "2026-03-01 10:00"}));
        const QList<ReportRow> expiry{expiryRow("B", "2026-05-01", 1), expiryRow("A", "2026-04-01", 1)};
        QCOMPARE(namesOf(InventoryReportTable::sorted(Kind::expiry, expiry, std::nullopt, false)), (QStringList{"A", "B"}));
    }

    void chosenSortComparesNumbersOrTexts_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        // Numbers compare as numbers: 2, 9, 10 gives b, c, a. Compared as texts, "10" would come
        // first and the order would be a, b, c.
        QTest::newRow("quantity ascending") << 1 << true << QStringList{"b", "c", "a"};
        QTest::newRow("quantity descending") << 1 << false << QStringList{"a", "c", "b"};
        QTest::newRow("name ignores case") << 0 << true << QStringList{"a", "b", "c"};
        // A column outside the list falls back to the default order.
        QTest::newRow("out of range") << 9 << true << QStringList{"c", "a", "b"};
    }
    void chosenSortComparesNumbersOrTexts() {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        const QList<ReportRow> rows{stockRow("a", 10, 1, 1.0), stockRow("b", 2, 1, 0.5), stockRow("c", 9, 1, 9.0)};
        QStringList got;
        for (const QString& n : namesOf(InventoryReportTable::sorted(Kind::stock, rows, column, ascending))) {
            got << n.toLower();
        }
        QCOMPARE(got, expected);
    }

    void mixedValuesSortAsTexts() {
        // "10" (text) against 9 (number): compared as texts, "10" < "9".
        QList<ReportRow> rows{stockRow("x", 9, 1, 1.0), stockRow("y", QStringLiteral("10"), 1, 1.0)};
        // The order tells the two rules apart, because comparing as numbers would put 9 before 10
        // and give x, y. One text among the two values is enough to switch the comparison.
        QCOMPARE(namesOf(InventoryReportTable::sorted(Kind::stock, rows, 1, true)), (QStringList{"y", "x"}));
    }

    // The search looks at the written form of a value and ignores case, so what a user reads in a
    // cell can be typed as it stands.
    void searchMatchesEveryValueAsACellWritesIt_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("name, any case") << "TEA" << QStringList{"Green tea"};
        // The stored quantity is 1250 and has no comma. The match exists because the number is
        // grouped the way its cell shows it before it is searched.
        QTest::newRow("grouped number") << "1,250" << QStringList{"Coffee"};
        QTest::newRow("a digit in a price") << "7.5" << QStringList{"Green tea"};
        // The product id belongs to the row but has no column in the stock report, and it is still
        // searched, here in another case than it is stored in.
        QTest::newRow("an id without a column") << "p-77" << QStringList{"Coffee"};
        // A query of spaces counts as no query and keeps both rows. They come back as Coffee, then
        // Green tea, because filtered() also sorts: 2500 lies above 22.5 in value.
        QTest::newRow("blank") << "  " << QStringList{"Coffee", "Green tea"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void searchMatchesEveryValueAsACellWritesIt() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        ReportRow tea = stockRow("Green tea", 3, 7.5, 22.5);
        ReportRow coffee = stockRow("Coffee", 1250, 2, 2500.0);
        coffee.append({QStringLiteral("productId"), QStringLiteral("P-77")});
        QCOMPARE(namesOf(InventoryReportTable::filtered(Kind::stock, {tea, coffee}, query, std::nullopt, false)), expected);
    }

    // The parts are joined in a fixed order, title, products, warehouse, and an empty part is left
    // out together with its dash.
    void pdfTitleNamesTheWarehouseAndTheProduct() {
        InventoryReportLive live;
        live.name = u("كل المخازن");
        QCOMPARE(InventoryReportTable::pdfTitle(Kind::stock, u("جرد مخزني"), live), u("جرد مخزني — كل المخازن"));
        live.productName = u("شاي، قهوة");
        QCOMPARE(InventoryReportTable::pdfTitle(Kind::productMovement, u("حركة منتج"), live),
                 u("حركة منتج — شاي، قهوة — كل المخازن"));
        // The product names set above are still there, so this also shows that the single product
        // report keeps them out of its title.
        live.name.clear();
        QCOMPARE(InventoryReportTable::pdfTitle(Kind::singleProduct, u("جرد مخزني لصنف"), live), u("جرد مخزني لصنف"));
        live.from = QDate(2026, 3, 1);
        live.to = QDate(2026, 3, 12);
        // The first argument chooses the English wording. Both languages write the dates as day,
        // month, year, unlike the year-first form of the expiry cells.
        QCOMPARE(InventoryReportTable::pdfSubtitle(false, live), u("للفترة من 01-03-2026 الى 12-03-2026"));
        QCOMPARE(InventoryReportTable::pdfSubtitle(true, live), QStringLiteral("Period: 01-03-2026 - 12-03-2026"));
    }

    // With several products chosen the button gives their number, as the joined names could grow
    // without limit; with one, the movement report shows its name. The product ids, not the joined
    // text, decide which.
    void productsButtonText() {
        InventoryReportLive live;
        live.productIds = {QStringLiteral("a"), QStringLiteral("b")};
        live.productName = u("شاي، قهوة");
        QCOMPARE(InventoryReportTable::productsButtonText(Kind::singleProduct, live), u("الأصناف (2)"));
        QCOMPARE(InventoryReportTable::productsButtonText(Kind::productMovement, live), u("الأصناف (2)"));
        live.productIds = {QStringLiteral("a")};
        live.productName = u("شاي");
        QCOMPARE(InventoryReportTable::productsButtonText(Kind::productMovement, live), u("شاي"));
    }

    // The column initialIsActive says whether the asked-for warehouse exists. The first case
    // expects "W Annex" for the warehouse that the test adds as "Annex"; an id that matches none
    // falls back to all warehouses instead of failing.
    void openingSetsWarehousePeriodAndProducts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("initialIsActive");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("expectedTo");
        const QDate today(2026, 3, 12);
        QTest::newRow("stock in the browsed warehouse") << int(Kind::stock) << true << today << "W Annex" << today;
        QTest::newRow("count with an unknown warehouse") << int(Kind::byCategory) << false << today << u("كل المخازن") << today;
        // The expiry report always covers all warehouses; an end that is
        // not after today moves to today + 90 days.
        QTest::newRow("expiry ending today") << int(Kind::expiry) << true << today << u("كل المخازن") << today.addDays(90);
        // An end already after today is kept as chosen. For the case above, an end on 2026-03-12
        // becomes 2026-06-10.
        QTest::newRow("expiry ending later") << int(Kind::expiry) << true << today.addDays(5) << u("كل المخازن")
                                             << today.addDays(5);
        // The damaged report also opens on all warehouses although the asked-for one exists. Its
        // end stays on today, since the 90 day shift belongs to the expiry report.
        QTest::newRow("damaged") << int(Kind::damaged) << true << today << u("كل المخازن") << today;
    }
    void openingSetsWarehousePeriodAndProducts() {
        QFETCH(int, kind);
        QFETCH(bool, initialIsActive);
        QFETCH(QDate, to);
        QFETCH(QString, name);
        QFETCH(QDate, expectedTo);
        ReportTestShop shop;
        const QString annex = shop.scope().addWarehouse(QStringLiteral("Annex"));
        InventoryReportOpening::Request request;
        request.title = InventoryReportOpening::titleOf(Kind(kind));
        request.from = QDate(2026, 3, 1);
        request.to = to;
        request.today = QDate(2026, 3, 12);
        // The id "gone" belongs to no warehouse of the shop, which is how the unknown case is
        // made.
        request.initialWarehouseId = initialIsActive ? annex : QStringLiteral("gone");
        const auto opened = InventoryReportOpening::prepare(shop.service().inventory(), Kind(kind), request);
        QCOMPARE(opened.live.name, name);
        // The name and the warehouse filter must agree. A title naming all warehouses over rows of
        // a single one would mislead the reader.
        QCOMPARE(opened.live.allWarehouses(), name == u("كل المخازن"));
        QCOMPARE(opened.live.to, expectedTo);
        QCOMPARE(opened.live.from, QDate(2026, 3, 1));
        QCOMPARE(opened.description.isEmpty(), false);
    }

    // One request is reused and changed from step to step, so the order matters: the second
    // product added for the second opening is still picked in the third. A single product is named
    // in the movement report's title; two are left out of it but stay joined in live.productName
    // for the PDF title.
    void openingWithPickedProducts() {
        ReportTestShop shop;
        InventoryReportOpening::Request request;
        request.from = QDate(2026, 3, 1);
        request.to = QDate(2026, 3, 12);
        request.products = {{QStringLiteral("p1"), u("شاي")}};
        request.title = u("تقرير بحركة منتج");
        auto one = InventoryReportOpening::prepare(shop.service().inventory(), Kind::productMovement, request);
        QCOMPARE(one.title, u("حركة منتج — شاي"));
        QCOMPARE(one.live.productName, u("شاي"));
        request.products.push_back({QStringLiteral("p2"), u("قهوة")});
        auto two = InventoryReportOpening::prepare(shop.service().inventory(), Kind::productMovement, request);
        QCOMPARE(two.title, u("حركة منتج"));
        QCOMPARE(two.live.productIds, (QStringList{"p1", "p2"}));
        QCOMPARE(two.live.productName, u("شاي، قهوة"));
        // The count of chosen products keeps their names out of the title.
        request.title = u("جرد مخزني لصنف");
        auto count = InventoryReportOpening::prepare(shop.service().inventory(), Kind::singleProduct, request);
        QCOMPARE(count.title, u("جرد مخزني لصنف"));
        QVERIFY(count.live.productName.isEmpty());
        // Each report names its own kind, whatever the menu order, under its
        // own title.
        QCOMPARE(int(*InventoryReportOpening::kindOf(ReportId::Damaged)), int(Kind::damaged));
        QCOMPARE(int(*InventoryReportOpening::kindOf(ReportId::ProductMovement)), int(Kind::productMovement));
        QCOMPARE(InventoryReportOpening::titleOf(Kind::damaged), u("تقرير بالمنتجات التالفة"));
        QCOMPARE(InventoryReportOpening::titleOf(Kind::productMovement), u("تقرير بحركة منتج"));
        // Goes from kind to report and back, so two kinds mapped to one report would show up. The
        // kinds are listed by hand, so a new one must be added here to be covered.
        for (Kind k : {Kind::stock, Kind::byCategory, Kind::singleProduct, Kind::expiry, Kind::damaged,
                       Kind::productMovement}) {
            QCOMPARE(int(*InventoryReportOpening::kindOf(InventoryReportOpening::reportOf(k))), int(k));
        }
        // A report outside this family gives no kind, so callers must check the result before
        // dereferencing it, unlike the lines above, where a kind is known to exist.
        QVERIFY(!InventoryReportOpening::kindOf(ReportId::StoreMovement));
    }

    // Runs the real queries over one small shop, first for all warehouses and then for the annex.
    // Tea lies in both warehouses; Ice is frozen, has stock and an expiry date, and must still be
    // absent from the stock and expiry reports.
    void eachKindQueriesItsRows() {
        ReportTestShop shop;
        const QString main = shop.defaultWarehouse();
        const QString annex = shop.scope().addWarehouse(QStringLiteral("Annex"));
        const QString cat = shop.category(u("مشروبات"));
        const QString tea = shop.product(QStringLiteral("Tea"), 2, 7, false, cat);
        const QString frozen = shop.product(QStringLiteral("Ice"), 1, 3, true);
        // The two amounts add up to the 7 given to the product itself, so the report for all
        // warehouses and the report for one agree on the same shop.
        shop.stock(tea, main, 5);
        shop.stock(tea, annex, 2);
        shop.stock(frozen, main, 3);
        QSqlDatabase db = shop.db();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("UPDATE products SET expiryDate = '2026-03-20' WHERE name IN ('Tea', 'Ice')")));
        // The sale and the movements are recorded separately. The sale does not reduce the stock
        // set above and adds no movement, which the figures below depend on.
        shop.sale("2026-03-05T10:00:00.000", 20, "cash", {}, {}, {Item{tea, 2, 20}}, 0, main);
        shop.movement(tea, "2026-03-05T10:00:00.000", "out", 2, main);
        shop.movement(tea, "2026-03-06T10:00:00.000", "in", 4, annex);
        InventoryReportLive live;
        live.from = QDate(2026, 3, 1);
        live.to = QDate(2026, 3, 31);
        live.productIds = {tea};
        ReportsService& reports = shop.service().reports();
        QCOMPARE(namesOf(InventoryReportTable::query(reports, Kind::stock, live)), QStringList{"Tea"});
        const auto byCategory = InventoryReportTable::query(reports, Kind::byCategory, live);
        QCOMPARE(namesOf(byCategory, "categoryName"), QStringList{u("مشروبات")});
        // Stock 5 + 2 = 7 over both warehouses plus 2 sold and nothing returned gives 9.
        QCOMPARE(ReportSql::value(byCategory.first(), QStringLiteral("totalQty")).toDouble(), 9.0);
        QCOMPARE(InventoryReportTable::query(reports, Kind::expiry, live).size(), 2); // Tea in two warehouses
        const auto moves = InventoryReportTable::query(reports, Kind::productMovement, live);
        QCOMPARE(moves.size(), 2);
        // Movements come newest first, so the last row is the one of 5 March. It was recorded as
        // "out" with a quantity of 2, and the query gives it its minus sign.
        QCOMPARE(ReportSql::value(moves.last(), QStringLiteral("quantity")).toDouble(), -2.0);
        // From here the same queries are limited to the annex: 2 of the 7 in stock, and one
        // movement, the incoming one of 6 March.
        live.warehouseId = annex;
        const auto annexStock = InventoryReportTable::query(reports, Kind::stock, live);
        QCOMPARE(ReportSql::value(annexStock.first(), QStringLiteral("stockQty")).toDouble(), 2.0);
        QCOMPARE(InventoryReportTable::query(reports, Kind::productMovement, live).size(), 1);
        QCOMPARE(InventoryReportTable::query(reports, Kind::singleProduct, live).size(), 1);
        QVERIFY(InventoryReportTable::query(reports, Kind::damaged, live).isEmpty());
    }

    // The counts' cells keep each figure as SQLite gave it: a product
    // without sales or returns has a whole 0 there, written "0", beside its
    // stock, a real, written with decimals; the category's sums likewise.
    void countCellsWriteWholeAndRealFiguresApart() {
        // Tea and Jam share a category and Salt has none, which gives the "-" row. No stock is set
        // per warehouse, so the stock figures are the quantities given to the products.
        ReportTestShop shop;
        const QString cat = shop.category(u("مشروبات"));
        const QString tea = shop.product(QStringLiteral("Tea"), 2, 7, false, cat);
        const QString jam = shop.product(QStringLiteral("Jam"), 1, 3, false, cat);
        shop.product(QStringLiteral("Salt"), 1, 4);
        shop.sale("2026-03-05T10:00:00.000", 20, "cash", {}, {}, {Item{tea, 2, 20}});
        InventoryReportLive live;
        live.from = QDate(2026, 3, 1);
        live.to = QDate(2026, 3, 31);
        live.productIds = {tea, jam};
        ReportsService& reports = shop.service().reports();
        // Takes the path of an export, query, then rows keyed by label, then each cell as text, so
        // a type lost at any step would show as "0.00" in place of "0" or the reverse.
        const auto texts = [&](Kind kind) {
            QList<QStringList> out;
            for (const ReportRow& row :
                 InventoryReportTable::rowsForExport(kind, InventoryReportTable::query(reports, kind, live))) {
                QStringList cells;
                for (const auto& [label, value] : row) {
                    cells << QueryReportFormatters::formatCell(value);
                }
                out << cells;
            }
            return out;
        };
        QCOMPARE(texts(Kind::singleProduct),
                 (QList<QStringList>{{"Jam", u("مشروبات"), "3.00", "0", "0", "3.00", "3.00"},
                                     {"Tea", u("مشروبات"), "7.00", "2.00", "0", "9.00", "14.00"}}));
        // The category sums add the two products above: stock 3 + 7 = 10, total 3 + 9 = 12, cost 3
        // + 14 = 17.
        QCOMPARE(texts(Kind::byCategory), (QList<QStringList>{{"-", "4.00", "0", "0", "4.00", "4.00"},
                                                              {u("مشروبات"), "10.00", "2.00", "0", "12.00", "17.00"}}));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code is included below, after
// the class it needs to see in full.
QTEST_MAIN(TestInventoryReportTable)
#include "tst_inventory_report_table.moc"
