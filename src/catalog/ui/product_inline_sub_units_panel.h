#pragma once

#include "catalog/product_units_inline_result.h"
#include "catalog/inline_sub_units_cascade.h"

#include <QMetaType>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SelectAllNumericTextField;

// What the product editor hands the sub-units panel on each rebuild.
struct ProductInlineSubUnitsConfig {
    UnitTree tree;
    QStringList catalogUnitNames;
    QString stockBarcode;
    double stockSalePrice = 0;
    std::optional<double> stockCostPrice; // only when > 0
    std::optional<double> stockQty;       // only when >= 0
    bool compact = false;
};

// The product editor's inline sub-units panel: the outer (main) unit's sale
// price, cost and quantity, and cards for the smaller units inside it, down
// to the stock unit. Amounts of the smaller units follow from the outer unit
// unless typed (InlineSubUnitsCascade); after each relevant change the panel
// reports the new unit tree and the stock unit's values through changed().
// It writes nothing to the database.
//
// Object names: subUnitsAdd, subUnitsOuterPrice, subUnitsOuterCost,
// subUnitsOuterQty (their labels with the suffix "Label"), subUnitsTitle,
// subUnitsHint, subUnitsExample, and per row i (from 0) subUnitRow_i (the
// card), subUnitName_i (the unit dropdown), subUnitCount_i,
// subUnitCountNote_i, subUnitPrice_i, subUnitCost_i, subUnitRemove_i.
class ProductInlineSubUnitsPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProductInlineSubUnitsPanel(const ProductInlineSubUnitsConfig& config, QWidget* parent = nullptr);
    // Each rebuild of the editor hands the panel its current values (compared with the previous ones).
    void setConfiguration(const ProductInlineSubUnitsConfig& config);

    const InlineSubUnitsCascade& state() const { return _cascade; }

    // The default names the row dropdowns offer first, in the interface
    // language.
    static QStringList defaultUnitNames();

signals:
    void changed(const ProductUnitsInlineResult& result);

private:
    struct RowWidgets {
        QFrame* card = nullptr;
        QComboBox* name = nullptr;
        QLineEdit* count = nullptr;
        QLabel* countNote = nullptr;
        QLineEdit* price = nullptr;
        QLineEdit* cost = nullptr;
        QToolButton* remove = nullptr;
        QLabel* countLabel = nullptr;
        QLabel* priceLabel = nullptr;
        QLabel* costLabel = nullptr;
    };

    static InlineSubUnitsSource sourceOf(const ProductInlineSubUnitsConfig& config);
    void buildLayout();
    void rebuildRows();
    RowWidgets makeRow(int index);
    // Copies the state's texts into the fields whose text differs, and
    // refreshes the labels, the notes and the dropdowns.
    void syncFromState();
    void retranslate();
    void applyCompact();
    void report();

    ProductInlineSubUnitsConfig _config;
    InlineSubUnitsCascade _cascade;

    QLabel* _title = nullptr;
    QPushButton* _addButton = nullptr;
    QLabel* _outerPriceLabel = nullptr;
    QLabel* _outerCostLabel = nullptr;
    QLabel* _outerQtyLabel = nullptr;
    SelectAllNumericTextField* _outerPrice = nullptr;
    SelectAllNumericTextField* _outerCost = nullptr;
    SelectAllNumericTextField* _outerQty = nullptr;
    QLabel* _hint = nullptr;
    QLabel* _example = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    std::vector<RowWidgets> _rowWidgets;
};

Q_DECLARE_METATYPE(ProductUnitsInlineResult)
