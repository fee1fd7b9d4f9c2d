#pragma once

#include "invoicing/invoice_editor_mode.h"
#include "settings/store_ui_preferences.h"

#include <QString>
#include <functional>
#include <optional>

class HeldStoreSettings;

// What the invoice editor is given by the screen that opens it.
struct InvoiceEditorConfig {
    InvoiceEditorMode mode = InvoiceEditorMode::sale;
    QString currencyCode;
    int currencyDigits = 2;
    double defaultTaxPercent = 0;
    StoreUiPreferences uiPrefs;
    // A saved invoice to open for editing (the id of the other mode is
    // ignored).
    std::optional<QString> editSaleInvoiceId;
    std::optional<QString> editPurchaseInvoiceId;
    bool openArchiveOnStart = false;
    // Runs after the editor changed data (a saved invoice).
    std::function<void()> onAfterMutation;

    // The store's currency, decimals, tax rate and preferences as the
    // program holds them (defaults when the settings cannot be read).
    static InvoiceEditorConfig fromStoreSettings(HeldStoreSettings& settings, InvoiceEditorMode mode);
};
