// The partner reads do not grow with history: the same read on a store of
// 1,000 and of 50,000 sales invoices (written straight into the tables, a
// customer for every five invoices) does at most twice the SQLite work
// (virtual-machine steps, counted through the progress handler) — per
// customer listed for the directory, in all for one customer's figures and
// statement, whose own rows stay the same. And the planner's statistics are
// there once the database has been opened again.
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "partners/partner_statement_table.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"

#include <QtTest>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {
// Compares the cost of the same partner reads on a small and a large store. writeHistory fills a
// fresh CatalogTestScope with rows, measure runs a read once to warm up and once under
// historySteps, and the tests compare the resulting tick counts. Reads that list many partners are
// judged per customer, reads about one partner by their total. The watched customer has the same
// invoices in every store, so its expected figures are fixed and prove that the measured read did
// real work. The last test looks at the planner's side: index statistics and the chosen plan after
// a reopen.
const QDateTime kNow(QDate(2024, 6, 30), QTime(12, 0));
const QString kWatched = QStringLiteral("watched-customer");
// At 10 per invoice and with none voided, the watched customer's balance is 20 × 10 = 200 in every
// store, whatever the size of the history around it.
constexpr int kWatchedInvoices = 20;

// Virtual-machine steps of SQLite on the connection while it lives, in
// units of kHistoryStepUnit instructions.
constexpr int kHistoryStepUnit = 16;
// SQLite calls this from inside a running statement. Returning 0 lets the statement go on; any
// other value would interrupt it and make the read under test fail.
int historyStepTick(void* counter) {
    ++*static_cast<qint64*>(counter);
    return 0;
}

qint64 historySteps(QSqlDatabase db, const std::function<void()>& read) {
    sqlite3* handle = Sql::sqliteHandle(db);
    // Without a native handle the read is not run at all, and the -1 fails the callers' checks
    // that the smaller store's steps are above zero.
    if (!handle) {
        return -1;
    }
    qint64 steps = 0;
    // A connection holds one progress handler at a time, so this replaces an earlier one. The
    // count is in ticks of about 16 instructions; work shorter than one tick may count as nothing.
    sqlite3_progress_handler(handle, kHistoryStepUnit, &historyStepTick, &steps);
    read();
    // The handler holds a pointer to the local counter, so it must be taken off before this
    // function returns, or later statements would write through a dangling pointer.
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    return steps;
}

// `invoices` sales over invoices / 5 customers, every tenth voided, each with
// its ledger row, plus the watched customer's own invoices; all dated in the
// first quarter of 2024.
void writeHistory(QSqlDatabase db, int invoices) {
    // One transaction around all the inserts: with a commit for each row, the store of 50,000
    // invoices would take far longer to fill.
    SqlTransaction tx(db);
    const QString o = CatalogTestScope::kOrg;
    const QString b = CatalogTestScope::kBranch;
    QSqlQuery customer(db);
    customer.prepare(QStringLiteral("INSERT INTO customers (id, organizationId, branchId, customerNumber, name, "
                                    "creditLimit, createdAt) VALUES (?, ?, ?, ?, ?, 100, '2023-12-01T09:00:00.000')"));
    QSqlQuery invoice(db);
    invoice.prepare(QStringLiteral("INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, "
                                   "total, paymentType, invoiceStatus, createdBy) VALUES (?, ?, ?, ?, ?, 10, "
                                   "'deferred', ?, 'u')"));
    QSqlQuery item(db);
    item.prepare(QStringLiteral("INSERT INTO salesInvoiceItems (id, invoiceId, productId, quantity, unitPrice, "
                                "lineTotal) VALUES (?, ?, 'p', 1, 10, 10)"));
    QSqlQuery ledger(db);
    ledger.prepare(QStringLiteral("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, "
                                  "entryType, referenceType, referenceId, amountSigned, entryDate, createdBy) VALUES "
                                  "(?, ?, ?, 'customer', ?, 'sale_ar', 'sale', ?, 10, ?, 'u')"));
    // Values are bound by position, so each list must follow the order of the question marks in
    // its statement. The prepared statement is used again for every row, and each call overwrites
    // all of its binds.
    const auto run = [](QSqlQuery& q, const QVariantList& binds) {
        for (int i = 0; i < binds.size(); ++i) {
            q.bindValue(i, binds.at(i));
        }
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    };
    // 1,000 invoices give 200 customers and 50,000 give 10,000, so each customer has five invoices
    // in either store. Fewer than five invoices would give zero customers, and the modulo further
    // down needs at least one.
    const int customers = invoices / 5;
    for (int c = 0; c < customers; ++c) {
        // Numbers start at 10, which keeps number 1 free for the watched customer.
        run(customer, {QStringLiteral("c%1").arg(c), o, b, QString::number(c + 10), QStringLiteral("Customer %1").arg(c)});
    }
    run(customer, {kWatched, o, b, QStringLiteral("1"), QStringLiteral("Watched")});
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    const auto add = [&](const QString& id, const QString& partner, int i, bool voided) {
        // The multiplier scatters the dates instead of writing them in order, and the modulo keeps
        // them under 89 days from the start. For i = 4001 the product 31,683,919 leaves 925,519
        // seconds, a little under 11 days. The latest possible date falls on 30 March, inside the
        // period the statement read asks for.
        const QString date = LocalTimestamp::format(start.addSecs(qint64(i) * 7919 % (89 * 86400)));
        run(invoice, {id, o, b, partner, date, voided ? QStringLiteral("voided") : QStringLiteral("posted")});
        // A voided invoice gets the same +10 ledger row as a posted one, without a row that takes
        // it back. The exact figures are therefore asserted only for the watched customer, who has
        // no voided invoices.
        run(ledger, {QStringLiteral("l-") + id, o, b, partner, id, date});
    };
    for (int i = 0; i < invoices; ++i) {
        // With i = 9, 19, 29 and so on voided and a customer count divisible by ten, the voided
        // invoices gather on the same customers: c9 has all five voided, c8 none.
        add(QStringLiteral("i%1").arg(i), QStringLiteral("c%1").arg(i % customers), i, i % 10 == 9);
    }
    for (int i = 0; i < kWatchedInvoices; ++i) {
        const QString id = QStringLiteral("w%1").arg(i);
        // The wide stride spreads the watched invoices over the quarter, among those of the other
        // customers.
        add(id, kWatched, i * 4001, false);
        // Only the watched invoices get an item line, one each, which is why the statement test
        // expects as many items as invoices.
        run(item, {QStringLiteral("it-") + id, id});
    }
    tx.commit();
}

using HistoryRead = std::function<void(PartnerService&)>;

// The customer count is kept with the steps because it is the divisor for the directory reads: 201
// in the small store and 10,001 in the large one, the watched customer included.
struct HistoryWork {
    qint64 steps = 0;
    qint64 customers = 0;
};

HistoryWork measure(int invoices, const HistoryRead& read) {
    CatalogTestScope s;
    writeHistory(s.db(), invoices);
    // This first run is not counted. It takes the one-time cost of preparing statements, which
    // would otherwise weigh more on one store than on the other.
    read(s.service().partners()); // statements prepared, caches warm
    HistoryWork w;
    w.customers = s.count(QStringLiteral("SELECT COUNT(*) FROM customers"));
    w.steps = historySteps(s.db(), [&] { read(s.service().partners()); });
    return w;
}
} // namespace

// QFETCH and addColumn carry the read through Qt's meta-type system, which must know the type. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(HistoryRead)

class TestPartnerHistoryGrowth : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so relative dates in the reports are worked out from the same
    // moment after the invoices on each run.
    void init() { LocalTimestamp::setClockForTesting([] { return kNow; }); }
    // The clock override is global to the process, so it is taken back after each test.
    void cleanup() { LocalTimestamp::resetClock(); }

    void workDoesNotGrowWithHistory_data() {
        // Each row holds the read itself and whether its cost is divided by the number of
        // customers. The reads carry their own checks, so a report that comes back empty cannot
        // pass as cheap.
        QTest::addColumn<HistoryRead>("read");
        QTest::addColumn<bool>("perCustomer");
        QTest::newRow("customer directory") << HistoryRead([](PartnerService& p) {
            QVERIFY(!p.balances().customerBalancesCheckReport().empty());
            QVERIFY(!p.balances().customersOutstandingReport().empty());
        }) << true;
        // The history holds no suppliers, so the supplier report's content is not checked here,
        // only the work it takes.
        QTest::newRow("supplier directory and balances") << HistoryRead([](PartnerService& p) {
            p.balances().supplierBalancesCheckReport();
            p.balances().customerBalancesReport();
        }) << true;
        QTest::newRow("receivables split") << HistoryRead([](PartnerService& p) {
            QVERIFY(!p.balances().customersReceivablesDebtsSplitReport().empty());
        }) << true;
        QTest::newRow("one customer's risk") << HistoryRead([](PartnerService& p) {
            const auto risk = p.balances().customerRiskStatus(kWatched);
            QVERIFY(risk);
            // 20 invoices of 10 make 200, the same in the small and the large store.
            QCOMPARE(risk->balanceDue, 10.0 * kWatchedInvoices);
        }) << false;
        QTest::newRow("one customer's statement") << HistoryRead([](PartnerService& p) {
            const QDate from(2024, 1, 1);
            const QDate to(2024, 3, 31);
            // The earliest entry is dated 1 January at 08:00, so nothing lies before the period
            // and the opening sum must be zero.
            QCOMPARE(p.statements().partnerLedgerSumBeforePeriodStart(PartnerKind::Customer, kWatched, from),
                     0.0);
            const auto rows =
                p.statements().settlementMovementBetween(PartnerKind::Customer, kWatched, from, to);
            QCOMPARE(int(rows.size()), kWatchedInvoices);
            // The ids come from the ledger rows just read, so the two reads after it follow the
            // order in which a statement is put together: movements, then invoice headers, then
            // their items.
            const QStringList ids = PartnerStatementTable::invoiceIdsOf(PartnerKind::Customer, rows);
            QCOMPARE(int(p.statements().invoiceHeadersForStatement(PartnerKind::Customer, ids).size()),
                     kWatchedInvoices);
            QCOMPARE(int(p.statements().invoiceItemsForStatement(PartnerKind::Customer, ids).size()),
                     kWatchedInvoices);
        }) << false;
    }

    void workDoesNotGrowWithHistory() {
        QFETCH(HistoryRead, read);
        QFETCH(bool, perCustomer);
        const HistoryWork small = measure(1000, read);
        const HistoryWork large = measure(50000, read);
        // Guards the comparison below: zero or the -1 of a failed measurement would leave no
        // meaningful limit to compare the large store against.
        QVERIFY(small.steps > 0);
        const double smallWork = perCustomer ? double(small.steps) / double(small.customers) : double(small.steps);
        const double largeWork = perCustomer ? double(large.steps) / double(large.customers) : double(large.steps);
        // For example, 20,100 ticks for 201 customers are 100 each, so the large store may take up
        // to 200 for each of its 10,001 customers. A read that scans the whole history for one
        // customer would grow about fiftyfold and fail.
        QVERIFY2(largeWork <= 2.0 * smallWork,
                 qPrintable(QStringLiteral("work %1 on 1,000 invoices, %2 on 50,000").arg(smallWork).arg(largeWork)));
    }

    // The walk-in customer takes most cash sales but is never listed: the
    // directory's work does not grow with them, and its figures stay those
    // of the listed customers.
    void walkInSalesDoNotWeighOnTheDirectory() {
        const auto measureWith = [](int walkInSales, qint64& steps) {
            CatalogTestScope s;
            writeHistory(s.db(), 1000);
            // The walk-in customer's id is derived from the organization, so the sales must carry
            // exactly this id to count as walk-in sales.
            const QString walkIn = PartnerKindInfo::of(PartnerKind::Customer).walkInId(CatalogTestScope::kOrg);
            {
                QSqlDatabase db = s.db();
                SqlTransaction tx(db);
                QSqlQuery sale(db);
                QVERIFY(sale.prepare(QStringLiteral(
                    "INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, "
                    "paymentType, invoiceStatus, createdBy) VALUES (?, ?, ?, ?, '2024-02-01T10:00:00.000', 10, "
                    "'cash', 'posted', 'u')")));
                // These sales get no ledger row. They add rows to the invoice table alone, which
                // is where the directory could be slowed down.
                for (int i = 0; i < walkInSales; ++i) {
                    sale.bindValue(0, QStringLiteral("walk-%1").arg(i));
                    sale.bindValue(1, CatalogTestScope::kOrg);
                    sale.bindValue(2, CatalogTestScope::kBranch);
                    sale.bindValue(3, walkIn);
                    QVERIFY2(sale.exec(), qPrintable(sale.lastError().text()));
                }
                tx.commit();
            }
            PartnerService& partners = s.service().partners();
            partners.balances().customerBalancesCheckReport(); // statements prepared, caches warm
            std::vector<PartnerBalanceRow> rows;
            // The rows are kept from the measured run itself, so the figures checked below belong
            // to the same read whose steps are counted.
            steps = historySteps(s.db(), [&] { rows = partners.balances().customerBalancesCheckReport(); });
            const auto watched = std::find_if(rows.begin(), rows.end(), [](const PartnerBalanceRow& r) { return r.id == kWatched; });
            QVERIFY(watched != rows.end());
            QCOMPARE(watched->invoicesCount, qint64(kWatchedInvoices));
            QCOMPARE(watched->balanceDue, 10.0 * kWatchedInvoices);
            QCOMPARE(watched->balanceDebit, 10.0 * kWatchedInvoices);
            QCOMPARE(watched->balanceCredit, 0.0);
            QVERIFY(!watched->lastInvoiceDate.isEmpty());
            QVERIFY(std::none_of(rows.begin(), rows.end(), [&](const PartnerBalanceRow& r) { return r.id == walkIn; }));
            // 200 generated customers and the watched one. The number is the same for both amounts
            // of walk-in sales, so the steps can be compared in all, without dividing.
            QCOMPARE(qint64(rows.size()), qint64(1000 / 5 + 1));
        };
        qint64 few = 0;
        qint64 many = 0;
        measureWith(1000, few);
        measureWith(50000, many);
        QVERIFY(few > 0);
        QVERIFY2(many <= 2 * few, qPrintable(QStringLiteral("work %1 with 1,000 walk-in sales, %2 with 50,000")
                                                 .arg(few)
                                                 .arg(many)));
    }

    // A table filled since the last open has its statistics the next time
    // the database is opened, and the statement reads the partner's index.
    void statisticsAfterReopen() {
        CatalogTestScope s;
        writeHistory(s.db(), 2000);
        // The tables must be filled before the close, because the test expects the statistics to
        // be gathered on the way to the next open connection. The next db() call gives that
        // connection.
        DatabaseService::instance().closeDatabase();
        QSqlDatabase db = s.db();
        // sqlite_stat1 holds a row for each index that was analysed. The index name doubles as the
        // failure message, so it shows which one has no statistics.
        for (const char* index : {"idx_partnerLedger_partner_date", "idx_salesInvoices_customer_history"}) {
            QVERIFY2(s.count(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = ?"), {QString::fromLatin1(index)}) == 1,
                     index);
        }
        QSqlQuery plan(db);
        // EXPLAIN QUERY PLAN does not run the query, so the partner 'x' need not exist. The filter
        // names the leading columns by equality and the date as a range, the form an index on
        // partner and date can serve.
        QVERIFY(plan.exec(QStringLiteral(
            "EXPLAIN QUERY PLAN SELECT entryDate FROM partnerLedger WHERE organizationId = 'org-1' AND branchId = "
            "'br-1' AND partnerKind = 'customer' AND partnerId = 'x' AND entryDate >= '2024' AND entryDate <= '2025' "
            "ORDER BY entryDate DESC")));
        QVERIFY(plan.next());
        // Column 3 of a plan row is SQLite's readable detail text, which names the index in use.
        // It is printed on failure to show what the planner chose instead.
        QVERIFY2(plan.value(3).toString().contains(QStringLiteral("idx_partnerLedger_partner_date")),
                 qPrintable(plan.value(3).toString()));
    }
};

QTEST_GUILESS_MAIN(TestPartnerHistoryGrowth)
#include "tst_partner_history_growth.moc"
