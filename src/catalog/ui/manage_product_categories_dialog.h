#pragma once

#include "catalog/product_category_row.h"
#include "catalog/ui/master_data_dialog.h"

#include <optional>
#include <vector>

class AccountingService;

// The product categories of the working branch: adds, renames and deletes
// them (deleting leaves the products, without a category).
class ManageProductCategoriesDialog : public MasterDataDialog {
    Q_OBJECT
public:
    ManageProductCategoriesDialog(AccountingService& service, QWidget* parent = nullptr);

    const std::vector<ProductCategoryRow>& rows() const { return _rows; }
    void reload();

private:
    void _add();
    void _edit(const ProductCategoryRow& row);
    void _delete(const ProductCategoryRow& row);
    // A name prompt; nothing when cancelled, else the text as typed.
    // Opens the prompt; `entered` gets the text once saved.
    void _promptName(const QString& title, const QString& initialName, std::function<void(const QString&)> entered);
    void _addNamed(const QString& entered);
    void _rename(const ProductCategoryRow& row, const QString& entered);
    void _deleteConfirmed(const ProductCategoryRow& row);
    void _showRows();

    AccountingService& _service;
    std::vector<ProductCategoryRow> _rows;
    bool _closed = false;
};

// Opens over the parent and returns at once (a notice instead without the
// right to manage products); `closed` runs after it closed.
void showManageProductCategoriesDialog(AccountingService& service, QWidget* parent, std::function<void()> closed = {});
