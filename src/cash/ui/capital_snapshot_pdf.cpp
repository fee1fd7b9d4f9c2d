#include "cash/ui/capital_snapshot_pdf.h"

#include "l10n/app_localizations.h"

using L = AppLocalizations;

QList<ReportRow> CapitalSnapshotPdf::rows(const CapitalSnapshot& s) {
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

QString CapitalSnapshotPdf::westernNumberSigns(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669) {
            c = QChar(u'0' + (u - 0x0660));
        } else if (u >= 0x06F0 && u <= 0x06F9) {
            c = QChar(u'0' + (u - 0x06F0));
        } else if (u == 0x066B) {
            c = QLatin1Char('.');
        } else if (u == 0x066C) {
            c = QLatin1Char(',');
        } else if (u == 0x066A) {
            c = QLatin1Char('%');
        }
    }
    return out;
}

FinanceTablePdf::Document CapitalSnapshotPdf::document(const CapitalSnapshot& snapshot) {
    FinanceTablePdf::Document d;
    d.title = L::capitalScreenTitle();
    d.subtitle = L::capitalPdfSubtitle();
    d.rows = rows(snapshot);
    // "٢٫٥٪" is printed "2.5%": with only its digits made Western, the Arabic
    // decimal sign would split the number into two runs read backwards ("5,2").
    for (ReportRow& row : d.rows) {
        row[0].second = westernNumberSigns(row[0].second.toString());
    }
    return d;
}

QByteArray CapitalSnapshotPdf::build(const CapitalSnapshot& snapshot, const QString& storeName) {
    return FinanceTablePdf::build(document(snapshot), storeName);
}
