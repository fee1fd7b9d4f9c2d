#pragma once

#include "foundation/document_side.h"
#include <QString>

class PostingResult;

// The refusal texts of the returns services.
class ReturnsMessages {
public:
    static QString noLines();              // "لا توجد بنود للمرتجع."
    static QString invalidRefundKind();    // "نوع الاسترداد غير صالح."
    static QString missingOriginalInvoice(); // "يجب تحديد الفاتورة الأصلية للمرتجع."
    static QString originalInvoiceNotFound();
    // The original invoice is voided, a quote or a draft.
    static QString originalInvoiceNotReturnable();
    static QString productNotOnInvoice();
    // The return names another customer (supplier) than its invoice.
    static QString partnerNotOnInvoice(DocumentSide side);
    static QString quantityExceedsRemaining();
    // A returned line priced above the invoice's price of the product.
    static QString priceAboveSale(DocumentSide side);
    // A line's quantity not above zero, a price below zero.
    static QString invalidQuantity();
    static QString invalidPrice();
    static QString invalidReturnId();      // "معرّف المرتجع غير صالح."
    static QString returnNotFound();       // "المرتجع غير موجود."
    static QString alreadyVoided();        // "المرتجع ملغى مسبقًا."
    // A draft return (its posting failed) moved nothing to undo.
    static QString draftCannotBeVoided();
    // "مبلغ المرتجع (<total>) يتجاوز السقف المسموح (<cap>). يلزم مشرف أو مدير."
    static QString amountCapExceeded(double total, double cap);
    // "انتهت مدة الإرجاع المسموحة (<days> يوماً من تاريخ الفاتورة). يلزم مشرف أو مدير."
    static QString windowExpired(qint64 days);
    // The program's text for the posting's refusals (the original invoice,
    // a line's quantity or price); any other failure is logged with the
    // stage's own words and reads as the general sentence.
    static QString postingFailed(const PostingResult& result);
};
