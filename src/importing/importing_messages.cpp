#include "importing/importing_messages.h"

QString ImportingMessages::noImportPermission() { return QStringLiteral("ليس لديك صلاحية استيراد البيانات من إكسل."); }
QString ImportingMessages::fileMissing() { return QStringLiteral("الملف غير موجود."); }
QString ImportingMessages::notXlsxWorkbook() {
    return QStringLiteral("الملف ليس مصنف إكسل بصيغة xlsx. احفظه بصيغة xlsx ثم أعد المحاولة.");
}
QString ImportingMessages::workbookDamaged() { return QStringLiteral("تعذر قراءة ملف إكسل: الملف تالف أو غير مكتمل."); }
QString ImportingMessages::workbookTooLarge() { return QStringLiteral("ملف إكسل أكبر من أن يُقرأ."); }
QString ImportingMessages::templateFailed() { return QStringLiteral("تعذر إنشاء ملف القالب."); }
QString ImportingMessages::rowInvalidAmount(int rowNumber) {
    return QStringLiteral("صف %1: مبلغ غير صالح.").arg(rowNumber);
}
QString ImportingMessages::rowInvalidQuantity(int rowNumber) {
    return QStringLiteral("صف %1: كمية غير صالحة.").arg(rowNumber);
}
QString ImportingMessages::rowFailed(int rowNumber, const QString& failure) {
    return QStringLiteral("صف %1: ").arg(rowNumber) + failure;
}
QString ImportingMessages::invoiceFailed(const QString& label, const QString& failure) {
    return QStringLiteral("فاتورة ") + label + QStringLiteral(": ") + failure;
}
QString ImportingMessages::productCreateFailed(const QString& productName) {
    return QStringLiteral("تعذر إنشاء المنتج «") + productName + QStringLiteral("».");
}
