#pragma once

#include "inventory/warehouse_row.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AccountingService;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class QWidget;

// The warehouses panel of the store settings: the list of the branch's
// warehouses with add, edit, delete and "make default", acting on the
// database at once (not with the screen's save). Its texts read Arabic in
// both languages.
class StoreWarehouseList : public QObject {
public:
    // Puts the loading bar, the empty notice, the rows and the add button
    // into `rows`; its prompts open over `host`, which owns it, and what
    // they did is told through `notice`.
    StoreWarehouseList(AccountingService& service, QWidget* host, QVBoxLayout* rows,
                       std::function<void(const QString&)> notice);

    // Reads the warehouses again (nothing without a session); a failed read
    // keeps the previous list without a message.
    void reload();

private:
    void showRows();
    // Name and code as typed; none when cancelled.
    // The name and code prompt over the host; `typed` gets them once saved.
    void promptWarehouse(const QString& title, const QString& name, const QString& code,
                         std::function<void(const QString& name, const QString& code)> typed);
    void createWarehouse(const QString& name, const QString& code);
    void updateWarehouse(const QString& id, const QString& name, const QString& code);
    void deleteWarehouse(const QString& id);
    void showAddWarehouseDialog();
    void showEditWarehouseDialog(const WarehouseRow& row);
    void confirmDeleteWarehouse(const WarehouseRow& row);
    void setDefaultWarehouse(const QString& warehouseId);

    AccountingService& _service;
    QWidget* _host;
    std::function<void(const QString&)> _notice;
    std::vector<WarehouseRow> _warehouses;
    QVBoxLayout* _warehouseRows = nullptr;
    QLabel* _warehousesEmpty = nullptr;
    QProgressBar* _warehousesBusy = nullptr;
};
