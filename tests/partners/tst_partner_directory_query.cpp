// The partner directory's views and sorts over a small set of partners whose
// figures sit on the boundaries the rules name, every view with every sort;
// the number, name and date keys; and the amounts the partner dialogs read
// from typed text.
#include "partners/partner_amount_text.h"
#include "partners/partner_directory_query.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {
// Every age in the fixture is measured from this moment: E's last invoice is exactly 30 days old,
// and C's is 68 days and three hours.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

// Net is derived here as debit minus credit, so a row starts out consistent; tests that set
// balanceDue afterwards change the net alone.
PartnerDirectoryRow partner(const QString& id, const QString& number, const QString& name, const QString& created,
                            const QString& lastInvoice, double debit, double credit, double limit,
                            std::optional<qint64> alert, std::optional<qint64> posted) {
    PartnerDirectoryRow r;
    r.id = id;
    r.partnerNumber = number;
    r.name = name;
    r.createdAt = created;
    r.lastInvoiceDate = lastInvoice;
    r.balanceDebit = debit;
    r.balanceCredit = credit;
    r.balanceDue = debit - credit;
    r.creditLimit = limit;
    r.overdueAlertDays = alert;
    r.postedInvoicesCount = posted;
    return r;
}

// A: over its limit; B: nothing at all, an Arabic name with the article;
// C: settled with debits and credits, 68 days late; D: no number, no
// registration date, in credit, a zero count beside a last invoice date;
// E: exactly at its limit and exactly 30 days since its last invoice.
std::vector<PartnerDirectoryRow> fixture() {
    // The nets are A 400, B 0, C 0, D -250 and E 200. A passes its limit of 300, while E only
    // reaches its limit of 200.
    return {
        partner("A", "7", "Omar", "2024-01-05T10:00:00.000", "2026-03-01T12:00:00.000", 500, 100, 300, std::nullopt, 2),
        partner("B", "12", QStringLiteral("الباسم"), "2024-01-05T10:00:00.000", "", 0, 0, 0, std::nullopt, std::nullopt),
        partner("C", "A3", "Zaid", "2023-06-01T08:00:00.000", "2026-01-01T09:00:00.000", 1000, 1000, 0, 30, std::nullopt),
        partner("D", "", "amal", "", "2025-12-01", 0, 250, 0, std::nullopt, 0),
        partner("E", "3", "Bilal", "2025-05-05", "2026-02-08T12:00:00.000", 200, 0, 200, 30, 1),
    };
}

// The query gets its amounts as functions. The first two have the same type, so swapping them in
// the call below would compile and exchange the debit and credit figures.
const PartnerDirectoryAmount kWeOwe = [](const PartnerDirectoryRow& r) { return r.balanceCredit; };
const PartnerDirectoryAmount kOwesUs = [](const PartnerDirectoryRow& r) { return r.balanceDebit; };
const PartnerDirectoryAmount kNet = [](const PartnerDirectoryRow& r) { return r.balanceDue; };

// Joins the ids into one string, which reads back clearly only because each id is a single letter.
QString ids(const std::vector<PartnerDirectoryRow>& rows) {
    QString out;
    for (const PartnerDirectoryRow& r : rows) out += r.id;
    return out;
}

std::vector<PartnerDirectoryRow> run(const PartnerDirectoryQuery& q, const std::vector<PartnerDirectoryRow>& rows) {
    return applyPartnerDirectoryQuery(kWeOwe, kOwesUs, kNet, q, rows, kNow);
}
} // namespace

class TestPartnerDirectoryQuery : public QObject {
    Q_OBJECT
private slots:
    void viewsAndSorts_data();
    void viewsAndSorts();
    void inputStaysAndEveryRowOnce();
    void serialKeys_data();
    void serialKeys();
    void nameKeys_data();
    void nameKeys();
    void boundaries();
    void undatedAndUnreadableDates();
    void notANumberKeepsAnOrder();
    void amountTexts_data();
    void amountTexts();
    void fillTexts_data();
    void fillTexts();
    void alertDays_data();
    void alertDays();
};

// Builds one row for each pairing of 8 views and 12 sorts, 96 in all. The debit and credit views
// go by gross amounts, so C, with 1000 on each side, is in both and also settled. C has no posted
// count and is kept among those with invoices for its date, while D's zero count puts it among
// those without.
void TestPartnerDirectoryQuery::viewsAndSorts_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("expected");
    // Which partners each view keeps, and the order each sort gives all five.
    const QList<std::pair<PartnerDirectoryView, QString>> views{
        {PartnerDirectoryView::all, "ABCDE"},       {PartnerDirectoryView::debit, "ACE"},
        {PartnerDirectoryView::credit, "ACD"},      {PartnerDirectoryView::settled, "BC"},
        {PartnerDirectoryView::overLimit, "A"},     {PartnerDirectoryView::delayed, "C"},
        {PartnerDirectoryView::withInvoices, "ACE"}, {PartnerDirectoryView::withoutInvoices, "BD"}};
    // Ties matter here. A and B share a registration date: newest puts B first and oldest puts A
    // first, so the two orders mirror each other. B and C both net 0, yet C comes before B in
    // netHigh and netLow alike. Rows without a date come last in newest and lastActivityNew, and
    // first in their opposites.
    const QList<std::pair<PartnerDirectorySort, QString>> sorts{
        {PartnerDirectorySort::serialAsc, "EABCD"},       {PartnerDirectorySort::serialDesc, "DCBAE"},
        {PartnerDirectorySort::nameAsc, "DEACB"},         {PartnerDirectorySort::nameDesc, "BCAED"},
        {PartnerDirectorySort::newest, "EBACD"},          {PartnerDirectorySort::oldest, "DCABE"},
        {PartnerDirectorySort::debitHigh, "CAEDB"},       {PartnerDirectorySort::creditHigh, "CDAEB"},
        {PartnerDirectorySort::netHigh, "AECBD"},         {PartnerDirectorySort::netLow, "DCBEA"},
        {PartnerDirectorySort::lastActivityNew, "AECDB"}, {PartnerDirectorySort::lastActivityOld, "BDCEA"}};
    // Both lists are indexed by enum value below, so their order must follow the enums or the rows
    // would carry the wrong names.
    const QStringList viewNames{"all", "debit", "credit", "settled", "overLimit", "delayed", "withInvoices", "withoutInvoices"};
    const QStringList sortNames{"serialAsc", "serialDesc", "nameAsc", "nameDesc", "newest", "oldest", "debitHigh",
                                "creditHigh", "netHigh", "netLow", "lastActivityNew", "lastActivityOld"};
    for (const auto& [view, kept] : views) {
        for (const auto& [sort, order] : sorts) {
            // A view only removes rows and never changes their relative order, so the expected
            // text is the sort's order with the dropped letters left out: credit keeps ACD, and
            // creditHigh CDAEB becomes CDA.
            QString expected;
            for (const QChar c : order) {
                if (kept.contains(c)) expected += c;
            }
            const QByteArray name = (viewNames[int(view)] + " / " + sortNames[int(sort)]).toUtf8();
            QTest::newRow(name.constData()) << int(view) << int(sort) << expected;
        }
    }
}

void TestPartnerDirectoryQuery::viewsAndSorts() {
    QFETCH(int, view);
    QFETCH(int, sort);
    QFETCH(QString, expected);
    const PartnerDirectoryQuery q{PartnerDirectoryView(view), PartnerDirectorySort(sort)};
    QCOMPARE(ids(run(q, fixture())), expected);
    // The same answer whatever order the rows come in.
    std::vector<PartnerDirectoryRow> reversed = fixture();
    // Equal rows now arrive the other way round, so a sort that left ties in input order would
    // fail here, for instance C and B by net.
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(ids(run(q, reversed)), expected);
}

void TestPartnerDirectoryQuery::inputStaysAndEveryRowOnce() {
    const std::vector<PartnerDirectoryRow> rows = fixture();
    // netLow gives DCBEA, far from the input order, so sorting the caller's rows in place would
    // show in the next check.
    const std::vector<PartnerDirectoryRow> out = run({PartnerDirectoryView::all, PartnerDirectorySort::netLow}, rows);
    QCOMPARE(ids(rows), QStringLiteral("ABCDE"));
    // With the letters sorted, a lost or doubled row changes the text whatever order the query
    // gave.
    QString sorted = ids(out);
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, QStringLiteral("ABCDE"));
    // With and without invoices split the rows between them.
    const QString with = ids(run({PartnerDirectoryView::withInvoices, PartnerDirectorySort::serialAsc}, rows));
    const QString without = ids(run({PartnerDirectoryView::withoutInvoices, PartnerDirectorySort::serialAsc}, rows));
    // Three and two rows with no letter in common: each partner falls in exactly one of the two
    // views.
    QCOMPARE(with.size() + without.size(), 5);
    for (const QChar c : with) QVERIFY(!without.contains(c));
    PartnerDirectoryQuery q;
    QVERIFY(q.isDefault());
    QVERIFY(!q.copyWith(PartnerDirectoryView::debit).isDefault());
    // Changing only the view keeps the sort.
    QCOMPARE(int(q.copyWith(PartnerDirectoryView::debit).sort), int(PartnerDirectorySort::serialAsc));
}

void TestPartnerDirectoryQuery::serialKeys_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<qint64>("key");
    QTest::newRow("seven") << "7" << qint64(7);
    QTest::newRow("padded") << " 12 " << qint64(12);
    // Text that is not a number gets 2^29 and an empty one 2^30. Ordinary numbers therefore come
    // first, then texts such as A3, then partners with no number.
    QTest::newRow("letters") << "A3" << (qint64(1) << 29);
    QTest::newRow("empty") << "" << (qint64(1) << 30);
    QTest::newRow("blank") << "   " << (qint64(1) << 30);
    // Twenty-three digits do not fit in 64 bits, so the text is ranked with the letters instead of
    // wrapping to some small key.
    QTest::newRow("too long") << "99999999999999999999999" << (qint64(1) << 29);
}

void TestPartnerDirectoryQuery::serialKeys() {
    QFETCH(QString, number);
    QFETCH(qint64, key);
    QCOMPARE(partnerSerialSortKey(number), key);
}

void TestPartnerDirectoryQuery::nameKeys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("article and three letters") << QStringLiteral("البدر") << QStringLiteral("بدر");
    // The article is dropped only when something follows it; dropping it here would leave an empty
    // key.
    QTest::newRow("article alone") << QStringLiteral("ال") << QStringLiteral("ال");
    QTest::newRow("trimmed and lower") << "  Omar " << "omar";
    // The outer spaces, the article and the spaces after it all go, leaving only the word itself.
    QTest::newRow("article then space") << QStringLiteral(" ال  نور ") << QStringLiteral("نور");
}

void TestPartnerDirectoryQuery::nameKeys() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(partnerDirectoryNameSortKey(name), key);
}

// Checks the exact edge of each rule. Late means strictly more days than the alert: 30 days
// against an alert of 30 is not late, 31 is.
void TestPartnerDirectoryQuery::boundaries() {
    PartnerDirectoryRow r;
    r.overdueAlertDays = 30;
    r.lastInvoiceDate = kNow.addDays(-30).toString(Qt::ISODateWithMs);
    QVERIFY(!partnerDirectoryDelayed(r, kNow));
    r.lastInvoiceDate = kNow.addDays(-31).toString(Qt::ISODateWithMs);
    QVERIFY(partnerDirectoryDelayed(r, kNow));
    // The date is still 31 days old, so only the alert decides here: zero and no value both switch
    // lateness off.
    r.overdueAlertDays = 0;
    QVERIFY(!partnerDirectoryDelayed(r, kNow));
    r.overdueAlertDays = std::nullopt;
    QVERIFY(!partnerDirectoryDelayed(r, kNow));
    r.overdueAlertDays = 30;
    // With an alert but no invoice date there is nothing to count from, so the partner is not
    // late.
    r.lastInvoiceDate.clear();
    QVERIFY(!partnerDirectoryDelayed(r, kNow));

    PartnerDirectoryRow l;
    // A limit of zero means no limit, so even a balance of 1e9 is not over it.
    l.creditLimit = 0;
    l.balanceDue = 1e9;
    QVERIFY(!partnerDirectoryOverLimit(l));
    l.creditLimit = 1000;
    l.balanceDue = 1000;
    QVERIFY(!partnerDirectoryOverLimit(l));
    // One hundredth above the limit is enough; the balance equal to it just above was not.
    l.balanceDue = 1000.01;
    QVERIFY(partnerDirectoryOverLimit(l));

    // The two copies differ only in id and net. A net of 0.00005 still counts as settled and
    // 0.0002 does not, so the tolerance lies between them.
    PartnerDirectoryRow a = fixture()[1];
    a.id = "a";
    a.balanceDue = 0.00005;
    PartnerDirectoryRow b = a;
    b.id = "b";
    b.balanceDue = 0.0002;
    QCOMPARE(ids(run({PartnerDirectoryView::settled, PartnerDirectorySort::serialAsc}, {a, b})), QStringLiteral("a"));

    // A zero count wins over a last invoice date; no count falls back on it.
    PartnerDirectoryRow c;
    c.lastInvoiceDate = "2026-01-01";
    c.postedInvoicesCount = 0;
    QVERIFY(!partnerDirectoryHasInvoices(c));
    c.postedInvoicesCount = std::nullopt;
    QVERIFY(partnerDirectoryHasInvoices(c));
    // With no posted count, the plain invoice count is asked before the date, and its zero also
    // wins over the date.
    c.invoicesCount = 0;
    QVERIFY(!partnerDirectoryHasInvoices(c));
}

void TestPartnerDirectoryQuery::undatedAndUnreadableDates() {
    QVERIFY(!partnerDirectoryDate(""));
    QVERIFY(!partnerDirectoryDate("yesterday"));
    // A date alone is accepted as well as a full stamp with milliseconds, and spaces around the
    // text are ignored.
    QCOMPARE(partnerDirectoryDate("2026-03-01")->date(), QDate(2026, 3, 1));
    QCOMPARE(partnerDirectoryDate(" 2026-03-01T10:11:12.345 ")->time(), QTime(10, 11, 12, 345));
    std::vector<PartnerDirectoryRow> rows = fixture();
    // A now has no usable date, like D. The checks accept either order within the pair and only
    // fix which end it stands at.
    rows[0].createdAt = "not a date";
    // An unreadable date counts as none: last among the newest, first among the oldest.
    const QString newest = ids(run({PartnerDirectoryView::all, PartnerDirectorySort::newest}, rows));
    QVERIFY(newest.endsWith("AD") || newest.endsWith("DA"));
    const QString oldest = ids(run({PartnerDirectoryView::all, PartnerDirectorySort::oldest}, rows));
    QVERIFY(oldest.startsWith("AD") || oldest.startsWith("DA"));
}

// NaN compares false with everything, so a plain less-than would break the strict weak ordering
// std::sort requires. The test fixes a definite place for it: ahead of every real number in
// netHigh.
void TestPartnerDirectoryQuery::notANumberKeepsAnOrder() {
    std::vector<PartnerDirectoryRow> rows = fixture();
    // C comes before E in the input, so the expected EC can only come from the tie-break, not from
    // the order of arrival.
    rows[2].balanceDue = std::numeric_limits<double>::quiet_NaN();
    rows[4].balanceDue = std::numeric_limits<double>::quiet_NaN();
    const QString high = ids(run({PartnerDirectoryView::all, PartnerDirectorySort::netHigh}, rows));
    QCOMPARE(high.left(2), QStringLiteral("EC")); // both NaN first, by name: bilal, zaid
    QCOMPARE(high.size(), 5);
}

void TestPartnerDirectoryQuery::amountTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // 0: refused
    QTest::newRow("plain") << "250.5" << 250.5;
    // The comma is read as a decimal point, not as a thousands separator.
    QTest::newRow("comma") << "1,5" << 1.5;
    QTest::newRow("spaces") << " 12 " << 12.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("two points") << "1.2.3" << 0.0;
    // Zero itself is refused, which is why 0 can stand for refusal in the value column.
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("negative") << "-5" << 0.0;
    QTest::newRow("letters") << "12a" << 0.0;
    QTest::newRow("exponent") << "1e5" << 0.0;
    // Four hundred nines exceed the largest double, about 1.8e308.
    QTest::newRow("infinite") << QString(400, QLatin1Char('9')) << 0.0;
    QTest::newRow("above the ceiling") << "1000000000001" << 0.0;
    // The ceiling of 1e12 is itself allowed; one more is refused.
    QTest::newRow("at the ceiling") << "1000000000000" << 1e12;
    QTest::newRow("nan") << "nan" << 0.0;
}

void TestPartnerDirectoryQuery::amountTexts() {
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> parsed = PartnerAmountText::parse(text);
    if (value == 0) {
        QVERIFY2(!parsed, qPrintable(text));
    } else {
        QVERIFY(parsed);
        QCOMPARE(*parsed, value);
    }
}

void TestPartnerDirectoryQuery::fillTexts_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << 250.5 << 2 << "250.50";
    QTest::newRow("three decimal currency") << 10.125 << 3 << "10.125";
    // The currency's decimals are a minimum, not a rounding: cutting 10.125 to two places would
    // leave a fraction unpaid.
    QTest::newRow("finer than the currency") << 10.125 << 2 << "10.125";
    QTest::newRow("no decimals") << 40.0 << 0 << "40";
}

void TestPartnerDirectoryQuery::fillTexts() {
    QFETCH(double, amount);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(PartnerAmountText::fillText(amount, decimals), text);
    // Paying the filled text settles the balance exactly.
    QCOMPARE(*PartnerAmountText::parse(text), amount);
}

void TestPartnerDirectoryQuery::alertDays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("days"); // -1: none
    // Empty text is a valid answer meaning no alert, unlike the refused texts below.
    QTest::newRow("empty") << "" << true << qint64(-1);
    QTest::newRow("padded") << "007" << true << qint64(7);
    // Typed zero is refused, although a stored zero is simply treated as no alert when lateness is
    // judged.
    QTest::newRow("zero") << "0" << false << qint64(-1);
    // This value would fit in 64 bits, so its refusal comes from a tighter limit than the type's.
    QTest::newRow("huge") << "99999999999999" << false << qint64(-1);
    QTest::newRow("point") << "3.5" << false << qint64(-1);
}

void TestPartnerDirectoryQuery::alertDays() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(qint64, days);
    // Starts with a value so that accepted empty text must clear it; a parser that left it
    // untouched would fail the has_value check. After a refusal the content is not checked.
    std::optional<qint64> out = 99;
    QCOMPARE(PartnerAmountText::parseAlertDays(text, out), accepted);
    if (accepted) {
        QCOMPARE(out.has_value(), days >= 0);
        if (days >= 0) QCOMPARE(*out, days);
    }
}

// The query and the amount parsing need no widgets, so this runs without a GUI application.
QTEST_GUILESS_MAIN(TestPartnerDirectoryQuery)
#include "tst_partner_directory_query.moc"
