/*
 * Holds the fixed list of reports offered for one supplier and converts a report to a tile key and
 * back, accepting only keys whose report is in that list.
 */
#include "partners/ui/supplier_report_chip_def.h"

#include "l10n/app_localizations.h"

using L = AppLocalizations;

// Built anew on each call, so the texts are looked up at that moment. Title comes before label in
// each entry; both are plain strings, so a swap would still compile.
QList<SupplierReportChipDef> SupplierReportChipDef::perSupplierReports() {
    return {{ReportId::SupplierOpening, L::supplierReportOpeningTitle(), L::supplierReportOpeningLabel(),
             QStringLiteral("folder")},
            {ReportId::SupplierInvoices, L::supplierReportInvoicesTitle(), L::supplierReportInvoicesLabel(),
             QStringLiteral("receipt")},
            {ReportId::SupplierInvoiceTotals, L::supplierReportInvoiceTotalsTitle(),
             L::supplierReportInvoiceTotalsLabel(), QStringLiteral("description")},
            {ReportId::SupplierReceipts, L::supplierReportReceiptsTitle(), L::supplierReportReceiptsLabel(),
             QStringLiteral("call_received")},
            {ReportId::SupplierPayments, L::supplierReportPaymentsTitle(), L::supplierReportPaymentsLabel(),
             QStringLiteral("payments")},
            {ReportId::SupplierSettlement, L::supplierReportSettlementTitle(), L::supplierReportSettlementLabel(),
             QStringLiteral("sync")},
            {ReportId::SupplierProducts, L::supplierReportByProductTitle(), L::supplierReportByProductLabel(),
             QStringLiteral("sell")}};
}

// The key carries the numeric enum value, for instance "qr:5" for value 5, so renumbering ReportId
// changes the keys.
QString SupplierReportChipDef::tileKey(ReportId report) {
    return QStringLiteral("qr:") + QString::number(int(report));
}

std::optional<ReportId> SupplierReportChipDef::reportOfTileKey(const QString& key) {
    if (!key.startsWith(QLatin1String("qr:"))) return std::nullopt;
    bool ok = false;
    // Skips the three characters of the prefix; "qr:" alone or "qr:x" fails to parse and gives no
    // report.
    const int value = key.mid(3).toInt(&ok);
    if (!ok) return std::nullopt;
    // Compares as numbers, so an unlisted value is never cast to a ReportId.
    for (const SupplierReportChipDef& def : perSupplierReports()) {
        if (int(def.report) == value) return def.report;
    }
    return std::nullopt;
}
