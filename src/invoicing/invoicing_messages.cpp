#include "invoicing/invoicing_messages.h"

#include "foundation/double_text.h"
#include "l10n/app_localizations.h"
#include "posting/posting_result.h"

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
