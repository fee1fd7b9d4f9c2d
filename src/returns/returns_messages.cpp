#include "returns/returns_messages.h"

#include "invoicing/invoicing_messages.h"
#include "posting/posting_result.h"

namespace {
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }
} // namespace

QString ReturnsMessages::noLines() { return QStringLiteral("لا توجد بنود للمرتجع."); }
QString ReturnsMessages::invalidRefundKind() { return QStringLiteral("نوع الاسترداد غير صالح."); }
QString ReturnsMessages::missingOriginalInvoice() { return QStringLiteral("يجب تحديد الفاتورة الأصلية للمرتجع."); }
QString ReturnsMessages::originalInvoiceNotFound() { return QStringLiteral("الفاتورة الأصلية للمرتجع غير موجودة."); }
QString ReturnsMessages::originalInvoiceNotReturnable() {
    return QStringLiteral("لا يمكن الإرجاع إلا من فاتورة مرحّلة؛ الفاتورة الأصلية ملغاة أو عرض سعر أو غير مرحّلة.");
}
QString ReturnsMessages::productNotOnInvoice() { return QStringLiteral("الصنف المرتجع غير موجود في الفاتورة الأصلية."); }
QString ReturnsMessages::partnerNotOnInvoice(bool isSale) {
    return isSale ? QStringLiteral("يجب أن يكون المرتجع لعميل الفاتورة الأصلية نفسه.")
                  : QStringLiteral("يجب أن يكون المرتجع لمورد الفاتورة الأصلية نفسه.");
}
QString ReturnsMessages::quantityExceedsRemaining() {
    return QStringLiteral("الكمية المرتجعة تتجاوز الكمية المتبقية للإرجاع في الفاتورة الأصلية.");
}
QString ReturnsMessages::invalidReturnId() { return QStringLiteral("معرّف المرتجع غير صالح."); }
QString ReturnsMessages::returnNotFound() { return QStringLiteral("المرتجع غير موجود."); }
QString ReturnsMessages::alreadyVoided() { return QStringLiteral("المرتجع ملغى مسبقًا."); }
QString ReturnsMessages::draftCannotBeVoided() {
    return QStringLiteral("لا يمكن إلغاء مرتجع غير مرحّل؛ لم يُسجَّل له أي أثر.");
}

QString ReturnsMessages::amountCapExceeded(double total, double cap) {
    return QStringLiteral("مبلغ المرتجع (") + twoDecimals(total) + QStringLiteral(") يتجاوز السقف المسموح (") +
           twoDecimals(cap) + QStringLiteral("). يلزم مشرف أو مدير.");
}

QString ReturnsMessages::windowExpired(qint64 days) {
    return QStringLiteral("انتهت مدة الإرجاع المسموحة (") + QString::number(days) +
           QStringLiteral(" يوماً من تاريخ الفاتورة). يلزم مشرف أو مدير.");
}

QString ReturnsMessages::postingFailed(const PostingResult& result) {
    const QString code = result.code().value_or(QString());
    if (code == QLatin1String("original_invoice_not_found")) {
        return originalInvoiceNotFound();
    }
    if (code == QLatin1String("original_invoice_not_returnable")) {
        return originalInvoiceNotReturnable();
    }
    if (code == QLatin1String("product_not_on_invoice")) {
        return productNotOnInvoice();
    }
    if (code == QLatin1String("partner_not_on_invoice")) {
        return partnerNotOnInvoice(result.message().value_or(QString()).contains(QLatin1String("customer")));
    }
    if (code == QLatin1String("return_quantity_exceeded")) {
        return quantityExceedsRemaining();
    }
    return InvoicingMessages::postingFailed(result);
}
