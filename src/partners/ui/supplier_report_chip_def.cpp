#include "partners/ui/supplier_report_chip_def.h"

#include "l10n/app_localizations.h"

using L = AppLocalizations;

QList<SupplierReportChipDef> SupplierReportChipDef::perSupplierReports() {
    return {{L::supplierReportOpeningTitle(), L::supplierReportOpeningLabel(), QStringLiteral("folder")},
            {L::supplierReportInvoicesTitle(), L::supplierReportInvoicesLabel(), QStringLiteral("receipt")},
            {L::supplierReportInvoiceTotalsTitle(), L::supplierReportInvoiceTotalsLabel(), QStringLiteral("description")},
            {L::supplierReportReceiptsTitle(), L::supplierReportReceiptsLabel(), QStringLiteral("call_received")},
            {L::supplierReportPaymentsTitle(), L::supplierReportPaymentsLabel(), QStringLiteral("payments")},
            {L::supplierReportSettlementTitle(), L::supplierReportSettlementLabel(), QStringLiteral("sync")},
            {L::supplierReportByProductTitle(), L::supplierReportByProductLabel(), QStringLiteral("sell")}};
}

QString SupplierReportChipDef::tileKey(const QString& title) { return QStringLiteral("qr:") + title; }

QString SupplierReportChipDef::titleOfTileKey(const QString& key) {
    return key.startsWith(QLatin1String("qr:")) ? key.mid(3) : QString();
}
