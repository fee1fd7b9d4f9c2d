#pragma once

#include <QString>

// What the invoice PDF prints about the store, read afresh for every
// document: the header fields of the settings file, the currency, the store
// tax rate and the tax-identity and stamp preferences.
struct InvoicePdfStore {
    QString storeName;
    QString storeCountry;
    QString storeAddress;
    QString storePhone;
    QString storePhoneAlt;
    // The logo file, used only when it exists.
    QString logoPath;
    QString baseCurrencyCode;
    int currencyParts = 2;
    double taxPercent = 0;
    QString taxIdNif;
    QString commercialRc;
    QString articleAi;
    QString statisticalNis;
    QString stampSignaturePath;
};
