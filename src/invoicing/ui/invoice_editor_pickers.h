#pragma once

#include "catalog/price_list_row.h"
#include "inventory/warehouse_row.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The choices behind the editor's toolbar chips: the warehouse (one
// option per warehouse with its code), the price list (the base price
// first, answered as "__base__") and the invoice date (between the first
// and the last pickable day). Dismissed, they answer nothing.
class InvoiceEditorPickers {
public:
    // Both open over the context's window and return at once; `picked`
    // gets the chosen answer (nothing runs when dismissed).
    static void pickWarehouse(QWidget* context, const std::vector<WarehouseRow>& warehouses,
                              const std::optional<QString>& selected, std::function<void(const QString&)> picked);
    static void pickPriceList(QWidget* context, const std::vector<PriceListRow>& lists,
                              const std::optional<QString>& selected, std::function<void(const QString&)> picked);
    // Opens over the context's window and returns at once; `picked` gets
    // the day once saved (nothing runs when dismissed).
    static void pickInvoiceDate(QWidget* context, const QDate& current, std::function<void(const QDate&)> picked);

private:
    struct Picker {
        QString title;
        QString subtitle;
        QColor accent;
        QString icon;
    };
    struct Option {
        QString answer;
        QString name;
        QString line;
        bool current = false;
    };
    static void pickOption(QWidget* context, const QString& name, const Picker& picker,
                           const std::vector<Option>& options, std::function<void(const QString&)> picked);
};
