#include "importing/importing_messages.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_texts.h"

namespace {
QString importingText(const QString& arabic, const QString& english) {
    return AppLocaleState::instance().isArabic() ? arabic : english;
}

QString importingRowPrefix(int rowNumber) {
    return importingText(QStringLiteral("صف %1: "), QStringLiteral("Row %1: ")).arg(rowNumber);
}

// Plain digits, no grouping and no exponent, in both languages.
QString importingPlainNumber(double value) {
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
    return AppTexts::excelImportTooLargeCells(value);
}
QString ImportingMessages::templateFailed() {
    return AppLocalizations::importingMsgTemplateFailed();
}
QString ImportingMessages::rowInvalidAmount(int rowNumber) {
    return AppLocalizations::importingMsgRowInvalidAmount(rowNumber);
}
QString ImportingMessages::rowInvalidQuantity(int rowNumber) {
    return AppLocalizations::importingMsgRowInvalidQuantity(rowNumber);
}
QString ImportingMessages::rowFailed(int rowNumber, const QString& failure) {
    return QStringLiteral("صف %1: ").arg(rowNumber) + failure;
}
QString ImportingMessages::groupFailed(const QString& failure) {
    return AppTexts::excelImportGroupFailed(failure);
}
QString ImportingMessages::invoiceFailed(const QString& label, const QString& failure) {
    return AppLocalizations::importingMsgInvoiceFailed(label, failure);
}
QString ImportingMessages::productCreateFailed(const QString& productName) {
    return AppLocalizations::importingMsgProductCreateFailed(productName);
}

QString ImportingMessages::fieldLabel(const QString& key) {
    struct Label {
        const char* key;
        const char* arabic;
        const char* english;
    };
    static const Label labels[] = {
        {"name", "الاسم", "name"},
        {"barcode", "الباركود", "barcode"},
        {"unit", "الوحدة", "unit"},
        {"sale", "سعر البيع", "sale price"},
        {"cost", "سعر التكلفة", "cost price"},
        {"qty", "الكمية", "quantity"},
        {"phone", "الهاتف", "phone"},
        {"address", "العنوان", "address"},
        {"number", "الرقم", "number"},
        {"credit", "حد الائتمان", "credit limit"},
        {"title", "البيان", "description"},
        {"amount", "المبلغ", "amount"},
        {"notes", "الملاحظات", "notes"},
        {"invoice", "رقم الفاتورة", "invoice number"},
        {"customer", "اسم العميل", "customer name"},
        {"supplier", "اسم المورد", "supplier name"},
        {"product", "اسم المنتج", "product name"},
        {"price", "سعر الوحدة", "unit price"},
    };
    for (const Label& l : labels) {
        if (key == QLatin1String(l.key)) {
            return importingText(QString::fromUtf8(l.arabic), QString::fromUtf8(l.english));
        }
    }
    return key;
}
QString ImportingMessages::rowTextTooLong(int rowNumber, const QString& key, int maxLength) {
    return importingRowPrefix(rowNumber) +
           importingText(QStringLiteral("%1 أطول من %2 حرفاً."),
                         QStringLiteral("the %1 is longer than %2 characters."))
               .arg(fieldLabel(key))
               .arg(maxLength);
}
QString ImportingMessages::rowNumberOutOfRange(int rowNumber, const QString& key, double min, double max) {
    return importingRowPrefix(rowNumber) +
           importingText(QStringLiteral("%1 يجب أن يكون رقماً من %2 إلى %3."),
                         QStringLiteral("the %1 must be a number from %2 to %3."))
               .arg(fieldLabel(key), importingPlainNumber(min), importingPlainNumber(max));
}
QString ImportingMessages::rowDateOutOfRange(int rowNumber, int minYear, int maxYear) {
    return importingRowPrefix(rowNumber) +
           importingText(QStringLiteral("التاريخ يجب أن يقع بين سنة %1 وسنة %2."),
                         QStringLiteral("the date must fall between the years %1 and %2."))
               .arg(minYear)
               .arg(maxYear);
}
QString ImportingMessages::insufficientStock(const QString& productName) {
    return importingText(QStringLiteral("الكمية المتوفرة من «%1» لا تكفي."),
                         QStringLiteral("There is not enough stock of “%1”."))
        .arg(productName);
}
QString ImportingMessages::lineTotalBelowZero(const QString& productName) {
    return importingText(QStringLiteral("مجموع سطر «%1» أقل من صفر."),
                         QStringLiteral("The line of “%1” comes to less than zero."))
        .arg(productName);
}
QString ImportingMessages::productMissing(const QString& productName) {
    return importingText(QStringLiteral("المنتج «%1» غير موجود."),
                         QStringLiteral("The product “%1” does not exist."))
        .arg(productName);
}
