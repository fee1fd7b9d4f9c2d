/*
 * Gathers what InvoicePdfBuilder needs for a stored invoice: the document read by its id through
 * the invoicing service, and a copy of the store's print settings. buildSavedInvoicePdf does both
 * steps and renders; forSavedInvoice stops before rendering, so a caller can still adjust the
 * request.
 */
#include "invoicing/invoice_pdf_request.h"

#include "invoicing/invoicing_service.h"
#include "settings/store_settings_bundle.h"

InvoicePdfStore InvoicePdfRequest::storeFromSettings(const StoreSettingsBundle& settings) {
    InvoicePdfStore store;
    store.storeName = settings.storeName;
    store.storeCountry = settings.storeCountry;
    store.storeAddress = settings.storeAddress;
    store.storePhone = settings.storePhone;
    store.storePhoneAlt = settings.storePhoneAlt;
    // A store with no logo gets an empty path, which the builder treats as no picture.
    store.logoPath = settings.storeLogoPath.value_or(QString());
    store.baseCurrencyCode = settings.baseCurrencyCode;
    // The count is only converted here; InvoicePdfBuilder::moneyText limits it to 0 to 5.
    store.currencyParts = static_cast<int>(settings.currencyParts);
    store.taxPercent = settings.taxPercent;
    store.taxIdNif = settings.uiPrefs.taxIdNif();
    store.commercialRc = settings.uiPrefs.commercialRc();
    store.articleAi = settings.uiPrefs.articleAi();
    store.statisticalNis = settings.uiPrefs.statisticalNis();
    store.stampSignaturePath = settings.uiPrefs.stampSignaturePath();
    return store;
}

InvoicePdfBuilder::Request InvoicePdfRequest::forSavedInvoice(InvoicingService& invoicing,
                                                              const StoreSettingsBundle& settings,
                                                              const QString& invoiceId, DocumentSide side,
                                                              InvoicePaperFormat paper) {
    // The previous balance stays at none here, so the totals are computed without it unless the
    // caller sets it.
    InvoicePdfBuilder::Request request;
    // A price quote is read as "sale" too; the builder recognises it later from the stored header.
    request.payload = invoicing.invoiceForPrint(
        invoiceId, side == DocumentSide::Sale ? QStringLiteral("sale") : QStringLiteral("purchase"));
    request.store = storeFromSettings(settings);
    request.paper = paper;
    return request;
}

QByteArray InvoicePdfRequest::buildSavedInvoicePdf(InvoicingService& invoicing,
                                                   const StoreSettingsBundle& settings,
                                                   const QString& invoiceId, DocumentSide side,
                                                   InvoicePaperFormat paper) {
    return InvoicePdfBuilder::build(forSavedInvoice(invoicing, settings, invoiceId, side, paper));
}
