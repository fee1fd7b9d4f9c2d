#pragma once

#include "catalog/product_row.h"
#include "invoicing/invoice_item_row.h"
#include "invoicing/invoice_line_input.h"
#include "invoicing/quote_desk_figures.h"
#include "invoicing/quote_desk_line.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The lines of the price-quote desk: one line per product and entry unit,
// in the order they were added. Adding a product always works on its
// stock-unit line (a new line, or one more of it); a unit change keeps the
// typed quantity, re-prices the line from the catalogue and merges it into
// a line of the same product and unit when there is one. Nothing here
// touches the database.
class QuoteDeskLineBook {
public:
    // The catalogue row of a product id, or none when the product is not
    // in the loaded catalogue.
    using RowLookup = std::function<const ProductRow*(const QString& productId)>;

    explicit QuoteDeskLineBook(RowLookup lookup = {});
    void setRowLookup(RowLookup lookup) { _lookup = std::move(lookup); }

    const std::vector<QuoteDeskLine>& lines() const { return _lines; }
    void setLines(std::vector<QuoteDeskLine> lines) { _lines = std::move(lines); }
    void clear() { _lines.clear(); }
    int count() const { return static_cast<int>(_lines.size()); }
    bool isEmpty() const { return _lines.empty(); }
    // The position of the line under the key, or -1.
    int indexOfKey(const QString& key) const;

    // ---- Catalogue lookups ----
    // The trimmed unit name, or "وحدة المخزون والسعر".
    static QString baseUnitLabel(const ProductRow& row);
    // "__base__" followed by every named sale unit, in list order.
    static QStringList saleUnitChoices(const ProductRow& row);
    static bool productHasAltSaleUnits(const ProductRow& row);
    static double saleUnitToBaseFactor(const ProductRow& row, const QString& unitKey);
    // One entry unit of the choice: the unit's own price when above 0, else
    // the stock price times its factor, else the stock price.
    static double saleUnitEntryPrice(const ProductRow& row, const QString& unitKey);
    static double saleUnitEntryCost(const ProductRow& row, const QString& unitKey);
    bool lineCanChangeUnit(const QuoteDeskLine& line) const;

    // ---- Changes ----
    struct AddResult {
        // -1 when nothing was added (a row without id).
        int index = -1;
        bool added = false;
    };
    AddResult addOrBumpProduct(const ProductRow& row);
    // +1 or -1; a whole quantity stays whole, 0 or less removes the line.
    void bumpQty(int index, double step);
    // Above 0 sets the quantity in place; anything else removes the line.
    void setQty(int index, double quantity);
    // Below 0 reads as 0; a value that is not a number changes nothing.
    void setPrice(int index, double price);
    // The line's position after the change (it moves to the end when its
    // key changed, or to the line it merged into); -1 when the unit cannot
    // change.
    int changeSaleUnit(int index, const QString& choice);

    // ---- Reading ----
    double cartSubtotal() const;
    // The lines in stock units as the quote services take them.
    std::vector<InvoiceLineInput> toLineInputs() const;
    QuoteDeskFigures figures(double taxPercent) const;
    // Product, unit, quantity, unit price and line total, as printed.
    QList<QStringList> printableRows() const;

    // A typed quantity or price: trimmed, "," read as ".", a leading minus
    // kept (a negative quantity removes its line, a negative price reads
    // as 0); none for text that is not a plain number.
    static std::optional<double> parseTyped(const QString& text);
    // No decimals when whole, else two.
    static QString fmtQty(double quantity);
    // Two decimals with "," between thousands, no currency.
    static QString moneyText(double value);

    // Lines rebuilt from stored quote items (productId, productName,
    // quantity, unitPrice, entryUnitName, toBaseFactor, productUnitName),
    // merged by product and unit; costs come from the lookup (0 for a
    // product no longer in the catalogue).
    static std::vector<QuoteDeskLine> linesFromStoredItems(const std::vector<InvoiceItemRow>& items,
                                                           const RowLookup& lookup);
    // A stored factor: above 0 and finite, else 1.
    static double storedFactor(const std::optional<double>& value);

private:
    bool inRange(int index) const { return index >= 0 && index < count(); }
    const ProductRow* rowOf(const QString& id) const { return _lookup ? _lookup(id) : nullptr; }

    RowLookup _lookup;
    std::vector<QuoteDeskLine> _lines;
};
