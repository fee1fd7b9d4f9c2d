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

bool shown(const QPointer<QWidget>& view) { return view && view->isVisible(); }
} // namespace

void ProductDeletionFlow::showMessages(QWidget* view, const QStringList& messages, bool failure) {
    if (view && !messages.isEmpty()) {
        SnackBar::show(view, messages.join(QLatin1Char('\n')), failure ? SnackBar::Kind::Error : SnackBar::Kind::Info);
    }
}

QStringList ProductDeletionFlow::moveToTrashFromToolbar(AccountingService& service, QWidget* screen, bool sounds,
                                                        const std::function<void()>& reload) {
    QPointer<QWidget> self(screen);
    const auto picked = InventoryProductMultiPickDialog::pick(service, screen, sounds, L::invDeleteProductOption());
    if (!picked || picked->empty() || !shown(self)) {
        return {};
    }
    const QString firstName = picked->front().name.isEmpty() ? QStringLiteral("-") : picked->front().name;
    InventoryConfirmDialog::Spec spec;
    spec.objectName = QStringLiteral("inventoryMoveToTrashConfirm");
    spec.icon = QStringLiteral("delete_outline");
    spec.iconColor = errorColor();
    spec.title = L::invCancelProductConfirmTitle();
    spec.body = picked->size() == 1 ? L::invCancelProductConfirmBody(firstName)
                                    : L::invDeleteConfirmMany(static_cast<qint64>(picked->size()));
    spec.yesText = L::invProductCancelMenu();
    if (!InventoryConfirmDialog::ask(screen, spec) || !shown(self)) {
        return {};
    }
    const ProductBulkDeletion::Outcome outcome = ProductBulkDeletion::moveToTrash(service.catalog(), *picked);
    if (!shown(self)) {
        return {};
    }
    const QStringList messages = ProductBulkDeletion::moveMessages(outcome);
    showMessages(screen, messages, outcome.moved == 0);
    if (reload) {
        reload();
    }
    return messages;
}

QStringList ProductDeletionFlow::deletePermanentlyFromToolbar(AccountingService& service, QWidget* screen, bool sounds,
                                                              const std::function<void()>& reload) {
    if (!service.context().permissions().canDeleteProducts()) {
        showMessages(screen, {L::invNoDeleteProductPerm()}, true);
        return {L::invNoDeleteProductPerm()};
    }
    QPointer<QWidget> self(screen);
    const auto picked = InventoryProductMultiPickDialog::pick(service, screen, sounds, L::invPermanentDeleteOption());
    if (!picked || picked->empty() || !shown(self)) {
        return {};
    }
    if (picked->size() == 1) {
        const ProductRow& row = picked->front();
        return runPermanentProductDelete(service, screen, reload, row.id,
                                         row.name.isEmpty() ? QStringLiteral("-") : row.name, false);
    }
    InventoryConfirmDialog::Spec spec;
    spec.objectName = QStringLiteral("inventoryPermanentDeleteManyConfirm");
    spec.icon = QStringLiteral("warning");
    spec.iconColor = errorColor();
    spec.title = L::invPermanentDeleteConfirmTitle();
    spec.body = L::invPermanentDeleteConfirmMany(static_cast<qint64>(picked->size()));
    spec.yesText = L::invPermanentDeleteOption();
    if (!InventoryConfirmDialog::ask(screen, spec) || !shown(self)) {
        return {};
    }
    const ProductBulkDeletion::Outcome outcome = ProductBulkDeletion::deletePermanently(service.catalog(), *picked);
    if (!shown(self)) {
        return {};
    }
    const QStringList messages = ProductBulkDeletion::deleteMessages(outcome);
    showMessages(screen, messages, outcome.deleted == 0 && outcome.skipped == 0);
    if (reload) {
        reload();
    }
    return messages;
}

bool ProductDeletionFlow::confirmPermanentProductDelete(QWidget* view, const QString& productName) {
    InventoryConfirmDialog::Spec spec;
    spec.objectName = QStringLiteral("inventoryPermanentDeleteConfirm");
    spec.icon = QStringLiteral("warning");
    spec.iconColor = errorColor();
    spec.title = L::invPermanentDeleteConfirmTitle();
    spec.body = L::invPermanentDeleteConfirmBody(productName);
    spec.yesText = L::invPermanentDeleteOption();
    return InventoryConfirmDialog::ask(view, spec);
}

QStringList ProductDeletionFlow::runPermanentProductDelete(AccountingService& service, QWidget* view,
                                                           const std::function<void()>& completion,
                                                           const QString& productId, const QString& productName,
                                                           bool fromTrash) {
    QPointer<QWidget> self(view);
    const auto fail = [&](const QString& text) {
        if (shown(self)) {
            showMessages(view, {text}, true);
        }
        return QStringList{text};
    };
    if (!service.context().permissions().canDeleteProducts()) {
        return fail(L::invNoDeleteProductPerm());
    }
    qint64 references = 0;
    try {
        references = service.catalog().productTransactionalReferenceCount(productId);
    } catch (const std::exception& e) {
        return fail(ProductBulkDeletion::actionErrorMessage(e));
    }
    bool force = false;
    if (references > 0) {
        if (!shown(self)) {
            return {};
        }
        if (!fromTrash) {
            InventoryConfirmDialog::Spec spec;
            spec.objectName = QStringLiteral("inventoryPermanentDeleteBlocked");
            spec.icon = QStringLiteral("info");
            spec.iconColor = AppTheme::instance().seedColor();
            spec.title = L::invPermanentDeleteBlockedTitle();
            spec.body = L::invPermanentDeleteBlockedBody(references);
            InventoryConfirmDialog::notice(view, spec);
            return {spec.body};
        }
        InventoryConfirmDialog::Spec spec;
        spec.objectName = QStringLiteral("inventoryPermanentDeleteForce");
        spec.icon = QStringLiteral("warning");
        spec.iconColor = errorColor();
        spec.title = L::invPermanentDeleteConfirmTitle();
        spec.body = L::invPermanentDeleteTrashReferencedBody(references);
        spec.yesText = L::invPermanentDeleteForceAnyway();
        if (!InventoryConfirmDialog::ask(view, spec) || !shown(self)) {
            return {};
        }
        force = true;
    }
    if (!force && (!confirmPermanentProductDelete(view, productName) || !shown(self))) {
        return {};
    }
    try {
        service.catalog().permanentlyDeleteProduct(productId, force);
    } catch (const std::exception& e) {
        return fail(ProductBulkDeletion::actionErrorMessage(e));
    }
    if (completion) {
        completion();
    }
    if (!shown(self)) {
        return {};
    }
    showMessages(view, {L::invPermanentDeleted()});
    return {L::invPermanentDeleted()};
}
