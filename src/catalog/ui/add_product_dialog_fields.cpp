// The product editor's fields, built once and kept across arrangements:
// name, barcode (scan at its start, an automatic code at its end),
// description, category, units, expiry, prices and quantity, the warehouse
// of the opening stock and the service and frozen switches; and their
// filling from the product being edited.
#include "catalog/ui/add_product_dialog.h"

#include "catalog/product_editor_rules.h"
#include "catalog/ui/product_editor_icons.h"
#include "catalog/ui/product_editor_widgets.h"
#include "catalog/ui/product_expiry_strip.h"
#include "catalog/ui/product_units_summary.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/select_all_numeric_text_field.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using R = ProductEditorRules;
using W = ProductEditorWidgets;

// Creates the editor's input widgets once, as children of the dialog, and wires them to the
// members that hold the edited state. User input reaches that state through signal lambdas: picks
// in the combo boxes, the expiry strip and the two switches write straight to members such as
// _categoryId, _expiryDate and _isService, while the text fields simply keep their own text.
// Filling from a stored product must come after the building, because it writes into these
// widgets, and it blocks signals where an echo would run the handlers. The dialog's outer layout
// is also installed here, empty, for an arrangement to be placed in later.
void AddProductDialog::_buildFields() {
    // Name.
    _name = new QLineEdit(this);
    _name->setObjectName(QStringLiteral("productName"));
    _nameError = W::errorLabel(QStringLiteral("nameError"), this);
    auto* nameCaption = W::label(QStringLiteral("fieldCaption"), this);
    nameCaption->setText(L::invProductName());
    _nameBlock = W::block(QStringLiteral("nameBlock"), nameCaption, _name, {_nameError}, this);

    // Barcode: scan at its start, auto barcode at its end.
    _barcode = new QLineEdit(this);
    _barcode->setObjectName(QStringLiteral("productBarcode"));
    _barcode->setAlignment(Qt::AlignCenter);
    _barcode->setPlaceholderText(L::invBarcodeHint());
    // textEdited fires for typing and pasting but not for setText, so the rewrite below can't call
    // this handler again. It also means that a barcode set from code isn't filtered here.
    connect(_barcode, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString filtered = R::filterBarcodeText(text);
        if (filtered != text) {
            const int cursor = _barcode->cursorPosition();
            // setText moves the cursor to the end, so its place is worked out first by filtering
            // the text left of it on its own. If the cursor stands at 5 and the filter drops one
            // character before it, kept is 4 and the cursor stays beside the same neighbour.
            // Measuring on the full filtered text would also count characters dropped after the
            // cursor.
            const int kept = int(R::filterBarcodeText(text.left(cursor)).size());
            _barcode->setText(filtered);
            _barcode->setCursorPosition(kept);
        }
    });
    // Enter in the barcode field moves on to the name and leaves a mark in _barcodeEnterTaken that
    // this key press has been used. Once the dialog is closed, a late Enter changes nothing.
    connect(_barcode, &QLineEdit::returnPressed, this, [this] {
        if (!_closed) {
            _barcodeEnterTaken = true;
            _name->setFocus();
        }
    });
    _scanAction = new QAction(ProductEditorIcons::icon(QStringLiteral("scan"), ModuleScreenChrome::seed(), 20),
                              L::productEditorScanBarcode(), _barcode);
    _scanAction->setObjectName(QStringLiteral("scanBarcodeAction"));
    _scanAction->setToolTip(L::productEditorScanBarcode());
    connect(_scanAction, &QAction::triggered, this, [this] { _scanIntoBarcode(); });
    _barcode->addAction(_scanAction, QLineEdit::LeadingPosition);
    _autoBarcodeAction = new QAction(ProductEditorIcons::icon(QStringLiteral("auto"), ModuleScreenChrome::seed(), 20),
                                     L::productEditorAutoBarcode(), _barcode);
    _autoBarcodeAction->setObjectName(QStringLiteral("autoBarcodeAction"));
    _autoBarcodeAction->setToolTip(L::productEditorAutoBarcode());
    connect(_autoBarcodeAction, &QAction::triggered, this, [this] { generateBarcode(); });
    _barcode->addAction(_autoBarcodeAction, QLineEdit::TrailingPosition);
    auto* barcodeCaption = W::label(QStringLiteral("fieldCaption"), this);
    barcodeCaption->setText(L::invBarcodeField());
    _barcodeBlock = W::block(QStringLiteral("barcodeBlock"), barcodeCaption, _barcode, {}, this);

    // Description.
    _description = new QPlainTextEdit(this);
    _description->setObjectName(QStringLiteral("productDescription"));
    // Tab would otherwise insert a tab character and hold keyboard users inside the description.
    _description->setTabChangesFocus(true);
    _descriptionCaption = W::label(QStringLiteral("fieldCaption"), this, QStringLiteral("descriptionCaption"));
    _descriptionBlock = W::block(QStringLiteral("descriptionBlock"), _descriptionCaption, _description, {}, this);

    // Category: a drop-down with "No category" first, a thin bar while
    // loading, and the manage button.
    auto* categoryRow = new QWidget(this);
    auto* ch = new QHBoxLayout(categoryRow);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(6);
    _categoryCombo = new QComboBox(categoryRow);
    _categoryCombo->setObjectName(QStringLiteral("categoryCombo"));
    // The width hint comes from the minimum contents length set next, not from the longest entry,
    // so one long category name can't push the neighbouring column aside.
    _categoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _categoryCombo->setMinimumContentsLength(6);
    _categoryCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ch->addWidget(_categoryCombo, 1);
    _categoryLoadingBar = new QProgressBar(categoryRow);
    _categoryLoadingBar->setObjectName(QStringLiteral("categoryLoadingBar"));
    // An empty range from 0 to 0 turns a QProgressBar into a busy indicator without a percentage.
    _categoryLoadingBar->setRange(0, 0);
    _categoryLoadingBar->setTextVisible(false);
    _categoryLoadingBar->setFixedHeight(3);
    // The bar has the same stretch as the combo box, so when one of the two is hidden the other
    // takes over the free width of the row.
    ch->addWidget(_categoryLoadingBar, 1);
    _manageCategoriesButton = W::iconButton(QStringLiteral("manageCategoriesButton"), QStringLiteral("tune"),
                                            L::productEditorManageCategories(), categoryRow);
    connect(_manageCategoriesButton, &QToolButton::clicked, this, [this] { _manageCategories(); });
    ch->addWidget(_manageCategoriesButton);
    // activated is sent for a choice made by the user, not for setCurrentIndex, so filling or
    // reselecting from code leaves _categoryId as it is. An entry without an id, such as "No
    // category", yields an empty string and is stored as nullopt.
    connect(_categoryCombo, &QComboBox::activated, this, [this](int index) {
        const QString id = _categoryCombo->itemData(index).toString();
        _categoryId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    auto* categoryCaption = W::label(QStringLiteral("fieldCaption"), this);
    categoryCaption->setText(L::invProductCategory());
    _categoryBlock = W::block(QStringLiteral("categoryBlock"), categoryCaption, categoryRow, {}, this);
    _fillCategoryCombo();

    // Units.
    _unitsSummary = new ProductUnitsSummary([this](const std::optional<QString>& name) { selectMainUnit(name); }, this);
    // Without the basic product permission no manage action is set. The permission is read once,
    // while the fields are built, so a later change of rights doesn't reach an open editor.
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
    // Plain text keeps a unit name that contains characters such as < or & from being read as rich
    // text.
    _offChainUnits->setTextFormat(Qt::PlainText);
    _offChainUnits->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().colors().catalogHint)));
    // Hidden explicitly, so showing the host, as each arrangement does, doesn't bring the label
    // up. It needs its own show call.
    _offChainUnits->hide();
    _subUnitsHostLayout->addWidget(_offChainUnits);

    _expiryStrip = new ProductExpiryStrip(this);
    // The strip reports both a new date and a cleared one, the latter as nullopt, so _expiryDate
    // follows it without a separate clear path.
    connect(_expiryStrip, &ProductExpiryStrip::dateChanged, this,
            [this](const std::optional<QDate>& date) { _expiryDate = date; });

    // Prices and quantity.
    _sale = new SelectAllNumericTextField(this);
    _sale->setObjectName(QStringLiteral("salePrice"));
    _sale->setText(QStringLiteral("0"));
    _saleCaption = W::label(QStringLiteral("fieldCaption"), this, QStringLiteral("saleCaption"));
    _priceHint = W::label(QStringLiteral("fieldNote"), this, QStringLiteral("priceForStockHint"));
    _priceHint->setText(L::invPriceForStockHint());
    _purchaseHelper = W::label(QStringLiteral("fieldNote"), this, QStringLiteral("purchasePriceHelper"));
    _purchaseHelper->setText(L::invPurchasePriceHelper());
    _saleError = W::errorLabel(QStringLiteral("saleError"), this);
    _saleBlock = W::block(QStringLiteral("saleBlock"), _saleCaption, _sale, {_priceHint, _purchaseHelper, _saleError},
                          this);

    _cost = new SelectAllNumericTextField(this);
    _cost->setObjectName(QStringLiteral("costPrice"));
    _cost->setText(QStringLiteral("0"));
    _costCaption = W::label(QStringLiteral("fieldCaption"), this, QStringLiteral("costCaption"));
    _costError = W::errorLabel(QStringLiteral("costError"), this);
    _costBlock = W::block(QStringLiteral("costBlock"), _costCaption, _cost, {_costError}, this);

    _qty = new SelectAllNumericTextField(this);
    _qty->setObjectName(QStringLiteral("quantity"));
    _qty->setText(QStringLiteral("0"));
    _qtyCaption = W::label(QStringLiteral("fieldCaption"), this, QStringLiteral("qtyCaption"));
    _qtyServiceNote = W::label(QStringLiteral("fieldNote"), this, QStringLiteral("qtyServiceNote"));
    _qtyServiceNote->setText(L::invQtyDisabledService());
    _qtyError = W::errorLabel(QStringLiteral("qtyError"), this);
    _qtyBlock = W::block(QStringLiteral("qtyBlock"), _qtyCaption, _qty, {_qtyServiceNote, _qtyError}, this);
    // With a Maximum vertical policy the size hint is the upper limit. The three blocks can carry
    // different numbers of notes and errors, and a taller neighbour or spare room in the form must
    // not stretch the shorter ones.
    for (QWidget* block : {_saleBlock, _costBlock, _qtyBlock}) {
        block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }

    // Warehouse of the opening stock.
    _warehouseCombo = new QComboBox(this);
    _warehouseCombo->setObjectName(QStringLiteral("warehouseCombo"));
    // QComboBox shows its placeholder while no entry is current (index -1), so it prompts for a
    // warehouse until one is selected.
    _warehouseCombo->setPlaceholderText(L::productEditorWarehouseRequired());
    _warehouseCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _warehouseCombo->setMinimumContentsLength(8);
    // As with the category, only a pick by the user arrives here. Code that selects a warehouse in
    // the combo box has to set _warehouseId itself.
    connect(_warehouseCombo, &QComboBox::activated, this, [this](int index) {
        const QString id = _warehouseCombo->itemData(index).toString();
        _warehouseId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    auto* warehouseCaption = W::label(QStringLiteral("fieldCaption"), this);
    warehouseCaption->setText(L::productEditorWarehouse());
    auto* warehouseNote = W::label(QStringLiteral("fieldNote"), this);
    warehouseNote->setText(L::productEditorWarehouseNote());
    _warehouseError = W::errorLabel(QStringLiteral("warehouseError"), this);
    _warehouseBlock = W::block(QStringLiteral("warehouseBlock"), warehouseCaption, _warehouseCombo,
                               {warehouseNote, _warehouseError}, this);

    // Switches.
    _serviceSwitch = new QCheckBox(L::invSwitchService(), this);
    _serviceSwitch->setObjectName(QStringLiteral("serviceSwitch"));
    // toggled, unlike clicked, also fires when setChecked changes the state from code. Such
    // callers must block the signal if they don't want _refresh to run at once.
    connect(_serviceSwitch, &QCheckBox::toggled, this, [this](bool on) {
        _isService = on;
        _refresh();
    });
    _frozenSwitch = new QCheckBox(L::invProductFreezeMenu(), this);
    _frozenSwitch->setObjectName(QStringLiteral("frozenSwitch"));
    connect(_frozenSwitch, &QCheckBox::toggled, this, [this](bool on) { _isFrozen = on; });

    // _arrange reaches this layout through layout() and puts the current frame into it, so it must
    // exist before the first arrangement. Zero margins leave the spacing to the frames.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    // The callback may outlive the dialog, so it holds a QPointer, which turns null when the
    // dialog is destroyed, and also checks _closed for a dialog that is finished but not yet
    // deleted. The last argument is true for a new product and false when an existing one was
    // given.
    _scanHost = new HardwareBarcodeScanHost(this, _barcode, [self = QPointer<AddProductDialog>(this)](const QString&) {
        if (self && !self->_closed) {
            self->_name->setFocus();
        }
    }, !_existingProduct.has_value());
    _scanHost->setEnabled(true);
}

// Copies a stored row into the widgets and members, with absent optional values turned into empty
// text. The fields must have been built before. The setText calls don't send textEdited, so a
// stored barcode is shown as it is and not passed through the typing filter.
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
        // Without these blockers, setChecked on the service switch could run _refresh while the
        // category and expiry below still hold their earlier values. The members were already set
        // above, so nothing is lost by silencing the handlers. The inner scope ends the blocking
        // right after the two calls.
        const QSignalBlocker a(_serviceSwitch);
        const QSignalBlocker b(_frozenSwitch);
        _serviceSwitch->setChecked(_isService);
        _frozenSwitch->setChecked(_isFrozen);
    }
    _categoryId = R::trimmedOrNone(row.categoryId.value_or(QString()));
    _expiryDate = R::parseProductExpiryFromRow(row.expiryDate.value_or(QString()));
    {
        // The date comes from _expiryDate, so a dateChanged sent back by the strip would only
        // write it a second time. The signal is silenced for this one call.
        const QSignalBlocker block(_expiryStrip);
        _expiryStrip->setDate(_expiryDate);
    }
}

// Prepares the field for a scan rather than reading one: it takes the focus and selects the old
// code, so that the next input, typed by hand or by a scanner that acts as a keyboard, replaces
// the old code instead of being appended to it.
void AddProductDialog::_scanIntoBarcode() {
    _barcode->setFocus(Qt::OtherFocusReason);
    _barcode->selectAll();
}
