/*
 * Supplies the import's user-facing sentences, so the other importing code holds no wording of its
 * own. Each method hands its values to the localized texts; a few first turn a field key into its
 * label or a bound into plain digits. The results are finished texts that can be nested: a failure
 * sentence becomes the failure part of rowFailed, invoiceFailed or groupFailed.
 */
#include "importing/importing_messages.h"

#include "l10n/app_localizations.h"
#include "l10n/app_text_table.h"
#include "l10n/app_texts.h"

namespace {
// Plain digits, no grouping and no exponent, in both languages.
QString importingPlainNumber(double value) {
    // Format 'f' with no decimals gives 1500000, where the default format would give 1.5e+06.
    // Fractions are rounded away, so this suits whole bounds only.
    return QString::number(value, 'f', 0);
}
} // namespace

QString ImportingMessages::noImportPermission() {
    return AppLocalizations::importingMsgNoImportPermission();
}
QString ImportingMessages::fileMissing() {
    return AppLocalizations::importingMsgFileMissing();
}
QString ImportingMessages::notXlsxWorkbook() {
    return AppLocalizations::importingMsgNotXlsxWorkbook();
}
QString ImportingMessages::workbookDamaged() {
    return AppLocalizations::importingMsgWorkbookDamaged();
}
QString ImportingMessages::workbookTooLarge(WorkbookLimit limit, qint64 value) {
    // There is no default case, so a compiler can warn when a new limit has no sentence.
    switch (limit) {
    case WorkbookLimit::Rows:
        return AppTexts::excelImportTooLargeRows(value);
    case WorkbookLimit::Cells:
        return AppTexts::excelImportTooLargeCells(value);
    case WorkbookLimit::UnpackedSize:
        return AppTexts::excelImportTooLargeUnpacked(value);
    case WorkbookLimit::Text:
        return AppTexts::excelImportTooLargeText(value);
    case WorkbookLimit::SingleText:
        return AppTexts::excelImportTooLargeSingleText(value);
    }
    // Reached only for a value outside the listed limits, which an enum can hold; the function
    // still has to return a text.
    return AppTexts::excelImportTooLargeCells(value);
}
// One sentence for every stage at which building the template can fail, from the temporary
// directory to reading the bytes back.
QString ImportingMessages::templateFailed() {
    return AppLocalizations::importingMsgTemplateFailed();
}
QString ImportingMessages::rowInvalidAmount(int rowNumber) {
    return AppLocalizations::importingMsgRowInvalidAmount(rowNumber);
}
QString ImportingMessages::rowInvalidQuantity(int rowNumber) {
    return AppLocalizations::importingMsgRowInvalidQuantity(rowNumber);
}
// The failure must already be a readable sentence, since it is placed in the text as given.
QString ImportingMessages::rowFailed(int rowNumber, const QString& failure) {
    return AppLocalizations::importingMsgRowFailed(rowNumber, failure);
}
QString ImportingMessages::groupFailed(const QString& failure) {
    return AppTexts::excelImportGroupFailed(failure);
}
QString ImportingMessages::invoiceFailed(const QString& label, const QString& failure) {
    return AppLocalizations::importingMsgInvoiceFailed(label, failure);
}
// Thrown while an invoice's lines are resolved, so the user sees it inside the invoiceFailed
// sentence.
QString ImportingMessages::productCreateFailed(const QString& productName) {
    return AppLocalizations::importingMsgProductCreateFailed(productName);
}

// A key without an entry in the table is returned unchanged, so the message still names the field.
QString ImportingMessages::fieldLabel(const QString& key) {
    return AppTextTable::lookup(u"importFieldLabel", key).value_or(key);
}
// Takes the field's key, not its label; the label is looked up here, so callers need no localized
// text.
QString ImportingMessages::rowTextTooLong(int rowNumber, const QString& key, int maxLength) {
    return AppLocalizations::importingMsgRowTextTooLong(rowNumber, fieldLabel(key), maxLength);
}
// Both bounds are passed on as finished digits, so a large maximum reads as a whole number without
// an exponent.
QString ImportingMessages::rowNumberOutOfRange(int rowNumber, const QString& key, double min, double max) {
    return AppLocalizations::importingMsgRowNumberOutOfRange(rowNumber, fieldLabel(key), importingPlainNumber(min),
                                                             importingPlainNumber(max));
}
QString ImportingMessages::rowDateOutOfRange(int rowNumber, int minYear, int maxYear) {
    return AppLocalizations::importingMsgRowDateOutOfRange(rowNumber, minYear, maxYear);
}
QString ImportingMessages::insufficientStock(const QString& productName) {
    return AppLocalizations::importingMsgInsufficientStock(productName);
}
// Used for both forms of the below-zero failure, the typed exception and the text code, so both
// read the same.
QString ImportingMessages::lineTotalBelowZero(const QString& productName) {
    return AppLocalizations::importingMsgLineTotalBelowZero(productName);
}
QString ImportingMessages::productMissing(const QString& productName) {
    return AppLocalizations::importingMsgProductMissing(productName);
}
