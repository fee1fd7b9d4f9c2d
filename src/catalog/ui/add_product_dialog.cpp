#include "catalog/ui/add_product_dialog.h"
#include "storage/user_error_text.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "catalog/product_editor_field_values.h"
#include "catalog/ui/manage_product_categories_dialog.h"
#include "catalog/ui/product_editor_icons.h"
#include "catalog/ui/product_expiry_strip.h"
#include "catalog/ui/product_image_preview.h"
#include "catalog/ui/product_units_summary.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "catalog/product_image_storage.h"
#include "foundation/service_exception.h"
#include "ui_kit/layout_breakpoints.h"
#include "catalog/product_editor_rules.h"
#include "catalog/ui/qt_product_image_picker.h"
#include "ui_kit/select_all_numeric_text_field.h"
#include "ui_kit/snack_bar.h"

#include "catalog/ui/manage_product_units_dialog.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/hardware_barcode_scanner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;
using R = ProductEditorRules;

namespace {

QColor seed() { return ModuleScreenChrome::seed(); }


QLabel* makeLabel(const QString& role, QWidget* parent, const QString& objectName = QString()) {
    auto* label = new QLabel(parent);
    label->setProperty("role", role);
    label->setObjectName(objectName.isEmpty() ? role : objectName);
    label->setWordWrap(true);
    return label;
}

// A field with its caption above and its notes and message below.
QWidget* makeBlock(const QString& objectName, QLabel* caption, QWidget* field, const QList<QLabel*>& below,
                   QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(objectName);
    auto* v = new QVBoxLayout(block);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    if (caption) {
        caption->setParent(block);
        v->addWidget(caption);
    }
    field->setParent(block);
    v->addWidget(field);
    for (QLabel* l : below) {
        l->setParent(block);
        v->addWidget(l);
    }
    return block;
}

QLabel* errorLabel(const QString& objectName, QWidget* parent) {
    QLabel* l = makeLabel(QStringLiteral("fieldError"), parent, objectName);
    l->hide();
    return l;
}

void setError(QLabel* label, const std::optional<QString>& message) {
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
}

QPushButton* textButton(const QString& objectName, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // Enter in a field never presses a button of the editor.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tooltip, QWidget* parent,
                        const QColor& color = QColor()) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(ProductEditorIcons::icon(icon, color.isValid() ? color : ModuleScreenChrome::mix(seed(), Qt::black, 0.2),
                                        20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString dialogStyle(bool compact) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QString s = seed().name();
    const QString muted = AppDesign::css(c.editorTextMuted);
    const QString text = AppDesign::css(c.textStrong);
    const QString fieldBg = AppDesign::css(compact ? c.fieldBackground : c.editorField);
    const QString fieldLine = AppDesign::css(c.editorFieldLine);
    const QString card = AppDesign::css(c.surfaceCard);
    const QString cardLine = AppDesign::css(c.editorCardLine);
    const QString divider = AppDesign::css(c.editorDivider);
    const QString soft = ModuleScreenChrome::mix(seed(), Qt::white, 0.92).name();
    const QString disabled = QStringLiteral("background: %1; color: %2;")
                                 .arg(AppDesign::css(c.editorFieldDisabled), AppDesign::css(c.editorTextDisabled));
    const QString arrow = ProductEditorIcons::filePath(QStringLiteral("expand"), c.textSecondary, 18);
    const QStringList rules = {
        QStringLiteral("QDialog#addProductDialog { background: %1; }").arg(AppDesign::css(c.editorBackground)),
        QStringLiteral("QLabel[role=\"fieldCaption\"] { color: %1; font-weight: 600; }").arg(AppDesign::css(c.textBody)),
        QStringLiteral("QLabel[role=\"fieldError\"] { color: %1; font-size: 12px; }").arg(AppDesign::css(c.errorText)),
        QStringLiteral("QLabel[role=\"fieldNote\"] { color: %1; font-size: 12px; }").arg(muted),
        QStringLiteral("QLabel#editorTitle { color: %1; font-size: 17px; font-weight: 700; }").arg(text),
        QStringLiteral("QLabel#editorSubtitle { color: %1; font-size: 12px; }").arg(muted),
        QStringLiteral("QLineEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: %4px; padding: 7px 10px; }")
            .arg(fieldBg, text, fieldLine)
            .arg(AppDesign::borderRadiusControl),
        QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid %1; padding: 6px 9px; }").arg(s),
        QStringLiteral("QLineEdit:disabled { %1 }").arg(disabled),
        QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                       " padding: 6px 10px; min-height: 22px; }")
            .arg(fieldBg, text, fieldLine)
            .arg(AppDesign::borderRadiusControl),
        QStringLiteral("QComboBox:focus { border: 2px solid %1; padding: 5px 9px; }").arg(s),
        QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
                       " width: 22px; border: none; }"),
        QStringLiteral("QComboBox::down-arrow { image: url(%1); width: 18px; height: 18px; }").arg(arrow),
        QStringLiteral("QComboBox:disabled { %1 }").arg(disabled),
        QStringLiteral("QComboBox QAbstractItemView { background: %1; selection-background-color: %2; }")
            .arg(AppDesign::css(c.fieldBackground), soft),
        QStringLiteral("QFrame#editorCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(card, cardLine),
        QStringLiteral("QFrame#switchBox { background: %1; border-radius: 12px; }").arg(soft),
        QStringLiteral("QFrame#imageBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(card, cardLine),
        QStringLiteral("QFrame#imagePanel { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(card, cardLine),
        QStringLiteral("QFrame#actionBar { background: %1; border-top: 1px solid %2; }").arg(soft, divider),
        QStringLiteral("QFrame#editorDivider { background: %1; }").arg(divider),
        QStringLiteral("QScrollArea#editorScroll { background: transparent; border: none; }"),
        QStringLiteral("QWidget#editorFormContent { background: transparent; }"),
        QStringLiteral("QProgressBar { border: none; background: %1; }").arg(AppDesign::css(c.editorProgressTrack)),
        QStringLiteral("QProgressBar::chunk { background: %1; }").arg(s),
        QStringLiteral("QCheckBox { color: %1; font-weight: 600; spacing: 8px; }").arg(text),
    };
    return rules.join(QLatin1Char(' '));
}

void setLines(QPlainTextEdit* edit, int lines) {
    const int h = edit->fontMetrics().lineSpacing() * lines + 22;
    edit->setFixedHeight(h);
}

} // namespace

AddProductDialog::AddProductDialog(AccountingService& service, AddProductDialogVariant variant,
                                   const std::optional<ProductRow>& existingProduct,
                                   const std::optional<QString>& initialWarehouseId, QWidget* parent,
                                   ProductImagePicker* imagePicker)
    : QDialog(parent), _service(service), _variant(variant), _existingProduct(existingProduct),
      _initialWarehouseId(initialWarehouseId), _imagePicker(imagePicker) {
    setObjectName(QStringLiteral("addProductDialog"));
    setModal(true);
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(existingProduct ? L::invEditProductFullTitle() : L::productEditorAddTitle());

    // A scanner works in the editor whatever the store's scanner setting.
    _scannerWasEnabled = HardwareBarcodeScanner::instance().enabled();
    HardwareBarcodeScanner::instance().setEnabled(true);

    _buildFields();
    connect(this, &QDialog::finished, this, [this] { _closed = true; });

    if (!_existingProduct) {
        // The unit field and the tree start empty; the barcode field takes
        // the focus once the dialog shows.
        _unitText.clear();
        _unitTree.clear();
        QTimer::singleShot(0, this, [this] {
            if (!_closed) {
                generateBarcode();
            }
        });
        QTimer::singleShot(0, this, [this] {
            if (!_closed) {
                _barcode->setFocus();
            }
        });
    } else {
        _editing = true;
        _applyExistingProduct(*_existingProduct);
    }
    QTimer::singleShot(0, this, [this] { _startLoads(); });

    _previewTimer.setSingleShot(true);
    _previewTimer.setInterval(250);
    connect(&_previewTimer, &QTimer::timeout, this, [this] {
        if (!_closed) {
            _refresh();
        }
    });
    connect(_sale, &QLineEdit::textChanged, this, [this] { _onNumericPreviewChanged(); });

    if (parentWidget()) {
        parentWidget()->window()->installEventFilter(this);
    }
    _arrange();
}

AddProductDialog::~AddProductDialog() {
    _closed = true;
    _previewTimer.stop();
    if (parentWidget()) {
        parentWidget()->window()->removeEventFilter(this);
    }
    if (_scannerWasEnabled) {
        HardwareBarcodeScanner::instance().setEnabled(*_scannerWasEnabled);
    }
}

// --- Fields ---------------------------------------------------------------

void AddProductDialog::_buildFields() {
    // Name.
    _name = new QLineEdit(this);
    _name->setObjectName(QStringLiteral("productName"));
    _nameError = errorLabel(QStringLiteral("nameError"), this);
    auto* nameCaption = makeLabel(QStringLiteral("fieldCaption"), this);
    nameCaption->setText(L::invProductName());
    _nameBlock = makeBlock(QStringLiteral("nameBlock"), nameCaption, _name, {_nameError}, this);

    // Barcode: scan at its start, auto barcode at its end.
    _barcode = new QLineEdit(this);
    _barcode->setObjectName(QStringLiteral("productBarcode"));
    _barcode->setAlignment(Qt::AlignCenter);
    _barcode->setPlaceholderText(L::invBarcodeHint());
    connect(_barcode, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString filtered = R::filterBarcodeText(text);
        if (filtered != text) {
            const int cursor = _barcode->cursorPosition();
            const int kept = int(R::filterBarcodeText(text.left(cursor)).size());
            _barcode->setText(filtered);
            _barcode->setCursorPosition(kept);
        }
    });
    connect(_barcode, &QLineEdit::returnPressed, this, [this] {
        if (!_closed) {
            _name->setFocus();
        }
    });
    _scanAction = new QAction(ProductEditorIcons::icon(QStringLiteral("scan"), seed(), 20), L::productEditorScanBarcode(),
                              _barcode);
    _scanAction->setObjectName(QStringLiteral("scanBarcodeAction"));
    _scanAction->setToolTip(L::productEditorScanBarcode());
    connect(_scanAction, &QAction::triggered, this, [this] { _scanIntoBarcode(); });
    _barcode->addAction(_scanAction, QLineEdit::LeadingPosition);
    _autoBarcodeAction = new QAction(ProductEditorIcons::icon(QStringLiteral("auto"), seed(), 20),
                                     L::productEditorAutoBarcode(), _barcode);
    _autoBarcodeAction->setObjectName(QStringLiteral("autoBarcodeAction"));
    _autoBarcodeAction->setToolTip(L::productEditorAutoBarcode());
    connect(_autoBarcodeAction, &QAction::triggered, this, [this] { generateBarcode(); });
    _barcode->addAction(_autoBarcodeAction, QLineEdit::TrailingPosition);
    auto* barcodeCaption = makeLabel(QStringLiteral("fieldCaption"), this);
    barcodeCaption->setText(L::invBarcodeField());
    _barcodeBlock = makeBlock(QStringLiteral("barcodeBlock"), barcodeCaption, _barcode, {}, this);

    // Description.
    _description = new QPlainTextEdit(this);
    _description->setObjectName(QStringLiteral("productDescription"));
    _description->setTabChangesFocus(true);
    _descriptionCaption = makeLabel(QStringLiteral("fieldCaption"), this, QStringLiteral("descriptionCaption"));
    _descriptionBlock = makeBlock(QStringLiteral("descriptionBlock"), _descriptionCaption, _description, {}, this);

    // Category: a drop-down with "No category" first, a thin bar while
    // loading, and the manage button.
    auto* categoryRow = new QWidget(this);
    auto* ch = new QHBoxLayout(categoryRow);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(6);
    _categoryCombo = new QComboBox(categoryRow);
    _categoryCombo->setObjectName(QStringLiteral("categoryCombo"));
    _categoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _categoryCombo->setMinimumContentsLength(6);
    _categoryCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ch->addWidget(_categoryCombo, 1);
    _categoryLoadingBar = new QProgressBar(categoryRow);
    _categoryLoadingBar->setObjectName(QStringLiteral("categoryLoadingBar"));
    _categoryLoadingBar->setRange(0, 0);
    _categoryLoadingBar->setTextVisible(false);
    _categoryLoadingBar->setFixedHeight(3);
    ch->addWidget(_categoryLoadingBar, 1);
    _manageCategoriesButton = iconButton(QStringLiteral("manageCategoriesButton"), QStringLiteral("tune"),
                                         L::productEditorManageCategories(), categoryRow);
    connect(_manageCategoriesButton, &QToolButton::clicked, this, [this] { _manageCategories(); });
    ch->addWidget(_manageCategoriesButton);
    connect(_categoryCombo, &QComboBox::activated, this, [this](int index) {
        const QString id = _categoryCombo->itemData(index).toString();
        _categoryId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    auto* categoryCaption = makeLabel(QStringLiteral("fieldCaption"), this);
    categoryCaption->setText(L::invProductCategory());
    _categoryBlock = makeBlock(QStringLiteral("categoryBlock"), categoryCaption, categoryRow, {}, this);
    _fillCategoryCombo();

    // Units.
    _unitsSummary = new ProductUnitsSummary([this](const std::optional<QString>& name) { selectMainUnit(name); }, this);
    if (_service.context().permissions().canManageProductsBasic()) {
        _unitsSummary->setManageAction([this] { _manageUnits(); });
    }

    _subUnitsHost = new QWidget(this);
    _subUnitsHost->setObjectName(QStringLiteral("subUnitsHost"));
    _subUnitsHostLayout = new QVBoxLayout(_subUnitsHost);
    _subUnitsHostLayout->setContentsMargins(0, 0, 0, 0);
    // Stored units beside the chain the panel edits: shown, and kept.
    _offChainUnits = new QLabel(_subUnitsHost);
    _offChainUnits->setObjectName(QStringLiteral("offChainUnits"));
    _offChainUnits->setWordWrap(true);
    _offChainUnits->setTextFormat(Qt::PlainText);
    _offChainUnits->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().colors().catalogHint)));
    _offChainUnits->hide();
    _subUnitsHostLayout->addWidget(_offChainUnits);

    _expiryStrip = new ProductExpiryStrip(this);
    connect(_expiryStrip, &ProductExpiryStrip::dateChanged, this,
            [this](const std::optional<QDate>& date) { _expiryDate = date; });

    // Prices and quantity.
    _sale = new SelectAllNumericTextField(this);
    _sale->setObjectName(QStringLiteral("salePrice"));
    _sale->setText(QStringLiteral("0"));
    _saleCaption = makeLabel(QStringLiteral("fieldCaption"), this, QStringLiteral("saleCaption"));
    _priceHint = makeLabel(QStringLiteral("fieldNote"), this, QStringLiteral("priceForStockHint"));
    _priceHint->setText(L::invPriceForStockHint());
    _purchaseHelper = makeLabel(QStringLiteral("fieldNote"), this, QStringLiteral("purchasePriceHelper"));
    _purchaseHelper->setText(L::invPurchasePriceHelper());
    _saleError = errorLabel(QStringLiteral("saleError"), this);
    _saleBlock = makeBlock(QStringLiteral("saleBlock"), _saleCaption, _sale, {_priceHint, _purchaseHelper, _saleError},
                           this);

    _cost = new SelectAllNumericTextField(this);
    _cost->setObjectName(QStringLiteral("costPrice"));
    _cost->setText(QStringLiteral("0"));
    _costCaption = makeLabel(QStringLiteral("fieldCaption"), this, QStringLiteral("costCaption"));
    _costError = errorLabel(QStringLiteral("costError"), this);
    _costBlock = makeBlock(QStringLiteral("costBlock"), _costCaption, _cost, {_costError}, this);

    _qty = new SelectAllNumericTextField(this);
    _qty->setObjectName(QStringLiteral("quantity"));
    _qty->setText(QStringLiteral("0"));
    _qtyCaption = makeLabel(QStringLiteral("fieldCaption"), this, QStringLiteral("qtyCaption"));
    _qtyServiceNote = makeLabel(QStringLiteral("fieldNote"), this, QStringLiteral("qtyServiceNote"));
    _qtyServiceNote->setText(L::invQtyDisabledService());
    _qtyError = errorLabel(QStringLiteral("qtyError"), this);
    _qtyBlock = makeBlock(QStringLiteral("qtyBlock"), _qtyCaption, _qty, {_qtyServiceNote, _qtyError}, this);
    for (QWidget* block : {_saleBlock, _costBlock, _qtyBlock}) {
        block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }

    // Warehouse of the opening stock.
    _warehouseCombo = new QComboBox(this);
    _warehouseCombo->setObjectName(QStringLiteral("warehouseCombo"));
    _warehouseCombo->setPlaceholderText(L::productEditorWarehouseRequired());
    _warehouseCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _warehouseCombo->setMinimumContentsLength(8);
    connect(_warehouseCombo, &QComboBox::activated, this, [this](int index) {
        const QString id = _warehouseCombo->itemData(index).toString();
        _warehouseId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    auto* warehouseCaption = makeLabel(QStringLiteral("fieldCaption"), this);
    warehouseCaption->setText(L::productEditorWarehouse());
    auto* warehouseNote = makeLabel(QStringLiteral("fieldNote"), this);
    warehouseNote->setText(L::productEditorWarehouseNote());
    _warehouseError = errorLabel(QStringLiteral("warehouseError"), this);
    _warehouseBlock = makeBlock(QStringLiteral("warehouseBlock"), warehouseCaption, _warehouseCombo,
                                {warehouseNote, _warehouseError}, this);

    // Switches.
    _serviceSwitch = new QCheckBox(L::invSwitchService(), this);
    _serviceSwitch->setObjectName(QStringLiteral("serviceSwitch"));
    connect(_serviceSwitch, &QCheckBox::toggled, this, [this](bool on) {
        _isService = on;
        _refresh();
    });
    _frozenSwitch = new QCheckBox(L::invProductFreezeMenu(), this);
    _frozenSwitch->setObjectName(QStringLiteral("frozenSwitch"));
    connect(_frozenSwitch, &QCheckBox::toggled, this, [this](bool on) { _isFrozen = on; });

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    _scanHost = new HardwareBarcodeScanHost(this, _barcode, [self = QPointer<AddProductDialog>(this)](const QString&) {
        if (self && !self->_closed) {
            self->_name->setFocus();
        }
    }, !_existingProduct.has_value());
    _scanHost->setEnabled(true);
}

void AddProductDialog::_applyExistingProduct(const ProductRow& row) {
    _barcode->setText(row.barcode.value_or(QString()));
    _name->setText(row.name);
    _description->setPlainText(row.description.value_or(QString()));
    _unitText = row.unitName.value_or(QString());
    _imagePath = row.imagePath.value_or(QString());
    _sale->setText(R::storedNumberText(row.salePrice));
    _cost->setText(R::storedNumberText(row.costPrice));
    _qty->setText(R::storedNumberText(row.stockQty));
    _isService = row.isService;
    _isFrozen = row.isFrozen;
    {
        const QSignalBlocker a(_serviceSwitch);
        const QSignalBlocker b(_frozenSwitch);
        _serviceSwitch->setChecked(_isService);
        _frozenSwitch->setChecked(_isFrozen);
    }
    _categoryId = R::trimmedOrNone(row.categoryId.value_or(QString()));
    _expiryDate = R::parseProductExpiryFromRow(row.expiryDate.value_or(QString()));
    {
        const QSignalBlocker block(_expiryStrip);
        _expiryStrip->setDate(_expiryDate);
    }
}

// --- Loading --------------------------------------------------------------

void AddProductDialog::_startLoads() {
    if (_closed) {
        return;
    }
    _loadCategories();
    _loadUnits();
    _loadWarehouses();
    _loadSaleUnitsIfEditing();
}

void AddProductDialog::_loadCategories() {
    std::vector<ProductCategoryRow> rows;
    try {
        rows = _service.catalog().listProductCategories();
    } catch (...) {
        if (_closed) {
            return;
        }
        _categories.clear();
        _loadingCategories = false;
        _fillCategoryCombo();
        _refresh();
        return;
    }
    if (_closed) {
        return;
    }
    _categories = std::move(rows);
    _loadingCategories = false;
    // A category that is no longer listed (deleted meanwhile) reads as "No
    // category": saving its id would be refused.
    if (_categoryId && !R::rowsHaveId(_categories, *_categoryId)) {
        _categoryId.reset();
    }
    _fillCategoryCombo();
    _refresh();
}

void AddProductDialog::_loadUnits() {
    std::vector<ProductUnitRow> rows;
    try {
        rows = _service.catalog().listProductUnits();
    } catch (...) {
        if (_closed) {
            return;
        }
        _units.clear();
        _loadingUnits = false;
        _refresh();
        return;
    }
    if (_closed) {
        return;
    }
    _units = std::move(rows);
    _loadingUnits = false;
    if (_editing) {
        QTimer::singleShot(0, this, [this] {
            if (!_closed) {
                _name->setFocus();
            }
        });
    }
    _refresh();
}

void AddProductDialog::_loadWarehouses() {
    _loadingWarehouses = true;
    _refresh();
    std::vector<WarehouseRow> rows;
    try {
        rows = _service.inventory().listWarehouses();
    } catch (...) {
        if (_closed) {
            return;
        }
        _loadingWarehouses = false;
        _refresh();
        return;
    }
    if (_closed) {
        return;
    }
    _warehouseId = R::preferredWarehouseId(rows, _initialWarehouseId);
    _warehouses = std::move(rows);
    _loadingWarehouses = false;
    _fillWarehouseCombo();
    _refresh();
}

void AddProductDialog::_loadSaleUnitsIfEditing() {
    if (!_existingProduct) {
        return;
    }
    const QString id = _existingProduct->id.trimmed();
    if (id.isEmpty()) {
        return;
    }
    _loadingSaleUnits = true;
    _refresh();
    std::vector<ProductSaleUnitRow> rows;
    try {
        rows = _service.catalog().listProductSaleUnits(id);
    } catch (...) {
        if (_closed) {
            return;
        }
        _loadingSaleUnits = false;
        _refresh();
        return;
    }
    if (_closed) {
        return;
    }
    // A product without a unit and without sale units keeps no unit: the
    // stand-in name of an empty stock unit would otherwise be saved as its
    // unit on the next save.
    if (rows.empty() && _unitText.trimmed().isEmpty()) {
        _unitTree.clear();
    } else {
        _unitTree = unitTreeFromProductStored(_barcode->text().trimmed(), _unitText, rows,
                                              R::readNumberOrZero(_cost->text()), stockSalePrice());
    }
    _loadingSaleUnits = false;
    _refresh();
}

void AddProductDialog::generateBarcode() {
    // A failure is not reported: the field simply stays as it is.
    const QString code = _service.catalog().generateNextProductBarcode();
    if (_closed || !_barcode->text().trimmed().isEmpty()) {
        return;
    }
    _barcode->setText(code);
}

double AddProductDialog::stockSalePrice() const { return R::readNumberOrZero(_sale->text()); }

void AddProductDialog::_onNumericPreviewChanged() { _previewTimer.start(); }

void AddProductDialog::_setNumericField(QLineEdit* field, double value) {
    const QString text = formatPlainUnitPrice(value);
    if (field->text() == text) {
        return;
    }
    field->setText(text);
    field->setCursorPosition(int(text.size()));
}

// --- Units ----------------------------------------------------------------

void AddProductDialog::selectMainUnit(const std::optional<QString>& name) {
    const auto choice = R::selectMainUnit(_unitTree, name, _barcode->text(), _cost->text(), _sale->text());
    if (choice.changed) {
        _unitTree = choice.tree;
        _unitText = choice.unitText;
    }
    _refresh();
}

void AddProductDialog::applyUnitTree(const ProductUnitsInlineResult& result) {
    // The panel reports the chain it edits; the other stored units stay.
    _unitTree = unitTreeKeepingOffChain(result.tree, _unitTree);
    if (const auto text = R::unitTextForTree(_unitTree)) {
        _unitText = *text;
    }
    if (result.stockSalePrice) {
        _setNumericField(_sale, *result.stockSalePrice);
    }
    if (result.stockCostPrice) {
        _setNumericField(_cost, *result.stockCostPrice);
    }
    if (result.stockQty) {
        _setNumericField(_qty, *result.stockQty);
    }
    _refresh();
}

void AddProductDialog::_refreshSubUnitsPanel() {
    const QString outer = productUnitOuterName(_unitTree);
    if (outer.isEmpty()) {
        if (_subUnitsPanel) {
            _subUnitsPanel->hide();
            _subUnitsPanel->deleteLater();
            _subUnitsPanel = nullptr;
        }
        _panelOuterName.clear();
        _subUnitsHost->setVisible(false);
        return;
    }
    ProductInlineSubUnitsConfig config;
    config.tree = _unitTree;
    config.catalogUnitNames = R::catalogUnitNames(_units);
    config.stockBarcode = _barcode->text().trimmed();
    config.stockSalePrice = stockSalePrice();
    config.stockCostPrice = R::panelStockCost(_cost->text());
    config.stockQty = R::panelStockQty(_qty->text());
    config.compact = _compact;
    const bool fresh = !_subUnitsPanel || outer != _panelOuterName;
    if (fresh) {
        // Another main unit starts a fresh panel. The old one may be the
        // one reporting right now: it goes once its report is done.
        if (_subUnitsPanel) {
            _subUnitsPanel->hide();
            _subUnitsPanel->deleteLater();
        }
        auto* panel = new ProductInlineSubUnitsPanel(config, _subUnitsHost);
        panel->setObjectName(QStringLiteral("subs-") + outer);
        _subUnitsHostLayout->insertWidget(0, panel);
        _subUnitsPanel = panel;
        _panelOuterName = outer;
        connect(panel, &ProductInlineSubUnitsPanel::changed, this,
                [this, guard = QPointer<ProductInlineSubUnitsPanel>(panel)](const ProductUnitsInlineResult& r) {
                    if (!_closed && guard && guard == _subUnitsPanel) {
                        applyUnitTree(r);
                    }
                });
    } else {
        _subUnitsPanel->setConfiguration(config);
    }
    _refreshOffChainUnits();
    _subUnitsHost->setVisible(true);
}

void AddProductDialog::_refreshOffChainUnits() {
    const UnitTree others = unitTreeOffChain(_unitTree);
    const auto stock = unitTreeStock(_unitTree);
    const QHash<QString, double> factors = unitTreeToBaseFactors(_unitTree);
    QStringList lines;
    for (const UnitTreeNode& n : others) {
        const double factor = factors.value(n.id, 0.0);
        if (n.name.trimmed().isEmpty() || !(factor > 0) || !stock) {
            continue;
        }
        lines << L::productEditorOtherUnitLine(n.name.trimmed(), formatPlainUnitPrice(factor), stock->name.trimmed());
    }
    if (lines.isEmpty()) {
        _offChainUnits->clear();
        _offChainUnits->hide();
        return;
    }
    _offChainUnits->setText(L::productEditorOtherUnitsTitle() + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    _offChainUnits->show();
}

// --- Categories, units and image management -----------------------------

void AddProductDialog::_fillCategoryCombo() {
    const QSignalBlocker block(_categoryCombo);
    _categoryCombo->clear();
    _categoryCombo->addItem(L::invCategoryNone(), QString());
    for (const ProductCategoryRow& row : _categories) {
        _categoryCombo->addItem(row.name, row.id);
    }
    const int index = _categoryId ? _categoryCombo->findData(*_categoryId) : 0;
    _categoryCombo->setCurrentIndex(index < 0 ? 0 : index);
}

void AddProductDialog::_fillWarehouseCombo() {
    const QSignalBlocker block(_warehouseCombo);
    _warehouseCombo->clear();
    for (const WarehouseRow& row : _warehouses) {
        _warehouseCombo->addItem(row.name.isEmpty() ? QStringLiteral("-") : row.name, row.id);
    }
    _warehouseCombo->setCurrentIndex(_warehouseId ? _warehouseCombo->findData(*_warehouseId) : -1);
}

void AddProductDialog::_manageCategories() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(this, L::invNoCategoryPerm(), SnackBar::Kind::Error);
        return;
    }
    QPointer<AddProductDialog> self(this);
    showManageProductCategoriesDialog(_service, this);
    if (!self || _closed) {
        return;
    }
    _loadCategories();
}

void AddProductDialog::_manageUnits() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(this, L::invNoCategoryPerm(), SnackBar::Kind::Error);
        return;
    }
    QPointer<AddProductDialog> self(this);
    showManageProductUnitsDialog(_service, this);
    if (!self || _closed) {
        return;
    }
    _loadUnits();
}

void AddProductDialog::_pickImage() {
    ProductImagePicker& picker = _imagePicker ? *_imagePicker : QtProductImagePicker::instance();
    QPointer<AddProductDialog> self(this);
    const auto picked = picker.pickImage(this);
    if (!self || _closed || !picked) {
        return;
    }
    try {
        if (const auto stored = ProductImageStorage::importFromPicker(*picked)) {
            _imagePath = *stored;
            _refreshImage();
        }
    } catch (const ServiceException& e) {
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}

void AddProductDialog::_removeImage() {
    // The stored file stays where it is.
    _imagePath.clear();
    _refreshImage();
}

void AddProductDialog::_refreshImage() {
    if (_imagePreview) {
        _imagePreview->setImagePath(_imagePath);
        if (_compact) {
            _imagePreview->setVisible(!_imagePath.trimmed().isEmpty());
        }
    }
    if (_imageRemoveButton) {
        _imageRemoveButton->setEnabled(!_imagePath.trimmed().isEmpty());
    }
}

void AddProductDialog::_scanIntoBarcode() {
    _barcode->setFocus(Qt::OtherFocusReason);
    _barcode->selectAll();
}

// --- Arrangements ---------------------------------------------------------

QSizeF AddProductDialog::_windowSize() const {
    if (parentWidget()) {
        return QSizeF(parentWidget()->window()->size());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return QSizeF(screen->availableSize());
    }
    return QSizeF(1280, 800);
}

void AddProductDialog::_arrange() {
    const QList<QWidget*> kept = {_nameBlock,    _barcodeBlock, _descriptionBlock, _expiryStrip, _categoryBlock,
                                  _unitsSummary, _subUnitsHost, _saleBlock,        _costBlock,   _qtyBlock,
                                  _warehouseBlock, _serviceSwitch, _frozenSwitch};
    for (QWidget* w : kept) {
        w->setParent(this);
    }
    delete _arrangement;
    _arrangement = nullptr;
    _imagePreview = nullptr;
    _imageRemoveButton = nullptr;
    for (QAction* a : _desktopIcons) {
        delete a;
    }
    _desktopIcons.clear();

    _compact = LayoutBreakpoints::isCompactLayout(_windowSize());
    setStyleSheet(dialogStyle(_compact));
    setLines(_description, _compact ? 3 : 2);
    _descriptionCaption->setText(_compact ? L::productEditorDescriptionCompact() : L::productEditorDescription());
    // The Arabic label of the compact form keeps to the start of the line
    // in English too.
    _descriptionCaption->setWordWrap(false);
    _descriptionCaption->setAlignment((layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight) |
                                      Qt::AlignAbsolute | Qt::AlignVCenter);
    if (!_compact) {
        // Desktop fields carry a leading icon; the barcode's own buttons
        // stand in its place.
        const QColor iconColor = ModuleScreenChrome::mix(seed(), Qt::white, 0.25);
        const QList<std::pair<QLineEdit*, QString>> icons = {{_name, QStringLiteral("label")},
                                                             {_sale, QStringLiteral("price")},
                                                             {_cost, QStringLiteral("price")},
                                                             {_qty, QStringLiteral("inventory")}};
        for (const auto& [field, icon] : icons) {
            _desktopIcons << field->addAction(ProductEditorIcons::icon(icon, iconColor, 18), QLineEdit::LeadingPosition);
        }
    }

    _arrangement = _compact ? _buildCompact() : _buildDesktop();
    layout()->addWidget(_arrangement);
    _arrangement->show();
    for (QWidget* w : kept) {
        w->show();
    }
    _arranged = true;
    _refresh();
    _refreshImage();
    _applySizeLimits();
}

QWidget* AddProductDialog::_buildTitleBlock() {
    auto* block = new QWidget();
    block->setObjectName(QStringLiteral("editorTitleBlock"));
    auto* h = new QHBoxLayout(block);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* badge = new QLabel(block);
    badge->setObjectName(QStringLiteral("editorBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(ProductEditorIcons::pixmap(_editing ? QStringLiteral("edit") : QStringLiteral("add"), seed(), 24,
                                                devicePixelRatioF()));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                             .arg(ModuleScreenChrome::mix(seed(), Qt::white, 0.86).name()));
    h->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    _title = new QLabel(_editing ? L::invEditProductFullTitle() : L::productEditorAddTitle(), block);
    _title->setObjectName(QStringLiteral("editorTitle"));
    _subtitle = new QLabel(_editing ? L::productEditorEditSubtitle() : L::productEditorAddSubtitle(), block);
    _subtitle->setObjectName(QStringLiteral("editorSubtitle"));
    _subtitle->setWordWrap(true);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    h->addLayout(texts, 1);
    return block;
}

QWidget* AddProductDialog::_buildCompactImageBox() {
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("imageBox"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(12, 8, 8, 8);
    v->setSpacing(8);
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    auto* icon = new QLabel(box);
    icon->setPixmap(ProductEditorIcons::pixmap(QStringLiteral("photo"), seed(), 20, devicePixelRatioF()));
    row->addWidget(icon);
    auto* title = new QLabel(L::productEditorImageTitleCompact(), box);
    title->setProperty("role", QStringLiteral("fieldCaption"));
    title->setObjectName(QStringLiteral("imageTitle"));
    row->addWidget(title);
    row->addStretch(1);
    auto* choose = iconButton(QStringLiteral("imageChooseButton"), QStringLiteral("add_photo"),
                              L::productEditorImageChooseCompact(), box);
    connect(choose, &QToolButton::clicked, this, [this] { _pickImage(); });
    row->addWidget(choose);
    _imageRemoveButton = iconButton(QStringLiteral("imageRemoveButton"), QStringLiteral("delete"),
                                    L::productEditorImageRemoveCompact(), box, AppTheme::instance().colors().errorText);
    connect(_imageRemoveButton, &QToolButton::clicked, this, [this] { _removeImage(); });
    row->addWidget(_imageRemoveButton);
    v->addLayout(row);
    _imagePreview = new ProductImagePreview(ProductImagePreview::Mode::compact, box);
    v->addWidget(_imagePreview);
    return box;
}

QWidget* AddProductDialog::_buildDesktopImagePanel() {
    auto* panel = new QFrame();
    panel->setObjectName(QStringLiteral("imagePanel"));
    panel->setFixedWidth(200);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(10);
    auto* title = new QLabel(L::productEditorImageTitle(), panel);
    title->setProperty("role", QStringLiteral("fieldCaption"));
    title->setObjectName(QStringLiteral("imageTitle"));
    v->addWidget(title);
    _imagePreview = new ProductImagePreview(ProductImagePreview::Mode::desktop, panel);
    connect(_imagePreview, &ProductImagePreview::clicked, this, [this] { _pickImage(); });
    connect(_imagePreview, &ProductImagePreview::removeRequested, this, [this] { _removeImage(); });
    v->addWidget(_imagePreview, 1);
    auto* choose = textButton(QStringLiteral("imageChooseButton"), L::productEditorImageChoose(), panel);
    choose->setIcon(ProductEditorIcons::icon(QStringLiteral("add_photo"), seed(), 18));
    UiStyleTokens::applyOutlinedButtonStyle(choose);
    connect(choose, &QPushButton::clicked, this, [this] { _pickImage(); });
    v->addWidget(choose);
    _imageRemoveButton = _imagePreview->removeButton();
    v->addSpacing(4);
    v->addWidget(_serviceSwitch);
    v->addWidget(_frozenSwitch);
    return panel;
}

QFrame* AddProductDialog::_card(const QString& title, const QString& icon, const QColor& color,
                                QVBoxLayout** content) {
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("editorCard"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 12, 16, 16);
    v->setSpacing(10);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* iconLabel = new QLabel(card);
    iconLabel->setPixmap(ProductEditorIcons::pixmap(icon, color, 20, devicePixelRatioF()));
    head->addWidget(iconLabel);
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    titleLabel->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; font-size: 14px;").arg(AppDesign::css(color)));
    head->addWidget(titleLabel, 1);
    v->addLayout(head);
    *content = v;
    return card;
}

namespace {
QScrollArea* makeScroll(QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setObjectName(QStringLiteral("editorFormContent"));
    scroll->setWidget(content);
    return scroll;
}
} // namespace

QWidget* AddProductDialog::_buildCompact() {
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("productEditorCompact"));
    auto* v = new QVBoxLayout(root);
    v->setContentsMargins(12, 14, 12, 12);
    v->setSpacing(10);
    v->addWidget(_buildTitleBlock());

    auto* content = new QWidget();
    auto* f = new QVBoxLayout(content);
    f->setContentsMargins(8, 2, 8, 2);
    f->setSpacing(12);
    f->addWidget(_nameBlock);
    f->addWidget(_barcodeBlock);
    f->addWidget(_descriptionBlock);
    f->addWidget(_expiryStrip);
    auto* pair = new QHBoxLayout();
    pair->setSpacing(10);
    pair->addWidget(_categoryBlock, 1, Qt::AlignTop);
    pair->addWidget(_unitsSummary, 1, Qt::AlignTop);
    f->addLayout(pair);
    f->addWidget(_subUnitsHost);
    f->addWidget(_buildCompactImageBox());
    f->addWidget(_saleBlock);
    f->addWidget(_costBlock);
    f->addWidget(_qtyBlock);
    f->addWidget(_warehouseBlock);
    auto* switches = new QFrame();
    switches->setObjectName(QStringLiteral("switchBox"));
    auto* sv = new QVBoxLayout(switches);
    sv->setContentsMargins(12, 10, 12, 10);
    sv->setSpacing(8);
    sv->addWidget(_serviceSwitch);
    sv->addWidget(_frozenSwitch);
    f->addWidget(switches);
    f->addStretch(1);
    v->addWidget(makeScroll(content), 1);

    auto* divider = new QFrame();
    divider->setObjectName(QStringLiteral("editorDivider"));
    divider->setFixedHeight(1);
    v->addWidget(divider);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(10);
    _cancelButton = textButton(QStringLiteral("editorCancel"), L::cancel(), root);
    UiStyleTokens::applyOutlinedButtonStyle(_cancelButton);
    _submitButton = textButton(QStringLiteral("editorSubmit"),
                               _editing ? L::productEditorSubmitEdit() : L::productEditorSubmitAdd(), root);
    _submitButton->setIcon(
        ProductEditorIcons::icon(QStringLiteral("check"), AppTheme::instance().colors().onAccent, 18));
    UiStyleTokens::applyPrimaryButtonStyle(_submitButton);
    actions->addWidget(_cancelButton, 1);
    actions->addWidget(_submitButton, 2);
    v->addLayout(actions);
    connect(_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(_submitButton, &QPushButton::clicked, this, [this] { submit(); });
    _submitButton->setEnabled(!_submitted);
    return root;
}

QWidget* AddProductDialog::_buildDesktop() {
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("productEditorDesktop"));
    auto* v = new QVBoxLayout(root);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* titleWrap = new QWidget(root);
    auto* tw = new QVBoxLayout(titleWrap);
    tw->setContentsMargins(20, 18, 20, 12);
    tw->addWidget(_buildTitleBlock());
    v->addWidget(titleWrap);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(20, 0, 20, 16);
    body->setSpacing(14);

    auto* content = new QWidget();
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 4, 0);
    cards->setSpacing(12);

    const AppStyleColors& colors = AppTheme::instance().colors();
    QVBoxLayout* c = nullptr;
    cards->addWidget(_card(L::productEditorCardIdentity(), QStringLiteral("label"), colors.editorIdentityAccent, &c));
    auto* identityRow = new QHBoxLayout();
    identityRow->setSpacing(12);
    identityRow->addWidget(_nameBlock, 6, Qt::AlignTop);
    identityRow->addWidget(_barcodeBlock, 5, Qt::AlignTop);
    c->addLayout(identityRow);
    c->addWidget(_descriptionBlock);

    cards->addWidget(_card(L::productEditorCardClassification(), QStringLiteral("category"),
                           colors.editorClassificationAccent, &c));
    auto* classRow = new QHBoxLayout();
    classRow->setSpacing(12);
    classRow->addWidget(_categoryBlock, 1, Qt::AlignTop);
    classRow->addWidget(_unitsSummary, 1, Qt::AlignTop);
    c->addLayout(classRow);
    c->addWidget(_subUnitsHost);
    c->addWidget(_expiryStrip);

    cards->addWidget(_card(L::productEditorCardPrices(), QStringLiteral("price"), colors.editorPricesAccent, &c));
    auto* priceRow = new QHBoxLayout();
    priceRow->setSpacing(12);
    priceRow->addWidget(_saleBlock, 1, Qt::AlignTop);
    priceRow->addWidget(_costBlock, 1, Qt::AlignTop);
    priceRow->addWidget(_qtyBlock, 1, Qt::AlignTop);
    c->addLayout(priceRow);
    c->addWidget(_warehouseBlock);
    cards->addStretch(1);

    body->addWidget(makeScroll(content), 1);
    body->addWidget(_buildDesktopImagePanel());
    v->addLayout(body, 1);

    auto* bar = new QFrame(root);
    bar->setObjectName(QStringLiteral("actionBar"));
    auto* actions = new QHBoxLayout(bar);
    actions->setContentsMargins(20, 12, 20, 12);
    _cancelButton = textButton(QStringLiteral("editorCancel"), L::cancel(), bar);
    UiStyleTokens::applyOutlinedButtonStyle(_cancelButton);
    _submitButton = textButton(QStringLiteral("editorSubmit"),
                               _editing ? L::productEditorSubmitEdit() : L::productEditorSubmitAdd(), bar);
    _submitButton->setIcon(
        ProductEditorIcons::icon(QStringLiteral("check"), AppTheme::instance().colors().onAccent, 18));
    UiStyleTokens::applyPrimaryButtonStyle(_submitButton);
    actions->addWidget(_cancelButton);
    actions->addStretch(1);
    actions->addWidget(_submitButton);
    v->addWidget(bar);
    connect(_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(_submitButton, &QPushButton::clicked, this, [this] { submit(); });
    _submitButton->setEnabled(!_submitted);
    return root;
}

void AddProductDialog::_applySizeLimits() {
    const QSizeF win = _windowSize();
    int maxW = 0;
    int maxH = 0;
    if (_compact) {
        maxW = std::max(200, int(win.width()) - 16);
        maxH = std::max(240, int(std::floor(win.height() * 0.92)));
        setMaximumSize(maxW, maxH);
        resize(maxW, maxH);
        return;
    }
    maxW = std::min(860, std::max(200, int(win.width()) - 16));
    maxH = std::max(240, int(std::floor(win.height() * 0.88)));
    setMaximumSize(maxW, maxH);
    // As high as the form needs, within the limit.
    int needed = 0;
    if (auto* scroll = _arrangement->findChild<QScrollArea*>(QStringLiteral("editorScroll"))) {
        if (scroll->widget()) {
            needed = scroll->widget()->sizeHint().height();
        }
    }
    const int chrome = _arrangement->sizeHint().height();
    resize(maxW, std::min(maxH, std::max(needed + chrome, 360)));
}

bool AddProductDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window() && _arranged &&
        !_closed) {
        if (LayoutBreakpoints::isCompactLayout(_windowSize()) != _compact) {
            _arrange();
        } else {
            _applySizeLimits();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AddProductDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    _applySizeLimits();
}

void AddProductDialog::keyPressEvent(QKeyEvent* event) {
    // Enter (a scanner's last key among them) never submits or closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Rebuild --------------------------------------------------------------

bool AddProductDialog::warehousePickerShown() const {
    return R::showsWarehousePicker(_editing, _isService, _warehouses.size());
}

void AddProductDialog::_refresh() {
    if (_refreshing) {
        // A report of the sub-units panel during a rebuild: one more pass.
        _refreshAgain = true;
        return;
    }
    _refreshing = true;
    int passes = 0;
    do {
        _refreshAgain = false;
        _refreshOnce();
    } while (_refreshAgain && ++passes < 4);
    _refreshing = false;
}

void AddProductDialog::_refreshOnce() {
    if (!_arranged) {
        return;
    }
    const bool purchase = _variant == AddProductDialogVariant::purchaseInvoice;
    // The price and quantity fields hold the stock unit's values: once the
    // main unit has packings, they name the stock unit, not the outer one.
    QString unit = _unitText.trimmed();
    if (_unitTree.size() > 1) {
        if (const auto stock = unitTreeStock(_unitTree); stock && !stock->name.trimmed().isEmpty()) {
            unit = stock->name.trimmed();
        }
    }
    _saleCaption->setText(purchase ? R::purchasePriceLabel(unit) : R::salePriceLabel(unit));
    _costCaption->setText(R::costPriceLabel(unit));
    _qtyCaption->setText(R::quantityLabel(unit, _editing));
    _priceHint->setVisible(!purchase && !unit.isEmpty());
    _purchaseHelper->setVisible(purchase && !_compact);
    _costBlock->setVisible(!purchase);

    _qty->setEnabled(!_isService);
    _qtyServiceNote->setVisible(_isService);
    _warehouseBlock->setVisible(warehousePickerShown());
    _warehouseCombo->setEnabled(!_loadingWarehouses);
    _frozenSwitch->setVisible(_variant == AddProductDialogVariant::inventory);

    _categoryLoadingBar->setVisible(_loadingCategories);
    _categoryCombo->setVisible(!_loadingCategories);
    _manageCategoriesButton->setVisible(_service.context().permissions().canManageProductsBasic());

    _unitsSummary->setState(_unitTree, R::catalogUnitNames(_units), _loadingUnits || _loadingSaleUnits);
    _refreshSubUnitsPanel();
}

bool AddProductDialog::_validate() {
    bool ok = true;
    const auto check = [&ok](QLabel* label, const std::optional<QString>& message) {
        setError(label, message);
        ok = ok && !message;
    };
    check(_nameError, R::nameError(_name->text()));
    check(_saleError, R::nonNegativeNumberError(_sale->text()));
    if (_variant != AddProductDialogVariant::purchaseInvoice) {
        check(_costError, R::nonNegativeNumberError(_cost->text()));
    } else {
        setError(_costError, std::nullopt);
    }
    // A service keeps no quantity: its (disabled) field is not checked.
    check(_qtyError, _isService ? std::nullopt : R::nonNegativeNumberError(_qty->text()));
    check(_warehouseError, warehousePickerShown() && !_warehouseId
                               ? std::optional<QString>(L::productEditorWarehouseRequired())
                               : std::nullopt);
    return ok;
}

void AddProductDialog::submit() {
    if (_submitted || _closed) {
        return;
    }
    if (!_validate()) {
        return;
    }
    ProductEditorFieldValues fields;
    fields.variant = _variant;
    fields.name = _name->text();
    fields.saleText = _sale->text();
    fields.costText = _cost->text();
    fields.qtyText = _qty->text();
    fields.barcode = _barcode->text();
    fields.categoryId = _categoryId;
    fields.description = _description->toPlainText();
    fields.unitText = _unitText;
    fields.imagePath = _imagePath;
    fields.expiryDate = _expiryDate;
    fields.isService = _isService;
    fields.isFrozen = _isFrozen;
    fields.unitTree = _unitTree;
    fields.warehousePickerShown = warehousePickerShown();
    fields.warehouseId = _warehouseId;
    auto result = R::buildResult(fields);
    if (!result) {
        return;
    }
    _submitted = true;
    if (_submitButton) {
        _submitButton->setEnabled(false);
    }
    _result = std::move(result);
    Q_EMIT submitted(*_result);
    accept();
}

std::optional<AddProductDialogResult> showAddProductDialog(QWidget* parent, AccountingService& service,
                                                           AddProductDialogVariant variant,
                                                           const std::optional<ProductRow>& existingProduct,
                                                           const std::optional<QString>& initialWarehouseId) {
    AddProductDialog dialog(service, variant, existingProduct, initialWarehouseId, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.submittedResult();
}
