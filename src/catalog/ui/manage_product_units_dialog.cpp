/*
 * Lists the unit names in a dialog with an inline field for new ones, and renames or deletes
 * existing ones from their rows. The Add button and Enter in the field both lead to _add(), while
 * a rename or deletion first goes through a prompt. After the service call reload() fetches the
 * list again and _showRows() rebuilds the row widgets. Outcomes go through _notice(), which waits
 * for the event loop before it opens a notice. _closed is set when the dialog finishes and stops
 * later callbacks from acting on it.
 */
#include "catalog/ui/manage_product_units_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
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
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

ManageProductUnitsDialog::ManageProductUnitsDialog(AccountingService& service, QWidget* parent)
    : MasterDataDialog(parent, L::invManageUnitsOption(), L::invUnitsSubtitle(),
                       AppTheme::instance().colors().unitsAccent, L::invUnitAddButton(),
                       L::invNoCommonUnits()),
      _service(service) {
    setObjectName(QStringLiteral("manageUnitsDialog"));
    // The add control: the name field and beside it the Add button.
    addButton()->setIcon(QIcon());
    // Caption and field are wrapped in one widget so that they take a single place in the add row.
    auto* field = new QWidget(this);
    auto* fv = new QVBoxLayout(field);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(2);
    auto* caption = new QLabel(L::invUnitNameLabel(), field);
    caption->setObjectName(QStringLiteral("unitNameCaption"));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().colors().catalogHint)));
    fv->addWidget(caption);
    _nameField = new QLineEdit(field);
    _nameField->setObjectName(QStringLiteral("unitNewName"));
    UiStyleTokens::applyFormFieldDecoration(_nameField, L::invManageUnitsCustomHint());
    _nameField->setToolTip(L::invUnitNameLabel());
    _nameField->setAccessibleName(L::invUnitNameLabel());
    fv->addWidget(_nameField);
    QHBoxLayout* row = addControlRow();
    row->insertWidget(0, field, 1);
    // The wrapper is taller than the button because of its caption; aligning to the bottom puts
    // the button level with the field.
    row->setAlignment(addButton(), Qt::AlignBottom);
    // The field takes the free width, so the row needs no stretch.
    if (QLayoutItem* stretch = row->itemAt(row->count() - 1); stretch && stretch->spacerItem()) {
        // removeItem() only takes the item out of the layout and leaves its ownership to the
        // caller, hence the delete.
        row->removeItem(stretch);
        delete stretch;
    }
    // Enter runs _add() directly. The Add button has autoDefault off in the base class, so the
    // same key press does not click it as well.
    connect(_nameField, &QLineEdit::returnPressed, this, [this] { _add(); });
    connect(addButton(), &QPushButton::clicked, this, [this] { _add(); });
    connect(this, &QDialog::finished, this, [this] { _closed = true; });
    reload();
}

void ManageProductUnitsDialog::reload() {
    // This flag feeds isLoading(); setLoading() keeps the base class's own flag and the visible
    // widgets in step.
    _loading = true;
    setLoading(true);
    std::vector<ProductUnitRow> rows;
    try {
        // Also seeds the starter names of a branch without units.
        rows = _service.catalog().listProductUnits();
    } catch (const std::exception& e) {
        // A failed read ends the loading state. _rows was not touched, so the rows of the last
        // successful read come back, or none if there was no such read, and the error is shown
        // over them.
        if (_closed)
            return;
        _loading = false;
        setLoading(false);
        _showRows();
        _notice(failureText(e), true);
        return;
    }
    if (_closed)
        return;
    // Kept in the service's order: sortOrder, then name.
    _rows = std::move(rows);
    // Both flags are cleared before _showRows(), because the base class shows neither the list nor
    // the empty text while it is loading.
    _loading = false;
    setLoading(false);
    _showRows();
}

void ManageProductUnitsDialog::_showRows() {
    QList<QWidget*> widgets;
    for (const ProductUnitRow& row : _rows) {
        // Each handler keeps its own copy of the row, as reload() replaces the vector that `row`
        // refers to.
        widgets.append(makeRow(row.name, QString(), L::invUnitRenameTooltip(),
                               [this, row] { _rename(row); }, [this, row] { _delete(row); }));
    }
    setRows(widgets);
}

// The base class disables the Add button and the row buttons but knows nothing of the name field,
// so changes here go through this wrapper.
void ManageProductUnitsDialog::_setBusy(bool busy) {
    setBusy(busy);
    _nameField->setEnabled(!busy);
}

void ManageProductUnitsDialog::_notice(const QString& text, bool isError) {
    // Opened once the press that led here is over: an Enter still on its way
    // up to this dialog would otherwise press the notice's own button.
    QTimer::singleShot(0, this, [this, text, isError] {
        // Tested when the timer fires, not when _notice() was called, since the dialog may finish
        // in between. With `this` as the timer's context, nothing runs once the dialog is
        // destroyed.
        if (!_closed)
            openAppNotice(this, isError, text);
    });
}

// Passes on the trimmed text even when it is empty or unchanged; _renameTo() sorts those cases
// out.
void ManageProductUnitsDialog::_promptRename(const QString& currentName, std::function<void(const QString&)> entered) {
    auto* prompt = new QDialog(this);
    QVBoxLayout* v = beginPrompt(*prompt, QStringLiteral("unitRenamePrompt"), L::invUnitRenameTitle(), 340);
    auto* name = new QLineEdit(currentName, prompt);
    name->setObjectName(QStringLiteral("unitRenameName"));
    UiStyleTokens::applyFormFieldDecoration(name, L::invManageUnitsCustomHint());
    v->addWidget(name);
    MasterDataDialog::addPromptButtons(*prompt, v, QStringLiteral("unitRename"));
    name->setFocus();
    WindowModal::ask(prompt, [name, entered = std::move(entered)] {
        entered(name->text().trimmed());
    });
}

void ManageProductUnitsDialog::_add() {
    // Enter in the field reaches this method without passing the Add button, so the busy state has
    // to be tested here too.
    if (isBusy() || _closed)
        return;
    const QString name = _nameField->text().trimmed();
    if (name.isEmpty())
        return;
    _setBusy(true);
    try {
        _service.catalog().addProductUnit(name);
        // Cleared only after the service has taken the name; when addProductUnit() throws, this
        // line is skipped.
        if (!_closed)
            _nameField->clear();
        reload();
        _notice(L::invUnitSaved(), false);
    } catch (const std::exception& e) {
        // The typed name stays in the field.
        _notice(failureText(e), true);
    }
    if (!_closed)
        _setBusy(false);
}

void ManageProductUnitsDialog::_rename(const ProductUnitRow& row) {
    _promptRename(row.name, [this, row](const QString& entered) { _renameTo(row, entered); });
}

void ManageProductUnitsDialog::_renameTo(const ProductUnitRow& row, const QString& entered) {
    // With "kg" as the current name, "kg" or an empty text ends here without a service call or
    // notice, while "Kg" goes on to be saved.
    const QString current = row.name;
    // Exact comparison: a change of letter case is a change.
    if (entered.isEmpty() || entered == current || _closed)
        return;
    _setBusy(true);
    try {
        // The new name comes first and the id second.
        _service.catalog().updateProductUnitDetails(entered, row.id);
        reload();
        _notice(L::invUnitUpdated(), false);
    } catch (const std::exception& e) {
        _notice(failureText(e), true);
    }
    if (!_closed)
        _setBusy(false);
}

void ManageProductUnitsDialog::_delete(const ProductUnitRow& row) {
    confirmDelete(this, L::invUnitDeleteConfirm(), [this, row] { _deleteConfirmed(row); });
}

void ManageProductUnitsDialog::_deleteConfirmed(const ProductUnitRow& row) {
    if (_closed)
        return;
    // A deletion does not set the busy flag.
    try {
        _service.catalog().deleteProductUnit(row.id);
        // As the dialog is not busy here, the rebuilt rows come up with their buttons enabled.
        reload();
        _notice(L::invUnitDeleted(), false);
    } catch (const std::exception& e) {
        _notice(failureText(e), true);
    }
}

void showManageProductUnitsDialog(AccountingService& service, QWidget* parent, std::function<void()> closed) {
    // Comes before the dialog is created, because the constructor already reads the units. On this
    // path `closed` is not run.
    if (!service.context().permissions().canManageProductsBasic()) {
        openNoPermissionNotice(parent);
        return;
    }
    WindowModal::open(new ManageProductUnitsDialog(service, parent), [closed = std::move(closed)](int) {
        if (closed) {
            closed();
        }
    });
}
