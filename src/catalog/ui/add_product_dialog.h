#pragma once

#include "catalog/add_product_dialog_result.h"
#include "catalog/add_product_dialog_variant.h"
#include "catalog/product_category_row.h"
#include "catalog/product_row.h"
#include "catalog/product_unit_row.h"
#include "catalog/product_units_inline_result.h"
#include "catalog/ui/product_inline_sub_units_panel.h"
#include "catalog/unit_tree.h"
#include "inventory/warehouse_row.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class HardwareBarcodeScanHost;
class ProductExpiryStrip;
class ProductImagePicker;
class ProductImagePreview;
class ProductUnitsSummary;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SelectAllNumericTextField;

// The product editor: adds a product or edits one. It reads categories,
// units, warehouses, the product's stored sale units and a proposed barcode
// through the service and writes nothing; its opener saves the result.
// Below 900 px of window width it is one scrolling column, wider three
// cards beside an image panel.
class AddProductDialog : public QDialog {
    Q_OBJECT
public:
    AddProductDialog(AccountingService& service, AddProductDialogVariant variant,
                     const std::optional<ProductRow>& existingProduct = std::nullopt,
                     const std::optional<QString>& initialWarehouseId = std::nullopt, QWidget* parent = nullptr,
                     ProductImagePicker* imagePicker = nullptr);
    ~AddProductDialog() override;

    // The result of the one successful submit; none before it.
    const std::optional<AddProductDialogResult>& submittedResult() const { return _result; }

    AddProductDialogVariant variant() const { return _variant; }
    bool isEditing() const { return _editing; }
    bool isCompact() const { return _compact; }
    const UnitTree& unitTree() const { return _unitTree; }
    // The main unit as shown (the outer unit of a chain).
    QString unitText() const { return _unitText; }
    QString imagePath() const { return _imagePath; }
    std::optional<QString> categoryId() const { return _categoryId; }
    std::optional<QString> warehouseId() const { return _warehouseId; }
    std::optional<QDate> expiryDate() const { return _expiryDate; }
    bool warehousePickerShown() const;
    ProductInlineSubUnitsPanel* subUnitsPanel() const { return _subUnitsPanel; }

    // The units drop-down's choice: none, blank or "__none__" means no unit.
    void selectMainUnit(const std::optional<QString>& name);
    // The inline sub-units panel's report.
    void applyUnitTree(const ProductUnitsInlineResult& result);
    // Proposes the next barcode; never replaces a code already typed.
    void generateBarcode();
    // The sale field read as a number, 0 when it does not read.
    double stockSalePrice() const;
    // Validates and, when every field passes, closes with the result. Runs
    // at most once.
    void submit();

Q_SIGNALS:
    void submitted(const AddProductDialogResult& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Opening: fields, loads and listeners.
    void _buildFields();
    void _applyExistingProduct(const ProductRow& row);
    void _startLoads();
    void _loadCategories();
    void _loadUnits();
    void _loadWarehouses();
    void _loadSaleUnitsIfEditing();
    void _onNumericPreviewChanged();
    void _setNumericField(QLineEdit* field, double value);

    // Arranges the fields for the window size (compact below 900 px).
    void _arrange();
    QWidget* _buildCompact();
    QWidget* _buildDesktop();
    QWidget* _buildTitleBlock();
    QWidget* _buildCompactImageBox();
    QWidget* _buildDesktopImagePanel();
    QFrame* _card(const QString& title, const QString& icon, const QColor& color, QVBoxLayout** content);
    void _applySizeLimits();
    QSizeF _windowSize() const;

    // Brings every control in line with the state ("rebuild").
    void _refresh();
    void _refreshOnce();
    void _refreshSubUnitsPanel();
    void _refreshOffChainUnits();
    void _refreshImage();
    void _fillCategoryCombo();
    void _fillWarehouseCombo();
    bool _validate();
    void _manageCategories();
    void _manageUnits();
    void _pickImage();
    void _takeImage(const QString& picked);
    void _removeImage();
    void _scanIntoBarcode();

    AccountingService& _service;
    const AddProductDialogVariant _variant;
    const std::optional<ProductRow> _existingProduct;
    const std::optional<QString> _initialWarehouseId;
    ProductImagePicker* _imagePicker;

    // State.
    QString _unitText;
    QString _imagePath;
    bool _isService = false;
    bool _isFrozen = false;
    bool _editing = false;
    std::optional<bool> _scannerWasEnabled;
    std::vector<ProductCategoryRow> _categories;
    bool _loadingCategories = true;
    std::optional<QString> _categoryId;
    std::vector<ProductUnitRow> _units;
    bool _loadingUnits = true;
    std::optional<QDate> _expiryDate;
    UnitTree _unitTree;
    bool _loadingSaleUnits = false;
    std::vector<WarehouseRow> _warehouses;
    bool _loadingWarehouses = true;
    std::optional<QString> _warehouseId;
    QTimer _previewTimer;
    bool _closed = false;
    bool _submitted = false;
    bool _barcodeEnterTaken = false;
    std::optional<AddProductDialogResult> _result;
    bool _compact = true;
    bool _arranged = false;
    bool _refreshing = false;
    bool _refreshAgain = false;
    QString _panelOuterName;

    // Controls kept across arrangements.
    QLineEdit* _barcode = nullptr;
    QLineEdit* _name = nullptr;
    QPlainTextEdit* _description = nullptr;
    SelectAllNumericTextField* _sale = nullptr;
    SelectAllNumericTextField* _cost = nullptr;
    SelectAllNumericTextField* _qty = nullptr;
    QComboBox* _categoryCombo = nullptr;
    QProgressBar* _categoryLoadingBar = nullptr;
    QToolButton* _manageCategoriesButton = nullptr;
    ProductUnitsSummary* _unitsSummary = nullptr;
    QPointer<ProductInlineSubUnitsPanel> _subUnitsPanel;
    ProductExpiryStrip* _expiryStrip = nullptr;
    QComboBox* _warehouseCombo = nullptr;
    QCheckBox* _serviceSwitch = nullptr;
    QCheckBox* _frozenSwitch = nullptr;
    QAction* _scanAction = nullptr;
    QAction* _autoBarcodeAction = nullptr;
    HardwareBarcodeScanHost* _scanHost = nullptr;

    // Field blocks (caption, field, note, message) kept across arrangements.
    QWidget* _nameBlock = nullptr;
    QWidget* _barcodeBlock = nullptr;
    QWidget* _descriptionBlock = nullptr;
    QWidget* _categoryBlock = nullptr;
    QWidget* _saleBlock = nullptr;
    QWidget* _costBlock = nullptr;
    QWidget* _qtyBlock = nullptr;
    QWidget* _warehouseBlock = nullptr;
    QWidget* _subUnitsHost = nullptr;
    QVBoxLayout* _subUnitsHostLayout = nullptr;
    QLabel* _offChainUnits = nullptr;
    QLabel* _descriptionCaption = nullptr;
    QLabel* _saleCaption = nullptr;
    QLabel* _costCaption = nullptr;
    QLabel* _qtyCaption = nullptr;
    QLabel* _priceHint = nullptr;
    QLabel* _purchaseHelper = nullptr;
    QLabel* _qtyServiceNote = nullptr;
    QLabel* _nameError = nullptr;
    QLabel* _saleError = nullptr;
    QLabel* _costError = nullptr;
    QLabel* _qtyError = nullptr;
    QLabel* _warehouseError = nullptr;

    // Built by each arrangement.
    QWidget* _arrangement = nullptr;
    ProductImagePreview* _imagePreview = nullptr;
    QToolButton* _imageRemoveButton = nullptr;
    QPushButton* _submitButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QList<QAction*> _desktopIcons;
};

// Opens the editor over the parent without a loop of its own: returns at
// once, and `submitted` gets the product once it was submitted (nothing on a
// cancel).
AddProductDialog* openAddProductDialog(QWidget* parent, AccountingService& service, AddProductDialogVariant variant,
                                       const std::optional<ProductRow>& existingProduct,
                                       const std::optional<QString>& initialWarehouseId,
                                       std::function<void(const AddProductDialogResult&)> submitted);
