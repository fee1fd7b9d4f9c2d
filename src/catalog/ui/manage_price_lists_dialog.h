#pragma once

#include "catalog/ui/master_data_dialog.h"

#include <QVariantMap>
#include <optional>
#include <vector>

class AccountingService;

// The price lists of the working branch: adds, renames, flags as default
// and deletes them, and opens the items editor where a list's prices are
// set. Several lists may be default lists at once.
class ManagePriceListsDialog : public MasterDataDialog {
    Q_OBJECT
public:
    struct PriceListInput {
        bool isDefault = false;
        QString name; // trimmed, never empty
    };

    ManagePriceListsDialog(AccountingService& service, QWidget* parent = nullptr);

    const std::vector<QVariantMap>& rows() const { return _rows; }
    bool isLoading() const { return _loading; }
    void reload();

    // The stored items of a list as the items payload of updatePriceList:
    // `productId` as stored, `salePrice` as a double (0 when missing).
    static std::vector<QVariantMap> itemsFromRows(const std::vector<QVariantMap>& rows);

private:
    void _add();
    void _edit(const QVariantMap& row);
    void _delete(const QVariantMap& row);
    void _editItems(const QVariantMap& row);
    // The name prompt; nothing when cancelled or when the name is blank.
    std::optional<PriceListInput> _promptPriceList(const QString& title, const QString& initialName = {},
                                                   bool initialDefault = false);
    void _showRows();

    AccountingService& _service;
    std::vector<QVariantMap> _rows;
    bool _loading = true;
    bool _closed = false;
};

void showManagePriceListsDialog(AccountingService& service, QWidget* parent);
