#include "invoicing/invoicing_messages.h"

#include "foundation/double_text.h"
#include "posting/posting_result.h"

QString InvoicingMessages::invoiceNotFound() { return QStringLiteral("لم يتم العثور على الفاتورة."); }
QString InvoicingMessages::invoiceVoided() { return QStringLiteral("لا يمكن تعديل فاتورة ملغاة."); }
QString InvoicingMessages::alreadyVoided() { return QStringLiteral("الفاتورة ملغاة مسبقًا."); }
QString InvoicingMessages::notPosted() { return QStringLiteral("لا يمكن تعديل أو إلغاء إلا فاتورة مرحّلة."); }
QString InvoicingMessages::hasLiveReturns() {
    return QStringLiteral("لا يمكن إلغاء أو حذف فاتورة لها مرتجعات قائمة. ألغِ المرتجعات أولاً.");
}

QString InvoicingMessages::creditLimitExceeded(double limit, double remaining, double additional) {
    return QStringLiteral("credit_limit_exceeded:") + DoubleText::toQString(limit) + QLatin1Char(':') +
           DoubleText::toQString(remaining) + QLatin1Char(':') + DoubleText::toQString(additional);
}

QString InvoicingMessages::paidShort(double total, double paid) {
    return QStringLiteral("paid_short:") + DoubleText::toQString(total) + QLatin1Char(':') +
           DoubleText::toQString(paid);
}

QString InvoicingMessages::postingFailed(const PostingResult& result) {
    if (result.message() && !result.message()->isEmpty()) {
        return *result.message();
    }
    if (result.code() && !result.code()->isEmpty()) {
        return *result.code();
    }
    return QStringLiteral("Posting failed at ") + result.failedStage().value_or(QString());
}
