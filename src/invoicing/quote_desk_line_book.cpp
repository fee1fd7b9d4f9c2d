/*
 * Keeps the quote lines in entry units and converts them only at the edges. Catalogue rows enter
 * through addOrBumpProduct, stored items through linesFromStoredItems, which divides quantities by
 * the factor and multiplies prices by it; toLineInputs does the reverse, and figures computes from
 * its result. Adding, changing units and loading look for an existing line by its product and unit
 * key, so that equal keys merge. Lines are addressed by position, and a removal or a unit change
 * can shift those positions, so callers must use the returned index.
 */
#include "invoicing/quote_desk_line_book.h"

#include "catalog/sale_unit_factor.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_pdf_builder.h"
#include "invoicing/line_field_text.h"
#include "invoicing/sale_unit_rules.h"
#include "l10n/app_localizations.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace {
// The tolerance absorbs floating-point residue: 2.9999999999 counts as whole, 2.999 does not. NaN
// and infinity are never whole.
bool isWhole(double v) { return std::isfinite(v) && std::fabs(v - std::round(v)) < 1e-9; }

// The invoice line book's unit pricing, once for sale prices and once for
// costs (its purchase mode prices from the cost columns).
const InvoiceLineBook& pricer(bool cost) {
    // Both books are function-local statics, built on first use and then shared; they are const
    // because every quote book prices through them.
    static const InvoiceLineBook sale;
    static const InvoiceLineBook purchase = [] {
        InvoiceLineBook book;
        InvoiceLineRules rules;
        rules.mode = TransactionMode::purchase;
        book.setRules(rules);
        return book;
    }();
    return cost ? purchase : sale;
}

} // namespace

QuoteDeskLineBook::QuoteDeskLineBook(RowLookup lookup) : _lookup(std::move(lookup)) {}

// Returns the first match. A blank unit key and the stock-unit key compare equal, because keyOf
// maps both to the same text.
int QuoteDeskLineBook::indexOfKey(const QString& key) const {
    for (int i = 0; i < count(); ++i) {
        if (_lines[static_cast<size_t>(i)].key() == key) {
            return i;
        }
    }
    return -1;
}

QString QuoteDeskLineBook::baseUnitLabel(const ProductRow& row) {
    // A missing unit name and one of spaces both take the fallback label.
    const QString unit = row.unitName.value_or(QString()).trimmed();
    return unit.isEmpty() ? AppLocalizations::qdStockUnitLabel() : unit;
}

// The stock unit always comes first, so a row without sale units still offers one choice.
QStringList QuoteDeskLineBook::saleUnitChoices(const ProductRow& row) {
    QStringList out{QuoteDeskLine::kBaseUnit};
    if (row.saleUnits) {
        for (const ProductSaleUnitRow& unit : *row.saleUnits) {
            const QString name = unit.unitName.trimmed();
            if (!name.isEmpty()) {
                out << name;
            }
        }
    }
    return out;
}

bool QuoteDeskLineBook::productHasAltSaleUnits(const ProductRow& row) { return SaleUnitRules::hasAltSaleUnits(row); }

double QuoteDeskLineBook::saleUnitToBaseFactor(const ProductRow& row, const QString& unitKey) {
    return SaleUnitRules::factorOfChoice(row, unitKey);
}

double QuoteDeskLineBook::saleUnitEntryPrice(const ProductRow& row, const QString& unitKey) {
    return pricer(false).saleUnitEntryPrice(row, unitKey);
}

double QuoteDeskLineBook::saleUnitEntryCost(const ProductRow& row, const QString& unitKey) {
    // The same calculation as for the sale price; only the pricer differs, which makes it read the
    // cost columns.
    return pricer(true).saleUnitEntryPrice(row, unitKey);
}

// False as well when no lookup is set or the product is not in the loaded catalogue, since there
// is then nothing to re-price from.
bool QuoteDeskLineBook::lineCanChangeUnit(const QuoteDeskLine& line) const {
    const ProductRow* row = rowOf(line.productId);
    return row && productHasAltSaleUnits(*row);
}

QuoteDeskLineBook::AddResult QuoteDeskLineBook::addOrBumpProduct(const ProductRow& row) {
    const QString id = row.id;
    if (id.isEmpty()) {
        return {};
    }
    // Looks only for the stock-unit line: a product present just as a carton line gets a second,
    // separate line.
    const int existing = indexOfKey(QuoteDeskLine::keyOf(id, QuoteDeskLine::kBaseUnit));
    if (existing >= 0) {
        // Only the quantity moves; a price typed into the line earlier is kept.
        _lines[static_cast<size_t>(existing)].entryQty += 1;
        return {existing, false};
    }
    QuoteDeskLine line;
    line.productId = id;
    // A product without a name shows its id, so the line is never unlabelled.
    line.productName = row.name.isEmpty() ? id : row.name;
    line.entryPrice = saleUnitEntryPrice(row, QuoteDeskLine::kBaseUnit);
    line.entryCost = saleUnitEntryCost(row, QuoteDeskLine::kBaseUnit);
    line.entryQty = 1;
    line.unitKey = QuoteDeskLine::kBaseUnit;
    line.toBaseFactor = 1;
    line.unitLabel = baseUnitLabel(row);
    _lines.push_back(line);
    return {count() - 1, true};
}

void QuoteDeskLineBook::bumpQty(int index, double step) {
    if (!inRange(index)) {
        return;
    }
    const double old = _lines[static_cast<size_t>(index)].entryQty;
    double n = old + step;
    if (n <= 0) {
        n = 0;
    } else if (isWhole(old)) {
        // Rounds only when the old quantity was whole, to drop residue; 2.5 with step 1 stays 3.5
        // instead of becoming 4.
        n = std::round(n);
    }
    setQty(index, n);
}

// NaN and plus infinity change nothing, while minus infinity counts as below zero and removes the
// line. After a removal the following lines move up by one position.
void QuoteDeskLineBook::setQty(int index, double quantity) {
    if (!inRange(index) || std::isnan(quantity)) {
        return;
    }
    if (quantity > 0 && std::isfinite(quantity)) {
        _lines[static_cast<size_t>(index)].entryQty = quantity;
    } else if (quantity <= 0) {
        _lines.erase(_lines.begin() + index);
    }
}

// Infinite prices are ignored like NaN, including minus infinity, which is therefore not read as
// 0.
void QuoteDeskLineBook::setPrice(int index, double price) {
    if (!inRange(index) || !std::isfinite(price)) {
        return;
    }
    _lines[static_cast<size_t>(index)].entryPrice = price < 0 ? 0 : price;
}

int QuoteDeskLineBook::changeSaleUnit(int index, const QString& choice) {
    if (!inRange(index)) {
        return -1;
    }
    // Without a catalogue row there is no factor or price for the new unit, so the line is left
    // untouched.
    const ProductRow* row = rowOf(_lines[static_cast<size_t>(index)].productId);
    if (!row || !productHasAltSaleUnits(*row)) {
        return -1;
    }
    const double factor = saleUnitToBaseFactor(*row, choice);
    const double price = saleUnitEntryPrice(*row, choice);
    const double cost = saleUnitEntryCost(*row, choice);
    // Works on a copy, because the original is erased below before the changed line is merged or
    // appended.
    QuoteDeskLine line = _lines[static_cast<size_t>(index)];
    const QString oldKey = line.key();
    line.unitKey = choice;
    line.toBaseFactor = factor > 0 ? factor : 1;
    line.unitLabel = choice == QuoteDeskLine::kBaseUnit ? baseUnitLabel(*row) : choice;
    line.entryPrice = price;
    line.entryCost = cost;
    // Choosing the unit the line already has keeps its position but still resets price and cost to
    // the catalogue's.
    if (line.key() == oldKey) {
        _lines[static_cast<size_t>(index)] = line;
        return index;
    }
    // Erased before the search so that the target position is already the one in the shortened
    // list. With lines A, B, C, changing A to C's key finds C at 1, not 2.
    _lines.erase(_lines.begin() + index);
    const int target = indexOfKey(line.key());
    if (target >= 0) {
        QuoteDeskLine& into = _lines[static_cast<size_t>(target)];
        // Quantities are added as entry units without conversion: a line of 2 changed to cartons
        // and merged into 3 cartons gives 5 cartons. The merged line takes the catalogue price,
        // replacing one typed there.
        into.entryQty += line.entryQty;
        into.entryPrice = price;
        into.entryCost = cost;
        return target;
    }
    _lines.push_back(line);
    return count() - 1;
}

// A plain sum in entry units, before any tax.
double QuoteDeskLineBook::cartSubtotal() const {
    double sum = 0;
    for (const QuoteDeskLine& line : _lines) {
        sum += line.lineTotal();
    }
    return sum;
}

std::vector<InvoiceLineInput> QuoteDeskLineBook::toLineInputs() const {
    std::vector<InvoiceLineInput> out;
    out.reserve(_lines.size());
    for (const QuoteDeskLine& line : _lines) {
        // The factor divides the price below, so a value of 0 or less is replaced by 1.
        const double f = line.toBaseFactor > 0 ? line.toBaseFactor : 1;
        InvoiceLineInput in;
        in.productId = line.productId;
        // Quantity is multiplied and price divided by the same factor, which leaves the line's
        // money unchanged: 2 cartons of 12 at 60 become 24 at 5, both 120.
        in.quantity = line.entryQty * f;
        in.unitPrice = line.entryPrice / f;
        in.unitLabel = line.unitLabel;
        in.entryFactor = f;
        out.push_back(in);
    }
    return out;
}

QuoteDeskFigures QuoteDeskLineBook::figures(double taxPercent) const {
    return QuoteDeskFigures::of(toLineInputs(), taxPercent);
}

QList<QStringList> QuoteDeskLineBook::printableRows() const {
    QList<QStringList> rows;
    for (const QuoteDeskLine& line : _lines) {
        // Uses the entry unit and its price, so the print shows 2 cartons at 60 rather than 24
        // pieces at 5.
        rows << QStringList{line.productName, line.unitLabel, fmtQty(line.entryQty), moneyText(line.entryPrice),
                            moneyText(line.entryQty * line.entryPrice)};
    }
    return rows;
}

QString QuoteDeskLineBook::fmtQty(double quantity) {
    if (!std::isfinite(quantity)) {
        return QStringLiteral("0");
    }
    // 3 prints as "3" and 2.5 as "2.50"; isWhole also lets 2.9999999999 print as "3".
    return QString::number(quantity, 'f', isWhole(quantity) ? 0 : 2);
}

std::optional<double> QuoteDeskLineBook::parseTyped(const QString& text) {
    QString t = text.trimmed();
    // The sign is taken off before the parser sees the text and put back on its result, so "-2,5"
    // gives -2.5. Only one leading minus is removed.
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) {
        t.remove(0, 1);
    }
    const std::optional<double> value = LineFieldText::parse(t);
    if (!value) {
        return std::nullopt;
    }
    return negative ? -*value : *value;
}

QString QuoteDeskLineBook::moneyText(double value) { return InvoicePdfBuilder::decimalText(value); }

// The result can be divided by without a further check, which both the loading here and the
// workflow's reprint rely on.
double QuoteDeskLineBook::storedFactor(const std::optional<double>& value) {
    return value && std::isfinite(*value) && *value > 0 ? *value : 1;
}

std::vector<QuoteDeskLine> QuoteDeskLineBook::linesFromStoredItems(const std::vector<InvoiceItemRow>& items,
                                                                    const RowLookup& lookup) {
    // A temporary book serves only for its key search; its lines are returned as a plain list.
    QuoteDeskLineBook book(lookup);
    for (const InvoiceItemRow& item : items) {
        const QString productId = item.productId.trimmed();
        if (productId.isEmpty()) {
            continue;
        }
        const double f = storedFactor(item.toBaseFactor);
        const QString e = item.entryUnitName.value_or(QString()).trimmed();
        const QString b = item.productUnitName.trimmed();
        // An entry unit named like the product's own unit is the stock unit, so it gets the
        // stock-unit key and merges with items that name no unit.
        const bool stockUnit = e.isEmpty() || (!b.isEmpty() && e == b);
        QuoteDeskLine line;
        line.productId = productId;
        const QString name = item.productName;
        line.productName = name.isEmpty() ? productId : name;
        if (stockUnit) {
            line.unitKey = QuoteDeskLine::kBaseUnit;
            line.unitLabel = b.isEmpty() ? AppLocalizations::qdUnitFallback() : b;
        } else {
            line.unitKey = e;
            line.unitLabel = e;
        }
        line.toBaseFactor = f;
        // Undoes toLineInputs: a stored 24 at 5 with factor 12 becomes 2 at 60.
        line.entryQty = item.quantity / f;
        line.entryPrice = item.unitPrice * f;
        const ProductRow* row = lookup ? lookup(productId) : nullptr;
        // The catalogue cost is per stock unit, so it is scaled to the entry unit like the price.
        line.entryCost = (row ? row->costPrice : 0.0) * f;
        const int existing = book.indexOfKey(line.key());
        if (existing >= 0) {
            QuoteDeskLine& into = book._lines[static_cast<size_t>(existing)];
            // Items with the same key add up their quantities, and the later item's price and cost
            // win.
            into.entryQty += line.entryQty;
            into.entryPrice = line.entryPrice;
            into.entryCost = line.entryCost;
        } else {
            book._lines.push_back(line);
        }
    }
    return book._lines;
}

QuoteDeskFigures QuoteDeskFigures::of(const std::vector<InvoiceLineInput>& lines, double taxPercent,
                                      double discount) {
    QuoteDeskFigures f;
    // Set before the calculation, so the rate is kept even when the amounts are refused and stay
    // 0.
    f.taxPercent = taxPercent;
    try {
        const InvoiceHeaderAmounts a = InvoiceAmounts::computeInvoiceHeaderAmounts(lines, discount, taxPercent);
        f.subtotal = a.lineSubtotal;
        f.discount = a.discount;
        f.taxAmount = a.taxAmount;
        f.total = a.grandTotal;
    } catch (const std::invalid_argument&) {
        // A negative subtotal cannot be quoted; the service refuses it too.
    }
    return f;
}
