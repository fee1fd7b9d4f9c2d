/*
 * Builds a ready-to-show table of texts for one of two period reports: a partner service query
 * supplies the grouped totals, and each group becomes one row in the order received. Ids other
 * than the two are turned away before any query runs. The caller's money function formats the
 * amounts, so it must be set whenever there are rows.
 */
#include "partners/supplier_payment_reports.h"

#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/supplier_smart_report.h"

using L = AppLocalizations;

bool SupplierPaymentReports::isPaymentReport(ReportId report) {
    return report == ReportId::SuppliersDeferred || report == ReportId::SuppliersByPayment;
}

// Empty for any other report; build() checks the id first, so its tables have a title.
QString SupplierPaymentReports::title(ReportId report) {
    if (report == ReportId::SuppliersDeferred) return L::supplierPaymentsReportTitle();
    if (report == ReportId::SuppliersByPayment) return L::supplierPaymentsByMethodReportTitle();
    return {};
}

std::optional<SupplierPaymentReports::Table> SupplierPaymentReports::build(PartnerService& partners,
                                                                           ReportId report, const QDate& from,
                                                                           const QDate& to, bool english,
                                                                           const Money& money) {
    if (!isPaymentReport(report)) return std::nullopt;
    Table table;
    table.title = title(report);
    const QString fmt = QStringLiteral("yyyy-MM-dd");
    // Both reports share this text: the deferred one puts it after its own subtitle, the
    // payment-type one uses it alone.
    const QString period = L::supplierReportFrom() + QLatin1Char(' ') +
                           from.toString(fmt) + QLatin1Char(' ') + L::supplierReportToWord() + QLatin1Char(' ') +
                           to.toString(fmt);
    if (report == ReportId::SuppliersDeferred) {
        table.subtitle = L::supplierPaymentsReportSubtitle() + QLatin1Char(' ') + period;
        table.headers = {L::supplierPaymentsColSupplier(), L::supplierPaymentsColInvoices(), L::supplierPaymentsColDeferred()};
        for (const PurchaseTotalsRow& r :
             partners.reports().deferredPurchasesTotalsBySupplierBetween(from, to))
            table.rows << QStringList{r.label, QString::number(r.invoicesCount), money(r.total)};
        return table;
    }
    if (report == ReportId::SuppliersByPayment) {
        table.subtitle = period;
        table.headers = {L::supplierPaymentsColMethod(), L::supplierPaymentsColInvoices(), L::supplierPaymentsColTotal()};
        // The language flag reaches only the payment labels; the headers and titles take no
        // language argument.
        const auto language = english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic;
        for (const PurchaseTotalsRow& r : partners.reports().purchaseTotalsByPaymentTypeBetween(from, to))
            table.rows << QStringList{SupplierSmartReport::paymentLabel(r.label, language),
                                      QString::number(r.invoicesCount), money(r.total)};
        return table;
    }
    // Reached only if isPaymentReport() accepts an id that has no branch above, so a new report
    // needs both.
    return std::nullopt;
}
