#include "cash/ui/cash_row_title.h"

#include "l10n/amount_text.h"
#include "l10n/app_localizations.h"
#include "printing/cash_movement_report_pdf.h"

QString CashRowTitle::of(const QString& description, const QString& referenceType, bool english) {
    const QString stored = description.trimmed();
    if (stored.isEmpty()) {
        return AppLocalizations::cashMovementDefault();
    }
    // The payment and void texts the program writes: their label.
    const QString known = CashMovementReportPdf::descriptionText(stored, english);
    if (known != stored) {
        return known;
    }
    // Another text a document stored in Latin letters reads, in Arabic, as
    // the label of the document kind that wrote the row; a manual movement
    // keeps what was typed.
    const QString kind = referenceType.trimmed().toLower();
    if (!english && !kind.isEmpty() && kind != QLatin1String("manual") && !AmountText::hasRightToLeftLetter(stored)) {
        const QString label = CashMovementReportPdf::referenceText(kind, false);
        if (label != kind) {
            return label;
        }
    }
    return stored;
}
