/*
 * Supplies the refusal sentences of the returns services from the localized texts. Most functions
 * return one fixed sentence; a few choose by side or put figures into it. postingFailed() does the
 * real work: it translates a posting result into one of those sentences, passes a bare code
 * through, or logs the details and returns a general sentence.
 */
#include "returns/returns_messages.h"

#include "invoicing/invoicing_messages.h"
#include "l10n/app_localizations.h"
#include "posting/posting_result.h"

#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcReturnsPosting, "ruzidov.returns.posting")

namespace {
// Fixed notation, so the total and the cap read alike in one sentence: 1250 becomes "1250.00".
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }
} // namespace

QString ReturnsMessages::noLines() {
    return AppLocalizations::rtnErrNoLines();
}
QString ReturnsMessages::missingOriginalInvoice() {
    return AppLocalizations::rtnErrMissingOriginalInvoice();
}
QString ReturnsMessages::originalInvoiceNotFound() { return AppLocalizations::rtnErrOriginalNotFound(); }
QString ReturnsMessages::originalInvoiceNotReturnable() { return AppLocalizations::rtnErrOriginalNotReturnable(); }
QString ReturnsMessages::productNotOnInvoice() { return AppLocalizations::rtnErrProductNotOnInvoice(); }
QString ReturnsMessages::partnerNotOnInvoice(DocumentSide side) {
    return side == DocumentSide::Sale ? AppLocalizations::rtnErrCustomerNotOnInvoice()
                                      : AppLocalizations::rtnErrSupplierNotOnInvoice();
}
QString ReturnsMessages::quantityExceedsRemaining() { return AppLocalizations::rtnErrQtyExceedsRemaining(); }
QString ReturnsMessages::priceAboveSale(DocumentSide side) {
    return side == DocumentSide::Sale ? AppLocalizations::rtnErrSalePriceAboveInvoice()
                                      : AppLocalizations::rtnErrPurchasePriceAboveInvoice();
}
QString ReturnsMessages::invalidQuantity() { return AppLocalizations::rtnErrInvalidQuantity(); }
QString ReturnsMessages::invalidPrice() { return AppLocalizations::rtnErrInvalidPrice(); }
QString ReturnsMessages::invalidReturnId() {
    return AppLocalizations::rtnErrInvalidReturnId();
}
QString ReturnsMessages::returnNotFound() {
    return AppLocalizations::rtnErrReturnNotFound();
}
QString ReturnsMessages::alreadyVoided() { return AppLocalizations::rtnErrAlreadyVoided(); }
QString ReturnsMessages::draftCannotBeVoided() {
    return AppLocalizations::rtnErrDraftCannotBeVoided();
}

QString ReturnsMessages::amountCapExceeded(double total, double cap) {
    return AppLocalizations::rtnErrAmountCapExceeded(twoDecimals(total), twoDecimals(cap));
}

QString ReturnsMessages::windowExpired(qint64 days) {
    return AppLocalizations::rtnErrWindowExpired(days);
}

// Known codes are answered first and are not logged. What is left is judged by the shape of its
// text.
QString ReturnsMessages::postingFailed(const PostingResult& result) {
    // A result without a code compares as empty text, matches none of the cases and reaches the
    // general handling at the end.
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
        // The code is shared by both sides, so the side is read from the word "customer" in the
        // result's message. A message without that word, or no message, gives the supplier
        // sentence; rewording the message at its source would change the choice here.
        return partnerNotOnInvoice(result.message().value_or(QString()).contains(QLatin1String("customer"))
                                       ? DocumentSide::Sale
                                       : DocumentSide::Purchase);
    }
    if (code == QLatin1String("return_quantity_exceeded")) {
        return quantityExceedsRemaining();
    }
    if (code == QLatin1String("invalid_quantity")) {
        return invalidQuantity();
    }
    if (code == QLatin1String("invalid_price")) {
        return invalidPrice();
    }
    // A code ("insufficient_stock:<product>") is turned into words by the
    // screens; a stage's own words are for the log, and the user reads the
    // program's sentence in the interface language.
    const QString text = InvoicingMessages::postingFailed(result);
    // Small letters and underscores, optionally followed by a colon and a detail, count as a code:
    // "insufficient_stock:42" is returned unchanged for the screens, while "Disk is full" fails on
    // its capital and spaces and goes to the log. The pattern is static, so it is compiled once.
    static const QRegularExpression codeShape(QStringLiteral("^[a-z_]+(:.*)?$"));
    if (codeShape.match(text).hasMatch()) {
        return text;
    }
    qCWarning(lcReturnsPosting).noquote() << "return posting failed:" << text;
    return AppLocalizations::rtnErrPostingFailed();
}
