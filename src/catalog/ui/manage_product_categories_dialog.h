#pragma once

#include "catalog/ui/master_data_dialog.h"

#include <QVariantMap>
#include <optional>
#include <vector>

class AccountingService;

// The product categories of the working branch: adds, renames and deletes
// them (deleting leaves the products, without a category).
class ManageProductCategoriesDialog : public MasterDataDialog {
    Q_OBJECT
public:
    ManageProductCategoriesDialog(AccountingService& service, QWidget* parent = nullptr);

    const std::vector<QVariantMap>& rows() const { return _rows; }
    void reload();

private:
    void _add();
    void _edit(const QVariantMap& row);
    void _delete(const QVariantMap& row);
    // A name prompt; nothing when cancelled, else the text as typed.
    std::optional<QString> _promptName(const QString& title, const QString& initialName);
    void _showRows();

    AccountingService& _service;
    std::vector<QVariantMap> _rows;
    bool _closed = false;
};

void showManageProductCategoriesDialog(AccountingService& service, QWidget* parent);
