#pragma once

#include "invoicing/editor_money_format.h"
#include "settings/store_ui_preferences.h"

#include <functional>

class AccountingService;
class QWidget;

// Opens the price-quote desk over the calling screen and returns at once;
// the desk goes when it is closed, after `closed` has run (never when the
// caller went first). Without the right to create sales, or with quotes
// switched off in the store preferences, it shows why for 4 seconds
// instead. Returns whether the desk was shown.
bool openPriceQuoteDesk(AccountingService& service, QWidget* context, const EditorMoneyFormat& money,
                        const StoreUiPreferences& preferences, double taxPercent,
                        std::function<void()> closed = {});
// The same with the store's currency, preferences and default tax percent
// as the settings file holds them now.
bool openPriceQuoteDeskWithStoreSettings(AccountingService& service, QWidget* context,
                                         std::function<void()> closed = {});
