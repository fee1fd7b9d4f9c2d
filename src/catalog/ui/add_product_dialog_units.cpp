// The product editor's units: the main unit chosen in the units summary, the
// inline sub-units panel for its packings with its reports, the note on the
// stored units beside that chain; and the rebuild that brings every control
// in line with the state.
#include "catalog/ui/add_product_dialog.h"

#include "catalog/product_editor_rules.h"
#include "catalog/product_editor_unit_texts.h"
#include "catalog/ui/product_units_summary.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "ui_kit/select_all_numeric_text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using R = ProductEditorRules;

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
    if (const auto note = ProductEditorUnitTexts::offChainUnitsNote(_unitTree)) {
        _offChainUnits->setText(*note);
        _offChainUnits->show();
    } else {
        _offChainUnits->clear();
        _offChainUnits->hide();
    }
}

// --- Rebuild --------------------------------------------------------------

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
    const QString unit = ProductEditorUnitTexts::fieldUnit(_unitText, _unitTree);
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
