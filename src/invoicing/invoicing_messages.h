#pragma once

#include "foundation/document_side.h"
#include <QString>

class PostingResult;

// The refusal texts of the invoice services, in the interface language (the
// rows of the text table). Codes before a ":" are turned into the user's
// language by the screens; the line and partner refusals of an edit keep the
// posting's own words.
class InvoicingMessages {
public:
    static QString invoiceNotFound();   // reading one invoice
    static QString invoiceNotFoundShort(); // a void
    static QString invoiceVoided();     // editing a voided invoice
    static QString alreadyVoided();     // voiding twice
    static QString notPosted();         // edit/void of a quote or draft
    static QString hasLiveReturns();    // void/delete with returns
    static QString editHasLiveReturns(); // edit with returns
    static QString editNotFound();
    static QString deleteNotFound();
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
    // The refusal of a line or partner as the invoice screens word it, else
    // the sentence of PostingRefusalText.
    static QString postingFailed(const PostingResult& result);
};
