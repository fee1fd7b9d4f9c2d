/*
 * Turns a capital snapshot into a printable table: the figures become labelled rows, the rows and
 * titles a document, and the document the PDF bytes. Nothing is kept between calls, and the labels
 * are looked up again on each call.
 */
#include "cash/ui/capital_snapshot_pdf.h"

#include "l10n/app_localizations.h"

using L = AppLocalizations;

QList<ReportRow> CapitalSnapshotPdf::rows(const CapitalSnapshot& s) {
    // The order of this list is the order of the printed rows.
    const std::pair<QString, double> items[] = {
        {L::capitalHeroTitle(), s.workingCapital()},    {L::capitalCashBalance(), s.cash},
        {L::capitalInventoryValue(), s.stock},          {L::capitalRecordedSales(), s.sales},
        {L::capitalRecordedPurchases(), s.purchases},   {L::capitalRecordedExpenses(), s.expenses},
        {L::capitalOperatingNet(), s.operatingNet()},   {L::capitalZakat(), s.zakat()},
    };
    QList<ReportRow> out;
    for (const auto& [label, figure] : items) {
        out << ReportRow{{kItemKey, label}, {kValueKey, CapitalSnapshot::figureText(figure)}};
    }
    return out;
}

FinanceTablePdf::Document CapitalSnapshotPdf::document(const CapitalSnapshot& snapshot) {
    FinanceTablePdf::Document d;
    d.title = L::capitalScreenTitle();
    d.subtitle = L::capitalPdfSubtitle();
    d.rows = rows(snapshot);
    return d;
}

QByteArray CapitalSnapshotPdf::build(const CapitalSnapshot& snapshot, const QString& storeName) {
    return FinanceTablePdf::build(document(snapshot), storeName);
}
