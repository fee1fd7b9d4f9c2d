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
    std::optional<QString> _promptRename(const QString& currentName);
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

void showManageProductUnitsDialog(AccountingService& service, QWidget* parent);
