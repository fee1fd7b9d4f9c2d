#pragma once

#include <QString>

class PostingResult;

// The refusal texts of the invoice services. Codes before a ":" are turned
// into the user's language by the screens.
class InvoicingMessages {
public:
    static QString invoiceNotFound();   // "لم يتم العثور على الفاتورة."
    static QString invoiceVoided();     // editing a voided invoice
    static QString alreadyVoided();     // voiding twice
    static QString notPosted();         // edit/void of a quote or draft
    static QString hasLiveReturns();    // void/delete with returns
    // "credit_limit_exceeded:<limit>:<remaining>:<additional>"
    static QString creditLimitExceeded(double limit, double remaining, double additional);
    // "paid_short:<total>:<paid>": a cash, card, wallet or cheque invoice paid
    // below its total; the rest must go on account.
    static QString paidShort(double total, double paid);
    // The message, else the code, else "Posting failed at <stage>".
    static QString postingFailed(const PostingResult& result);
};
