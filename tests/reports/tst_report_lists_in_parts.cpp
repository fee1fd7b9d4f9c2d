// The long report lists read in parts at once (runs of days, ranges of
// names) on a real database file: read in 2, 3 and 4 parts they equal the
// one statement read whole row for row, key for key and value for value
// (type and null-ness included), with rows on every day at the cuts (the
// first and last millisecond, stamps of other forms, several of one
// instant), names that differ only in case or repeat, other branches' and
// warehouses' rows, voided invoices and quotes; and with a transaction open
// on the caller's connection they are read there, uncommitted rows
// included. The service's lists are the same rows.
#include "foundation/uuid_text.h"
#include "reports/report_day_runs.h"
#include "reports/report_lists.h"
#include "reports/report_name_ranges.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "storage/concurrent_reads.h"
#include "storage/sql.h"
#include "support/exact_value.h"
#include "support/report_rows_match.h"
#include "support/report_test_shop.h"
#include "support/test_rows.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;
const QString kOtherBranch = QStringLiteral("br-2");
const ReportPeriod kPeriod(QDate(2026, 1, 1), QDate(2026, 4, 30));

// The first place two lists differ, or nothing when they are the same.
QString firstDifference(const QList<ReportRow>& got, const QList<ReportRow>& whole) {
    if (got.size() != whole.size()) {
        return QStringLiteral("%1 rows against %2").arg(got.size()).arg(whole.size());
    }
    for (qsizetype r = 0; r < whole.size(); ++r) {
        if (got[r].size() != whole[r].size()) {
            return QStringLiteral("row %1: %2 columns against %3").arg(r).arg(got[r].size()).arg(whole[r].size());
        }
        for (qsizetype c = 0; c < whole[r].size(); ++c) {
            const auto& [key, value] = got[r][c];
            if (key != whole[r][c].first || !ExactValue::same(value, whole[r][c].second)) {
                return QStringLiteral("row %1 column %2: %3 = %4 against %5 = %6")
                    .arg(r)
                    .arg(c)
                    .arg(key, ExactValue::describe(value), whole[r][c].first, ExactValue::describe(whole[r][c].second));
            }
        }
    }
    return {};
}

// Each calendar day of the period and the days around it, with the stamps a
// day's rows carry: its first and last millisecond, one instant several
// rows share, stamps of other forms (the date alone, a space before the
// time, a digit past the millisecond).
QStringList stampsOf(const QDate& day, int n) {
    const QString d = day.toString(Qt::ISODate);
    QStringList out{d + "T00:00:00.000", d + "T23:59:59.999", d + "T12:00:00.000", d + "T12:00:00.000",
                    d + QStringLiteral("T%1:%2:07.250").arg(8 + n % 10, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'))};
    if (n % 3 == 0) {
        out << d;
    }
    if (n % 4 == 0) {
        out << d + " 09:15";
    }
    if (n % 5 == 0) {
        out << d + "T23:59:59.9995";
    }
    return out;
}

// The sales, purchases and their cash rows of the lists' period, with
// everything the lists leave out beside them.
struct PeriodFixture {
    QString ali;
    QString sam;

    void write(ReportTestShop& shop) {
        QSqlDatabase db = shop.db();
        ali = shop.customer("Ali");
        const QString bea = shop.customer("Bea");
        sam = shop.supplier("Sam");
        const QString tom = shop.supplier("Tom");
        QVERIFY(db.transaction());
        const QVariantList customers{ali, bea, QVariant(), QStringLiteral("gone-customer"), ali};
        const QVariantList payments{"deferred", "deferred", "cash", "Deferred", "deferred", "split"};
        const QVariantList statuses{"posted", QVariant(), "voided", "quote", "draft", "posted", "posted"};
        int n = 0;
        for (QDate day = kPeriod.from().addDays(-1); day <= kPeriod.to().addDays(1); day = day.addDays(1)) {
            for (const QString& stamp : stampsOf(day, n)) {
                for (int copy = 0; copy < 4; ++copy, ++n) {
                    const QVariant customer = customers[n % customers.size()];
                    const QString branch = n % 23 == 0 ? kOtherBranch : kBranch;
                    const QString id = UuidText::v4();
                    QVariantMap invoice{{"id", id},
                                        {"organizationId", kOrg},
                                        {"branchId", branch},
                                        {"invoiceDate", stamp},
                                        {"total", 10.0 + n % 97},
                                        {"paidAmount", n % 4 == 0 ? QVariant(0) : QVariant(2.5 * (n % 5))},
                                        {"discountAmount", n % 6 == 0 ? QVariant(1) : QVariant(0.75)},
                                        {"paymentType", payments[n % payments.size()]},
                                        {"customerId", customer},
                                        {"invoiceNumber", n % 9 == 0 ? QVariant() : QVariant(QStringLiteral("S-%1").arg(n))}};
                    const QVariant status = statuses[n % statuses.size()];
                    if (!status.isNull()) {
                        invoice.insert("invoiceStatus", status);
                    }
                    TestRows::insert(db, "salesInvoices", invoice);
                    // Ali's receipts: at the invoice's own stamp, and some a
                    // day later; a few rows of one instant.
                    if (customer == QVariant(ali) || n % 7 == 0) {
                        const QString paid = n % 3 == 0 ? day.addDays(1).toString(Qt::ISODate) + stamp.mid(10) : stamp;
                        cash(db, branch, paid, n % 11 == 0 ? "out" : "in", n % 13 == 0 ? "sale_void" : "sale", id,
                             1.0 + n % 50);
                    }
                    if (n % 5 == 0) {
                        const QString purchase = UuidText::v4();
                        QVariantMap row{{"id", purchase},        {"organizationId", kOrg},
                                        {"branchId", branch},    {"invoiceDate", stamp},
                                        {"total", 5.0 + n % 31}, {"paymentType", "cash"},
                                        {"supplierId", n % 10 == 0 ? sam : tom}};
                        if (n % 4 == 0) {
                            row.insert("invoiceStatus", n % 8 == 0 ? "voided" : "posted");
                        }
                        TestRows::insert(db, "purchaseInvoices", row);
                        cash(db, branch, stamp, n % 9 == 0 ? "in" : "out", "purchase", purchase, 3.0 + n % 17);
                    }
                }
            }
        }
        oddReferences(db);
        QVERIFY(db.commit());
    }

    // Ali's receipts on 9 March whose invoices are no plain invoice of that
    // day: an invoice id stored as bytes (its receipt's reference too), the
    // bytes of a text id (no invoice), an invoice of months before, one of
    // the other branch, a voided one and a quote of the day.
    void oddReferences(QSqlDatabase& db) {
        const auto invoice = [&](const QVariant& id, const QString& branch, const QString& date,
                                 const QVariant& status) {
            QVariantMap row{{"id", id},           {"organizationId", kOrg}, {"branchId", branch},
                            {"invoiceDate", date}, {"total", 40.0},          {"paymentType", "cash"},
                            {"customerId", ali}};
            if (!status.isNull()) {
                row.insert("invoiceStatus", status);
            }
            TestRows::insert(db, "salesInvoices", row);
        };
        const QString day = QStringLiteral("2026-03-09T10:30:00.000");
        const QByteArray bytesId = QByteArrayLiteral("\x01inv-bytes\xff");
        invoice(bytesId, kBranch, day, QVariant());
        cashWith(db, day, bytesId, 11.0);
        const QString textId = UuidText::v4();
        invoice(textId, kBranch, day, QVariant());
        cash(db, kBranch, day, "in", "sale", textId, 12.0);
        cashWith(db, day, textId.toUtf8(), 13.0);
        const QString old = UuidText::v4();
        invoice(old, kBranch, QStringLiteral("2025-06-01T09:00:00.000"), QVariant());
        cash(db, kBranch, day, "in", "sale", old, 14.0);
        const QString elsewhere = UuidText::v4();
        invoice(elsewhere, kOtherBranch, day, QVariant());
        cash(db, kBranch, day, "in", "sale", elsewhere, 15.0);
        for (const char* status : {"voided", "quote"}) {
            const QString id = UuidText::v4();
            invoice(id, kBranch, day, QString::fromLatin1(status));
            cash(db, kBranch, day, "in", "sale", id, 16.0);
        }
    }
    static void cashWith(QSqlDatabase& db, const QString& date, const QByteArray& reference, double amount) {
        TestRows::insert(db, "cashTransactions",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"transactionType", "in"}, {"amount", amount}, {"transactionDate", date},
                          {"referenceType", "sale"}, {"referenceId", reference},
                          {"description", QStringLiteral("cash %1").arg(amount)}});
    }

    static void cash(QSqlDatabase& db, const QString& branch, const QString& date, const QString& type,
                     const QString& referenceType, const QString& referenceId, double amount) {
        TestRows::insert(db, "cashTransactions",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", branch},
                          {"transactionType", type}, {"amount", amount}, {"transactionDate", date},
                          {"referenceType", referenceType}, {"referenceId", referenceId},
                          {"description", QStringLiteral("cash %1").arg(amount)}});
    }
};

// A catalogue whose names fall on the cuts in both orders (capitals sort
// before small letters under BINARY, not under NOCASE), with another
// branch's products of the same names, frozen products, and stock rows in
// the warehouse, in another one, or none; costs that are whole, negative,
// text and very large.
struct CatalogueFixture {
    QString warehouse;
    QString otherWarehouse = QStringLiteral("wh-other");

    void write(ReportTestShop& shop, int products) {
        warehouse = shop.defaultWarehouse();
        QSqlDatabase db = shop.db();
        QVERIFY(db.transaction());
        const QStringList patterns{"Item %1", "item %1 b", "ITEM %1 c", "apple %1", "Banana %1", "عدس %1", "_%1", "%1"};
        for (int i = 0; i < products; ++i) {
            const QString name = i == 0 ? QStringLiteral("") : patterns[i % patterns.size()].arg(i, 4, 10, QLatin1Char('0'));
            QVariant cost = QVariantList{0.0, 2.5, -1.25, 7, 0.1 * i}[i % 5];
            if (i == 41) {
                cost = QStringLiteral("n/a");
            } else if (i == 42) {
                cost = 1e308;
            }
            const QString id = product(db, kBranch, name, cost, (i % 6) - 1.5, i % 17 == 0);
            if (i % 3 != 0) {
                stock(db, id, warehouse, i == 42 ? 1e10 : double(i % 9) - 3);
            }
            if (i % 2 == 0) {
                stock(db, id, otherWarehouse, 100 + i);
            }
            // The other branch: the same names, and the same but for case.
            if (i % 10 == 0) {
                product(db, kOtherBranch, name, 1.0, 1, false);
                product(db, kOtherBranch, name.toUpper() + "!", 1.0, 1, false);
            }
        }
        QVERIFY(db.commit());
    }

    static QString product(QSqlDatabase& db, const QString& branch, const QString& name, const QVariant& cost,
                           double stockQty, bool frozen) {
        const QString id = UuidText::v4();
        TestRows::insert(db, "products",
                         {{"id", id}, {"organizationId", kOrg}, {"branchId", branch}, {"name", name},
                          {"costPrice", cost}, {"salePrice", 3.5}, {"stockQty", stockQty}, {"isFrozen", frozen ? 1 : 0},
                          {"barcode", name.isEmpty() ? QVariant() : QVariant(id.left(12))},
                          {"createdAt", "2026-01-01T00:00:00.000"}});
        return id;
    }
    static void stock(QSqlDatabase& db, const QString& productId, const QString& warehouseId, double qty) {
        TestRows::insert(db, "product_stock",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"productId", productId}, {"warehouseId", warehouseId}, {"qty", qty}});
    }
};

using Read = std::function<QList<ReportRow>(QSqlDatabase&, int parts)>;
} // namespace

class TestReportListsInParts : public QObject {
    Q_OBJECT

    std::unique_ptr<ReportTestShop> _shop;
    PeriodFixture _period;
    CatalogueFixture _catalogue;

    Read periodList(const QString& list, const ReportPeriod& period) {
        if (list == QLatin1String("deferred sales")) {
            return [period](QSqlDatabase& db, int parts) {
                return ReportRowsMatch::cells(ReportLists::deferredSales(db, kOrg, kBranch, period, parts));
            };
        }
        const bool sales = list == QLatin1String("cash receipts");
        const QString partner = sales ? _period.ali : _period.sam;
        return [period, sales, partner](QSqlDatabase& db, int parts) {
            return ReportRowsMatch::cells(ReportLists::cashAgainstInvoices(db, kOrg, kBranch, sales, partner, period, parts));
        };
    }
    Read catalogueList(const QString& list, const QString& code,
                       ReportLists::PartsRead how = ReportLists::PartsRead::bySize) {
        if (list == QLatin1String("inventory")) {
            return [](QSqlDatabase& db, int parts) {
                return ReportRowsMatch::cells(ReportLists::inventory(db, kOrg, kBranch, parts));
            };
        }
        const QString warehouse = list == QLatin1String("other warehouse") ? _catalogue.otherWarehouse : _catalogue.warehouse;
        return [warehouse, code, how](QSqlDatabase& db, int parts) {
            return ReportRowsMatch::cells(
                ReportLists::warehouseStock(db, kOrg, kBranch, warehouse, QStringLiteral("Main"), code, parts, how));
        };
    }

private slots:
    void initTestCase() {
        _shop = std::make_unique<ReportTestShop>();
        _period.write(*_shop);
        _catalogue.write(*_shop, 3000);
    }
    void cleanupTestCase() { _shop.reset(); }

    // Runs that cover the period once, newest first, of about as many days
    // each; a period without days to cut is one run.
    // With the days that hold rows given, the cuts fall among them and the
    // oldest run takes the empty days before them.
    void dayRunsCoverThePeriod_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QDate>("heldFrom");
        QTest::addColumn<QDate>("heldTo");
        QTest::addColumn<QList<int>>("days");
        const QDate none;
        QTest::newRow("a year in four") << QDate(2025, 12, 2) << QDate(2026, 12, 1) << 4 << none << none
                                        << QList<int>{91, 91, 91, 92};
        QTest::newRow("rows in the last ten months")
            << QDate(2025, 11, 1) << QDate(2026, 10, 31) << 4 << QDate(2026, 1, 1) << QDate(2026, 10, 31)
            << QList<int>{76, 76, 76, 137};
        QTest::newRow("rows held beyond the period")
            << QDate(2025, 12, 2) << QDate(2026, 12, 1) << 4 << QDate(2020, 1, 1) << QDate(2030, 1, 1)
            << QList<int>{91, 91, 91, 92};
        QTest::newRow("rows on one day") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 4 << QDate(2026, 3, 9)
                                         << QDate(2026, 3, 9) << QList<int>{31};
        QTest::newRow("three days in four") << QDate(2026, 3, 1) << QDate(2026, 3, 3) << 4 << none << none
                                            << QList<int>{1, 1, 1};
        QTest::newRow("one day") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << 4 << none << none << QList<int>{1};
        QTest::newRow("across summer time") << QDate(2026, 3, 20) << QDate(2026, 4, 8) << 2 << none << none
                                            << QList<int>{10, 10};
        QTest::newRow("ends before it starts") << QDate(2026, 3, 9) << QDate(2026, 3, 1) << 4 << none << none
                                               << QList<int>{0};
    }
    void dayRunsCoverThePeriod() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, runs);
        QFETCH(QDate, heldFrom);
        QFETCH(QDate, heldTo);
        QFETCH(QList<int>, days);
        const ReportPeriod period(from, to);
        const std::optional<ReportPeriod> held =
            heldFrom.isValid() ? std::optional<ReportPeriod>(ReportPeriod(heldFrom, heldTo)) : std::nullopt;
        const std::vector<ReportDayRuns::Run> cut = ReportDayRuns::newestFirst(period, runs, held);
        QCOMPARE(qsizetype(cut.size()), days.size());
        QCOMPARE(cut.front().end, period.end());
        QVERIFY(cut.front().endIncluded);
        QCOMPARE(cut.back().start, period.start());
        for (std::size_t i = 1; i < cut.size(); ++i) {
            // The next older run ends where this one starts, left out.
            QCOMPARE(cut[i].end, cut[i - 1].start);
            QVERIFY(!cut[i].endIncluded);
            const QDate first = QDate::fromString(cut[i - 1].start.left(10), Qt::ISODate);
            QCOMPARE(int(QDate::fromString(cut[i].start.left(10), Qt::ISODate).daysTo(first)), days[qsizetype(i)]);
        }
        if (cut.size() > 1) {
            QCOMPARE(int(QDate::fromString(cut.front().start.left(10), Qt::ISODate).daysTo(to)) + 1, days.front());
        }
    }

    void periodListsInPartsEqualOneRead_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        for (const char* list : {"deferred sales", "cash receipts", "cash payments"}) {
            QTest::addRow("%s, the whole period", list) << QString::fromLatin1(list) << kPeriod.from() << kPeriod.to();
            QTest::addRow("%s, 45 days", list) << QString::fromLatin1(list) << QDate(2026, 2, 14) << QDate(2026, 3, 30);
        }
    }
    void periodListsInPartsEqualOneRead() {
        QFETCH(QString, list);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const ReportPeriod period(from, to);
        const Read read = periodList(list, period);
        QSqlDatabase db = _shop->db();
        QVERIFY(ConcurrentReads::possible(db));
        const QList<ReportRow> whole = read(db, 1);
        QVERIFY2(whole.size() > 50, qPrintable(QString::number(whole.size())));
        for (const int parts : {2, 3, 4}) {
            QCOMPARE(qsizetype(ReportDayRuns::newestFirst(period, parts).size()), qsizetype(parts));
            const QString d = firstDifference(read(db, parts), whole);
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 parts: %2").arg(parts).arg(d)));
        }
        ReportsService& r = _shop->service().reports();
        const QList<ReportRow> service =
            list == QLatin1String("deferred sales")
                ? ReportRowsMatch::cells(r.salesDeferredBetween(from, to))
            : list == QLatin1String("cash receipts")
                ? ReportRowsMatch::cells(r.cashReceiptsFromCustomerSalesBetween(_period.ali, from, to))
                : ReportRowsMatch::cells(r.cashPaymentsToSupplierPurchasesBetween(_period.sam, from, to));
        const QString d = firstDifference(service, whole);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // A partner with more invoices than the period has cash rows of the kind
    // (a few days of a busy customer's or supplier's history): the rows of
    // the service's read are those of the one statement with the partner's
    // invoices listed, other branches, voided and quoted invoices, other
    // kinds of cash rows and stamps at the period's edges left out alike.
    void busyPartnerCashRowsEqualTheListedRead_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        for (const char* list : {"cash receipts", "cash payments"}) {
            QTest::addRow("%s, one day", list) << QString::fromLatin1(list) << QDate(2026, 3, 9) << QDate(2026, 3, 9);
            QTest::addRow("%s, the day after", list) << QString::fromLatin1(list) << QDate(2026, 3, 10) << QDate(2026, 3, 10);
            QTest::addRow("%s, ten days", list) << QString::fromLatin1(list) << QDate(2026, 2, 25) << QDate(2026, 3, 6);
            QTest::addRow("%s, the first day", list) << QString::fromLatin1(list) << kPeriod.from() << kPeriod.from();
        }
    }
    void busyPartnerCashRowsEqualTheListedRead() {
        QFETCH(QString, list);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const ReportPeriod period(from, to);
        const bool sales = list == QLatin1String("cash receipts");
        const QString partner = sales ? _period.ali : _period.sam;
        QSqlDatabase db = _shop->db();
        // The case at hand: the partner's invoices outnumber the cash rows.
        const qint64 cashRows = Sql::count(
            db, QStringLiteral("SELECT COUNT(*) FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
                               "referenceType = ? AND transactionType = ? AND transactionDate >= ? AND "
                               "transactionDate <= ?"),
            {kOrg, kBranch, sales ? "sale" : "purchase", sales ? "in" : "out", period.start(), period.end()});
        const qint64 invoices = Sql::count(
            db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND organizationId = ? AND branchId = ?")
                    .arg(sales ? "salesInvoices" : "purchaseInvoices", sales ? "customerId" : "supplierId"),
            {partner, kOrg, kBranch});
        QVERIFY2(cashRows > 0 && invoices >= cashRows, qPrintable(QStringLiteral("%1 %2").arg(cashRows).arg(invoices)));
        const QList<ReportRow> listed = periodList(list, period)(db, 1);
        QVERIFY(!listed.isEmpty());
        if (sales && from <= QDate(2026, 3, 9) && QDate(2026, 3, 9) <= to) {
            // Of the odd references: the bytes id, the text id and the
            // invoice of months before are Ali's receipts, nothing else.
            QList<double> odd;
            for (const ReportRow& row : listed) {
                const double amount = ReportSql::value(row, QStringLiteral("amount")).toDouble();
                if (amount >= 11.0 && amount <= 16.0 &&
                    ReportSql::value(row, QStringLiteral("transactionDate")).toString().startsWith("2026-03-09T10:30")) {
                    odd << amount;
                }
            }
            std::sort(odd.begin(), odd.end());
            QCOMPARE(odd, (QList<double>{11.0, 12.0, 14.0}));
        }
        ReportsService& r = _shop->service().reports();
        const QList<ReportRow> service =
            sales ? ReportRowsMatch::cells(r.cashReceiptsFromCustomerSalesBetween(partner, from, to))
                  : ReportRowsMatch::cells(r.cashPaymentsToSupplierPurchasesBetween(partner, from, to));
        const QString d = firstDifference(service, listed);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void catalogueListsInPartsEqualOneRead_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("how");
        const int bySize = int(ReportLists::PartsRead::bySize);
        const int atOnce = int(ReportLists::PartsRead::atOnce);
        const int oneAfterOther = int(ReportLists::PartsRead::oneAfterOther);
        QTest::newRow("inventory") << "inventory" << QString() << bySize;
        QTest::newRow("warehouse stock") << "warehouse stock" << "MAIN" << bySize;
        QTest::newRow("warehouse stock, no code") << "warehouse stock" << QString() << bySize;
        QTest::newRow("other warehouse") << "other warehouse" << "" << bySize;
        QTest::newRow("warehouse stock at once") << "warehouse stock" << "MAIN" << atOnce;
        QTest::newRow("other warehouse at once") << "other warehouse" << "" << atOnce;
        QTest::newRow("warehouse stock one after the other") << "warehouse stock" << "MAIN" << oneAfterOther;
    }
    void catalogueListsInPartsEqualOneRead() {
        QFETCH(QString, list);
        QFETCH(QString, code);
        QFETCH(int, how);
        const Read read = catalogueList(list, code, ReportLists::PartsRead(how));
        QSqlDatabase db = _shop->db();
        const QList<ReportRow> whole = read(db, 1);
        QVERIFY2(whole.size() > 2500, qPrintable(QString::number(whole.size())));
        const qint64 products = ReportNameRanges::branchProducts(db, kOrg, kBranch);
        QCOMPARE(products, qint64(3000));
        for (const int parts : {2, 3, 4}) {
            for (const auto order : {ReportNameRanges::Order::binary, ReportNameRanges::Order::noCase}) {
                QCOMPARE(qsizetype(ReportNameRanges::of(db, kOrg, kBranch, order, parts, products).size()),
                         qsizetype(parts));
            }
            const QString d = firstDifference(read(db, parts), whole);
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 parts: %2").arg(parts).arg(d)));
        }
        if (list == QLatin1String("inventory")) {
            const QString d = firstDifference(ReportRowsMatch::cells(_shop->service().reports().inventoryReport()), whole);
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
    }

    // The service names the warehouse's code as stored: none is a null.
    void warehouseStockOfTheService() {
        QSqlDatabase db = _shop->db();
        const QList<ReportRow> rows =
            ReportRowsMatch::cells(_shop->service().reports().listWarehouseStockReport(_catalogue.warehouse));
        const auto found = Sql::rows(db, "SELECT name, code FROM warehouses WHERE id = ?", {_catalogue.warehouse});
        QCOMPARE(found.size(), std::size_t(1));
        const QString d = firstDifference(
            rows, ReportRowsMatch::cells(ReportLists::warehouseStock(db, kOrg, kBranch, _catalogue.warehouse,
                                                                     found.front().value("name").toString(),
                                                                     found.front().value("code").toString(), 1)));
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // With a transaction open on the caller's connection the parts are read
    // there, its uncommitted rows with them.
    void openTransactionReadsOnTheCallersConnection() {
        QSqlDatabase db = _shop->db();
        QVERIFY(db.transaction());
        const QString sale = UuidText::v4();
        TestRows::insert(db, "salesInvoices",
                         {{"id", sale}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"invoiceDate", "2026-03-01T00:00:00.000"}, {"total", 5}, {"paymentType", "deferred"},
                          {"customerId", _period.ali}});
        PeriodFixture::cash(db, kBranch, "2026-03-01T00:00:00.000", "in", "sale", sale, 5);
        const QString product = CatalogueFixture::product(db, kBranch, "Item 1500", 2, 3, false);
        CatalogueFixture::stock(db, product, _catalogue.warehouse, 4);
        QVERIFY(!ConcurrentReads::possible(db));
        const auto has = [](const QList<ReportRow>& rows, const QString& key, const QVariant& value) {
            return std::any_of(rows.cbegin(), rows.cend(), [&](const ReportRow& row) {
                return std::any_of(row.cbegin(), row.cend(), [&](const auto& p) { return p.first == key && p.second == value; });
            });
        };
        const struct {
            Read read;
            QString key;
            QVariant value;
        } lists[] = {{periodList("deferred sales", kPeriod), "id", sale},
                     {periodList("cash receipts", kPeriod), "invoiceId", sale},
                     {catalogueList("inventory", {}), "name", "Item 1500"},
                     {catalogueList("warehouse stock", "M"), "productId", product}};
        for (const auto& l : lists) {
            const QList<ReportRow> whole = l.read(db, 1);
            QVERIFY(has(whole, l.key, l.value));
            const QString d = firstDifference(l.read(db, 4), whole);
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
        QVERIFY(db.rollback());
        QVERIFY(!has(periodList("deferred sales", kPeriod)(db, 4), "id", sale));
    }

    // A branch of a few of the table's products: its products are read in
    // ranges of names, not in stretches of the whole table; frozen products
    // and another branch's stay out either way.
    void smallBranchOfALargeTable() {
        ReportTestShop shop;
        QSqlDatabase db = shop.db();
        QVERIFY(db.transaction());
        for (int i = 0; i < 4000; ++i) {
            const bool ours = i % 4 == 0;
            const QString id = CatalogueFixture::product(db, ours ? kBranch : kOtherBranch,
                                                         QStringLiteral("%1 %2").arg(i % 3 ? "b" : "A").arg(i),
                                                         1.5 + i % 3, i % 4, ours && i % 20 == 0);
            CatalogueFixture::stock(db, id, shop.defaultWarehouse(), i % 5);
        }
        QVERIFY(db.commit());
        const auto read = [&](int parts) {
            return ReportRowsMatch::cells(
                ReportLists::warehouseStock(db, kOrg, kBranch, shop.defaultWarehouse(), "Main", "M", parts));
        };
        const QList<ReportRow> whole = read(1);
        QCOMPARE(whole.size(), qsizetype(800));
        for (const int parts : {2, 4}) {
            const QString d = firstDifference(read(parts), whole);
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 parts: %2").arg(parts).arg(d)));
        }
    }

    // Products whose name order runs against the table's order, and whose
    // stock rows were written in the reverse order, another warehouse's
    // between them: each product gets its own row's quantity, whichever
    // part its stock row was read in, and the rows come in name order.
    void stockRowsFarFromTheirProducts() {
        ReportTestShop shop;
        QSqlDatabase db = shop.db();
        const QString warehouse = shop.defaultWarehouse();
        QVERIFY(db.transaction());
        QStringList ids;
        for (int i = 0; i < 2400; ++i) {
            ids << CatalogueFixture::product(db, kBranch, QStringLiteral("n %1").arg(2399 - i, 4, 10, QLatin1Char('0')),
                                             i % 4 == 0 ? QVariant(2) : QVariant(0.5 * i), i, false);
        }
        for (int i = ids.size() - 1; i >= 0; --i) {
            if (i % 5 != 0) {
                CatalogueFixture::stock(db, ids[i], warehouse, i % 7 == 0 ? 1e6 + i : i % 11);
            }
            if (i % 2 == 0) {
                CatalogueFixture::stock(db, ids[i], QStringLiteral("wh-other"), 500 + i);
            }
        }
        QVERIFY(db.commit());
        const auto read = [&](int parts) {
            return ReportRowsMatch::cells(ReportLists::warehouseStock(db, kOrg, kBranch, warehouse, "Main", "M", parts));
        };
        const QList<ReportRow> whole = read(1);
        QCOMPARE(whole.size(), qsizetype(2400));
        const auto cell = [](const ReportRow& row, const QString& key) {
            for (const auto& [k, v] : row) {
                if (k == key) {
                    return v;
                }
            }
            return QVariant();
        };
        // By name the products come last written first; a product's
        // quantity is its own stock row's, or 0 without one.
        for (const qsizetype at : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(2399)}) {
            const int i = int(2399 - at);
            QCOMPARE(cell(whole[at], QStringLiteral("productId")).toString(), ids[i]);
            const double qty = i % 5 == 0 ? 0 : i % 7 == 0 ? 1e6 + i : i % 11;
            QCOMPARE(cell(whole[at], QStringLiteral("stockQty")).toDouble(), qty);
        }
        for (const int parts : {2, 5, 8}) {
            const QString d = firstDifference(read(parts), whole);
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 parts: %2").arg(parts).arg(d)));
        }
    }

    // Odd stored values read by the parts as the one statement reads them,
    // at once and one after the other: products without stock, negative
    // and text quantities, the stock of a deleted warehouse, names and
    // barcodes of bytes that are no UTF-8, ids that are not text, flags and
    // prices that are no 0/1 or no number.
    void oddStoredValuesReadAlike_data() {
        QTest::addColumn<QString>("odd");
        QTest::addColumn<bool>("deletedWarehouse");
        // Each a product's columns, then its stock row's quantity (none for
        // no row), in SQL.
        QTest::newRow("no stock") << "'Plain %1', 'b%1', 'pc', 3.5, 2, NULL, 0, 0, NULL" << false;
        QTest::newRow("negative stock") << "'Minus %1', 'b%1', 'pc', 3.5, 2.25, NULL, 0, 0, -%1 - 0.5" << false;
        QTest::newRow("whole negative stock") << "'Minus %1', NULL, 'pc', 3, 2, NULL, 0, 0, -%1" << false;
        QTest::newRow("text quantity") << "'Text %1', 'b%1', 'pc', 3.5, 2, NULL, 0, 0, 'lots'" << false;
        QTest::newRow("deleted warehouse") << "'Gone %1', 'b%1', 'pc', 3.5, 2, NULL, 0, 0, %1 + 0.5" << true;
        QTest::newRow("odd bytes") << "CAST(X'41C3' AS TEXT) || %1, CAST(X'EDA080' AS TEXT) || %1, "
                                      "CAST(X'FF' AS TEXT), 3.5, 2, CAST(X'C0AF' AS TEXT), 0, 0, %1"
                                   << false;
        QTest::newRow("flags and prices") << "'Flag %1', '', ' ', 'cheap', %1 * 1e300, 'cat', 2, '1', 1e308" << false;
        QTest::newRow("empty texts") << "'', '', '', 0, 0, '', 0, 0, 0" << false;
    }
    void oddStoredValuesReadAlike() {
        QFETCH(QString, odd);
        QFETCH(bool, deletedWarehouse);
        ReportTestShop shop;
        QSqlDatabase db = shop.db();
        const QString warehouse = deletedWarehouse ? QStringLiteral("wh-deleted") : shop.defaultWarehouse();
        QVERIFY(db.transaction());
        for (int i = 0; i < 120; ++i) {
            // Every third product odd, the rest plain; one id that is bytes,
            // its stock row's product id the same bytes.
            const QString id = i == 7 ? QStringLiteral("CAST(X'0102%1' AS BLOB)").arg(i, 2, 16, QLatin1Char('0'))
                                      : QStringLiteral("'p-%1'").arg(i);
            const QString values = i % 3 == 0 ? (odd.contains(QLatin1String("%1")) ? odd.arg(i) : odd)
                                              : QStringLiteral("'Item %1', 'c%1', 'box', 1.5, %1 * 0.5, 'cat', 0, "
                                                               "%2, %3")
                                                    .arg(i)
                                                    .arg(i % 4 == 0 ? 1 : 0)
                                                    .arg(i % 5 == 0 ? QStringLiteral("NULL") : QString::number(i % 7));
            // The name is unique in the branch: an odd one that repeats
            // (an empty name) is kept once.
            Sql::exec(db,
                      QStringLiteral("INSERT OR IGNORE INTO products (id, organizationId, branchId, name, barcode, "
                                     "unitName, salePrice, costPrice, categoryId, isService, isHidden, createdAt) "
                                     "SELECT %1, ?, ?, v.column1, v.column2, v.column3, v.column4, v.column5, "
                                     "v.column6, v.column7, v.column8, '2026-01-01T00:00:00.000' FROM (VALUES (%2)) v")
                          .arg(id, values.section(QStringLiteral(", "), 0, -2)),
                      {kOrg, kBranch});
            const QString qty = values.section(QStringLiteral(", "), -1);
            if (qty != QLatin1String("NULL")) {
                Sql::exec(db,
                          QStringLiteral("INSERT INTO product_stock (id, organizationId, branchId, productId, "
                                         "warehouseId, qty) VALUES (?, ?, ?, %1, ?, %2)")
                              .arg(id, qty),
                          {UuidText::v4(), kOrg, kBranch, warehouse});
            }
            // Another warehouse's row beside it.
            if (i % 2 == 0) {
                Sql::exec(db,
                          QStringLiteral("INSERT INTO product_stock (id, organizationId, branchId, productId, "
                                         "warehouseId, qty) VALUES (?, ?, ?, %1, 'wh-other', 99)")
                              .arg(id),
                          {UuidText::v4(), kOrg, kBranch});
            }
        }
        QVERIFY(db.commit());
        const auto read = [&](int parts, ReportLists::PartsRead how) {
            return ReportRowsMatch::cells(
                ReportLists::warehouseStock(db, kOrg, kBranch, warehouse, "Main", "M", parts, how));
        };
        const QList<ReportRow> whole = read(1, ReportLists::PartsRead::bySize);
        QVERIFY2(whole.size() >= 80, qPrintable(QString::number(whole.size())));
        for (const auto how : {ReportLists::PartsRead::atOnce, ReportLists::PartsRead::oneAfterOther}) {
            for (const int parts : {2, 3}) {
                const QString d = firstDifference(read(parts, how), whole);
                QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 parts, %2: %3").arg(parts).arg(int(how)).arg(d)));
            }
        }
    }

    // Names that repeat (a store from before names were kept apart) stay
    // in one part, the cut falling among them.
    void repeatedNamesStayInOnePart() {
        ReportTestShop shop;
        QSqlDatabase db = shop.db();
        Sql::exec(db, "DROP INDEX uq_products_scope_name_nocase");
        QVERIFY(db.transaction());
        for (int i = 0; i < 1200; ++i) {
            const QString name = i < 500   ? QStringLiteral("p %1").arg(i, 4, 10, QLatin1Char('0'))
                                 : i < 800 ? QStringLiteral("Same")
                                 : i < 1000 ? QStringLiteral("same")
                                 : i < 1100 ? QStringLiteral("SAME")
                                            : QStringLiteral("z %1").arg(i);
            const QString id = CatalogueFixture::product(db, kBranch, name, 1.5 + i % 3, i % 4, false);
            if (i % 2 == 0) {
                CatalogueFixture::stock(db, id, shop.defaultWarehouse(), i % 5);
            }
        }
        QVERIFY(db.commit());
        for (const Read& read : std::vector<Read>{
                 [](QSqlDatabase& on, int parts) {
                     return ReportRowsMatch::cells(ReportLists::inventory(on, kOrg, kBranch, parts));
                 },
                 [&shop](QSqlDatabase& on, int parts) {
                     return ReportRowsMatch::cells(
                         ReportLists::warehouseStock(on, kOrg, kBranch, shop.defaultWarehouse(), "Main", "M", parts));
                 }}) {
            const QList<ReportRow> whole = read(db, 1);
            QCOMPARE(whole.size(), qsizetype(1200));
            for (const int parts : {2, 3, 4}) {
                const QString d = firstDifference(read(db, parts), whole);
                QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 parts: %2").arg(parts).arg(d)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestReportListsInParts)
#include "tst_report_lists_in_parts.moc"
