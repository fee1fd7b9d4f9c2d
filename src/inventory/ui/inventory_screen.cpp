/*
 * Runs the inventory module's main screen around one product browse page. showInventoryScreen
 * takes a copy of the store settings, puts an InventoryScreen into a window and opens it. The
 * browse page owns the view switches: a chip tap changes the page, and the page's onChanged
 * callback makes the screen rebuild its chips from the page's state. Menu choices travel as
 * strings to two dispatchers, which open reports, dialogs and sub-pages. Callbacks given to those
 * dialogs hold a QPointer to the screen, so one that runs after the screen is gone does nothing.
 */
#include "inventory/ui/inventory_screen.h"

#include "catalog/catalog_service.h"
#include "catalog/product_editor_save.h"
#include "catalog/ui/add_product_dialog.h"
#include "catalog/ui/inventory_price_edit_page.h"
#include "catalog/ui/manage_price_lists_dialog.h"
#include "catalog/ui/manage_product_categories_dialog.h"
#include "catalog/ui/manage_product_units_dialog.h"
#include "catalog/ui/manage_taxes_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "inventory/browse/product_bulk_deletion.h"
#include "inventory/ui/damaged_stock_screen.h"
#include "inventory/ui/inventory_embedded_chrome.h"
#include "inventory/ui/inventory_products_browse_page.h"
#include "inventory/ui/inventory_report_openers.h"
#include "inventory/ui/inventory_sized_dialog.h"
#include "inventory/ui/product_deletion_flow.h"
#include "inventory/ui/product_trash_dialog.h"
#include "inventory/ui/warehouse_transfer_screen.h"
#include "l10n/app_localizations.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/module_toolbar_chip.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {

// A chip with a 2-pixel frame in the seed colour while its switch is on.
QWidget* framedChip(ModuleToolbarChip* chip, bool on, QWidget* parent) {
    auto* frame = new QFrame(parent);
    // The stylesheet below selects by object name, so the border stays on this frame and off the
    // chip inside. The chip must therefore have its name already: inventoryChip_frozen gives
    // inventoryChip_frozenFrame.
    frame->setObjectName(chip->objectName() + QStringLiteral("Frame"));
    frame->setProperty("framed", on);
    frame->setStyleSheet(on ? QStringLiteral("#%1 { border: 2px solid %2; border-radius: 10px; }")
                                  .arg(frame->objectName(), AppDesign::css(AppTheme::instance().seedColor()))
                            : QString());
    auto* l = new QHBoxLayout(frame);
    // The margin equals the border width, so the chip sits inside the border instead of over it;
    // with the switch off both are zero.
    l->setContentsMargins(on ? 2 : 0, on ? 2 : 0, on ? 2 : 0, on ? 2 : 0);
    // The chip becomes a grandchild of the toolbar here, so lookups from the toolbar have to
    // search recursively.
    chip->setParent(frame);
    l->addWidget(chip);
    return frame;
}

} // namespace

// Builds the bar, the toolbar and the page from top to bottom. _browse stays null until the page's
// constructor has returned, and the code that runs before then tests for that.
InventoryScreen::InventoryScreen(AccountingService& service, Inputs inputs, QWidget* parent)
    : QWidget(parent), _service(service), _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("inventoryScreen"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    const QDate today = QDate::currentDate();
    // Query reports open on the current month so far: a screen built on 17 March asks for 1 to 17
    // March.
    _queryFrom = QDate(today.year(), today.month(), 1);
    _queryTo = today;
    const AppStyleColors& c = AppTheme::instance().colors();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* appBar = new QFrame(this);
    appBar->setObjectName(QStringLiteral("inventoryAppBar"));
    appBar->setFixedHeight(56);
    appBar->setStyleSheet(QStringLiteral("#inventoryAppBar { background: %1; }")
                              .arg(AppDesign::css(InventoryEmbeddedChrome::moduleColor())));
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 0, 8, 0);
    auto* back = new QToolButton(appBar);
    back->setObjectName(QStringLiteral("inventoryBack"));
    back->setAutoRaise(true);
    DialogTitleBand::makeBack(back, c.onAccent, 24);
    back->setToolTip(L::close());
    connect(back, &QToolButton::clicked, this, &InventoryScreen::backRequested);
    bar->addWidget(back);
    _title = new QLabel(L::navInventory(), appBar);
    _title->setObjectName(QStringLiteral("inventoryTitle"));
    _title->setAlignment(Qt::AlignCenter);
    // The size is taken from the parent's window because this widget has not been laid out yet.
    const double titleSize = LayoutBreakpoints::compactAppBarTitleSize(LayoutBreakpoints::windowSizeOf(parent));
    _title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: %2px;")
                              .arg(AppDesign::css(c.onAccent))
                              .arg(titleSize));
    bar->addWidget(_title, 1);
    // Takes up room opposite the back button, so the centred title is pushed less far off the
    // middle of the bar.
    bar->addSpacing(32);
    root->addWidget(appBar);

    _toolbar = new QFrame(this);
    _toolbar->setObjectName(QStringLiteral("inventoryToolbar"));
    _toolbar->setStyleSheet(moduleToolbarStripDecoration());
    // Fixed for both languages: the chips run from the right even when the rest of the screen is
    // left to right.
    _toolbar->setLayoutDirection(Qt::RightToLeft);
    auto* flow = new KitFlowLayout(8, Qt::AlignHCenter, _toolbar);
    flow->setContentsMargins(12, 10, 12, 10);
    root->addWidget(_toolbar);

    InventoryProductsBrowsePage::Inputs page;
    page.uiPreferences = _inputs.uiPreferences;
    // The screen's own copy is updated before the caller is told, because the sub-pages opened
    // later read their scanner and sound switches from _inputs.
    page.onUiPreferencesChanged = [this](const StoreUiPreferences& prefs) {
        _inputs.uiPreferences = prefs;
        if (_inputs.onUiPreferencesChanged) {
            _inputs.onUiPreferencesChanged(prefs);
        }
    };
    QPointer<InventoryScreen> self(this);
    // A change reported while the page is still being constructed is ignored, as _browse is not
    // assigned yet. The second toolbar build below picks up whatever state the page ended with.
    page.onChanged = [self] {
        if (self && self->_browse) {
            self->_buildToolbar();
        }
    };
    page.currencyCode = _inputs.currencyCode;
    page.currencyDecimals = _inputs.currencyDecimals;
    // With no page yet, this build takes the images switch from the preferences, shows the frozen
    // and barcode switches as off and leaves out the warehouse chip.
    _buildToolbar();
    _browse = new InventoryProductsBrowsePage(_service, std::move(page), this);
    root->addWidget(_browse, 1);
    // The page exists now, so the chips are made again from its real state, including the
    // warehouse chip when there are several warehouses.
    _buildToolbar();

    // The preference is read once, at construction: switching it on later does not add the
    // shortcut to a screen that is already open.
    if (_inputs.uiPreferences.hardwareBarcodeScannerEnabled()) {
        HardwareBarcodeScanner::instance().setEnabled(true);
        _f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
        // Window context lets F3 reach the product search wherever the focus is in this window,
        // not just when it is on the screen widget itself.
        _f3->setContext(Qt::WindowShortcut);
        connect(_f3, &QShortcut::activated, this, [this] { _browse->focusProductSearch(); });
    }
}

// Messages are dropped while the screen is not visible, so a caller cannot count on the user
// having seen one.
void InventoryScreen::_msg(const QString& text, bool failure) {
    if (isVisible()) {
        SnackBar::show(this, text, failure ? SnackBar::Kind::Error : SnackBar::Kind::Info);
    }
}

QStringList InventoryScreen::toolbarChipNames() const {
    QStringList names;
    // The search is recursive and so also finds the chips inside frames. isHidden looks at the
    // chip's own state, not its ancestors', so chips can be listed before the window is shown. The
    // names returned are the chipKey values, such as "add" or "reports", not the object names.
    for (ModuleToolbarChip* chip : _toolbar->findChildren<ModuleToolbarChip*>()) {
        if (!chip->isHidden()) {
            names << chip->property("chipKey").toString();
        }
    }
    return names;
}

// Finds the chip by key at the moment of use, because _buildToolbar replaces the chips and a
// stored pointer would go stale. Gives null when no chip with that key is shown, for example
// "warehouse" with a single warehouse.
QWidget* InventoryScreen::_liveChip(const QString& key) const {
    for (ModuleToolbarChip* chip : _toolbar->findChildren<ModuleToolbarChip*>()) {
        if (!chip->isHidden() && chip->property("chipKey").toString() == key) {
            return chip;
        }
    }
    return nullptr;
}

std::vector<InventoryModuleMenus::Entry> InventoryScreen::reportsMenuEntries() const {
    return InventoryModuleMenus::reportsMenu();
}

// Permissions are read on each call. The toolbar uses the result to decide whether the chip
// exists, and the chip asks again when tapped, so the menu follows the permissions of that moment.
std::vector<InventoryModuleMenus::Entry> InventoryScreen::productManagementMenuEntries() const {
    const PermissionGuard& p = _service.context().permissions();
    return InventoryModuleMenus::productManagementMenu(p.canAccessProductTrash(), p.canDeleteProducts());
}

// Throws away the chips and makes them all again from the current state, so no chip has to be
// updated in place. It can run at any time after _toolbar has its layout, with or without a browse
// page.
void InventoryScreen::_buildToolbar() {
    QLayout* flow = _toolbar->layout();
    // takeAt hands the layout item over to the caller, so the item is deleted here. The item does
    // not own its widget, which is why the two are disposed of separately.
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A chip may be in the middle of its own tap: take it out now,
            // delete it later.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const QColor seed = AppTheme::instance().seedColor();
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    flow->setContentsMargins(compact ? 10 : 12, compact ? 8 : 10, compact ? 10 : 12, compact ? 8 : 10);
    // False only during the first build in the constructor; the page must not be asked for
    // anything until this is true.
    const bool ready = _browse != nullptr;
    const bool frozen = ready && _browse->showFrozenProducts();
    const bool barcode = ready && _browse->showBarcodeInTable();
    // The preference says "hide" while the chip works with "show", hence the negation: a stored
    // false means images are shown and the chip offers to hide them.
    const bool images = ready ? _browse->showImagesInTable() : !_inputs.uiPreferences.inventoryHideImagesInBrowseTable();
    const auto chip = [&](const QString& key, const QString& icon, const QString& label, ModuleToolbarChip::Options o) {
        auto* ch = moduleScreenToolbarChip(icon, seed, label, std::move(o), _toolbar);
        ch->setObjectName(QStringLiteral("inventoryChip_") + key);
        // _liveChip and toolbarChipNames look chips up by this property, so a chip made without it
        // could not be found as the anchor of its menu.
        ch->setProperty("chipKey", key);
        return ch;
    };
    if (ready && _browse->hasMultipleWarehouses()) {
        const QString label = _browse->selectedWarehouseLabel();
        ModuleToolbarChip::Options o;
        o.labelMaxWidth = 120;
        o.tooltip = L::invModuleWarehouseChip();
        o.onTap = [this] { _browse->promptWarehouseSelection(); };
        flow->addWidget(chip(QStringLiteral("warehouse"), QStringLiteral("warehouse"),
                             label.isEmpty() ? L::invModuleWarehouseChip() : label, o));
    }
    {
        ModuleToolbarChip::Options o;
        o.onTap = [this] { addProduct(); };
        flow->addWidget(chip(QStringLiteral("add"), QStringLiteral("add_circle"), L::invAddProductTitle(), o));
    }
    {
        ModuleToolbarChip::Options o;
        o.tooltip = L::invShowFrozenProductsFilter();
        o.onTap = [this] { _browse->toggleShowFrozenProducts(); };
        // The frame is used in both states, so the chip has the same parent structure whether the
        // switch is on or off; only border and margin change.
        flow->addWidget(framedChip(chip(QStringLiteral("frozen"), QStringLiteral("snowflake"), L::invShowFrozenProductsFilter(), o),
                                   frozen, _toolbar));
    }
    {
        ModuleToolbarChip::Options o;
        o.tooltip = L::invShowBarcodeToolbar();
        o.onTap = [this] { _browse->toggleShowBarcodeInTable(); };
        flow->addWidget(framedChip(chip(QStringLiteral("barcode"), QStringLiteral("qr_code"), L::invShowBarcodeToolbar(), o),
                                   barcode, _toolbar));
    }
    {
        // Label and icon name what a tap will do, not the present state: with images shown the
        // chip reads as hide.
        const QString label = images ? L::invHideImagesToolbar() : L::invShowImagesToolbar();
        ModuleToolbarChip::Options o;
        o.tooltip = label;
        o.onTap = [this] { _browse->toggleShowImagesInTable(); };
        flow->addWidget(chip(QStringLiteral("images"), images ? QStringLiteral("hide_image") : QStringLiteral("image"),
                             label, o));
    }
    const auto management = productManagementMenuEntries();
    // An empty list means the user may use none of the entries, so the chip is left out rather
    // than opening nothing.
    if (!management.empty()) {
        ModuleToolbarChip::Options o;
        o.labelMaxWidth = 140;
        o.maxLabelLines = 2;
        o.tooltip = L::invToolbarProductManagement();
        o.onTap = [this] {
            // The chip is looked up at tap time and the entries are fetched afresh, so nothing
            // from the time of the build is reused except the key.
            QWidget* at = _liveChip(QStringLiteral("management"));
            _showMenu(at, productManagementMenuEntries(), [this](const QString& v) { onProductManagementAction(v); });
        };
        flow->addWidget(chip(QStringLiteral("management"), QStringLiteral("warehouse"), L::invToolbarProductManagement(), o));
    }
    {
        ModuleToolbarChip::Options o;
        o.labelMaxWidth = 140;
        o.maxLabelLines = 2;
        o.tooltip = L::invToolbarReports();
        o.onTap = [this] {
            QWidget* reportsChip = _liveChip(QStringLiteral("reports"));
            _showMenu(reportsChip, reportsMenuEntries(), [this](const QString& v) { onInventoryReportsAction(v); });
        };
        flow->addWidget(chip(QStringLiteral("reports"), QStringLiteral("bar_chart"), L::invToolbarReports(), o));
    }
}

// Shows the entries under the chip and blocks in exec until one is chosen or the menu is
// dismissed. The chosen entry's value goes to dispatch; dismissal dispatches nothing.
void InventoryScreen::_showMenu(QWidget* chip, const std::vector<InventoryModuleMenus::Entry>& entries,
                                const std::function<void(const QString&)>& dispatch) {
    if (entries.empty()) {
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("inventoryToolbarMenu"));
    menu.setLayoutDirection(layoutDirection());
    menu.setMinimumWidth(240);
    menu.setMaximumWidth(360);
    const AppStyleColors& c = AppTheme::instance().colors();
    menu.setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 12px; padding: 6px; }"
                                      " QMenu::item { min-height: 36px; padding: 6px 14px; border-radius: 8px; }"
                                      " QMenu::item:selected { background: %3; } QMenu::icon { padding-left: 10px; }")
                           .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard), AppDesign::css(c.chipHover)));
    const QColor seed = AppTheme::instance().seedColor();
    for (const InventoryModuleMenus::Entry& e : entries) {
        QAction* a = menu.addAction(KitIcons::icon(e.icon, seed, 20), e.label);
        // The value travels with the action, so dispatching does not depend on the translated
        // label or on the entry's position.
        a->setData(e.value);
    }
    _openMenu = &menu;
    QPointer<InventoryScreen> self(this);
    // Directly under the chip, from the chip's edge where reading starts.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // For a chip 120 wide and 36 high the anchor is (120, 36) when reading from the right and (0,
    // 36) otherwise. Without a chip the cursor position is used.
    const QPoint at = chip ? chip->mapToGlobal(QPoint(rtl ? chip->width() : 0, chip->height())) : QCursor::pos();
    // exec places the menu's left edge, so for right to left the point moves left by the menu's
    // width: a menu 240 wide then ends level with the chip's right edge.
    QAction* chosen = menu.exec(rtl ? at - QPoint(menu.sizeHint().width(), 0) : at);
    if (!self) {
        return;
    }
    // The menu lives on this function's stack, so the pointer is cleared before dispatch, which
    // may open further dialogs, and before the function returns.
    _openMenu = nullptr;
    if (chosen) {
        dispatch(chosen->data().toString());
    }
}

void InventoryScreen::refreshProductBrowse() {
    if (_browse) {
        _browse->load();
    }
}

// Handles the two special values first and then looks the rest up in the queryReports table, so a
// report added to that table needs no branch here. An unknown value does nothing.
void InventoryScreen::onInventoryReportsAction(const QString& value) {
    if (value == InventoryModuleMenus::trashValue()) {
        _showTrash();
        return;
    }
    if (value == InventoryModuleMenus::fullReportValue()) {
        InventoryReportOpeners::openFullInventoryReport(this, _service, _inputs.currencyCode, _inputs.currencyDecimals);
        return;
    }
    for (const InventoryModuleMenus::QueryReport& r : InventoryModuleMenus::queryReports()) {
        if (r.value == value) {
            InventoryReportOpeners::Request request;
            request.report = r.report;
            request.from = _queryFrom;
            request.to = _queryTo;
            request.currencyCode = _inputs.currencyCode;
            if (_browse) {
                const QString warehouse = _browse->selectedWarehouseId();
                // An empty id means no single warehouse is selected; the request then keeps its
                // default and the report opens without a preset warehouse.
                if (!warehouse.isEmpty()) {
                    request.initialWarehouseId = warehouse;
                }
            }
            InventoryReportOpeners::openQueryReport(this, _service, request);
            return;
        }
    }
}

void InventoryScreen::_showTrash() {
    InventorySizedDialog::run(this, [this](InventorySizedDialog& dialog) {
        dialog.setObjectName(QStringLiteral("inventoryTrashDialog"));
        return new ProductTrashDialog(_service, [&dialog] { dialog.accept(); });
    }, [self = QPointer<InventoryScreen>(this)](int) {
        if (self) {
            self->refreshProductBrowse();
        }
    });
}

void InventoryScreen::_showWarehouseTransfer() {
    // Read before the dialog is built and captured by value, so the sub-page gets the switch as it
    // stood when it was asked for.
    const bool scanner = _inputs.uiPreferences.hardwareBarcodeScannerEnabled();
    InventorySizedDialog::run(this, [this, scanner](InventorySizedDialog& dialog) {
        dialog.setObjectName(QStringLiteral("inventoryTransferDialog"));
        return new WarehouseTransferScreen(_service, scanner, [&dialog] { dialog.accept(); });
    }, [self = QPointer<InventoryScreen>(this)](int) {
        if (self) {
            self->refreshProductBrowse();
        }
    });
}

// The same sub-page serves two menu entries; history only picks the section it opens on, the past
// records or the form for disposing of stock.
void InventoryScreen::_showDamagedStock(bool history) {
    const bool scanner = _inputs.uiPreferences.hardwareBarcodeScannerEnabled();
    const bool sounds = _inputs.uiPreferences.enableSounds();
    InventorySizedDialog::run(this, [this, scanner, sounds, history](InventorySizedDialog& dialog) {
        dialog.setObjectName(QStringLiteral("inventoryDamagedDialog"));
        return new DamagedStockScreen(_service, sounds, scanner, [&dialog] { dialog.accept(); },
                                      history ? DamagedStockScreen::Section::history : DamagedStockScreen::Section::dispose);
    }, [self = QPointer<InventoryScreen>(this)](int) {
        if (self) {
            self->refreshProductBrowse();
        }
    });
}

void InventoryScreen::_editPrices() {
    InventorySizedDialog::run(this, [this](InventorySizedDialog& dialog) {
        dialog.setObjectName(QStringLiteral("inventoryPriceEditDialog"));
        auto* page = new InventoryPriceEditPage(_service, [&dialog] { dialog.accept(); },
                                                _inputs.uiPreferences.hardwareBarcodeScannerEnabled());
        // The price page is wrapped in the module's chrome, which supplies the title. The page and
        // the chrome each get their own callback, and both accept the same dialog.
        return new InventoryEmbeddedChrome(L::invEditPricesChip(), [&dialog] { dialog.accept(); }, page);
    }, [self = QPointer<InventoryScreen>(this)](int) {
        if (self) {
            self->refreshProductBrowse();
        }
    });
}

// Maps a menu value to its flow. The method is public and can be called without the menu, so the
// branches for stock, lists and prices check the permission themselves and show a message when it
// is lacking. An unknown value does nothing.
void InventoryScreen::onProductManagementAction(const QString& value) {
    const PermissionGuard& p = _service.context().permissions();
    QPointer<InventoryScreen> self(this);
    const bool sounds = _inputs.uiPreferences.enableSounds();
    if (value == QLatin1String("delete_product")) {
        ProductDeletionFlow::moveToTrashFromToolbar(_service, this, sounds, [self] {
            if (self) {
                self->refreshProductBrowse();
            }
        });
    } else if (value == QLatin1String("permanent_delete")) {
        ProductDeletionFlow::deletePermanentlyFromToolbar(_service, this, sounds, [self] {
            if (self) {
                self->refreshProductBrowse();
            }
        });
    } else if (value == QLatin1String("damaged_products") || value == QLatin1String("damaged_entry")) {
        if (!p.canManageProductsBasic()) {
            _msg(L::invDamagedNoPerm(), true);
            return;
        }
        // "damaged_products" opens the history and "damaged_entry" the disposal section; the
        // permission is the same for both.
        _showDamagedStock(value == QLatin1String("damaged_products"));
    } else if (value == QLatin1String("warehouse_transfer")) {
        if (!p.canManageProductsBasic()) {
            _msg(L::invModuleNoTransferPerm(), true);
            return;
        }
        _showWarehouseTransfer();
    } else if (value == QLatin1String("categories") || value == QLatin1String("units") ||
               value == QLatin1String("taxes") || value == QLatin1String("price_lists")) {
        if (!p.canManageProductsBasic()) {
            _msg(L::invNoCategoryPerm(), true);
            return;
        }
        // The products show their categories and units: read again once
        // those have been managed.
        const auto reload = [self] {
            if (self) {
                self->refreshProductBrowse();
            }
        };
        if (value == QLatin1String("categories")) {
            showManageProductCategoriesDialog(_service, this, reload);
        } else if (value == QLatin1String("units")) {
            showManageProductUnitsDialog(_service, this, reload);
        } else if (value == QLatin1String("taxes")) {
            // Taxes and price lists are opened without the reload callback, so the product list
            // stays as it was read.
            openManageTaxesDialog(_service, this);
        } else {
            showManagePriceListsDialog(_service, this);
        }
    } else if (value == QLatin1String("edit_prices")) {
        if (!p.canEditProductPrices()) {
            _msg(L::invNoPricePerm(), true);
            return;
        }
        _editPrices();
    }
}

void InventoryScreen::addProduct() {
    // The session is tested first, so permissions are consulted only for a signed-in user.
    if (!_service.context().session() || !_service.context().permissions().canManageProductsBasic()) {
        _msg(L::invNoAddPerm(), true);
        return;
    }
    // The warehouse is fixed when the dialog opens and captured for saving, so a change of
    // selection in the meantime does not send the product elsewhere. The dialog receives "none"
    // for an empty id, while _createProduct gets the empty string as it is.
    const QString warehouse = _browse ? _browse->selectedWarehouseId() : QString();
    openAddProductDialog(this, _service, AddProductDialogVariant::inventory, std::nullopt,
                         warehouse.isEmpty() ? std::nullopt : std::optional<QString>(warehouse),
                         [self = QPointer<InventoryScreen>(this), warehouse](const AddProductDialogResult& result) {
                             // The result is used only if the screen still exists and is visible;
                             // otherwise no product is created.
                             if (self && self->isVisible()) {
                                 self->_createProduct(result, warehouse);
                             }
                         });
}

// Saves the product and reports the outcome. The session is asked for again because it may have
// ended while the dialog was open. Any standard exception becomes an error message and skips the
// reload, so the list is read again only after a successful save.
void InventoryScreen::_createProduct(const AddProductDialogResult& result, const QString& warehouse) {
    try {
        ProductEditorSave::createProduct(_service.catalog(), _service.context().requireSession(), result, warehouse);
    } catch (const std::exception& e) {
        _msg(UserErrorText::printable(e), true);
        return;
    }
    _msg(L::invProductAdded());
    refreshProductBrowse();
}

// ------------------------------------------------------------- window --

namespace {

// Hosts the screen in a dialog without margins. The screen only emits backRequested; the window
// turns that into accept, so the back button ends the dialog in the normal way.
class InventoryScreenWindow : public QDialog {
public:
    InventoryScreenWindow(AccountingService& service, InventoryScreen::Inputs inputs, QWidget* parent)
        : QDialog(parent) {
        setObjectName(QStringLiteral("inventoryScreenWindow"));
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        setWindowTitle(L::navInventory());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        const QWidget* host = parent ? parent->window() : nullptr;
        // Sized from the host window, or from 1280 by 760 when there is no parent or the host has
        // no width yet.
        DialogFit::fit(this, host && host->width() > 0 ? host->size() : QSize(1280, 760));
        auto* screen = new InventoryScreen(service, std::move(inputs), this);
        layout->addWidget(screen);
        connect(screen, &InventoryScreen::backRequested, this, &QDialog::accept);
    }
};

} // namespace

QDialog* showInventoryScreen(AccountingService& service, QWidget* parent,
                             std::function<void(const StoreUiPreferences&)> onUiPreferencesChanged,
                             std::function<void()> onClosed) {
    // A copy of the settings taken once per opening: currency changes made while the window is
    // open show up the next time it is opened.
    const StoreSettingsStore::Loaded loaded = service.context().storeSettings().loaded();
    InventoryScreen::Inputs inputs;
    inputs.currencyCode = loaded.bundle.baseCurrencyCode;
    // Clamped as a 64-bit value before narrowing, so an outsized number cannot wrap around in the
    // cast: -1 gives 0, 3 stays 3 and 7 gives 5.
    inputs.currencyDecimals = int(std::clamp<qint64>(loaded.bundle.currencyParts, 0, 5));
    inputs.taxPercent = loaded.bundle.taxPercent;
    inputs.uiPreferences = loaded.bundle.uiPrefs;
    inputs.onUiPreferencesChanged = std::move(onUiPreferencesChanged);
    auto* window = new InventoryScreenWindow(service, std::move(inputs), parent);
    // The state is set before the window is opened, so over a maximized host it appears maximized
    // from the start.
    if (parent && parent->window() && parent->window()->isMaximized()) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    return WindowModal::open(window, [onClosed = std::move(onClosed)](int) {
        // onClosed defaults to an empty function, and calling an empty std::function throws, hence
        // the test.
        if (onClosed) {
            onClosed();
        }
    });
}
