/*
 * Lists the product categories in a dialog and lets the user add, rename and delete them. A change
 * starts in a prompt or confirmation whose callback calls the catalog service; reload() then reads
 * the whole list again and _showRows() builds fresh row widgets from it. The result is reported as
 * a toast. _closed is set when the dialog finishes, and the steps that follow a prompt or a
 * service call test it before they touch the widgets.
 */
#include "catalog/ui/manage_product_categories_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

ManageProductCategoriesDialog::ManageProductCategoriesDialog(AccountingService& service, QWidget* parent)
    : MasterDataDialog(parent, L::invManageCategoriesOption(), L::invCategoriesSubtitle(),
                       AppTheme::instance().colors().categoriesAccent,
                       L::invAddCategory(), L::invNoCategories()),
      _service(service) {
    setObjectName(QStringLiteral("manageCategoriesDialog"));
    connect(addButton(), &QPushButton::clicked, this, [this] { _add(); });
    connect(this, &QDialog::finished, this, [this] { _closed = true; });
    reload();
}

// Reads into a local vector first, so _rows keeps its former content when the read fails or the
// dialog has closed meanwhile.
void ManageProductCategoriesDialog::reload() {
    setLoading(true);
    std::vector<ProductCategoryRow> rows;
    try {
        rows = _service.catalog().listProductCategories();
    } catch (const std::exception&) {
        // Stays in its loading state; the dialog can still be closed.
        return;
    }
    if (_closed)
        return;
    // Ignores letter case, so "apple" comes before "Banana"; names that differ only in case keep
    // the order the service gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const ProductCategoryRow& a, const ProductCategoryRow& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    _rows = std::move(rows);
    // Loading must end before the rows are shown: setRows() reads that flag to choose between the
    // list and the empty text.
    setLoading(false);
    _showRows();
}

void ManageProductCategoriesDialog::_showRows() {
    QList<QWidget*> widgets;
    for (const ProductCategoryRow& row : _rows) {
        // The handlers hold a copy of the row, because the next reload() replaces _rows and a
        // reference into it would dangle.
        widgets.append(makeRow(row.name, QString(), L::invCategoryEditTitle(),
                               [this, row] { _edit(row); }, [this, row] { _delete(row); }));
    }
    setRows(widgets);
}

void ManageProductCategoriesDialog::_promptName(const QString& title, const QString& initialName,
                                                std::function<void(const QString&)> entered) {
    auto* prompt = new QDialog(this);
    QVBoxLayout* v = beginPrompt(*prompt, QStringLiteral("categoryPrompt"), title);
    auto* name = new QLineEdit(initialName, prompt);
    name->setObjectName(QStringLiteral("categoryName"));
    UiStyleTokens::applyFormFieldDecoration(name, L::invCategoryName());
    v->addWidget(name);
    MasterDataDialog::addPromptButtons(*prompt, v, QStringLiteral("category"));
    name->setFocus();
    // The field is a child of the prompt and is read only when the callback runs, so `entered`
    // gets the text as it stands then, untrimmed.
    WindowModal::ask(prompt, [name, entered = std::move(entered)] {
        entered(name->text());
    });
}

void ManageProductCategoriesDialog::_add() {
    _promptName(L::invAddCategory(), QString(), [this](const QString& entered) { _addNamed(entered); });
}

// Trims the name and stores it; a name of spaces only ends here without a message. A prompt
// answered after the dialog has finished changes nothing.
void ManageProductCategoriesDialog::_addNamed(const QString& entered) {
    if (_closed)
        return;
    const QString name = entered.trimmed();
    if (name.isEmpty())
        return;
    // Stays busy across reload(), so the rows built there start with disabled buttons;
    // setBusy(false) at the end enables them.
    setBusy(true);
    try {
        _service.catalog().addProductCategory(name);
        // reload() handles its own read failure, so a failed read here does not reach the catch
        // below and the stored category is still reported as saved.
        reload();
        if (!_closed)
            toast(L::categorySaved(name));
    } catch (const std::exception& e) {
        if (!_closed)
            toast(failureText(e), true);
    }
    if (!_closed)
        setBusy(false);
}

void ManageProductCategoriesDialog::_edit(const ProductCategoryRow& row) {
    _promptName(L::invCategoryEditTitle(), row.name, [this, row](const QString& entered) { _rename(row, entered); });
}

void ManageProductCategoriesDialog::_rename(const ProductCategoryRow& row, const QString& entered) {
    if (_closed)
        return;
    const QString name = entered.trimmed();
    if (name.isEmpty())
        return;
    setBusy(true);
    try {
        // The row is found by its id; the name in `row` served only to fill the prompt.
        _service.catalog().updateProductCategoryName(row.id, name);
        reload();
        if (!_closed)
            toast(L::invCategoryUpdated());
    } catch (const std::exception& e) {
        if (!_closed)
            toast(failureText(e), true);
    }
    if (!_closed)
        setBusy(false);
}

void ManageProductCategoriesDialog::_delete(const ProductCategoryRow& row) {
    confirmDelete(this, L::invCategoryDeleteConfirm(), [this, row] { _deleteConfirmed(row); });
}

void ManageProductCategoriesDialog::_deleteConfirmed(const ProductCategoryRow& row) {
    if (_closed)
        return;
    setBusy(true);
    try {
        _service.catalog().deleteProductCategory(row.id);
        reload();
        if (!_closed)
            toast(L::invCategoryDeleted());
    } catch (const std::exception& e) {
        if (!_closed)
            toast(failureText(e), true);
    }
    if (!_closed)
        setBusy(false);
}

void showManageProductCategoriesDialog(AccountingService& service, QWidget* parent, std::function<void()> closed) {
    // Checked before the dialog is built, since its constructor already reads the categories.
    // Without the right, `closed` is not called.
    if (!service.context().permissions().canManageProductsBasic()) {
        openNoPermissionNotice(parent);
        return;
    }
    WindowModal::open(new ManageProductCategoriesDialog(service, parent), [closed = std::move(closed)](int) {
        // `closed` is empty by default, and calling an empty std::function would throw. The
        // dialog's result code is ignored.
        if (closed) {
            closed();
        }
    });
}
