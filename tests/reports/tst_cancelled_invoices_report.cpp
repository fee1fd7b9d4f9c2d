// The cancelled-invoices reports on real work: a sale voided from the
// archive and another deleted both show, each named for what happened to
// it, and the same for purchases; an invoice left alone does not.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "partners/partner_service.h"
#include "reports/dashboard_figures_service.h"
#include "reports/report_catalogue.h"
#include "reports/report_spec_builders.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "returns/returns_service.h"
#include "cash/cash_service.h"
#include "support/catalog_test_scope.h"

#include <QtTest>

namespace {
// Finds the report in the catalogue and reads it through its own build function, so the test sees
// the rows that the catalogue entry produces. An entry that is missing or has no build function
// ends the run at once.
QueryReportSpec cancelledReport(AccountingService& a, ReportId report) {
    const ReportCatalogue::Entry* entry = ReportCatalogue::find(report);
    if (!entry || !entry->build) {
        qFatal("no table report %d", int(report));
    }
    // The figures are passed as a function, so the dashboard service is built when a report asks
    // for them and not before. It captures a by reference, which holds because the sources are
    // used within this call.
    const ReportSources sources{a.reports(),        a.partners(),        a.returns(), a.cash().book(),
                                a.cash().expenses(), a.context().audit(), [&a] {
                                    DashboardFiguresService figures(a.context(), a.reports(), a.inventory());
                                    return figures.kpiSummary();
                                }};
    // One day to either side of today keeps the invoices inside the period even if midnight passes
    // between writing them and reading the report.
    const QDate today = QDate::currentDate();
    return ReportSpecBuilders::readTable(entry->build, sources, ReportInputs{today.addDays(-1), today.addDays(1), {}, {}, 0});
}

// invoice id → action shown
QHash<QString, QString> actionsByInvoice(const QueryReportSpec& spec) {
    QHash<QString, QString> out;
    for (const ReportRow& row : spec.rows) {
        // Keyed by invoice, so the size counts invoices and not rows: a second row for the same id
        // would replace the first.
        out.insert(ReportSql::value(row, QStringLiteral("entityId")).toString(),
                   ReportSql::value(row, QStringLiteral("action")).toString());
    }
    return out;
}
} // namespace

class TestCancelledInvoicesReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row. The language belongs to the whole process, so an English row would
    // otherwise leave it set for whatever follows.
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    void voidedAndDeletedInvoicesBothShow_data() {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("english");
        QTest::newRow("sales ar") << true << false;
        QTest::newRow("sales en") << true << true;
        QTest::newRow("purchases ar") << false << false;
        QTest::newRow("purchases en") << false << true;
    }
    void voidedAndDeletedInvoicesBothShow() {
        QFETCH(bool, sales);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        CatalogTestScope s;
        const QString product = s.addProduct(QStringLiteral("Tea"), {}, 50);
        InvoicingService& invoicing = s.service().invoicing();
        // Writes a cash invoice for one unit, as a sale or a purchase according to the data row,
        // and returns its id. The prices 10, 20 and 30 tell the three invoices apart.
        const auto write = [&](double price) {
            InvoiceCreateInput in;
            InvoiceLineInput line;
            line.productId = product;
            line.quantity = 1;
            line.unitPrice = price;
            in.lines = {line};
            in.paymentKind = PaymentKind::Cash;
            in.invoiceDate = QDateTime::currentDateTime();
            return sales ? invoicing.createSale(in).invoiceId : invoicing.createPurchase(in).invoiceId;
        };
        const QString voided = write(10);
        const QString deleted = write(20);
        const QString kept = write(30);
        sales ? invoicing.voidSaleInvoice(voided) : invoicing.voidPurchaseInvoice(voided);
        // The deleted invoice has to stay in the report after this, listed next to the voided one.
        sales ? invoicing.deleteSaleInvoice(deleted) : invoicing.deletePurchaseInvoice(deleted);

        const QueryReportSpec spec =
            cancelledReport(s.service(), sales ? ReportId::CancelledSales : ReportId::CancelledPurchases);
        const QHash<QString, QString> shown = actionsByInvoice(spec);
        QCOMPARE(shown.size(), 2);
        QVERIFY(!shown.contains(kept));
        // The expected text comes from the same label function in the language just set, so this
        // checks that the report shows labels in that language and not the stored codes.
        QCOMPARE(shown.value(voided), AppLocalizationsHome::auditActionLabel(QStringLiteral("void")));
        QCOMPARE(shown.value(deleted), AppLocalizationsHome::auditActionLabel(QStringLiteral("delete")));
        QVERIFY(shown.value(voided) != shown.value(deleted));
        // A literal on purpose: were the label function to hand the code back unchanged, both
        // sides above would read "void" and still agree, but "void" is not "Void".
        QCOMPARE(shown.value(voided), english ? QStringLiteral("Void") : QStringLiteral("إلغاء / شطب"));
    }
};

QTEST_GUILESS_MAIN(TestCancelledInvoicesReport)
#include "tst_cancelled_invoices_report.moc"
