#pragma once

#include "reports/low_stock_row.h"

#include <QDialog>
#include <functional>
#include <vector>

// The low-stock detail dialog: every product at or below the threshold with
// its quantity; with rows, a button that opens inventory management.
class LowStockDialog : public QDialog {
    Q_OBJECT
public:
    LowStockDialog(const std::vector<LowStockRow>& rows, double threshold, QWidget* parent = nullptr);
    // True when the user chose to open inventory management.
    // Opens over the parent's window and returns at once; `toInventory`
    // runs once the user chose to go to the inventory.
    static void run(QWidget* parent, const std::vector<LowStockRow>& rows, double threshold,
                    std::function<void()> toInventory);
};
