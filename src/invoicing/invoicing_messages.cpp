#include "invoicing/invoicing_messages.h"

#include "foundation/double_text.h"
#include "l10n/app_localizations.h"
#include "posting/posting_result.h"

QString InvoicingMessages::invoiceNotFound() { return QStringLiteral("لم يتم العثور على الفاتورة."); }
QString InvoicingMessages::invoiceNotFoundShort() { return AppLocalizations::invErrNotFoundShort(); }
QString InvoicingMessages::invoiceVoided() { return AppLocalizations::invErrVoidedNoEdit(); }
QString InvoicingMessages::alreadyVoided() { return AppLocalizations::invErrAlreadyVoided(); }
QString InvoicingMessages::notPosted() { return QStringLiteral("لا يمكن تعديل أو إلغاء إلا فاتورة مرحّلة."); }
QString InvoicingMessages::hasLiveReturns() { return AppLocalizations::invErrHasLiveReturns(); }

QString InvoicingMessages::editHasLiveReturns() { return AppLocalizations::invErrEditHasLiveReturns(); }

QString InvoicingMessages::editNotFound() { return QStringLiteral("الفاتورة غير موجودة أو لا يمكن تعديلها."); }
QString InvoicingMessages::deleteNotFound() { return QStringLiteral("الفاتورة غير موجودة أو لا يمكن حذفها."); }
QString InvoicingMessages::restoreRecordInvalid() { return QStringLiteral("بيانات الاسترجاع غير صالحة."); }
QString InvoicingMessages::restoreInvoiceInvalid() { return QStringLiteral("بيانات الفاتورة غير صالحة للاسترجاع."); }
QString InvoicingMessages::restoreExists() { return QStringLiteral("لا يمكن الاسترجاع لأن الفاتورة موجودة بالفعل."); }
QString InvoicingMessages::quoteNotFoundForEdit() { return QStringLiteral("عرض السعر غير موجود أو لا يمكن تعديله."); }
QString InvoicingMessages::notAQuote() { return QStringLiteral("هذه الوثيقة ليست عرض سعر."); }
QString InvoicingMessages::quoteIdInvalid() { return QStringLiteral("معرّف عرض السعر غير صالح."); }
QString InvoicingMessages::quoteNotFound() { return QStringLiteral("عرض السعر غير موجود."); }
QString InvoicingMessages::quoteHasNoItems() { return QStringLiteral("عرض السعر لا يحتوي أصنافاً."); }
QString InvoicingMessages::missingLines() { return QStringLiteral("At least one line is required"); }
QString InvoicingMessages::missingProductId() { return QStringLiteral("Line product_id is required"); }
QString InvoicingMessages::invalidQuantity() { return QStringLiteral("Line quantity must be > 0"); }
QString InvoicingMessages::invalidPrice(DocumentSide side) {
    return side == DocumentSide::Sale ? QStringLiteral("Line unit_price must be >= 0")
                                      : QStringLiteral("Line unit_cost must be >= 0");
}
QString InvoicingMessages::partnerNotFound(DocumentSide side) {
    return side == DocumentSide::Sale ? QStringLiteral("Customer does not exist")
                                      : QStringLiteral("Supplier does not exist");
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
