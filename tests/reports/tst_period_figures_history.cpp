// The home's period figures (a day, a month, month over month, any range)
// and the cash box's balance at a period's end on random histories: equal
// to the plain sums over the rows with the stamps compared as texts, odd
// stamps, other branches, voided and quoted invoices among them; and the
// same work on a year of history as on two days.
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_figures_service.h"
#include "reports/period_figures_reader.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;
const QDate kToday(2026, 3, 18);

double scalar(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    const auto v = Sql::scalar(db, sql, binds);
    return v ? v->toDouble() : 0.0;
}

// The sums the figures made over the rows of a period before they read the
// kept days.
PeriodTotals freshTotals(QSqlDatabase& db, const QDate& from, const QDate& to) {
    const QVariantList binds{kOrg, kBranch, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)};
    PeriodTotals t;
    t.sales = scalar(db, "SELECT COALESCE(SUM(total), 0) FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND "
                         "invoiceDate >= ? AND invoiceDate <= ? AND COALESCE(invoiceStatus, 'posted') NOT IN ('voided', "
                         "'quote')", binds);
    t.purchases = scalar(db, "SELECT COALESCE(SUM(total), 0) FROM purchaseInvoices WHERE organizationId = ? AND branchId = "
                             "? AND invoiceDate >= ? AND invoiceDate <= ? AND COALESCE(invoiceStatus, 'posted') <> "
                             "'voided'", binds);
    t.expenses = scalar(db, "SELECT COALESCE(SUM(amount), 0) FROM expenses WHERE organizationId = ? AND branchId = ? AND "
                            "expenseDate >= ? AND expenseDate <= ?", binds);
    t.cashNet = scalar(db, "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount WHEN transactionType = "
                           "'out' THEN -amount END), 0) FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                           "AND transactionDate >= ? AND transactionDate <= ?", binds);
    return t;
}

// What the box held at the end of the day: every cash row up to its last
// instant.
double freshBalanceAt(QSqlDatabase& db, const QDate& day) {
    return scalar(db, "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount WHEN transactionType = 'out' "
                      "THEN -amount END), 0) FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
                      "transactionDate < ?",
                  {kOrg, kBranch, LocalTimestamp::dayStart(day.addDays(1))});
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

QString differences(const PeriodTotals& kept, const PeriodTotals& fresh) {
    QStringList out;
    const auto add = [&](const char* name, double a, double b) {
        if (!near(a, b)) {
            out << QStringLiteral("%1 kept %2 rows %3").arg(QLatin1String(name)).arg(a, 0, 'f', 4).arg(b, 0, 'f', 4);
        }
    };
    add("sales", kept.sales, fresh.sales);
    add("purchases", kept.purchases, fresh.purchases);
    add("expenses", kept.expenses, fresh.expenses);
    add("cash", kept.cashNet, fresh.cashNet);
    return out.join(QStringLiteral("; "));
}

// A row of one of the four dated tables on a day near today, its stamp of
// one of the shapes stored files hold.
void randomRow(QSqlDatabase& db, QRandomGenerator& rng, const QDate& day) {
    const QStringList shapes{"yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd", "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss",
                             "yyyy-MM-ddThh:mm:ss.zzz+03:00"};
    const QTime time = rng.bounded(6) == 0 ? (rng.bounded(2) ? QTime(0, 0) : QTime(23, 59, 59, 999))
                                           : QTime(rng.bounded(24), rng.bounded(60), rng.bounded(60), rng.bounded(1000));
    const QString stamp = QDateTime(day, time).toString(shapes[rng.bounded(int(shapes.size()))]);
    const QString branch = rng.bounded(8) == 0 ? QStringLiteral("br-2") : kBranch;
    const double money = 0.01 * rng.bounded(1, 500000);
    QVariantMap row{{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", branch}};
    switch (rng.bounded(4)) {
    case 0:
    case 1: {
        const bool sale = rng.bounded(2) == 0;
        const QStringList statuses{"posted", "posted", "voided", "quote", "draft", ""};
        row.insert("invoiceDate", stamp);
        row.insert("total", money);
        if (const QString status = statuses[rng.bounded(int(statuses.size()))]; !status.isEmpty()) {
            row.insert("invoiceStatus", status);
        }
        TestRows::insert(db, sale ? "salesInvoices" : "purchaseInvoices", row);
        break;
    }
    case 2:
        row.insert("expenseDate", stamp);
        row.insert("amount", money);
        row.insert("title", "e");
        row.insert("createdBy", "u");
        TestRows::insert(db, "expenses", row);
        break;
    default:
        row.insert("transactionDate", stamp);
        row.insert("amount", money);
        row.insert("transactionType", rng.bounded(3) == 0 ? "out" : "in");
        row.insert("description", "d");
        row.insert("referenceType", "manual");
        row.insert("referenceId", UuidText::v4());
        row.insert("createdBy", "u");
        TestRows::insert(db, "cashTransactions", row);
        break;
    }
}
} // namespace

class TestPeriodFiguresHistory : public QObject {
    Q_OBJECT

private slots:
    void init() { LocalTimestamp::setClockForTesting([] { return QDateTime(kToday, QTime(12, 0)); }); }
    void cleanup() { LocalTimestamp::resetClock(); }

    void periodFiguresEqualTheRowSums_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 42u, 777u, 31337u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void periodFiguresEqualTheRowSums() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        // A history of 500 days, denser lately, some rows a year and a half
        // back (read from the start of the history rather than from today).
        QVERIFY(db.transaction());
        for (int i = 0; i < 1500; ++i) {
            const int back = rng.bounded(4) == 0 ? rng.bounded(500) : rng.bounded(70);
            randomRow(db, rng, kToday.addDays(-back));
        }
        QVERIFY(db.commit());
        PeriodFiguresReader reader(db, kOrg, kBranch);
        DashboardFiguresService figures(scope.service().context(), scope.service().reports(),
                                        scope.service().inventory(), [] { return QDateTime(kToday, QTime(12, 0)); });
        for (int k = 0; k < 40; ++k) {
            const QDate to = kToday.addDays(-rng.bounded(520));
            const QDate from = to.addDays(-(k % 5 == 0 ? 0 : rng.bounded(400)));
            const QString where = QStringLiteral("seed %1: %2 to %3").arg(seed).arg(from.toString(Qt::ISODate),
                                                                                  to.toString(Qt::ISODate));
            const QString differ = differences(reader.totalsBetween(ReportPeriod(from, to)), freshTotals(db, from, to));
            QVERIFY2(differ.isEmpty(), qPrintable(where + QStringLiteral(": ") + differ));
            const DashboardFigures shown = figures.kpiTotalsBetween(from, to);
            const double balance = freshBalanceAt(db, to);
            QVERIFY2(near(shown.cashBalance, balance),
                     qPrintable(where + QStringLiteral(": balance %1, rows %2").arg(shown.cashBalance).arg(balance)));
        }
        // A period whose end lies before its start holds nothing.
        QCOMPARE(reader.totalsBetween(ReportPeriod(kToday, kToday.addDays(-3))), PeriodTotals{});
        // The month against the one before, as the home shows them.
        const MonthOverMonth compare = figures.dashboardMonthOverMonth();
        const QDate first(kToday.year(), kToday.month(), 1);
        QVERIFY(differences(compare.currentMonth, freshTotals(db, first, kToday)).isEmpty());
        QVERIFY(differences(compare.previousMonth, freshTotals(db, first.addMonths(-1), first.addDays(-1))).isEmpty());
    }

    // A month's figures on a store with two days of history and on one with
    // a year of it: the same statements, and not one step more for each
    // document of the history.
    void aMonthIsTheSameWorkOnAnyHistory() {
        qint64 steps[2] = {0, 0};
        qint64 statements[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            CatalogTestScope scope;
            QSqlDatabase db = scope.db();
            QRandomGenerator rng(7);
            QVERIFY(db.transaction());
            const int days = round == 0 ? 2 : 365;
            for (int d = 0; d < days; ++d) {
                for (int k = 0; k < 12; ++k) {
                    randomRow(db, rng, kToday.addDays(-d));
                }
            }
            QVERIFY(db.commit());
            DashboardFiguresService figures(scope.service().context(), scope.service().reports(),
                                            scope.service().inventory(), [] { return QDateTime(kToday, QTime(12, 0)); });
            SqliteWorkCount work(db);
            figures.kpiTotalsBetween(kToday.addDays(-29), kToday);
            figures.dashboardMonthOverMonth();
            steps[round] = work.steps();
            statements[round] = work.statements();
        }
        // A month is at most 31 kept days a figure; the history's 4,000
        // documents would each cost several steps.
        QVERIFY2(steps[1] < steps[0] + 40 * 31 * 3,
                 qPrintable(QStringLiteral("steps: %1 with 2 days, %2 with a year").arg(steps[0]).arg(steps[1])));
        QCOMPARE(statements[1], statements[0]);
    }
};

QTEST_MAIN(TestPeriodFiguresHistory)
#include "tst_period_figures_history.moc"
