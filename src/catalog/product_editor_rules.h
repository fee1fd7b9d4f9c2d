#pragma once

#include "catalog/add_product_dialog_result.h"
#include "catalog/product_category_row.h"
#include "catalog/product_editor_field_values.h"
#include "catalog/product_unit_row.h"
#include "catalog/unit_tree.h"
#include "inventory/warehouse_row.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// The product editor's rules that do not depend on widgets: reading its
// number fields, filling it from a product row, the labels that follow the
// unit, the units drop-down's entries, the main-unit choice, the first
// warehouse, and the result built from the fields at submit.
class ProductEditorRules {
public:
    // The value of the units drop-down's "No unit" entry.
    static inline const QString kNoUnitValue = QStringLiteral("__none__");

    struct UnitOption {
        QString value;
        QString label;
    };
    struct MainUnitChoice {
        // False: the tree and the unit text stay as they are.
        bool changed = false;
        UnitTree tree;
        QString unitText;
    };

    // A number field: trimmed, every "," read as ".", then a finite decimal
    // number ("1,5" → 1.5, "1,000" → 1.0); none for "", "1.2.3" and the like.
    static std::optional<double> readNumber(const QString& text);
    static double readNumberOrZero(const QString& text);
    // The field's validation message, none when it holds a number ≥ 0.
    static std::optional<QString> nonNegativeNumberError(const QString& text);
    static std::optional<QString> nameError(const QString& name);
    // Keeps the characters a barcode may hold: A-Z, a-z, 0-9, "-", "_", ".".
    static QString filterBarcodeText(const QString& text);

    // From a product row's "expiryDate": none when missing or blank; the
    // text is cut to its first ten characters (date-times lose their time)
    // and read as an ISO date; none when it does not read.
    static std::optional<QDate> parseProductExpiryFromRow(const QVariant& value);
    // A stored number as the editor first shows it, with at least one digit
    // after the point: 12 → "12.0", missing → "0.0".
    static QString storedNumberText(const QVariant& value);
    // A text value trimmed; none when missing or blank.
    static std::optional<QString> trimmedOrNone(const QVariant& value);

    // Labels that name the unit U (trimmed) when it is not empty.
    static QString salePriceLabel(const QString& unit);
    static QString costPriceLabel(const QString& unit);
    static QString purchasePriceLabel(const QString& unit);
    // Editing: always "Quantity in warehouse".
    static QString quantityLabel(const QString& unit, bool editing);

    // The catalogue's unit names: each row's name trimmed, blanks dropped,
    // in row order.
    static QStringList catalogUnitNames(const std::vector<ProductUnitRow>& unitRows);
    // The units drop-down: "No unit", then the tree's outer unit, then the
    // catalogue names; duplicates (any case) keep their first spelling, and
    // the units inside the current chain (its stock unit and middle
    // packings) are not offered as main units.
    static std::vector<UnitOption> unitDropdownOptions(const UnitTree& tree, const QStringList& catalogNames);
    // The selected entry: the outer unit's name, or "No unit".
    static QString unitDropdownValue(const UnitTree& tree);
    // A chosen entry as the main-unit choice reads it: none for "No unit"
    // and blanks.
    static std::optional<QString> unitChoiceName(const QString& value);
    // Choosing a main unit: none / blank / "No unit" empties the tree and
    // the unit text; a name already in the tree (any case) changes nothing;
    // another name gives a tree of that one stock unit carrying the barcode
    // (trimmed), the cost (0 when it does not read) and the sale price.
    static MainUnitChoice selectMainUnit(const UnitTree& tree, const std::optional<QString>& name,
                                         const QString& barcode, const QString& costText, const QString& saleText);
    // The unit text after the sub-units panel reported a tree: its outer
    // unit, else its stock unit; none leaves the text as it is.
    static std::optional<QString> unitTextForTree(const UnitTree& tree);

    // The panel's stock cost (only above 0) and stock quantity (only ≥ 0).
    static std::optional<double> panelStockCost(const QString& costText);
    static std::optional<double> panelStockQty(const QString& qtyText);

    // The first warehouse: initialWarehouseId (trimmed) when listed, else
    // the first default one, else the first one; none for no rows.
    static std::optional<QString> preferredWarehouseId(const std::vector<WarehouseRow>& rows,
                                                       const std::optional<QString>& initialWarehouseId);
    // Only a new stocked product chooses where its opening stock goes, and
    // only when there is a choice.
    static bool showsWarehousePicker(bool editing, bool isService, std::size_t warehouseCount);
    static bool rowsHaveId(const std::vector<WarehouseRow>& rows, const QString& id);
    static bool rowsHaveId(const std::vector<ProductCategoryRow>& rows, const QString& id);

    // The stock unit of the tree when it has a named one, else the unit
    // text; none when both are blank.
    static std::optional<QString> resultUnitName(const UnitTree& tree, const QString& unitText);
    // The dialog's result; none when the cost reads below 0.
    static std::optional<AddProductDialogResult> buildResult(const ProductEditorFieldValues& fields);

    // The expiry picker's first and last dates around today: 1 January two
    // years back to 31 December twenty years on.
    static std::pair<QDate, QDate> expiryPickerRange(const QDate& today);
};
