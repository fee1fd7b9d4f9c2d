#pragma once

#include "foundation/ordered_json.h"
#include "foundation/payment_kind.h"
#include "settings/invoice_paper_format.h"

#include <QString>
#include <QStringList>
#include <optional>

// Every preference of the record, in declaration order, which is also the key
// order of toJson. Columns: reading kind, C++ type, field = JSON key, default,
// and the clamp range of Int and Real fields.
//   Text   trimmed text; absent or null gives the default
//   Bool   true / false; absent or null gives the default
//   Int    integer clamped to lo..hi (other numbers truncated toward zero)
//   Real   any number clamped to lo..hi
//   Drive  backup drive letter (see sanitizeDriveLetter)
//   Paper  invoice paper code
//   Notes  untrimmed text cut to 48000 characters
//   Mode   "onIssue" exactly, else "onClear"
//   Shown  never read: the negation of inventoryHideImagesInBrowseTable
#define RUZIDOV_STORE_UI_PREFERENCE_FIELDS(X)                                                  \
    X(Text, QString, languageCode, QStringLiteral("ar"), 0, 0)                                 \
    X(Text, QString, taxIdNif, QString(), 0, 0)                                                \
    X(Text, QString, commercialRc, QString(), 0, 0)                                            \
    X(Text, QString, articleAi, QString(), 0, 0)                                               \
    X(Text, QString, statisticalNis, QString(), 0, 0)                                          \
    X(Text, QString, stampSignaturePath, QString(), 0, 0)                                      \
    X(Bool, bool, allowQuickSale, true, 0, 0)                                                  \
    X(Bool, bool, barcodeQuickAddInTransaction, true, 0, 0)                                    \
    X(Bool, bool, showInvoicePreviewAfterSave, true, 0, 0)                                     \
    X(Bool, bool, hardwareBarcodeScannerEnabled, true, 0, 0)                                   \
    X(Bool, bool, productsVerticalList, true, 0, 0)                                            \
    X(Bool, bool, showProductImageTransaction, false, 0, 0)                                    \
    X(Bool, bool, duplicateProductLines, false, 0, 0)                                          \
    X(Bool, bool, showUnitInLineTable, false, 0, 0)                                            \
    X(Bool, bool, showTaxColumnSale, false, 0, 0)                                              \
    X(Bool, bool, showFavoriteProductsSale, false, 0, 0)                                       \
    X(Bool, bool, allowCreditSales, true, 0, 0)                                                \
    X(Bool, bool, allowPriceQuotes, false, 0, 0)                                               \
    X(Bool, bool, editPriceInSales, true, 0, 0)                                                \
    X(Bool, bool, allowSellBelowCost, false, 0, 0)                                             \
    X(Bool, bool, allowEditSaleDate, true, 0, 0)                                               \
    X(Bool, bool, allowEditInvoiceNumber, false, 0, 0)                                         \
    X(Bool, bool, autoShowPaidAmount, false, 0, 0)                                             \
    X(Bool, bool, allowAddBalanceFromTransaction, true, 0, 0)                                  \
    X(Bool, bool, showQtyInProductPicker, true, 0, 0)                                          \
    X(Real, double, transactionLineQtyStep, 1.0, 0.01, 999.0)                                  \
    X(Int, qint64, recentSaleInvoicesRibbonLimit, 10, 3, 100)                                  \
    X(Bool, bool, inventoryWarnLowStock, false, 0, 0)                                          \
    X(Bool, bool, preventSaleWhenOutOfStock, false, 0, 0)                                      \
    X(Bool, bool, showCostInInventory, true, 0, 0)                                             \
    X(Bool, bool, inventoryShowOnlyWithStock, false, 0, 0)                                     \
    X(Bool, bool, inventoryShowBarcodeInBrowseTable, false, 0, 0)                              \
    X(Shown, bool, inventoryShowImagesInBrowseTable, true, 0, 0)                               \
    X(Bool, bool, inventoryHideImagesInBrowseTable, false, 0, 0)                               \
    X(Bool, bool, enableSounds, true, 0, 0)                                                    \
    X(Bool, bool, notifyOutOfStock, false, 0, 0)                                               \
    X(Bool, bool, notifyExpiry, false, 0, 0)                                                   \
    X(Bool, bool, notifyLatePayments, false, 0, 0)                                             \
    X(Bool, bool, notifyCalendarAppointments, true, 0, 0)                                      \
    X(Bool, bool, showHomeKpiStatsStrip, true, 0, 0)                                           \
    X(Bool, bool, showDashboardGreetingBanner, true, 0, 0)                                     \
    X(Bool, bool, showHomeFooterAfterCalendar, true, 0, 0)                                     \
    X(Bool, bool, showDashboardTileShortcuts, false, 0, 0)                                     \
    X(Bool, bool, startWithWindows, false, 0, 0)                                               \
    X(Text, QString, startupScreen, QStringLiteral("home"), 0, 0)                              \
    X(Bool, bool, autoBackupOnExit, true, 0, 0)                                                \
    X(Drive, QString, backupDriveLetter, QStringLiteral("C"), 0, 0)                            \
    X(Bool, bool, secureProgramReminder, false, 0, 0)                                          \
    X(Bool, bool, rememberLoginUsername, false, 0, 0)                                          \
    X(Text, QString, lastRememberedUsername, QString(), 0, 0)                                  \
    X(Real, double, uiTextScale, 1.0, 0.85, 1.35)                                              \
    X(Text, QString, backupFolderPath, QString(), 0, 0)                                        \
    X(Int, qint64, backupReminderDays, 2, 0, 90)                                               \
    X(Text, QString, preferredPrinterUrl, QString(), 0, 0)                                     \
    X(Text, QString, preferredPrinterName, QString(), 0, 0)                                    \
    X(Paper, InvoicePaperFormat, invoicePaperFormat, InvoicePaperFormat::a4, 0, 0)             \
    X(Notes, QString, quickScratchpadNotes, QString(), 0, 0)                                   \
    X(Bool, bool, postBankPaymentsToCashBox, true, 0, 0)                                       \
    X(Bool, bool, postBankAccountPaymentsToCashBox, true, 0, 0)                                \
    X(Bool, bool, postWalletPaymentsToCashBox, true, 0, 0)                                     \
    X(Bool, bool, postCheckPaymentsToCashBox, false, 0, 0)                                     \
    X(Int, qint64, chequeAlertDaysBefore, 3, 0, 365)                                           \
    X(Mode, QString, chequeBankPostingMode, QStringLiteral("onClear"), 0, 0)                   \
    X(Bool, bool, cloudSyncEnabled, false, 0, 0)                                               \
    X(Bool, bool, cloudSyncWifiOnly, false, 0, 0)                                              \
    X(Int, qint64, subscriberReportSyncMinutes, 5, 1, 60)                                      \
    X(Bool, bool, subscriberReportSyncEnabled, true, 0, 0)                                     \
    X(Int, qint64, returnWindowDays, 0, 0, 3650)                                               \
    X(Real, double, returnMaxAmountWithoutSupervisor, 0.0, 0.0, 1000000000000.0)

// The store's interface and behaviour preferences, kept as the "uiPrefs"
// object of store_settings.json. An immutable value: a change is a new record
// made with copyWith. The constructor and copyWith store values as given
// (only the ribbon limit is clamped by copyWith); a record read by fromJson
// has every value in its range.
class StoreUiPreferences {
public:
    static constexpr int kFieldCount = 69;
    static constexpr int kMaxScratchpadChars = 48000;

    // One optional value per field; an absent value keeps the field.
#define RUZIDOV_PREF_CHANGE(kind, type, name, def, lo, hi) std::optional<type> name{};
    struct Changes {
        RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_CHANGE)
    };
#undef RUZIDOV_PREF_CHANGE

    // The default record.
    StoreUiPreferences() = default;
    // The default record with the given values stored as they are.
    explicit StoreUiPreferences(const Changes& values);

    // Each key is read on its own. A value of the wrong JSON type under a
    // text or boolean key (or the drive letter) falls back to that field's
    // default and its key is added to failedKeys; every other odd value is
    // repaired by the field's rule. Anything but an object gives the default
    // record. Never throws.
    static StoreUiPreferences fromJson(const OrderedJson& json, QStringList* failedKeys = nullptr);
    // The 69 keys in declaration order.
    OrderedJson toJson() const;
    static QStringList jsonKeys();

    StoreUiPreferences copyWith(const Changes& changes) const;

    // Generic access to the boolean fields by JSON key, for switch rows.
    std::optional<bool> boolField(const QString& key) const;
    // A copy with that boolean field replaced; an unknown key changes nothing.
    StoreUiPreferences withBoolField(const QString& key, bool value) const;

    // Trimmed, upper-cased; one letter A to Z is kept, anything else is "C".
    static QString sanitizeDriveLetter(const QString& text);
    // Whether a payment of this kind is recorded as a cash-box movement:
    // deferred and split never, bank / wallet / check by their switches,
    // cash always.
    bool recordsCashBoxFor(PaymentKind kind) const;

#define RUZIDOV_PREF_GETTER(kind, type, name, def, lo, hi)                                     \
    const type& name() const { return _##name; }
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_GETTER)
#undef RUZIDOV_PREF_GETTER

    bool operator==(const StoreUiPreferences& other) const;

private:
#define RUZIDOV_PREF_MEMBER(kind, type, name, def, lo, hi) type _##name = def;
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_MEMBER)
#undef RUZIDOV_PREF_MEMBER
};
