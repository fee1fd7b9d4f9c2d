#pragma once

#include "inventory/browse/inventory_module_menus.h"
#include "settings/store_ui_preferences.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class AccountingService;
struct AddProductDialogResult;
class QDialog;
class InventoryProductsBrowsePage;
class QFrame;
class QLabel;
class QMenu;
class QShortcut;
class QToolButton;

// The inventory module: an app bar, a toolbar of chips with the reports
// and product management menus, and the product browse page below. Sub-pages
// open in the module's sized dialog; the product list reloads after a
// sub-page that may have changed it.
class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString currencyCode;
        int currencyDecimals = 2;
        double taxPercent = 0;
        StoreUiPreferences uiPreferences;
        std::function<void(const StoreUiPreferences&)> onUiPreferencesChanged;
    };

    InventoryScreen(AccountingService& service, Inputs inputs, QWidget* parent = nullptr);

    InventoryProductsBrowsePage* browsePage() const { return _browse; }
    // The chips of the toolbar as shown, by object name.
    QStringList toolbarChipNames() const;
    // The chip of that key as shown now (for tests: "reports", "management"...).
    QWidget* chip(const QString& key) const { return _liveChip(key); }
    std::vector<InventoryModuleMenus::Entry> reportsMenuEntries() const;
    std::vector<InventoryModuleMenus::Entry> productManagementMenuEntries() const;
    QDate queryFrom() const { return _queryFrom; }
    QDate queryTo() const { return _queryTo; }

    // The dispatchers of the two menus.
    void onInventoryReportsAction(const QString& value);
    void onProductManagementAction(const QString& value);
    void addProduct();
    void refreshProductBrowse();
    // The menu shown under a chip, for tests; null when none is open.
    QMenu* openMenu() const { return _openMenu; }

Q_SIGNALS:
    void backRequested();

private:
    void _createProduct(const AddProductDialogResult& result, const QString& warehouse);
    void _buildToolbar();
    QWidget* _liveChip(const QString& key) const;
    void _showMenu(QWidget* chip, const std::vector<InventoryModuleMenus::Entry>& entries,
                   const std::function<void(const QString&)>& dispatch);
    void _msg(const QString& text, bool failure = false);
    void _showTrash();
    void _editPrices();
    void _showWarehouseTransfer();
    void _showDamagedStock(bool history);

    AccountingService& _service;
    Inputs _inputs;
    QDate _queryFrom;
    QDate _queryTo;
    QLabel* _title = nullptr;
    QFrame* _toolbar = nullptr;
    InventoryProductsBrowsePage* _browse = nullptr;
    QMenu* _openMenu = nullptr;
    QShortcut* _f3 = nullptr;
};

// Opens the module over the parent as a window of its own and returns at
// once; the window deletes itself once closed, and onClosed runs after it
// closed. The store's preferences, currency and tax are read from the
// settings file.
QDialog* showInventoryScreen(AccountingService& service, QWidget* parent,
                             std::function<void(const StoreUiPreferences&)> onUiPreferencesChanged = {},
                             std::function<void()> onClosed = {});
