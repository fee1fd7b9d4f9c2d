/*
 * Leads the user through moving products to the trash or deleting them for good: pick, confirm,
 * act, report. Each step continues in a callback of a dialog, so the screen may be closed in
 * between; it is held by a guarded pointer and tested again before it is used. The accounting
 * service is captured by reference and has to outlive the open dialogs. Results go to the user as
 * a message bar and to the optional `told` callback as the same texts. Permanent deletion also
 * looks at the permission, and for a single product at the records that refer to it.
 */
#include "inventory/ui/product_deletion_flow.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "inventory/browse/product_bulk_deletion.h"
#include "inventory/ui/inventory_confirm_dialog.h"
#include "inventory/ui/inventory_product_multi_pick_dialog.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QWidget>

using L = AppLocalizations;

namespace {
QColor errorColor() { return AppTheme::instance().colors().errorStrong; }

// The guarded pointer turns null when the widget is destroyed. A widget that still exists but is
// hidden, by itself or through its parent, counts as gone too.
bool shown(const QPointer<QWidget>& view) { return view && view->isVisible(); }
} // namespace

// Joins the messages into one bar, a line each. A null view or an empty list shows nothing, so
// callers can pass a result on without testing it.
void ProductDeletionFlow::showMessages(QWidget* view, const QStringList& messages, bool failure) {
    if (view && !messages.isEmpty()) {
        SnackBar::show(view, messages.join(QLatin1Char('\n')), failure ? SnackBar::Kind::Error : SnackBar::Kind::Info);
    }
}

// Nothing is changed until the confirmation is accepted. The order afterwards is message, reload,
// `told`; both callbacks may be empty.
void ProductDeletionFlow::moveToTrashFromToolbar(AccountingService& service, QWidget* screen, bool sounds,
                                                 std::function<void()> reload, Told told) {
    QPointer<QWidget> self(screen);
    InventoryProductMultiPickDialog::pick(
        service, screen, sounds, L::invDeleteProductOption(),
        [&service, self, reload = std::move(reload), told = std::move(told)](const std::vector<ProductRow>& picked) {
            if (!shown(self)) {
                return;
            }
            // Reads the first product without a test, so the picker must not call back with an
            // empty selection.
            const QString firstName = picked.front().name.isEmpty() ? QStringLiteral("-") : picked.front().name;
            InventoryConfirmDialog::Spec spec;
            spec.objectName = QStringLiteral("inventoryMoveToTrashConfirm");
            spec.icon = QStringLiteral("delete_outline");
            spec.iconColor = errorColor();
            spec.title = L::invCancelProductConfirmTitle();
            spec.body = picked.size() == 1 ? L::invCancelProductConfirmBody(firstName)
                                           : L::invDeleteConfirmMany(static_cast<qint64>(picked.size()));
            spec.yesText = L::invProductCancelMenu();
            // Copies the picked rows into the callback, because `picked` is a reference that need
            // not last until the user answers. The two callbacks are copied as well: they are
            // const inside this lambda and cannot be moved on.
            InventoryConfirmDialog::ask(self, spec, [&service, self, picked, reload, told] {
                if (!shown(self)) {
                    return;
                }
                const ProductBulkDeletion::Outcome outcome = ProductBulkDeletion::moveToTrash(service.catalog(), picked);
                if (!shown(self)) {
                    return;
                }
                const QStringList messages = ProductBulkDeletion::moveMessages(outcome);
                // It counts as a failure when not one product was moved; a partial result is shown
                // as information, with the details in the messages.
                showMessages(self, messages, outcome.moved == 0);
                if (reload) {
                    reload();
                }
                if (told) {
                    told(messages);
                }
            });
        });
}

void ProductDeletionFlow::deletePermanentlyFromToolbar(AccountingService& service, QWidget* screen, bool sounds,
                                                       std::function<void()> reload, Told told) {
    // Tested before the picker opens, so that a user without the right does not choose products
    // for nothing. The refusal is reported to `told` too.
    if (!service.context().permissions().canDeleteProducts()) {
        showMessages(screen, {L::invNoDeleteProductPerm()}, true);
        if (told) {
            told({L::invNoDeleteProductPerm()});
        }
        return;
    }
    QPointer<QWidget> self(screen);
    InventoryProductMultiPickDialog::pick(
        service, screen, sounds, L::invPermanentDeleteOption(),
        [&service, self, reload = std::move(reload), told = std::move(told)](const std::vector<ProductRow>& picked) {
            if (!shown(self)) {
                return;
            }
            // A single product takes the path that first counts the references to it and can
            // explain why it is blocked. Several products go to the bulk deletion, which reports
            // the skipped ones in its outcome.
            if (picked.size() == 1) {
                const ProductRow& row = picked.front();
                runPermanentProductDelete(service, self, reload, row.id,
                                          row.name.isEmpty() ? QStringLiteral("-") : row.name, false, told);
                return;
            }
            InventoryConfirmDialog::Spec spec;
            spec.objectName = QStringLiteral("inventoryPermanentDeleteManyConfirm");
            spec.icon = QStringLiteral("warning");
            spec.iconColor = errorColor();
            spec.title = L::invPermanentDeleteConfirmTitle();
            spec.body = L::invPermanentDeleteConfirmMany(static_cast<qint64>(picked.size()));
            spec.yesText = L::invPermanentDeleteOption();
            InventoryConfirmDialog::ask(self, spec, [&service, self, picked, reload, told] {
                if (!shown(self)) {
                    return;
                }
                const ProductBulkDeletion::Outcome outcome =
                    ProductBulkDeletion::deletePermanently(service.catalog(), picked);
                if (!shown(self)) {
                    return;
                }
                const QStringList messages = ProductBulkDeletion::deleteMessages(outcome);
                // Skipped products do not make it an error: 0 deleted and 2 skipped is shown as
                // information, 0 and 0 as a failure.
                showMessages(self, messages, outcome.deleted == 0 && outcome.skipped == 0);
                if (reload) {
                    reload();
                }
                if (told) {
                    told(messages);
                }
            });
        });
}

// Asks the question and nothing more. The permission and the references are for the caller to
// check before, as runPermanentProductDelete does.
void ProductDeletionFlow::confirmPermanentProductDelete(QWidget* view, const QString& productName,
                                                        std::function<void()> confirmed) {
    InventoryConfirmDialog::Spec spec;
    spec.objectName = QStringLiteral("inventoryPermanentDeleteConfirm");
    spec.icon = QStringLiteral("warning");
    spec.iconColor = errorColor();
    spec.title = L::invPermanentDeleteConfirmTitle();
    spec.body = L::invPermanentDeleteConfirmBody(productName);
    spec.yesText = L::invPermanentDeleteOption();
    InventoryConfirmDialog::ask(view, spec, std::move(confirmed));
}

namespace {

// The deletion once confirmed (with `force` when the product is referenced
// and the user chose to delete it anyway from the trash).
void deleteConfirmed(AccountingService& service, const QPointer<QWidget>& self, const std::function<void()>& completion,
                     const QString& productId, bool force, const ProductDeletionFlow::Told& told) {
    // Time has passed since the question was put, so the view is tested again; if it has gone, the
    // product is left alone.
    if (!shown(self)) {
        return;
    }
    const auto tell = [&told](const QStringList& messages) {
        if (told) {
            told(messages);
        }
    };
    // A failure ends here: the user and `told` get the error text, and `completion` is not called
    // because nothing was completed. `told` hears of it even when the view has gone.
    try {
        service.catalog().permanentlyDeleteProduct(productId, force);
    } catch (const std::exception& e) {
        const QString text = ProductBulkDeletion::actionErrorMessage(e);
        if (shown(self)) {
            ProductDeletionFlow::showMessages(self, {text}, true);
        }
        tell({text});
        return;
    }
    // Runs before the view is tested, so the caller's follow-up work happens even if the view
    // closed during the deletion. The message and `told` come after that test and are left out in
    // that case.
    if (completion) {
        completion();
    }
    if (!shown(self)) {
        return;
    }
    ProductDeletionFlow::showMessages(self, {L::invPermanentDeleted()});
    tell({L::invPermanentDeleted()});
}

} // namespace

// Checks the permission, counts the references and then takes one of three ways: a notice that
// deletion is blocked, a question whether to delete regardless, or the plain confirmation. The two
// questions both end in deleteConfirmed and differ in the `force` flag.
void ProductDeletionFlow::runPermanentProductDelete(AccountingService& service, QWidget* view,
                                                    std::function<void()> completion, const QString& productId,
                                                    const QString& productName, bool fromTrash, Told told) {
    QPointer<QWidget> self(view);
    // Captures locals by reference, so it may be used during this call but not inside a dialog
    // callback. Its last use comes before `told` is moved away below.
    const auto fail = [&](const QString& text) {
        if (shown(self)) {
            showMessages(view, {text}, true);
        }
        if (told) {
            told({text});
        }
    };
    if (!service.context().permissions().canDeleteProducts()) {
        fail(L::invNoDeleteProductPerm());
        return;
    }
    qint64 references = 0;
    try {
        references = service.catalog().productTransactionalReferenceCount(productId);
    } catch (const std::exception& e) {
        fail(ProductBulkDeletion::actionErrorMessage(e));
        return;
    }
    if (!shown(self)) {
        return;
    }
    if (references > 0) {
        // Outside the trash, a product with references cannot be deleted from here: the user gets
        // a notice with the count and no choice. `told` receives the same text.
        if (!fromTrash) {
            InventoryConfirmDialog::Spec spec;
            spec.objectName = QStringLiteral("inventoryPermanentDeleteBlocked");
            spec.icon = QStringLiteral("info");
            spec.iconColor = AppTheme::instance().seedColor();
            spec.title = L::invPermanentDeleteBlockedTitle();
            spec.body = L::invPermanentDeleteBlockedBody(references);
            InventoryConfirmDialog::notice(view, spec);
            if (told) {
                told({spec.body});
            }
            return;
        }
        InventoryConfirmDialog::Spec spec;
        spec.objectName = QStringLiteral("inventoryPermanentDeleteForce");
        spec.icon = QStringLiteral("warning");
        spec.iconColor = errorColor();
        spec.title = L::invPermanentDeleteConfirmTitle();
        spec.body = L::invPermanentDeleteTrashReferencedBody(references);
        spec.yesText = L::invPermanentDeleteForceAnyway();
        // From the trash the user may go ahead in spite of the references, and this answer is what
        // sets `force` to true. Moving the callbacks is fine because the branch returns right
        // after.
        InventoryConfirmDialog::ask(view, spec,
                                    [&service, self, completion = std::move(completion), productId, told = std::move(told)] {
                                        deleteConfirmed(service, self, completion, productId, true, told);
                                    });
        return;
    }
    // No references were found, so `force` stays false. Should one be added while the question is
    // open, the service is still asked for an ordinary deletion and not a forced one.
    confirmPermanentProductDelete(view, productName,
                                  [&service, self, completion = std::move(completion), productId, told = std::move(told)] {
                                      deleteConfirmed(service, self, completion, productId, false, told);
                                  });
}
