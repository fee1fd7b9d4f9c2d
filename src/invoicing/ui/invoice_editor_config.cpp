/*
 * Fills an editor config from the held store settings, falling back to the struct's defaults when
 * they cannot be read.
 */
#include "invoicing/ui/invoice_editor_config.h"

#include "settings/held_store_settings.h"

#include <QDebug>
#include <exception>

InvoiceEditorConfig InvoiceEditorConfig::fromStoreSettings(HeldStoreSettings& settings,
                                                           InvoiceEditorMode mode) {
    InvoiceEditorConfig config;
    config.mode = mode;
    try {
        // If this throws, the mode set above stays and the rest keeps its defaults: no currency
        // code, two decimals, zero tax.
        const StoreSettingsStore::Loaded& loaded = settings.loaded();
        config.currencyCode = loaded.bundle.baseCurrencyCode;
        config.currencyDigits = static_cast<int>(loaded.bundle.currencyParts);
        config.defaultTaxPercent = loaded.bundle.taxPercent;
        config.uiPrefs = loaded.bundle.uiPrefs;
    } catch (const std::exception& e) {
        qWarning().noquote() << "invoice editor settings:" << QString::fromUtf8(e.what());
    }
    return config;
}
