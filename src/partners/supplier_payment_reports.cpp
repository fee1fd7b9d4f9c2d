#include "partners/supplier_payment_reports.h"

#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/supplier_smart_report.h"

using L = AppLocalizations;

bool SupplierPaymentReports::isPaymentReport(const QString& title) {
    return title == L::supplierPaymentsReportTitle() || title == L::supplierPaymentsByMethodReportTitle();
}

std::optional<SupplierPaymentReports::Table> SupplierPaymentReports::build(PartnerService& partners,
                                                                           const QString& title, const QDate& from,
                                                                           const QDate& to, bool english,
                                                                           const Money& money) {
    Table table;
    table.title = title;
    const QString fmt = QStringLiteral("yyyy-MM-dd");
    const QString period = L::supplierReportFrom() + QLatin1Char(' ') +
                           from.toString(fmt) + QLatin1Char(' ') + L::supplierReportToWord() + QLatin1Char(' ') +
                           to.toString(fmt);
    if (title == L::supplierPaymentsReportTitle()) {
        table.subtitle = L::supplierPaymentsReportSubtitle() + QLatin1Char(' ') + period;
        table.headers = {L::supplierPaymentsColSupplier(), L::supplierPaymentsColInvoices(), L::supplierPaymentsColDeferred()};
        for (const PurchaseTotalsRow& r :
             partners.reports().deferredPurchasesTotalsBySupplierBetween(from, to))
            table.rows << QStringList{r.label, QString::number(r.invoicesCount), money(r.total)};
        return table;
    }
    if (title == L::supplierPaymentsByMethodReportTitle()) {
        table.subtitle = period;
        table.headers = {L::supplierPaymentsColMethod(), L::supplierPaymentsColInvoices(), L::supplierPaymentsColTotal()};
        const auto language = english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic;
        for (const PurchaseTotalsRow& r : partners.reports().purchaseTotalsByPaymentTypeBetween(from, to))
            table.rows << QStringList{SupplierSmartReport::paymentLabel(r.label, language),
                                      QString::number(r.invoicesCount), money(r.total)};
        return table;
    }
    return std::nullopt;
}
