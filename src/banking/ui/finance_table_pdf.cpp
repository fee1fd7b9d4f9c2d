/*
 * Turns a finance document into PDF bytes and shows them in the report preview. preview builds
 * nothing when its parent is null or not visible.
 */
#include "banking/ui/finance_table_pdf.h"

#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_pdf_preview_dialog.h"

#include <QWidget>

using L = AppLocalizations;

QByteArray FinanceTablePdf::build(const Document& d, const QString& storeName) {
    // A null cell prints as a dash; other values print as their text, passed through pdfText.
    const ReportCellFormatter cell = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("—") : ReportExportHelper::pdfText(v.toString());
    };
    return ReportExportHelper::buildPdfBytes(L::frpNoData(), cell, {}, storeName, d.rows, true, d.title, d.subtitle,
                                             d.summaryRows);
}

void FinanceTablePdf::preview(QWidget* parent, const Document& d, const QString& storeName) {
    if (!parent || !parent->isVisible()) {
        return;
    }
    const QByteArray pdf = build(d, storeName);
    ReportPdfPreviewDialog::previewReport(parent, pdf, d.title);
}
