#pragma once

#include <QString>

// What the home hands to its desk tools from the store settings.
class HomeDeskToolInputs {
public:
    // The store's currency code for the converter: trimmed and upper-cased;
    // the default currency word when the settings hold none.
    static QString converterCurrencyCode(const QString& storeCurrencyCode);
};
