/*
 * Turns the product editor's texts into numbers, labels, unit choices and finally the dialog's
 * result. The functions keep no state: each works only on its arguments, and number fields go
 * through readNumber. Unit names are matched trimmed and in lower case, while ids are matched
 * exactly. buildResult does not call nameError or nonNegativeNumberError, and it reads unreadable
 * numbers as 0, so the form has to run those checks before it submits.
 */
#include "catalog/product_editor_rules.h"

#include "l10n/app_localizations.h"
#include "foundation/double_text.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

std::optional<double> ProductEditorRules::readNumber(const QString& text) {
    QString t = text.trimmed();
    // Every comma becomes a point, so "1,000.5" turns into "1.000.5" and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // The conversion can succeed on texts such as "inf" and "nan", so finiteness is checked
    // separately. A minus sign and an exponent do pass ("1e3" reads as 1000), which leaves the
    // sign to the callers.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Merges an unreadable text with a real 0; use readNumber where the two must be told apart.
double ProductEditorRules::readNumberOrZero(const QString& text) { return readNumber(text).value_or(0.0); }

std::optional<QString> ProductEditorRules::nonNegativeNumberError(const QString& text) {
    const auto value = readNumber(text);
    // An empty field gets the message too, because readNumber gives none for it.
    if (!value || *value < 0) {
        return L::invValidationNumberNonNegative();
    }
    return std::nullopt;
}

std::optional<QString> ProductEditorRules::nameError(const QString& name) {
    if (name.trimmed().isEmpty()) {
        return L::invValidationNameRequired();
    }
    return std::nullopt;
}

QString ProductEditorRules::filterBarcodeText(const QString& text) {
    QString out;
    for (const QChar c : text) {
        // Plain ASCII ranges, not QChar's letter and digit tests, which would also accept accented
        // letters and other scripts' digits. "AB 12/é" becomes "AB12".
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (letter || digit || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')) {
            out += c;
        }
    }
    return out;
}

std::optional<QDate> ProductEditorRules::parseProductExpiryFromRow(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    QString text;
    // Typed dates become ISO text first, so they take the same path as values stored as text.
    if (value.typeId() == QMetaType::QDate) {
        text = value.toDate().toString(Qt::ISODate);
    } else if (value.typeId() == QMetaType::QDateTime) {
        text = value.toDateTime().toString(Qt::ISODate);
    } else {
        text = value.toString();
    }
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Leaves just the yyyy-MM-dd part of a date-time; shorter texts go to the ISO reading uncut.
    if (text.size() > 9) {
        text = text.left(10);
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

QString ProductEditorRules::storedNumberText(const QVariant& value) {
    bool ok = false;
    double number = 0;
    if (value.isValid() && !value.isNull()) {
        number = value.toDouble(&ok);
    }
    // A missing value, a text that is not a number and a non-finite number all end up as 0.
    if (!ok || !std::isfinite(number)) {
        number = 0;
    }
    return DoubleText::toQString(number);
}

std::optional<QString> ProductEditorRules::trimmedOrNone(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    const QString t = value.toString().trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

QString ProductEditorRules::salePriceLabel(const QString& unit) {
    const QString u = unit.trimmed();
    return u.isEmpty() ? L::invSalePrice() : L::invSalePricePerUnit(u);
}

QString ProductEditorRules::costPriceLabel(const QString& unit) {
    const QString u = unit.trimmed();
    return u.isEmpty() ? L::invCostPrice() : L::invCostPricePerUnit(u);
}

QString ProductEditorRules::purchasePriceLabel(const QString& unit) {
    const QString u = unit.trimmed();
    return u.isEmpty() ? L::invPurchasePriceLabel() : L::invPurchasePricePerUnit(u);
}

QString ProductEditorRules::quantityLabel(const QString& unit, bool editing) {
    if (editing) {
        return L::invDamagedStockWarehouseQty();
    }
    const QString u = unit.trimmed();
    return u.isEmpty() ? L::txQty() : L::invOpeningQtyPerUnit(u);
}

// Repeated names are kept here; unitDropdownOptions removes them.
QStringList ProductEditorRules::catalogUnitNames(const std::vector<ProductUnitRow>& unitRows) {
    QStringList names;
    for (const ProductUnitRow& row : unitRows) {
        const QString name = row.name.trimmed();
        if (!name.isEmpty()) {
            names << name;
        }
    }
    return names;
}

// Collects the names to hide from the current chain, then passes the outer unit and the catalogue
// through that set and the set of names already listed. With a Box of Pieces and the catalogue
// "piece", "Kg", "BOX", the entries are "No unit", "Box" and "Kg".
std::vector<ProductEditorRules::UnitOption> ProductEditorRules::unitDropdownOptions(const UnitTree& tree,
                                                                                    const QStringList& catalogNames) {
    const QString outer = productUnitOuterName(tree);
    const QString outerKey = outer.toLower();
    QSet<QString> excluded;
    // An empty tree has no chain yet: its stand-in stock name must stay on
    // offer like any other catalogue unit.
    if (!tree.empty()) {
        const ProductUnitChain chain = productUnitChainFromTree(tree);
        const QString stockKey = chain.mainName.trimmed().toLower();
        // In a tree of a single unit the stock unit is also the outer one; excluding it would drop
        // the current selection from the list.
        if (stockKey != outerKey) {
            excluded.insert(stockKey);
        }
        for (const ProductPackingDraft& p : chain.packings) {
            const QString key = p.outer.trimmed().toLower();
            if (key != outerKey) {
                excluded.insert(key);
            }
        }
    }
    std::vector<UnitOption> options;
    options.push_back({kNoUnitValue, L::invProductUnitNone()});
    QSet<QString> seen;
    QStringList candidates;
    // The outer unit is offered even when the catalogue lacks it, and coming first it keeps its
    // own spelling over the catalogue's.
    if (!outer.isEmpty()) {
        candidates << outer;
    }
    candidates << catalogNames;
    for (const QString& raw : candidates) {
        const QString name = raw.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        const QString key = name.toLower();
        if (seen.contains(key) || excluded.contains(key)) {
            continue;
        }
        seen.insert(key);
        options.push_back({name, name});
    }
    return options;
}

QString ProductEditorRules::unitDropdownValue(const UnitTree& tree) {
    const QString outer = productUnitOuterName(tree);
    return outer.isEmpty() ? kNoUnitValue : outer;
}

std::optional<QString> ProductEditorRules::unitChoiceName(const QString& value) {
    if (value == kNoUnitValue || value.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return value;
}

ProductEditorRules::MainUnitChoice ProductEditorRules::selectMainUnit(const UnitTree& tree,
                                                                      const std::optional<QString>& name,
                                                                      const QString& barcode, const QString& costText,
                                                                      const QString& saleText) {
    const QString chosen = name.value_or(QString()).trimmed();
    // Accepts the raw "No unit" value as well as none, so it works with or without unitChoiceName
    // applied first.
    if (chosen.isEmpty() || chosen == kNoUnitValue) {
        return {true, {}, QString()};
    }
    const QString key = chosen.toLower();
    if (key == productUnitOuterName(tree).toLower()) {
        // The unit text is empty here although nothing changed, so callers must test changed
        // before they apply it.
        return {false, tree, QString()};
    }
    // Any unit of the tree counts, not just the outer one, so picking an inner unit does not throw
    // away the packings.
    for (const UnitTreeNode& node : tree) {
        if (node.name.trimmed().toLower() == key) {
            return {false, tree, QString()};
        }
    }
    // The empty braces pass no packings: the new tree replaces the old one completely, and its
    // prices come from the current texts.
    UnitTree single = productUnitChainToTree(barcode.trimmed(), readNumberOrZero(costText), chosen, {},
                                             readNumberOrZero(saleText));
    return {true, std::move(single), chosen};
}

std::optional<QString> ProductEditorRules::unitTextForTree(const UnitTree& tree) {
    const QString outer = productUnitOuterName(tree);
    if (!outer.isEmpty()) {
        return outer;
    }
    if (const auto stock = unitTreeStock(tree)) {
        return stock->name;
    }
    return std::nullopt;
}

// None instead of 0 marks the cost as not known. A typed 0 counts as not known here, but
// panelStockQty takes it as a real quantity.
std::optional<double> ProductEditorRules::panelStockCost(const QString& costText) {
    const auto v = readNumber(costText);
    if (v && *v > 0) {
        return v;
    }
    return std::nullopt;
}

std::optional<double> ProductEditorRules::panelStockQty(const QString& qtyText) {
    const auto v = readNumber(qtyText);
    if (v && *v >= 0) {
        return v;
    }
    return std::nullopt;
}

namespace {
// Shared by both rowsHaveId overloads; the comparison is exact, case included.
template <class Row>
bool anyRowHasId(const std::vector<Row>& rows, const QString& id) {
    return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return row.id == id; });
}

// Turns blank texts into none, so buildResult never passes on an empty optional string.
std::optional<QString> nonEmpty(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}
} // namespace

std::optional<QString> ProductEditorRules::preferredWarehouseId(const std::vector<WarehouseRow>& rows,
                                                                const std::optional<QString>& initialWarehouseId) {
    const QString wanted = initialWarehouseId.value_or(QString()).trimmed();
    // An id that is no longer listed falls through to the default warehouse.
    if (!wanted.isEmpty() && rowsHaveId(rows, wanted)) {
        return wanted;
    }
    for (const WarehouseRow& row : rows) {
        if (row.isDefault) {
            return nonEmpty(row.id);
        }
    }
    if (!rows.empty()) {
        return nonEmpty(rows.front().id);
    }
    return std::nullopt;
}

// While this is false the form has no picker to show, and buildResult then leaves the warehouse as
// none.
bool ProductEditorRules::showsWarehousePicker(bool editing, bool isService, std::size_t warehouseCount) {
    return !editing && !isService && warehouseCount >= 2;
}

bool ProductEditorRules::rowsHaveId(const std::vector<WarehouseRow>& rows, const QString& id) {
    return anyRowHasId(rows, id);
}

bool ProductEditorRules::rowsHaveId(const std::vector<ProductCategoryRow>& rows, const QString& id) {
    return anyRowHasId(rows, id);
}

std::optional<QString> ProductEditorRules::resultUnitName(const UnitTree& tree, const QString& unitText) {
    // The stock unit goes before the text, which may show the outer unit: for a Box of Pieces the
    // text can read "Box" while the result is "Piece".
    if (const auto stock = unitTreeStock(tree)) {
        if (auto name = nonEmpty(stock->name)) {
            return name;
        }
    }
    return nonEmpty(unitText);
}

std::optional<AddProductDialogResult> ProductEditorRules::buildResult(const ProductEditorFieldValues& f) {
    AddProductDialogResult r;
    r.name = f.name.trimmed();
    r.salePrice = readNumberOrZero(f.saleText);
    if (f.variant == AddProductDialogVariant::purchaseInvoice) {
        // The purchase variant has one price field, held in saleText, so it serves as both prices
        // and costText is ignored.
        r.costPrice = r.salePrice;
    } else {
        r.costPrice = readNumberOrZero(f.costText);
        // An unreadable cost has already become 0 and passes; "-1" rejects the whole result.
        if (r.costPrice < 0) {
            return std::nullopt;
        }
    }
    // A quantity typed before the product was marked as a service is dropped.
    r.stockQty = f.isService ? 0.0 : readNumberOrZero(f.qtyText);
    r.barcode = nonEmpty(f.barcode);
    r.categoryId = f.categoryId ? nonEmpty(*f.categoryId) : std::nullopt;
    r.description = nonEmpty(f.description);
    r.unitName = resultUnitName(f.unitTree, f.unitText);
    r.imagePath = nonEmpty(f.imagePath);
    r.expiryDate = f.expiryDate;
    r.isService = f.isService;
    r.isHidden = false;
    // A frozen flag set in another variant is ignored.
    r.isFrozen = f.variant == AddProductDialogVariant::inventory && f.isFrozen;
    r.saleUnits = productSaleUnitsFromTree(f.unitTree);
    // A warehouse id left in the fields counts only while the picker is shown.
    r.warehouseId = f.warehousePickerShown && f.warehouseId ? nonEmpty(*f.warehouseId) : std::nullopt;
    return r;
}

// Only the year of today matters: any day in 2030 gives 1 January 2028 to 31 December 2050.
std::pair<QDate, QDate> ProductEditorRules::expiryPickerRange(const QDate& today) {
    return {QDate(today.year() - 2, 1, 1), QDate(today.year() + 20, 12, 31)};
}
