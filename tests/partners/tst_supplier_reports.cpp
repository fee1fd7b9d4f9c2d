// The supplier report periods, the six reports' lines and summaries, and
// the load bookkeeping that keeps a stale or failed load from being shown or
// printed under another period.
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "partners/partner_report_period.h"
#include "partners/partner_service.h"
#include "partners/supplier_smart_report.h"
#include "partners/supplier_smart_report_session.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QtTest>

using Preset = PartnerReportPeriod::Preset;
using Kind = SupplierSmartReport::Kind;
using Tone = SupplierSmartReport::Tone;
using Language = AppLocaleState::Language;
// The presets table keeps a Preset in a column, and QtTest stores column values by meta-type, so
// the enum has to be known to that system.
Q_DECLARE_METATYPE(Preset)

namespace {
// Stands in for the shop's money format. The sign ends up after the dollar, so -15 gives
// "$-15.00"; that tells a sign written by the formatter from one a report puts in front, as in
// "-$30.00".
QString money(double v) { return QStringLiteral("$") + QString::number(v, 'f', 2); }

// Joins each summary as label=value, so one comparison checks order, number, labels and values
// together. The tone is not part of the text and needs its own check.
QStringList summaryTexts(const SupplierSmartReport::Content& c) {
    QStringList out;
    for (const auto& s : c.summaries) out << s.label + QLatin1Char('=') + s.value;
    return out;
}

// Joins title, subtitle and trailing text with a bar. Cells and tones are left out, which is why
// the tests look at those separately.
QStringList lineTexts(const SupplierSmartReport::Content& c) {
    QStringList out;
    for (const auto& l : c.lines) out << l.title + QLatin1Char('|') + l.subtitle + QLatin1Char('|') + l.trailing;
    return out;
}

// Goes through the partner service and not through SQL, and returns the new random id that the
// purchases and loads are keyed by.
QString addSupplier(CatalogTestScope& s, const QString& name) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = name;
    s.service().partners().records().addMaster(PartnerKind::Supplier, e);
    return e.id;
}

// Writes one posted invoice with one item straight into the tables, past the service. The helper
// itself adds no ledger or cash row, so what a report shows of such a purchase comes from the
// invoice tables.
QString purchase(CatalogTestScope& s, const QString& supplier, double total, const QString& type, const QString& date,
                 const QString& product, double qty) {
    QSqlDatabase db = s.db();
    const QString id = UuidText::v4();
    // paidAmount is 0 for a cash purchase too; the payment type is the one thing that tells the
    // two apart here.
    Sql::exec(db,
              "INSERT INTO purchaseInvoices (id, organizationId, branchId, supplierId, invoiceDate, total, paidAmount, "
              "paymentType, invoiceStatus, createdBy) VALUES (?, 'org-1', 'br-1', ?, ?, ?, 0, ?, 'posted', 'u')",
              {id, supplier, date, total, type});
    // The line total repeats the invoice total whatever the quantity and unit cost are, so the
    // product report's sum can be worked out from the totals passed in.
    Sql::exec(db,
              "INSERT INTO purchaseInvoiceItems (id, invoiceId, productId, quantity, unitCost, lineTotal) "
              "VALUES (?, ?, ?, ?, 1, ?)",
              {UuidText::v4(), id, product, qty, total});
    return id;
}
} // namespace

// The tests go from pure date and text rules, through report contents built from rows made by
// hand, to loads from a database and last the session that guards those loads. QtTest runs a slot
// once per row of its _data partner, and a failed comparison leaves the slot at once.
class TestSupplierReports : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test, a failed one too, so the fixed clock set in loadsFromTheDatabase
    // cannot leak into a later test.
    void cleanup() { LocalTimestamp::resetClock(); }

    // Each row gives a today, a preset, the first ledger day if there is one, and the two bounds
    // expected. Both bounds belong to the period.
    void presets_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Preset>("preset");
        QTest::addColumn<std::optional<QDate>>("firstLedgerDay");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The current month ends today and not on its last day: 17 May gives 1 to 17 May.
        QTest::newRow("month") << QDate(2026, 5, 17) << Preset::month << std::optional<QDate>() << QDate(2026, 5, 1)
                               << QDate(2026, 5, 17);
        QTest::newRow("month on the first") << QDate(2026, 5, 1) << Preset::month << std::optional<QDate>()
                                            << QDate(2026, 5, 1) << QDate(2026, 5, 1);
        // Going back from January must also step the year back, and the past month is taken whole.
        QTest::newRow("last month in January") << QDate(2026, 1, 15) << Preset::lastMonth << std::optional<QDate>()
                                               << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        // 31 March has no counterpart in February, so the bounds must come from the month itself:
        // 1 to 29 February in 2028.
        QTest::newRow("last month is February of a leap year")
            << QDate(2028, 3, 31) << Preset::lastMonth << std::optional<QDate>() << QDate(2028, 2, 1)
            << QDate(2028, 2, 29);
        QTest::newRow("year") << QDate(2026, 7, 4) << Preset::year << std::optional<QDate>() << QDate(2026, 1, 1)
                              << QDate(2026, 7, 4);
        // Without a first ledger day there is still a definite start, 1 January 2016 for this
        // today.
        QTest::newRow("all without ledger rows") << QDate(2026, 7, 4) << Preset::all << std::optional<QDate>()
                                                 << QDate(2016, 1, 1) << QDate(2026, 7, 4);
        // A known first day is taken as it is, even when it lies before the start used without
        // one.
        QTest::newRow("all from the first ledger day")
            << QDate(2026, 7, 4) << Preset::all << std::optional<QDate>(QDate(1998, 3, 9)) << QDate(1998, 3, 9)
            << QDate(2026, 7, 4);
    }
    void presets() {
        QFETCH(QDate, today);
        QFETCH(Preset, preset);
        QFETCH(std::optional<QDate>, firstLedgerDay);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The starting period is built around a day in 2020 that no row uses, so a bound carried
        // over from the old period would show up as a wrong date.
        const PartnerReportPeriod p = PartnerReportPeriod::thisMonth(QDate(2020, 2, 2)).withPreset(preset, today, firstLedgerDay);
        QCOMPARE(p.from(), from);
        QCOMPARE(p.to(), to);
        QCOMPARE(p.preset(), preset);
    }

    void pickedBoundsPullTheOtherAlong() {
        const PartnerReportPeriod start(Preset::month, QDate(2026, 3, 1), QDate(2026, 3, 9));
        // 20 March is after the old end of 9 March. The end moves along to 20 March, which leaves
        // a one-day period and never a reversed one.
        const PartnerReportPeriod laterFrom = start.withFrom(QDate(2026, 3, 20));
        QCOMPARE(laterFrom, PartnerReportPeriod(Preset::custom, QDate(2026, 3, 20), QDate(2026, 3, 20)));
        // The same from the other side: an end of 10 February lies before the start of 1 March, so
        // the start moves back to it.
        const PartnerReportPeriod earlierTo = start.withTo(QDate(2026, 2, 10));
        QCOMPARE(earlierTo, PartnerReportPeriod(Preset::custom, QDate(2026, 2, 10), QDate(2026, 2, 10)));
        // A start that stays before the end leaves the end alone, but the preset still turns into
        // custom.
        QCOMPARE(start.withFrom(QDate(2026, 2, 1)), PartnerReportPeriod(Preset::custom, QDate(2026, 2, 1), QDate(2026, 3, 9)));
        // Custom keeps what was picked.
        QCOMPARE(laterFrom.withPreset(Preset::custom, QDate(2030, 1, 1)), laterFrom);
    }

    // Both enums travel as plain numbers, with -1 for a report that has no kind here. That works
    // as long as no Kind has the value -1.
    void reportKinds_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("kind");
        QTest::newRow("opening") << int(ReportId::SupplierOpening) << int(Kind::openingBalance);
        QTest::newRow("invoices") << int(ReportId::SupplierInvoices) << int(Kind::invoices);
        QTest::newRow("totals") << int(ReportId::SupplierInvoiceTotals) << int(Kind::invoiceTotals);
        // Receipts and payments share one kind: cash vouchers hold both directions, and the
        // direction is told line by line.
        QTest::newRow("receipts") << int(ReportId::SupplierReceipts) << int(Kind::cashVouchers);
        QTest::newRow("payments") << int(ReportId::SupplierPayments) << int(Kind::cashVouchers);
        QTest::newRow("settlement") << int(ReportId::SupplierSettlement) << int(Kind::settlement);
        QTest::newRow("products") << int(ReportId::SupplierProducts) << int(Kind::products);
        QTest::newRow("statement is not one") << int(ReportId::SupplierStatement) << -1;
        QTest::newRow("all suppliers is not one") << int(ReportId::SuppliersDeferred) << -1;
        QTest::newRow("a customer's is not one") << int(ReportId::CustomerOpening) << -1;
    }
    void reportKinds() {
        QFETCH(int, report);
        QFETCH(int, kind);
        // The optional is flattened to the table's form, so "no kind" and a wrong kind are caught
        // by the same comparison.
        const auto k = SupplierSmartReport::kindOf(ReportId(report));
        QCOMPARE(k ? int(*k) : -1, kind);
    }

    void cellFormats_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("date");
        // The time is cut off, not rounded: the last millisecond of 31 March still belongs to 31
        // March.
        QTest::newRow("timestamp") << "2024-03-31T23:59:59.999" << "2024-03-31";
        QTest::newRow("day") << "2024-03-05" << "2024-03-05";
        // Text of nothing but blanks counts as missing and shows a dash, while text that is no
        // date is passed through so the stored value stays readable.
        QTest::newRow("blank") << "  " << "—";
        QTest::newRow("no date") << "soon" << "soon";
    }
    void cellFormats() {
        QFETCH(QString, value);
        QFETCH(QString, date);
        QCOMPARE(SupplierSmartReport::dateText(value), date);
        // Whole quantities have no decimals and others get exactly two, so 2.5 becomes "2.50".
        // These checks and the labels below do not use the table's row and simply repeat with
        // each.
        QCOMPARE(SupplierSmartReport::quantityText(4), QStringLiteral("4"));
        QCOMPARE(SupplierSmartReport::quantityText(4.25), QStringLiteral("4.25"));
        QCOMPARE(SupplierSmartReport::quantityText(2.5), QStringLiteral("2.50"));
        QCOMPARE(SupplierSmartReport::paymentLabel("deferred", Language::English), QStringLiteral("Credit"));
        QCOMPARE(SupplierSmartReport::paymentLabel("split", Language::Arabic), QStringLiteral("مجزأ"));
        // A payment type without a label is shown as stored; an empty one becomes a dash.
        QCOMPARE(SupplierSmartReport::paymentLabel("cheque", Language::English), QStringLiteral("cheque"));
        QCOMPARE(SupplierSmartReport::paymentLabel("", Language::English), QStringLiteral("—"));
    }

    // Each kind from its rows: lines, cells, headers and summaries.
    void linesAndSummaries() {
        // The amounts are 40 + 100 + 25 = 165, of which the two deferred ones make 125. The split
        // invoice counts in the total but in neither Credit nor Cash, so those two need not add up
        // to the total.
        const std::vector<PartnerInvoiceRow> invoices = {{"i3", "2024-03-20T10:00:00.000", 40, "split"},
                                                         {"i2", "2024-03-10T10:00:00.000", 100, "deferred"},
                                                         {"i1", "2024-03-02T10:00:00.000", 25, "deferred"}};
        auto c = SupplierSmartReport::invoices(invoices, Language::English, money);
        QCOMPARE(lineTexts(c).first(), QStringLiteral("$40.00|2024-03-20 · Split|Split"));
        // The cells run date, amount, payment, id. The id appears here and not in the line's
        // texts.
        QCOMPARE(c.lines[1].cells, QStringList({"2024-03-10", "$100.00", "Credit", "i2"}));
        QCOMPARE(summaryTexts(c), QStringList({"Invoices=3", "Total=$165.00", "Credit=$125.00", "Cash=$0.00"}));
        QCOMPARE(c.summaries[2].tone, Tone::red);

        // Groups in the order their first invoice comes; no cash group gives 0.
        c = SupplierSmartReport::invoiceTotals(invoices, Language::English, money);
        // Split comes first because i3 is the first row, although its 40 is less than the 100 + 25
        // of the credit group.
        QCOMPARE(lineTexts(c), QStringList({"$40.00|Invoices: 1|Split", "$125.00|Invoices: 2|Credit"}));
        QCOMPARE(c.lines[1].cells, QStringList({"Credit", "2", "$125.00"}));
        QCOMPARE(summaryTexts(c), QStringList({"Invoices=3", "Total=$165.00", "Credit=$125.00", "Cash=$0.00"}));
        QCOMPARE(c.headers, QStringList({"Payment", "Count", "Total"}));

        SupplierOpeningBalanceRow opening;
        opening.invoiceDate = "2024-03-05T09:00:00.000";
        opening.total = 300;
        opening.paymentType = "deferred";
        // Blanks around a voucher number are dropped before it is shown.
        opening.voucherNumber = QString(" Zorv-4 ");
        SupplierOpeningBalanceRow bare = opening;
        bare.total = 20;
        // Without a number the subtitle loses that part together with its separator, whereas the
        // table cell keeps its place with a dash.
        bare.voucherNumber.reset();
        c = SupplierSmartReport::openingBalances({opening, bare}, Language::Arabic, money);
        QCOMPARE(lineTexts(c), QStringList({"$300.00|2024-03-05 · آجل · Zorv-4|افتتاحي", "$20.00|2024-03-05 · آجل|افتتاحي"}));
        QCOMPARE(c.lines[1].cells.last(), QStringLiteral("—"));
        QCOMPARE(summaryTexts(c), QStringList({"القيود=2", "الإجمالي=$320.00"}));

        // A payment is stored as a negative amount and shown without its sign; the word and the
        // tone carry the direction.
        SupplierCashVoucherRow paid{"2024-03-20T12:00:00.000", -25, "Rent", "out", "supplier_payment", "p", QString("Zorv-1")};
        SupplierCashVoucherRow refund{"2024-03-06T10:00:00.000", 40, "", "in", "purchase_void", "v", std::nullopt};
        c = SupplierSmartReport::cashVouchers({paid, refund}, Language::English, money);
        QCOMPARE(lineTexts(c), QStringList({"$25.00|2024-03-20 · Payment · Zorv-1 · Rent|Payment",
                                            "$40.00|2024-03-06 · Receipt|Receipt"}));
        QCOMPARE(c.lines[0].tone, Tone::red);
        QCOMPARE(c.lines[1].tone, Tone::green);
        // The missing voucher number becomes a dash, but the empty description stays an empty
        // cell.
        QCOMPARE(c.lines[1].cells, QStringList({"2024-03-06", "Receipt", "$40.00", "—", ""}));
        // Net out is payments less receipts, 25 - 40 = -15, so it goes below zero when more came
        // in than went out.
        QCOMPARE(summaryTexts(c), QStringList({"Receipts=$40.00", "Payments=$25.00", "Net out=$-15.00"}));

        // The three movements are copies that differ in amount and voucher number, so the
        // differences checked below come from those two fields.
        PartnerLedgerMovement bought;
        bought.eventDate = "2024-03-10T10:00:00.000";
        bought.movementKind = "شراء";
        bought.amount = 100;
        bought.referenceLabel = "فاتورة";
        PartnerLedgerMovement zero = bought;
        zero.amount = 0;
        PartnerLedgerMovement settled = bought;
        settled.amount = -30;
        settled.voucherNumber = "Zorv-2";
        c = SupplierSmartReport::settlement({bought, zero, settled}, Language::English, money);
        // A movement of zero is treated as an increase: it gets the plus sign and the red tone of
        // one.
        QCOMPARE(c.lines[1].trailing, QStringLiteral("+$0.00"));
        QCOMPARE(c.lines[1].tone, Tone::red);
        // The title has the bare amount and the trailing text puts the sign before the currency.
        // The cell below hands the signed amount to the formatter, hence "$-30.00" there.
        QCOMPARE(lineTexts(c)[2], QStringLiteral("$30.00|2024-03-10 · شراء · فاتورة · Zorv-2|-$30.00"));
        QCOMPARE(c.lines[2].cells, QStringList({"2024-03-10", "شراء", "$-30.00", "فاتورة", "Zorv-2"}));
        QCOMPARE(summaryTexts(c), QStringList({"Increases=$100.00", "Settled=$30.00", "Net=$70.00"}));

        // An empty name shows as a hyphen and a missing quantity as 0, which also adds nothing:
        // 2.5 + 1.75 = 4.25, while its 3 still counts in the total of 35.
        c = SupplierSmartReport::products({{"a", "Tea", 2.5, 25}, {"b", "", 1.75, 7}, {"c", "Salt", std::nullopt, 3}},
                                          Language::English, money);
        QCOMPARE(lineTexts(c), QStringList({"Tea|Qty: 2.50|$25.00", "-|Qty: 1.75|$7.00", "Salt|Qty: 0|$3.00"}));
        QCOMPARE(summaryTexts(c), QStringList({"Items=3", "Qty=4.25", "Total=$35.00"}));

        // A period without rows: counts 0 and sums as money of 0.
        for (const Kind kind : SupplierSmartReport::kKinds) {
            // Each kind gets its own scope and a supplier with nothing booked, so no kind sees
            // rows left by another.
            CatalogTestScope s;
            const QString sup = addSupplier(s, "Empty");
            c = SupplierSmartReport::load(s.service().partners(), kind, sup, QDate(2024, 3, 1), QDate(2024, 3, 31),
                                          Language::English, money);
            QVERIFY(c.lines.empty());
            // The column titles do not depend on rows; an empty report still has its table head.
            QVERIFY(!c.headers.isEmpty());
            for (const auto& summary : c.summaries)
                QVERIFY2(summary.value == "0" || summary.value == "$0.00", qPrintable(summary.value));
        }
    }

    // The six queries reached from the database for one supplier and period.
    void loadsFromTheDatabase() {
        // One supplier has two purchases inside March and one just outside, and a second supplier
        // has one inside, so a query that forgets the period or the supplier gives a wrong sum.
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString sup = addSupplier(s, "Nour");
        const QString other = addSupplier(s, "Other");
        const QString tea = s.addProduct("Tea");
        purchase(s, sup, 100, "deferred", "2024-03-10T10:00:00.000", tea, 4);
        purchase(s, sup, 60, "cash", "2024-03-12T10:00:00.000", tea, 0.25);
        // Midnight of 1 April is the first moment past the period's last day, which must count up
        // to its end but no further.
        purchase(s, sup, 999, "cash", "2024-04-01T00:00:00.000", tea, 1);
        purchase(s, other, 70, "deferred", "2024-03-11T10:00:00.000", tea, 1);
        p.openingBalances().addSupplierOpeningBalance(
            sup, 300, true, LocalTimestamp::parse("2024-03-05T09:00:00.000"), {}, QString("Zorv-7"));
        // Puts "now" at the payment's own moment, so that recording it does not depend on the day
        // the test runs.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2024, 3, 20), QTime(12, 0)); });
        p.settlements().recordSupplierPayment(sup, "", LocalTimestamp::parse("2024-03-20T12:00:00.000"),
                                              PaymentKind::Cash, "", 25);
        const QDate from(2024, 3, 1), to(2024, 3, 31);
        auto load = [&](Kind k) { return SupplierSmartReport::load(p, k, sup, from, to, Language::English, money); };

        QCOMPARE(summaryTexts(load(Kind::openingBalance)), QStringList({"Entries=1", "Total=$300.00"}));
        // March holds two purchases; the opening balance is counted as an invoice too, which makes
        // three.
        QCOMPARE(summaryTexts(load(Kind::invoiceTotals)).first(), QStringLiteral("Invoices=3"));
        const auto products = load(Kind::products);
        // Both March purchases fall into one product line: 4 + 0.25 pieces and 100 + 60 in money.
        QCOMPARE(lineTexts(products), QStringList({"Tea|Qty: 4.25|$160.00"}));
        const auto cashRows = load(Kind::cashVouchers);
        // The cash purchase of 60 is no voucher here, since the helper wrote just its invoice. The
        // recorded payment is the one movement: 25 - 0 = 25.
        QCOMPARE(summaryTexts(cashRows), QStringList({"Receipts=$0.00", "Payments=$25.00", "Net out=$25.00"}));
        const auto settlement = load(Kind::settlement);
        QVERIFY(settlement.summaries[1].value == "$25.00");
        // The opening balance of 5 March is the earliest entry. This day is what the "all" preset
        // can start from, and a supplier without entries gives none.
        QCOMPARE(p.statements().partnerLedgerFirstEntryDay(PartnerKind::Supplier, sup),
                 std::optional<QDate>(QDate(2024, 3, 5)));
        QCOMPARE(p.statements().partnerLedgerFirstEntryDay(PartnerKind::Supplier, addSupplier(s, "New")),
                 std::optional<QDate>());
    }

    // Loads carry a ticket: an older load finishing after a newer one is
    // dropped; after a failed load nothing may be printed, and the period
    // printed is the one the lines came from.
    void staleAndFailedLoads() {
        // A new session counts as loading before any load has begun, so there is nothing to print
        // from the start.
        SupplierSmartReportSession session(Kind::invoices, QDate(2026, 5, 17));
        QVERIFY(session.loading());
        QVERIFY(!session.canPrint());
        const auto may = session.period();
        // beginLoad hands out the ticket that finishLoad or failLoad must bring back; their answer
        // says whether the result was taken.
        const qint64 first = session.beginLoad(may);
        QVERIFY(session.finishLoad(first, SupplierSmartReport::invoices({{"a", "2026-05-02", 10, "cash"}}, Language::English, money)));
        QVERIFY(session.canPrint());
        QCOMPARE(session.contentPeriod().from(), QDate(2026, 5, 1));

        const PartnerReportPeriod april = may.withPreset(Preset::lastMonth, QDate(2026, 5, 17));
        const PartnerReportPeriod year = may.withPreset(Preset::year, QDate(2026, 5, 17));
        const qint64 older = session.beginLoad(april);
        // Printing stops as soon as a load begins, not when it ends, because the lines on hand
        // belong to the earlier period.
        QVERIFY(!session.canPrint());
        const qint64 newer = session.beginLoad(year);
        QVERIFY(!session.isCurrent(older));
        QVERIFY(session.finishLoad(newer, SupplierSmartReport::invoices({}, Language::English, money)));
        // The late April result is refused and its line stays out. Its failure is refused as well,
        // otherwise an error would appear over a year that loaded well.
        QVERIFY(!session.finishLoad(older, SupplierSmartReport::invoices({{"old", "2026-04-02", 99, "cash"}}, Language::English, money)));
        QVERIFY(!session.failLoad(older, "late failure"));
        QVERIFY(session.content().lines.empty());
        QCOMPARE(session.period(), year);
        QCOMPARE(session.contentPeriod(), year);
        QVERIFY(session.error().isEmpty());
        // A load that worked without finding rows can be printed.
        QVERIFY(session.canPrint());

        // A failed reload keeps the old lines on show but refuses to print them.
        const qint64 fresh = session.beginLoad(may);
        QVERIFY(session.finishLoad(fresh, SupplierSmartReport::invoices({{"a", "2026-05-02", 10, "cash"}}, Language::English, money)));
        const qint64 failing = session.beginLoad(april);
        QVERIFY(session.failLoad(failing, "disk gone"));
        QCOMPARE(session.error(), QStringLiteral("disk gone"));
        QCOMPARE(session.printRows().size(), 1);
        // The lines are still May's although April was asked for, so the period kept with them
        // must stay May.
        QCOMPARE(session.contentPeriod(), may);
        QVERIFY(!session.canPrint());
        // The next load that works brings printing back.
        const qint64 retry = session.beginLoad(april);
        QVERIFY(session.finishLoad(retry, SupplierSmartReport::invoices({}, Language::English, money)));
        QVERIFY(session.canPrint());
        // Dropping makes even the last ticket handed out stale, so a result that arrives
        // afterwards is not taken.
        session.dropPending();
        QVERIFY(!session.isCurrent(retry));
    }

    void searchAndPrintMeta() {
        const auto c = SupplierSmartReport::products({{"a", "Tea", 1, 25}, {"b", "SALT", 2, 7}}, Language::English, money);
        // The search text is trimmed and compared without regard to case.
        QCOMPARE(SupplierSmartReport::filtered(c.lines, "  salt ").size(), size_t(1));
        // The shown amount is searched too: "$25" finds Tea by its "$25.00".
        QCOMPARE(SupplierSmartReport::filtered(c.lines, "$25").size(), size_t(1));
        QCOMPARE(SupplierSmartReport::filtered(c.lines, "").size(), size_t(2));
        QVERIFY(SupplierSmartReport::filtered(c.lines, "zzz").empty());
        // The blank fourth argument leaves no empty line behind. When it has text, as in the
        // Arabic case below, it follows the period.
        QCOMPARE(SupplierSmartReport::printMeta("Nour", QDate(2026, 1, 1), QDate(2026, 1, 31), " ", {"Phone 1"},
                                                Language::English),
                 QStringList({"Supplier: Nour", "From 2026-01-01 to 2026-01-31", "Phone 1"}));
        QCOMPARE(SupplierSmartReport::printMeta("نور", QDate(2026, 1, 1), QDate(2026, 1, 31), "Shop", {}, Language::Arabic),
                 QStringList({"المورد: نور", "من 2026-01-01 إلى 2026-01-31", "Shop"}));
    }
};

// Runs on a core application without a GUI, so a test that makes a widget cannot go here. The moc
// include after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSupplierReports)
#include "tst_supplier_reports.moc"
