#pragma once

#include "catalog/product_unit_row.h"
#include "catalog/ui/master_data_dialog.h"

#include <optional>
#include <vector>

class AccountingService;
class QLineEdit;

// The unit names of the working branch that the product editor suggests:
// adds them from the inline name field, renames and deletes them. Reports
// in notice dialogs rather than the snack bar.
class ManageProductUnitsDialog : public MasterDataDialog {
    Q_OBJECT
public:
    ManageProductUnitsDialog(AccountingService& service, QWidget* parent = nullptr);

    const std::vector<ProductUnitRow>& rows() const { return _rows; }
    QLineEdit* nameField() const { return _nameField; }
    bool isLoading() const { return _loading; }
    void reload();

private:
    void _add();
    void _rename(const ProductUnitRow& row);
    void _delete(const ProductUnitRow& row);
    // The rename prompt; nothing when cancelled, else the text trimmed.
    // Opens the prompt; `entered` gets the text trimmed once saved.
    void _promptRename(const QString& currentName, std::function<void(const QString&)> entered);
    void _renameTo(const ProductUnitRow& row, const QString& entered);
    void _deleteConfirmed(const ProductUnitRow& row);
    void _setBusy(bool busy);
    // A notice while the dialog is open; waits until it is closed.
    void _notice(const QString& text, bool isError);
    void _showRows();

    AccountingService& _service;
    QLineEdit* _nameField = nullptr;
    std::vector<ProductUnitRow> _rows;
    bool _loading = true;
    bool _closed = false;
};

// Opens over the parent and returns at once (a notice instead without the
// right to manage products); `closed` runs after it closed.
void showManageProductUnitsDialog(AccountingService& service, QWidget* parent, std::function<void()> closed = {});
