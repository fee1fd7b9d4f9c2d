#pragma once

#include "catalog/product_row.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class HardwareBarcodeScanHost;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

// Choosing one or more products of the branch by searching, ticking rows
// and scanning barcodes; the chosen rows come back in the order they were
// chosen.
class InventoryProductMultiPickDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListLimit = 80;
    static constexpr int kScanLimit = 24;
    static constexpr int kDebounceMs = 220;

    InventoryProductMultiPickDialog(AccountingService& service, QString title, bool sounds,
                                    std::function<void(std::optional<std::vector<ProductRow>>)> onDone,
                                    QWidget* parent = nullptr);

    // Opens the picker over the view and returns at once; `picked` runs
    // after it closed with the products confirmed (never with none, never
    // on a cancel). With no product in the branch: "No products." and no
    // dialog.
    static void pick(AccountingService& service, QWidget* view, bool sounds, const QString& title,
                     std::function<void(const std::vector<ProductRow>&)> picked);

    // For the surrounding flow and tests.
    void reload();
    void toggle(const ProductRow& row, bool fromScan = false);
    void selectFromBarcode(const QString& code);
    void confirm();
    const std::vector<ProductRow>& listedRows() const { return _rows; }
    std::vector<ProductRow> selection() const;
    QLineEdit* searchField() const { return _search; }
    QPushButton* continueButton() const { return _continue; }
    QLabel* countLabel() const { return _count; }

private:
    void _showRows();
    void _updateSelectionUi();

    AccountingService& _service;
    bool _sounds = false;
    std::function<void(std::optional<std::vector<ProductRow>>)> _onDone;
    std::vector<ProductRow> _rows;
    QStringList _selectedOrder;
    std::vector<ProductRow> _selected;
    bool _loading = true;
    bool _searching = false;
    QLineEdit* _search = nullptr;
    QToolButton* _clear = nullptr;
    QProgressBar* _progress = nullptr;
    QLabel* _count = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
    QPushButton* _continue = nullptr;
    QTimer* _debounce = nullptr;
    HardwareBarcodeScanHost* _scanHost = nullptr;
};
