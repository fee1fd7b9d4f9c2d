/*
 * Finds out which part of a row was clicked and carries out the action that follows, by way of
 * confirmations and dialogs where needed. Changes made here go to the catalog first; after success
 * the row in _session is patched or removed by its id, and _rebuild redraws the list without a
 * full reload. A failed call shows its message and leaves the rows untouched. Answers from dialogs
 * can come late, so their callbacks hold the page through a guarded pointer and check it before
 * use.
 */
#include "inventory/ui/inventory_products_browse_page.h"

#include "catalog/catalog_service.h"
#include "catalog/product_editor_save.h"
#include "catalog/ui/add_product_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "inventory/browse/product_bulk_deletion.h"
#include "inventory/ui/inventory_confirm_dialog.h"
#include "inventory/ui/product_browse_item_delegate.h"
#include "inventory/ui/product_browse_table_model.h"
#include "inventory/ui/product_deletion_flow.h"
#include "inventory/ui/product_photo_dialog.h"
#include "inventory/ui/product_row_actions_dialog.h"
#include "inventory/ui/product_thumbnail_cache.h"
#include "l10n/app_localizations.h"
#include "printing/ui/barcode_label_print_dialog.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"

#include <QCursor>
#include <QListView>
#include <QPointer>
#include <QTableView>

// What a tap on a product row or card leads to: its photo, the move to the
// trash, or the actions dialog and the action chosen there.

using L = AppLocalizations;

namespace {
// Gives a nameless product a visible mark in questions and on labels. A name made of blanks is not
// empty and passes through unchanged.
QString browseNameOrDash(const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; }
} // namespace

// -------------------------------------------------------- row actions --

void InventoryProductsBrowsePage::_onViewClicked(const QModelIndex& index, bool cards) {
    const ProductRow* row = _model->rowAt(index.row());
    if (!row) {
        return;
    }
    // The pointer leads into the rows of the model, which a rebuild replaces, so the actions below
    // work on a copy.
    const ProductRow copy = *row;
    QAbstractItemView* view = cards ? static_cast<QAbstractItemView*>(_cards) : static_cast<QAbstractItemView*>(_table);
    // The option is filled with the item's rectangle and the view's direction, so that hitAt
    // measures the item where it lies on screen, also in a right-to-left layout.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.direction = view->layoutDirection();
    // The clicked signal carries just the index, so the position is taken from the cursor and
    // converted to viewport coordinates, the same ones that visualRect uses.
    const QPoint at = view->viewport()->mapFromGlobal(QCursor::pos());
    const auto hit = (cards ? _cardDelegate : _tableDelegate)->hitAt(option, index, at);
    switch (hit) {
    case ProductBrowseItemDelegate::Hit::Thumbnail:
        // A product without an image path still goes to the photo dialog, with an empty path.
        openImage(copy.imagePath.value_or(QString()).trimmed(), copy.name);
        return;
    case ProductBrowseItemDelegate::Hit::Trash:
        confirmMoveToTrash(copy);
        return;
    // A hit anywhere else on the row opens the actions dialog.
    default:
        openProductActionsDialog(copy);
        return;
    }
}

QStringList InventoryProductsBrowsePage::rowActionIds(const ProductRow& row) const {
    // The list depends on the role alone, not on the product. With none of these permissions it is
    // printBc and favorite; with all of them it is printBc, edit, favorite, freeze, cancel, purge.
    Q_UNUSED(row);
    const PermissionGuard& p = _service.context().permissions();
    QStringList ids{QStringLiteral("printBc")};
    if (p.canManageProductsBasic()) {
        ids << QStringLiteral("edit");
    }
    ids << QStringLiteral("favorite");
    if (p.canManageProductsBasic()) {
        ids << QStringLiteral("freeze");
    }
    if (p.canAccessProductTrash()) {
        ids << QStringLiteral("cancel");
    }
    if (p.canDeleteProducts()) {
        ids << QStringLiteral("purge");
    }
    return ids;
}

void InventoryProductsBrowsePage::openProductActionsDialog(const ProductRow& row) {
    // Keeps a second click from opening another dialog on top of the first.
    if (_actionsDialogOpen) {
        return;
    }
    _actionsDialogOpen = true;
    QPointer<InventoryProductsBrowsePage> self(this);
    const AppStyleColors& c = AppTheme::instance().colors();
    QList<ProductRowActionsDialog::Action> actions;
    QList<ProductRowActionsDialog::Action> deletes;
    // The ids are split into ordinary and delete actions, each list keeping the order of
    // rowActionIds. A new id needs a branch here and in runRowAction; without one it is dropped
    // silently.
    for (const QString& id : rowActionIds(row)) {
        if (id == QLatin1String("printBc")) {
            actions.append({id, QStringLiteral("qr_code"), L::invBarcodePrint(), {}});
        } else if (id == QLatin1String("edit")) {
            actions.append({id, QStringLiteral("edit"), L::invProductEditFullMenu(), {}});
        } else if (id == QLatin1String("favorite")) {
            // The text and icon follow the present state: a favorite gets the entry that removes
            // it, another product the one that adds it. Freezing works the same way.
            actions.append(row.isFavorite
                               ? ProductRowActionsDialog::Action{id, QStringLiteral("star"), L::invProductRemoveFavoriteMenu(), c.warning}
                               : ProductRowActionsDialog::Action{id, QStringLiteral("star_border"), L::invProductAddFavoriteMenu(), {}});
        } else if (id == QLatin1String("freeze")) {
            actions.append(row.isFrozen ? ProductRowActionsDialog::Action{id, QStringLiteral("lock"), L::invProductUnfreezeMenu(), {}}
                                        : ProductRowActionsDialog::Action{id, QStringLiteral("snowflake"), L::invProductFreezeMenu(), {}});
        } else if (id == QLatin1String("cancel")) {
            deletes.append({id, QStringLiteral("delete_outline"), L::invProductCancelMenu(), c.errorStrong});
        } else if (id == QLatin1String("purge")) {
            deletes.append({id, QStringLiteral("delete_outline"), L::invPermanentDeleteOption(), c.errorStrong});
        }
    }
    // The row is re-read by its id once chosen: the list may have
    // reloaded while the dialog was open.
    ProductRowActionsDialog::choose(this, actions, deletes, row.name,
                                    [self, id = row.id](const std::optional<QString>& chosen) {
                                        if (!self) {
                                            return;
                                        }
                                        // Cleared before the early returns below, so that closing
                                        // the dialog without a choice also allows the next one to
                                        // open.
                                        self->_actionsDialogOpen = false;
                                        if (!chosen || !self->isVisible()) {
                                            return;
                                        }
                                        // If the product has left the list in the meantime, the
                                        // chosen action is quietly given up.
                                        if (const std::optional<ProductRow> now = self->_shownRow(id)) {
                                            self->runRowAction(*chosen, *now);
                                        }
                                    });
}

// Searches the products of the session and not the filtered rows of the model, and returns a copy
// that stays valid when the list changes.
std::optional<ProductRow> InventoryProductsBrowsePage::_shownRow(const QString& productId) const {
    for (const ProductRow& p : _session.products()) {
        if (p.id == productId) {
            return p;
        }
    }
    return std::nullopt;
}

// The ids are the ones rowActionIds hands out; an unknown one does nothing.
void InventoryProductsBrowsePage::runRowAction(const QString& actionId, const ProductRow& row) {
    if (actionId == QLatin1String("printBc")) {
        _printBarcode(row);
    } else if (actionId == QLatin1String("edit")) {
        _editProductFull(row);
    } else if (actionId == QLatin1String("favorite")) {
        _toggleFavorite(row);
    } else if (actionId == QLatin1String("freeze")) {
        _toggleFrozen(row);
    } else if (actionId == QLatin1String("cancel")) {
        confirmMoveToTrash(row);
    } else if (actionId == QLatin1String("purge")) {
        QPointer<InventoryProductsBrowsePage> self(this);
        // The id is copied because the row reference may no longer be valid when the deletion
        // reports back.
        const QString id = row.id;
        ProductDeletionFlow::runPermanentProductDelete(_service, this, [self, id] {
            if (self) {
                self->_session.removeRow(id);
                self->_rebuild();
            }
        }, id, browseNameOrDash(row.name), false);
    }
}

void InventoryProductsBrowsePage::_toggleFavorite(const ProductRow& row) {
    // The new state is the opposite of the one in the given row, which is why the dialog's
    // callback re-reads the row before it comes here.
    const bool favorite = !row.isFavorite;
    try {
        _service.catalog().setProductFavorite(row.id, favorite);
    } catch (const std::exception& e) {
        _msg(UserErrorText::printable(e), true);
        return;
    }
    _session.updateRow(row.id, [favorite](ProductRow& r) { r.isFavorite = favorite; });
    _rebuild();
}

void InventoryProductsBrowsePage::_toggleFrozen(const ProductRow& row) {
    // runRowAction is public, so the id can arrive without rowActionIds having offered it; the
    // permission is therefore checked here too.
    if (!_service.context().permissions().canManageProductsBasic()) {
        return;
    }
    const bool frozen = !row.isFrozen;
    try {
        // The value comes first and the id second, the other way round from setProductFavorite.
        _service.catalog().setProductFrozen(frozen, row.id);
    } catch (const std::exception& e) {
        _msg(UserErrorText::printable(e), true);
        return;
    }
    _session.updateRow(row.id, [frozen](ProductRow& r) { r.isFrozen = frozen; });
    _rebuild();
}

void InventoryProductsBrowsePage::confirmMoveToTrash(const ProductRow& row) {
    InventoryConfirmDialog::Spec spec;
    spec.objectName = QStringLiteral("inventoryMoveToTrashConfirm");
    spec.icon = QStringLiteral("delete_outline");
    spec.iconColor = AppTheme::instance().colors().errorStrong;
    spec.title = L::invCancelProductConfirmTitle();
    spec.body = L::invCancelProductConfirmBody(browseNameOrDash(row.name));
    spec.yesText = L::invProductCancelMenu();
    // Nothing changes until the question is answered with yes. Just the id is kept for that
    // moment, and the answer is ignored if the page has been hidden or closed.
    InventoryConfirmDialog::ask(this, spec, [self = QPointer<InventoryProductsBrowsePage>(this), id = row.id] {
        if (self && self->isVisible()) {
            self->_moveToTrash(id);
        }
    });
}

void InventoryProductsBrowsePage::_moveToTrash(const QString& productId) {
    try {
        _service.catalog().deleteProduct(productId);
    } catch (const std::exception& e) {
        _msg(ProductBulkDeletion::actionErrorMessage(e), true);
        return;
    }
    // The row is taken out of the session after the catalog call has succeeded, so a failure
    // leaves the product in the list.
    _session.removeRow(productId);
    _rebuild();
    _msg(L::invDeletedToCart());
}

void InventoryProductsBrowsePage::_editProductFull(const ProductRow& row) {
    // Unlike _toggleFrozen, a refusal is reported to the user here.
    if (!_service.context().permissions().canManageProductsBasic()) {
        _msg(L::invNoAddPerm(), true);
        return;
    }
    openAddProductDialog(this, _service, AddProductDialogVariant::inventory, row, std::nullopt,
                         [self = QPointer<InventoryProductsBrowsePage>(this), id = row.id](
                             const AddProductDialogResult& result) {
                             if (self && self->isVisible()) {
                                 self->_saveEdited(id, result);
                             }
                         });
}

void InventoryProductsBrowsePage::_saveEdited(const QString& productId, const AddProductDialogResult& saved) {
    try {
        // The warehouse is the one selected when the dialog is answered, not the one from when it
        // was opened.
        ProductEditorSave::updateProduct(_service.catalog(), productId, saved, _session.selectedWarehouseId());
    } catch (const std::exception& e) {
        _msg(UserErrorText::printable(e), true);
        return;
    }
    // The same dialog result that was saved is applied to the row in memory, which spares a
    // reload.
    _session.updateRow(productId, [&saved](ProductRow& p) { ProductEditorSave::applyToRow(p, saved); });
    // The edit may have changed the photo, so the cached thumbnails are dropped before the rows
    // are drawn again.
    ProductThumbnailCache::clear();
    _rebuild();
    _msg(L::invProductUpdated());
}

// Prints at once if the product has a barcode. If not, a role that may manage products is offered
// a new one, and other roles get a message. A missing barcode and a blank one count as the same.
void InventoryProductsBrowsePage::_printBarcode(const ProductRow& row) {
    QString barcode = row.barcode.value_or(QString()).trimmed();
    if (barcode.isEmpty()) {
        if (!_service.context().permissions().canManageProductsBasic()) {
            _msg(L::invNoBarcodeCantPrint());
            return;
        }
        InventoryConfirmDialog::Spec spec;
        spec.objectName = QStringLiteral("inventoryBarcodeGenerateConfirm");
        spec.icon = QStringLiteral("qr_code");
        spec.iconColor = AppTheme::instance().seedColor();
        spec.title = L::invBarcodeGenerateConfirmTitle();
        spec.body = L::invBarcodeGenerateConfirmBody(browseNameOrDash(row.name));
        spec.yesText = L::save();
        // This question adds something and removes nothing, so it is not marked as destructive.
        spec.destructive = false;
        // The whole row is captured by value, since its name and price are still needed for the
        // label after the answer.
        InventoryConfirmDialog::ask(this, spec, [self = QPointer<InventoryProductsBrowsePage>(this), row] {
            if (!self || !self->isVisible()) {
                return;
            }
            QString made;
            try {
                // Making the barcode and storing it share one try block: if either fails, the row
                // keeps its state and no label is printed.
                made = self->_service.catalog().generateNextProductBarcode();
                self->_service.catalog().setProductBarcode(made, row.id);
            } catch (const std::exception& e) {
                self->_msg(UserErrorText::printable(e), true);
                return;
            }
            self->_session.updateRow(row.id, [&made](ProductRow& p) { p.barcode = made; });
            self->_rebuild();
            // The captured row still has no barcode, so the new one is passed separately.
            self->_printLabels(row, made);
        });
        // Printing goes on from the callback, so the direct path below must not run with the empty
        // barcode.
        return;
    }
    _printLabels(row, barcode);
}

void InventoryProductsBrowsePage::_printLabels(const ProductRow& row, const QString& barcode) {
    // The price is formatted with the page's currency and decimals, as in the list.
    printBarcodeLabels(this, _service.context().storeSettings(), barcode, _money.format(row.salePrice),
                       browseNameOrDash(row.name));
}

void InventoryProductsBrowsePage::openImage(const QString& storedPath, const QString& title) {
    ProductPhotoDialog::open(this, storedPath, title);
}
