#pragma once

#include "foundation/document_side.h"
#include <QString>

class PostingResult;

// The refusal texts of the invoice services. Codes before a ":" are turned
// into the user's language by the screens.
class InvoicingMessages {
public:
    static QString invoiceNotFound();   // "لم يتم العثور على الفاتورة."
    static QString invoiceNotFoundShort(); // "الفاتورة غير موجودة." (a void)
    static QString invoiceVoided();     // editing a voided invoice
    static QString alreadyVoided();     // voiding twice
    static QString notPosted();         // edit/void of a quote or draft
    static QString hasLiveReturns();    // void/delete with returns
    static QString editHasLiveReturns(); // edit with returns
    static QString editNotFound();      // "الفاتورة غير موجودة أو لا يمكن تعديلها."
    static QString deleteNotFound();    // "الفاتورة غير موجودة أو لا يمكن حذفها."
    static QString restoreRecordInvalid();
    static QString restoreInvoiceInvalid();
    static QString restoreExists();
    static QString quoteNotFoundForEdit();
    static QString notAQuote();
    static QString quoteIdInvalid();
    static QString quoteNotFound();
    static QString quoteHasNoItems();
    // The line and partner refusals of an edit, worded as the posting's.
    static QString missingLines();
    static QString missingProductId();
    static QString invalidQuantity();
    static QString invalidPrice(DocumentSide side);
    static QString partnerNotFound(DocumentSide side);
    // "credit_limit_exceeded:<limit>:<remaining>:<additional>"
    static QString creditLimitExceeded(double limit, double remaining, double additional);
    // "paid_short:<total>:<paid>": a cash, card, wallet or cheque invoice paid
    // below its total; the rest must go on account.
    static QString paidShort(double total, double paid);
    // The message, else the code, else "Posting failed at <stage>".
    static QString postingFailed(const PostingResult& result);
};
