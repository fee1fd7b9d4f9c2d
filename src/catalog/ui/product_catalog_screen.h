#pragma once

#include "catalog/product_row.h"

#include <QDialog>
#include <QString>
#include <vector>

class AccountingService;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;

// The products window: finds products by name or barcode, adds and edits
// them in the product editor, and opens the catalogue tools (categories,
// units, taxes, price lists, bulk price and stock edit).
class ProductCatalogScreen : public QDialog {
    Q_OBJECT
public:
    explicit ProductCatalogScreen(AccountingService& service, bool hardwareScannerEnabled = false,
                                  QWidget* parent = nullptr);

    // Runs the search for the field's current text at once.
    void refresh();
    const std::vector<ProductRow>& rows() const { return _rows; }
    QLineEdit* searchField() const { return _search; }

    void addProduct();
    void editProduct(const ProductRow& row);
    void editSelected();

private:
    void _showRows();
    void _selectProduct(const QString& productId);
    void _retranslate();

    AccountingService& _service;
    bool _scannerEnabled = false;
    std::vector<ProductRow> _rows;
    QLineEdit* _search = nullptr;
    QPushButton* _addButton = nullptr;
    QPushButton* _editButton = nullptr;
    QToolButton* _tools = nullptr;
    QTableWidget* _table = nullptr;
    QLabel* _empty = nullptr;
    QTimer* _debounce = nullptr;
};

void showProductCatalogScreen(AccountingService& service, QWidget* parent, bool hardwareScannerEnabled = false);
