// Days whose clocks change: in Beirut and Cairo the clocks skip from 00:00 to
// 01:00 on a spring day, so that day has no midnight, and on an autumn day
// they go back from 24:00 to 23:00. A sale, a customer's statement, a report
// and the cash and expense cards of such a day still count it on its own
// date.
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/expense_service.h"
#include "cash/ui/cash_screen_period.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_figures_service.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "reports/reports_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include <QtTest>
#include <ctime>

namespace {
// Sets the process's zone for local times; Qt reads it through the C
// library, which tzset makes read the variable again.
class ZoneScope {
public:
    explicit ZoneScope(const QByteArray& zone) : _old(qgetenv("TZ")), _had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope() {
        if (_had) {
            qputenv("TZ", _old);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray _old;
    bool _had;
};
} // namespace

class TestClockChangeDays : public QObject {
    Q_OBJECT
private slots:
    void aDayOfAClockChangeCountsOnItsDate_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("at");
        QTest::newRow("Beirut skips midnight") << QByteArray("Asia/Beirut") << QDate(2026, 3, 29) << QTime(10, 0);
        QTest::newRow("Beirut goes back") << QByteArray("Asia/Beirut") << QDate(2026, 10, 24) << QTime(23, 30);
        QTest::newRow("Cairo skips midnight") << QByteArray("Africa/Cairo") << QDate(2026, 4, 24) << QTime(10, 0);
        QTest::newRow("Cairo goes back") << QByteArray("Africa/Cairo") << QDate(2026, 10, 29) << QTime(23, 30);
    }
    void aDayOfAClockChangeCountsOnItsDate() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, at);
        ZoneScope scope(zone);
        if (zone == "Asia/Beirut" && day.month() == 3) {
            // The zone data must show the skip for the row to mean anything.
            QVERIFY(!QDateTime(day, QTime(0, 0)).isValid());
        }
        CatalogTestScope shop;
        AccountingService& service = shop.service();
        const QDateTime now(day, at);
        QVERIFY(now.isValid());
        LocalTimestamp::setClockForTesting([now] { return now; });
        const auto resetClock = qScopeGuard([] { LocalTimestamp::resetClock(); });

        const QString product = shop.addProduct(QStringLiteral("Tea"), {}, 100);
        const QString customer = shop.addPartner("customers", QStringLiteral("Omar"));
        const auto sell = [&](const std::optional<QString>& partner, const QString& payment, const QDateTime& when) {
            InvoiceCreateInput in;
            in.partnerId = partner;
            in.invoiceDate = when;
            InvoiceLineInput line;
            line.productId = product;
            line.quantity = 1;
            line.unitPrice = 5;
            in.lines = {line};
            in.paymentKind = PaymentKinds::fromStored(payment);
            if (payment == QLatin1String("deferred")) {
                in.paidAmount = 0.0;
            }
            in.cashBoxRule = [](PaymentKind kind) { return kind == PaymentKind::Cash; };
            return service.invoicing().createSale(in).invoiceId;
        };
        sell(std::nullopt, QStringLiteral("cash"), now);
        sell(customer, QStringLiteral("deferred"), now);
        // The days around it hold sales that must stay out.
        sell(std::nullopt, QStringLiteral("cash"), QDateTime(day.addDays(-1), QTime(23, 59, 59, 999)));
        sell(std::nullopt, QStringLiteral("cash"), QDateTime(day.addDays(1), QTime(1, 0)));
        {
            QSqlDatabase db = shop.db();
            TestRows::insert(db, "expenses",
                             {{"id", UuidText::v4()}, {"organizationId", CatalogTestScope::kOrg},
                              {"branchId", CatalogTestScope::kBranch}, {"title", "Rent"}, {"amount", 3.0},
                              {"expenseDate", LocalTimestamp::format(now)}});
        }

        // The home's figures of today.
        DashboardFiguresService figures(service.context(), service.reports(), service.inventory(), [now] { return now; });
        QCOMPARE(figures.figuresForPeriod(DashboardKpiPeriod::today).sales, 10.0);
        QCOMPARE(figures.kpiTotalsBetween(day, day).sales, 10.0);
        QCOMPARE(figures.figuresForPeriod(DashboardKpiPeriod::today).expenses, 3.0);

        // The customer's statement of the day.
        const auto movements = service.partners().statements().settlementMovementBetween(
            PartnerKind::Customer, customer, day, day);
        QCOMPARE(int(movements.size()), 1);
        QCOMPARE(movements.front().amount, 5.0);
        QCOMPARE(int(service.partners().reports().customerInvoicesBetween(customer, day, day).size()), 1);

        // A report of the day.
        QCOMPARE(service.reports().salesInvoicesBetween(day, day).size(), 2);

        // The cash box's and the expenses' "today" cards.
        const auto [from, to] = CashScreenPeriod::range(CashScreenPeriod::Period::Today, day, day, day);
        QVERIFY(from.isValid() && to.isValid());
        const CashPeriodSummary cash = service.cash().book().cashPeriodSummary(from, 0, to);
        QCOMPARE(cash.cashIn, 5.0);
        QCOMPARE(cash.count, qint64(1));
        QCOMPARE(service.cash().expenses().expensePeriodSummary(from, 0, to).total, 3.0);
        const auto [customFrom, customTo] =
            CashScreenPeriod::range(CashScreenPeriod::Period::Custom, day, day.addDays(-1), day);
        QCOMPARE(service.cash().book().cashPeriodSummary(customFrom, 0, customTo).cashIn, 10.0);
    }

    void dayBoundsAreWrittenFromTheDate() {
        ZoneScope scope("Asia/Beirut");
        const QDate skipped(2026, 3, 29);
        QCOMPARE(LocalTimestamp::dayStart(skipped), QString("2026-03-29T00:00:00.000"));
        QCOMPARE(LocalTimestamp::dayEnd(skipped), QString("2026-03-29T23:59:59.999"));
        QCOMPARE(LocalTimestamp::bound(skipped.startOfDay()), QString("2026-03-29T00:00:00.000"));
        QCOMPARE(LocalTimestamp::bound(QDateTime(skipped, QTime(10, 15))), QString("2026-03-29T10:15:00.000"));
        QCOMPARE(LocalTimestamp::bound(QDateTime()), QString());
    }
};

QTEST_GUILESS_MAIN(TestClockChangeDays)
#include "tst_clock_change_days.moc"
