#pragma once

#include "catalog/price_list_item_input.h"
#include "catalog/price_list_item_row.h"
#include "catalog/price_list_row.h"
#include "catalog/ui/master_data_dialog.h"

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

    const std::vector<PriceListRow>& rows() const { return _rows; }
    bool isLoading() const { return _loading; }
    void reload();

    // The stored items of a list as the items of updatePriceList.
    static std::vector<PriceListItemInput> itemsFromRows(const std::vector<PriceListItemRow>& rows);

private:
    void _add();
    void _edit(const PriceListRow& row);
    void _delete(const PriceListRow& row);
    void _editItems(const PriceListRow& row);
    // The name prompt; `entered` runs once saved, not when cancelled nor
    // when the name is blank.
    void _promptPriceList(std::function<void(const PriceListInput&)> entered, const QString& title,
                          const QString& initialName = {}, bool initialDefault = false);
    void _addList(const PriceListInput& input);
    void _updateList(const PriceListRow& row, const PriceListInput& input);
    void _deleteConfirmed(const PriceListRow& row);
    void _showRows();

    AccountingService& _service;
    std::vector<PriceListRow> _rows;
    bool _loading = true;
    bool _closed = false;
};

// Opens over the parent and returns at once (a notice instead without the
// right to manage products); `closed` runs after it closed.
void showManagePriceListsDialog(AccountingService& service, QWidget* parent, std::function<void()> closed = {});
