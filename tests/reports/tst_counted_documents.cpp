// Which documents count: the one condition every report, figure and kept
// total asks, as SQL and in C++, and a sale moved through every status
// keeping the kept totals equal to their rows all the way.
#include "domain/accounting_service.h"
#include "reports/dashboard_figures_service.h"
#include "invoicing/invoicing_service.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "storage/counted_documents.h"
#include "storage/sql.h"
#include "support/branch_totals_check.h"
#include "support/catalog_test_scope.h"
#include "support/customer_sales_totals_check.h"
#include "support/partner_totals_check.h"
#include "support/product_sales_totals_check.h"

#include <QtTest>

class TestCountedDocuments : public QObject {
    Q_OBJECT
private slots:
    // The quote row is where the two columns part: a quote does not count as a sale, while the
    // condition for purchases and returns lets it through. Drafts count on both sides, and a
    // missing status is treated as posted.
    void sqlAndCodeAgree_data() {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("other"); // a purchase or a return
        QTest::newRow("no status: posted") << QVariant() << true << true;
        QTest::newRow("posted") << QVariant("posted") << true << true;
        QTest::newRow("draft") << QVariant("draft") << true << true;
        QTest::newRow("quote") << QVariant("quote") << false << true;
        QTest::newRow("voided") << QVariant("voided") << false << false;
    }
    void sqlAndCodeAgree() {
        QFETCH(QVariant, status);
        QFETCH(bool, sale);
        QFETCH(bool, other);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        // Invoices and returns name their status column differently, so the one row carries the
        // same status in both and can answer every condition.
        Sql::exec(db, "CREATE TEMP TABLE docs (invoiceStatus TEXT, returnStatus TEXT)");
        Sql::exec(db, "INSERT INTO docs VALUES (?, ?)", {status, status});
        // True when the single row passes. In SQL a comparison with null is not true, so the row
        // without a status passes only if the condition deals with null itself. The table has the
        // alias d, which serves conditions with a prefix and those with bare column names.
        const auto holds = [&](const QString& condition) {
            return Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM docs d WHERE ") + condition)->toInt() == 1;
        };
        QCOMPARE(holds(CountedDocuments::sale(QStringLiteral("d"))), sale);
        QCOMPARE(holds(CountedDocuments::sale()), sale);
        QCOMPARE(holds(CountedDocuments::purchase(QStringLiteral("d"))), other);
        QCOMPARE(holds(CountedDocuments::salesReturn()), other);
        // A status of null arrives here as a null QString, so the C++ side has to count that as
        // posted too.
        QCOMPARE(CountedDocuments::saleCounts(status.toString()), sale);
        QCOMPARE(CountedDocuments::purchaseCounts(status.toString()), other);
        QCOMPARE(CountedDocuments::returnCounts(status.toString()), other);
    }

    void aSaleThroughEveryStatusKeepsTheBooks() {
        CatalogTestScope scope;
        AccountingService& service = scope.service();
        const QDate day(2026, 12, 16);
        const QDateTime now(day, QTime(15, 0));
        // The figures get a fixed clock, 15:00 on the day of the sale, so the result does not
        // depend on when the test runs.
        DashboardFiguresService figures(service.context(), service.reports(), service.inventory(), [now] { return now; });
        const QString product = scope.addProduct(QStringLiteral("Tea"), {}, 50);
        const QString customer = scope.addPartner("customers", QStringLiteral("Omar"));
        InvoiceCreateInput in;
        in.partnerId = customer;
        in.invoiceDate = QDateTime(day, QTime(10, 0));
        InvoiceLineInput line;
        line.productId = product;
        // Two at 12.5 make 25, the amount expected below whenever the status counts.
        line.quantity = 2;
        line.unitPrice = 12.5;
        in.lines = {line};
        in.paymentKind = PaymentKind::Deferred;
        in.paidAmount = 0.0;
        in.recordCashBoxMovement = false;
        const QString id = service.invoicing().createSale(in).invoiceId;

        QSqlDatabase db = scope.db();
        // The stored status is never null (the column says so); the condition's
        // null case is the table above.
        for (const char* text : {"quote", "voided", "posted", "quote", "draft", "voided", "posted"}) {
            const QString status = QString::fromLatin1(text);
            // Changes the row directly, past the invoicing service, so the kept totals have to
            // follow the update of the row itself.
            Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = ? WHERE id = ?", {status, id});
            const QString& name = status;
            QVERIFY2(BranchTotalsCheck::firstDifference(db).isEmpty(), qPrintable(name));
            QVERIFY2(CustomerSalesTotalsCheck::firstDifference(db).isEmpty(), qPrintable(name));
            QVERIFY2(ProductSalesTotalsCheck::firstDifference(db).isEmpty(), qPrintable(name));
            QVERIFY2(PartnerTotalsCheck::firstDifference(db).isEmpty(), qPrintable(name));
            const double counted = CountedDocuments::saleCounts(status) ? 25.0 : 0.0;
            // The figures service keeps its results and is not told of the direct update, so they
            // are dropped before each reading.
            figures.invalidateDashboardCaches();
            QCOMPARE(figures.kpiTotalsBetween(day, day).sales, counted);
            QCOMPARE(service.reports().salesSummaryBetween(day, day).total, counted);
        }
    }
};

QTEST_GUILESS_MAIN(TestCountedDocuments)
#include "tst_counted_documents.moc"
