#pragma once

#include "catalog/product_row.h"
#include "invoicing/invoice_line_change.h"
#include "invoicing/invoice_line_draft.h"
#include "invoicing/invoice_line_input.h"
#include "invoicing/invoice_line_rules.h"
#include "invoicing/sale_unit_rules.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The lines of the invoice being edited and every rule that changes them:
// adding a product (merged into its line of the same entry unit unless the
// store keeps duplicate lines), quantities and prices in the line's entry
// unit, changing a line's sale unit, the out-of-stock and below-cost
// refusals, price lists, and how a line reads (entry unit, factor, entry
// quantity and price). Quantities and prices are kept in the base unit;
// quantities are rounded to 4 decimals when set, and a quantity of
// BookLimits::kTolerance or less removes its line. Refusals change nothing and say why.
class InvoiceLineBook {
public:
    // The product row of an id as the editor knows it (with its sale units
    // once loaded), or none.
    using RowLookup = std::function<const ProductRow*(const QString& productId)>;

    explicit InvoiceLineBook(RowLookup lookup = {});

    void setRowLookup(RowLookup lookup) { _lookup = std::move(lookup); }
    void setRules(const InvoiceLineRules& rules) { _rules = rules; }
    const InvoiceLineRules& rules() const { return _rules; }
    // The selected price list's prices by product id; empty for base prices.
    void setPriceListPrices(QHash<QString, double> prices) { _priceListPrices = std::move(prices); }
    const QHash<QString, double>& priceListPrices() const { return _priceListPrices; }

    const std::vector<InvoiceLineDraft>& lines() const { return _lines; }
    void setLines(std::vector<InvoiceLineDraft> lines) {
        _lines = std::move(lines);
        ++_revision;
    }
    // Grows by one with every change of the lines; figures computed from the
    // lines are valid as long as it stays the same.
    quint64 revision() const { return _revision; }
    int count() const { return static_cast<int>(_lines.size()); }
    bool isEmpty() const { return _lines.empty(); }

    // ---- Prices ----
    // Sale: the list price when the list holds the product (even 0), else
    // the sale price; purchase: the cost price.
    double productPrice(const ProductRow& row) const;
    // The list price when present, else the sale price, in either mode.
    double salePriceOf(const ProductRow& row) const;
    // The price of one unit of the choice: the unit's own price when above
    // 0, else the product price times the unit's factor.
    double saleUnitEntryPrice(const ProductRow& row, const QString& choice) const;
    double saleUnitBasePrice(const ProductRow& row, const QString& choice) const;

    // ---- Changes ----
    // One entry unit of the row's preferred unit (the scanned sale unit, else
    // the base unit) at its current price; the row should carry its sale
    // units.
    LineChangeResult quickAdd(const ProductRow& row);
    // The add dialog: a quantity in the chosen unit and a typed base price.
    LineChangeResult addWithQuantity(const ProductRow& row, const QString& choice, double enteredQuantity,
                                     double basePrice);
    LineChangeResult applyLineQuantity(int index, double baseQuantity);
    LineChangeResult applyLineEntryQuantity(int index, double entryQuantity);
    LineChangeResult commitLineUnitPrice(int index, double basePrice);
    LineChangeResult commitLineEntryPrice(int index, double entryPrice);
    // Keeps the base quantity, re-prices the line from the new unit.
    LineChangeResult changeLineSaleUnit(int index, const QString& choice);
    bool removeLine(int index);
    // Sale mode: every line whose product is known takes the product's
    // price under the current list (per base unit, whatever its unit).
    void reapplyPriceList();

    // ---- Reading a line ----
    double entryFactor(const InvoiceLineDraft& line) const;
    QString displayUnit(const InvoiceLineDraft& line) const;
    double entryQuantity(const InvoiceLineDraft& line) const;
    double entryPrice(const InvoiceLineDraft& line) const;
    bool canChangeUnit(const InvoiceLineDraft& line) const;
    std::optional<PackingUnit> inferPackingUnitForLine(const InvoiceLineDraft& line) const;
    // A named entry unit (not a piece word) becomes the line's unit; else
    // the packing unit its quantity fills, when there is one.
    InvoiceLineDraft normalize(const InvoiceLineDraft& line) const;

    // ---- Totals and saving ----
    double totalQuantity() const;
    double linesTotal() const;
    // The normalised lines as the invoice services take them.
    std::vector<InvoiceLineInput> toInvoiceLineInputs() const;

    // Whether the out-of-stock rule guards this product now.
    bool stockRuleApplies(const ProductRow& row) const;
    bool isBelowCost(const ProductRow& row, double basePrice) const;

private:
    const ProductRow* rowOf(const QString& productId) const;
    double sumQuantityOf(const QString& productId) const;
    // The available quantity when the increase would pass it.
    std::optional<double> stockShortage(const ProductRow& row, double increase) const;
    LineChangeResult addOrMerge(const ProductRow& row, const QString& choice, double baseQuantity, double basePrice);
    bool inRange(int index) const { return index >= 0 && index < count(); }

    RowLookup _lookup;
    InvoiceLineRules _rules;
    QHash<QString, double> _priceListPrices;
    std::vector<InvoiceLineDraft> _lines;
    quint64 _revision = 0;
};
