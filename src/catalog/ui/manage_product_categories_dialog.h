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
    std::optional<QString> _promptName(const QString& title, const QString& initialName);
    void _showRows();

    AccountingService& _service;
    std::vector<ProductCategoryRow> _rows;
    bool _closed = false;
};

void showManageProductCategoriesDialog(AccountingService& service, QWidget* parent);
