/*
 * Supplies the refusal texts of the invoice services in three forms: sentences taken straight from
 * the localization table, sentences looked up there by a posting code, and coded strings that
 * carry figures after a colon. A failed posting comes in through postingFailed, which chooses
 * between the code lookup and PostingRefusalText. No text is kept here, so each call asks for its
 * wording again.
 */
#include "invoicing/invoicing_messages.h"

#include "foundation/double_text.h"
#include "l10n/app_localizations.h"
#include "posting/posting_refusal_text.h"
#include "posting/posting_result.h"

namespace {
// The lookup goes by the literal code, so the codes written below have to be spelled exactly as
// the localization function knows them.
QString refusalFor(const QString& code) { return AppLocalizations::invoicePostingUserMessage(code); }
} // namespace

QString InvoicingMessages::invoiceNotFound() { return AppLocalizations::invErrInvoiceNotFound(); }
QString InvoicingMessages::invoiceNotFoundShort() { return AppLocalizations::invErrNotFoundShort(); }
QString InvoicingMessages::invoiceVoided() { return AppLocalizations::invErrVoidedNoEdit(); }
QString InvoicingMessages::alreadyVoided() { return AppLocalizations::invErrAlreadyVoided(); }
QString InvoicingMessages::notPosted() { return AppLocalizations::invErrNotPosted(); }
QString InvoicingMessages::hasLiveReturns() { return AppLocalizations::invErrHasLiveReturns(); }

QString InvoicingMessages::editHasLiveReturns() { return AppLocalizations::invErrEditHasLiveReturns(); }

QString InvoicingMessages::editNotFound() { return AppLocalizations::invErrEditNotFound(); }
QString InvoicingMessages::deleteNotFound() { return AppLocalizations::invErrDeleteNotFound(); }
QString InvoicingMessages::restoreRecordInvalid() { return AppLocalizations::catalogMsgRestoreDataInvalid(); }
QString InvoicingMessages::restoreInvoiceInvalid() { return AppLocalizations::invErrRestoreInvoiceInvalid(); }
QString InvoicingMessages::restoreExists() { return AppLocalizations::invErrRestoreExists(); }
QString InvoicingMessages::quoteNotFoundForEdit() { return AppLocalizations::invErrQuoteNotFoundForEdit(); }
QString InvoicingMessages::notAQuote() { return AppLocalizations::invErrNotAQuote(); }
QString InvoicingMessages::quoteIdInvalid() { return AppLocalizations::invErrQuoteIdInvalid(); }
QString InvoicingMessages::quoteNotFound() { return AppLocalizations::invErrQuoteNotFound(); }
QString InvoicingMessages::quoteHasNoItems() { return AppLocalizations::invErrQuoteHasNoItems(); }
// The refusals of a line or partner read as the posting's refusal of the
// same fault does on the screen, in the interface language.
QString InvoicingMessages::missingLines() { return refusalFor(QStringLiteral("missing_lines")); }
QString InvoicingMessages::missingProductId() { return refusalFor(QStringLiteral("missing_product_id")); }
QString InvoicingMessages::invalidQuantity() { return refusalFor(QStringLiteral("invalid_quantity")); }
// The side has no influence: sales and purchases share one code and so one sentence.
QString InvoicingMessages::invalidPrice(DocumentSide) { return refusalFor(QStringLiteral("invalid_price")); }
QString InvoicingMessages::partnerNotFound(DocumentSide side) {
    return refusalFor(side == DocumentSide::Sale ? QStringLiteral("customer_not_found")
                                                 : QStringLiteral("supplier_not_found"));
}

// The figures carry no names, so their order is part of the format. With a limit of 500, 100 of it
// left and 150 more wanted, the parts stand for 500, 100 and 150 in that order.
QString InvoicingMessages::creditLimitExceeded(double limit, double remaining, double additional) {
    return QStringLiteral("credit_limit_exceeded:") + DoubleText::toQString(limit) + QLatin1Char(':') +
           DoubleText::toQString(remaining) + QLatin1Char(':') + DoubleText::toQString(additional);
}

// The total comes first, then what was paid; the shortfall is left for the reader to work out, 40
// for a total of 100 with 60 paid.
QString InvoicingMessages::paidShort(double total, double paid) {
    return QStringLiteral("paid_short:") + DoubleText::toQString(total) + QLatin1Char(':') +
           DoubleText::toQString(paid);
}

QString InvoicingMessages::postingFailed(const PostingResult& result) {
    // The posting names its faults in its own English words (kept in its
    // result and its log); the user reads the program's sentence.
    static const QStringList shownByCode{QStringLiteral("missing_lines"),      QStringLiteral("missing_product_id"),
                                         QStringLiteral("invalid_quantity"),   QStringLiteral("invalid_price"),
                                         QStringLiteral("customer_not_found"), QStringLiteral("supplier_not_found")};
    // The code is optional, so it is tested before it is read. A result without a code, or with
    // one not in the list, falls through to PostingRefusalText; a further code gets its localized
    // sentence here only once it is added to the list.
    if (result.code() && shownByCode.contains(*result.code())) {
        return refusalFor(*result.code());
    }
    return PostingRefusalText::of(result);
}
