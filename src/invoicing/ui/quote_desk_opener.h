#pragma once

#include "invoicing/editor_money_format.h"
#include "settings/store_ui_preferences.h"

class AccountingService;
class QWidget;

// Opens the price-quote desk over the calling screen and returns when it
// closes. Without the right to create sales, or with quotes switched off in
// the store preferences, it shows why for 4 seconds instead. Returns
// whether the desk was shown.
bool openPriceQuoteDesk(AccountingService& service, QWidget* context, const EditorMoneyFormat& money,
                        const StoreUiPreferences& preferences, double taxPercent);
// The same with the store's currency, preferences and default tax percent
// as the settings file holds them now.
bool openPriceQuoteDeskWithStoreSettings(AccountingService& service, QWidget* context);
