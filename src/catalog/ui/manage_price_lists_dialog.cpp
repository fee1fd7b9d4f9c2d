/*
 * Shows the price lists as menu rows and runs their add, edit, delete and item-editing actions. An
 * action first collects input or a confirmation, then changes the data through applyChange(), and
 * finally calls reload(), which rebuilds the rows from the service. Since callbacks can arrive
 * after the dialog has finished, _closed guards the steps that would write or refresh. The entry
 * function checks the permission before any dialog is created.
 */
#include "catalog/ui/manage_price_lists_dialog.h"

#include "l10n/app_localizations.h"
#include "catalog/ui/edit_price_list_items_dialog.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/window_modal.h"

#include <QPointer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
} // namespace

ManagePriceListsDialog::ManagePriceListsDialog(AccountingService& service, QWidget* parent)
    : MasterDataDialog(parent, L::invManagePriceListsOption(), L::invPriceListsSubtitle(),
                       AppTheme::instance().colors().catalogAccent,
                       L::invPriceListAddButton(), L::invNoPriceLists()),
      _service(service) {
    setObjectName(QStringLiteral("managePriceListsDialog"));
    setWidthLimit(640, 560);
    connect(addButton(), &QPushButton::clicked, this, [this] { _add(); });
    // Set on every way of finishing, accepted or rejected, so late callbacks can tell that the
    // dialog is over.
    connect(this, &QDialog::finished, this, [this] { _closed = true; });
    reload();
}

// Reads all lists again and rebuilds the rows. It handles a failed read itself, so a change that
// was saved is not reported as failed merely because the refresh after it did not work; _rows then
// keeps its earlier content.
void ManagePriceListsDialog::reload() {
    _loading = true;
    setLoading(true);
    std::vector<PriceListRow> rows;
    try {
        rows = _service.catalog().listPriceLists();
    } catch (const std::exception&) {
        // Stays in its loading state; the dialog can still be closed.
        return;
    }
    if (_closed)
        return;
    // Kept in the service's order: sortOrder, then name.
    _rows = std::move(rows);
    _loading = false;
    setLoading(false);
    _showRows();
}

// Carries over only the product id and sale price, in the same order; an empty input gives an
// empty result.
std::vector<PriceListItemInput>
ManagePriceListsDialog::itemsFromRows(const std::vector<PriceListItemRow>& rows) {
    std::vector<PriceListItemInput> items;
    items.reserve(rows.size());
    for (const PriceListItemRow& row : rows) {
        items.push_back({row.productId, row.salePrice});
    }
    return items;
}

void ManagePriceListsDialog::_showRows() {
    QList<QWidget*> widgets;
    for (const PriceListRow& row : _rows) {
        const QString subtitle = row.isDefault ? L::invPriceListDefaultLabel() : QString();
        // Each action captures its own copy of the row. A reference would dangle once reload()
        // replaces _rows.
        widgets.append(makeMenuRow(row.name, subtitle, L::invTableActionColumn(),
                                   {{L::invPriceListEditItemsButton(), [this, row] { _editItems(row); }},
                                    {L::invPriceListEditTitle(), [this, row] { _edit(row); }},
                                    {L::delete_(), [this, row] { _delete(row); }}}));
    }
    setRows(widgets);
}

// Serves both adding and editing, which differ in title, starting values and the callback. The
// callback receives the name already trimmed, so "  Retail " arrives as "Retail".
void ManagePriceListsDialog::_promptPriceList(std::function<void(const PriceListInput&)> entered, const QString& title,
                                              const QString& initialName, bool initialDefault) {
    auto* prompt = new QDialog(this);
    QVBoxLayout* v = beginPrompt(*prompt, QStringLiteral("priceListPrompt"), title, 360);
    auto* name = new QLineEdit(initialName, prompt);
    name->setObjectName(QStringLiteral("priceListName"));
    UiStyleTokens::applyFormFieldDecoration(name, L::invPriceListNameLabel());
    v->addWidget(name);
    auto* isDefault = new QCheckBox(L::invPriceListDefaultLabel(), prompt);
    isDefault->setObjectName(QStringLiteral("priceListDefault"));
    isDefault->setChecked(initialDefault);
    v->addWidget(isDefault);
    MasterDataDialog::addPromptButtons(*prompt, v, QStringLiteral("priceList"));
    name->setFocus();
    WindowModal::ask(prompt, [name, isDefault, entered = std::move(entered)] {
        const QString trimmed = name->text().trimmed();
        if (trimmed.isEmpty())
            return;
        entered(PriceListInput{isDefault->isChecked(), trimmed});
    });
}

void ManagePriceListsDialog::_add() {
    _promptPriceList([this](const PriceListInput& input) { _addList(input); }, L::invPriceListAddTitle());
}

void ManagePriceListsDialog::_addList(const PriceListInput& input) {
    if (_closed)
        return;
    // The change captures by reference, which relies on applyChange() running it before it
    // returns. The reload comes after the write and is skipped if the write throws.
    applyChange(
        [&] {
            _service.catalog().addPriceList(input.isDefault, input.name);
            reload();
        },
        L::invPriceListSaved());
}

void ManagePriceListsDialog::_edit(const PriceListRow& row) {
    // Keeps a copy of the row, because the prompt's answer may come after the rows have been
    // rebuilt.
    _promptPriceList([this, row](const PriceListInput& input) { _updateList(row, input); }, L::invPriceListEditTitle(),
                     row.name, row.isDefault);
}

// Saves a new name or default flag. The items are read at this moment, not when the prompt opened,
// so prices changed in between are kept. If reading them fails, the exception leaves before the
// update and nothing is overwritten.
void ManagePriceListsDialog::_updateList(const PriceListRow& row, const PriceListInput& input) {
    if (_closed)
        return;
    const QString id = row.id;
    applyChange(
        [&] {
            // The update replaces the list's items, so its stored prices go
            // along with the new name.
            const auto items = itemsFromRows(_service.catalog().listPriceListItems(id));
            _service.catalog().updatePriceList(input.isDefault, items, input.name, id);
            reload();
        },
        L::invPriceListUpdated());
}

// Only asks; the deletion happens in _deleteConfirmed() once the user agrees.
void ManagePriceListsDialog::_delete(const PriceListRow& row) {
    confirmDelete(this, L::invPriceListDeleteConfirm(), [this, row] { _deleteConfirmed(row); });
}

void ManagePriceListsDialog::_deleteConfirmed(const PriceListRow& row) {
    if (_closed)
        return;
    applyChange(
        [&] {
            _service.catalog().deletePriceList(row.id);
            reload();
        },
        L::invPriceListDeleted());
}

void ManagePriceListsDialog::_editItems(const PriceListRow& row) {
    // The editor answers through a callback that may outlive this dialog, so the pointer is tested
    // before _closed is read through it. No answer counts as not saved: both nullopt and false
    // skip the reload.
    openEditPriceListItemsDialog(_service, this, row.isDefault, row.id, row.name,
                                 [self = QPointer<ManagePriceListsDialog>(this)](std::optional<bool> saved) {
                                     if (self && saved.value_or(false) && !self->_closed)
                                         self->reload();
                                 });
}

void showManagePriceListsDialog(AccountingService& service, QWidget* parent, std::function<void()> closed) {
    // Checked before construction because the constructor already loads the lists. On this path
    // `closed` is not called.
    if (!service.context().permissions().canManageProductsBasic()) {
        openNoPermissionNotice(parent);
        return;
    }
    WindowModal::open(new ManagePriceListsDialog(service, parent), [closed = std::move(closed)](int) {
        // The parameter defaults to an empty function, and calling that would throw
        // std::bad_function_call.
        if (closed) {
            closed();
        }
    });
}
