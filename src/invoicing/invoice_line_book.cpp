/*
 * Applies edits to the invoice's lines, holding them in base units. Additions meet in addOrMerge,
 * while edits typed in the entry unit are converted through entryFactor and handed to the
 * base-unit methods, so both ways of typing pass the same stock and cost checks. Those checks run
 * before _lines is touched, and an accepted change raises _revision so that cached figures can be
 * noticed as stale. Product rows come from the lookup; without it, factors fall back to 1 and
 * edits of existing lines skip the checks that need a row.
 */
#include "invoicing/invoice_line_book.h"

#include "catalog/sale_unit_factor.h"
#include "foundation/book_limits.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace {
// Slack for the stock, cost and removal comparisons, so floating-point noise alone does not refuse
// a change.
constexpr double kEpsilon = BookLimits::kTolerance;

// The name is trimmed for the blank test alone; a usable name is returned with its spaces.
QString nameOf(const ProductRow& row) {
    const QString name = row.name.trimmed();
    return name.isEmpty() ? QStringLiteral("-") : row.name;
}

// A blank unit becomes none rather than an empty string, which lets displayUnit go on to its
// fallback caption.
std::optional<QString> baseUnitNameOf(const ProductRow& row) {
    const QString unit = row.unitName.value_or(QString()).trimmed();
    return unit.isEmpty() ? std::nullopt : std::optional<QString>(unit);
}

LineChangeResult outcome(LineChangeOutcome o, int index = -1) {
    LineChangeResult r;
    r.outcome = o;
    r.index = index;
    return r;
}
}  // namespace

InvoiceLineBook::InvoiceLineBook(RowLookup lookup) : _lookup(std::move(lookup)) {}

// Null both for an unset lookup and for an unknown product, so callers must test the result before
// using it.
const ProductRow* InvoiceLineBook::rowOf(const QString& productId) const {
    return _lookup ? _lookup(productId) : nullptr;
}

double InvoiceLineBook::productPrice(const ProductRow& row) const {
    if (_rules.side() == DocumentSide::Purchase) {
        return row.costPrice;
    }
    return salePriceOf(row);
}

double InvoiceLineBook::salePriceOf(const ProductRow& row) const {
    const auto it = _priceListPrices.constFind(row.id);
    return it != _priceListPrices.constEnd() ? it.value() : row.salePrice;
}

// With a product price of 2 and a unit of factor 12, a unit price of 20 gives 20, and a missing
// one gives 2 * 12 = 24. A matching unit with neither a price nor a factor above 0 does not end
// the search; a later unit of the same name may still answer, and after that the plain product
// price.
double InvoiceLineBook::saleUnitEntryPrice(const ProductRow& row, const QString& choice) const {
    const QString c = choice.trimmed();
    if (c.isEmpty() || c == InvoiceLineDraft::kBaseUnit || !row.saleUnits) {
        return productPrice(row);
    }
    for (const ProductSaleUnitRow& unit : *row.saleUnits) {
        if (unit.unitName.trimmed().isEmpty() || !SaleUnitRules::sameUnitName(unit.unitName, c)) {
            continue;
        }
        const double own =
            _rules.side() == DocumentSide::Sale ? unit.salePrice.value_or(0) : unit.costPrice.value_or(0);
        if (own > 0) {
            return own;
        }
        const double f = SaleUnitFactor::read(unit.toBaseFactor);
        if (f > 0) {
            return productPrice(row) * f;
        }
    }
    return productPrice(row);
}

// Brings the unit's price back to one base unit without rounding: 20 with a factor of 12 gives
// 1.666..., so multiplying by the factor again returns to 20 rather than drifting.
double InvoiceLineBook::saleUnitBasePrice(const ProductRow& row, const QString& choice) const {
    return saleUnitEntryPrice(row, choice) / SaleUnitRules::factorOfChoice(row, choice);
}

bool InvoiceLineBook::stockRuleApplies(const ProductRow& row) const {
    return _rules.side() == DocumentSide::Sale && _rules.preventSaleWhenOutOfStock &&
           !_rules.editingSavedInvoice && !_rules.priceQuoteFlow && !row.isService;
}

// A price equal to the cost passes, as does one lower by no more than the tolerance.
bool InvoiceLineBook::isBelowCost(const ProductRow& row, double basePrice) const {
    return _rules.side() == DocumentSide::Sale && !_rules.allowSellBelowCost &&
           basePrice < row.costPrice - kEpsilon;
}

// A product can stand on several lines, in different units or as duplicates, and they all draw on
// the same stock.
double InvoiceLineBook::sumQuantityOf(const QString& productId) const {
    double sum = 0;
    for (const InvoiceLineDraft& line : _lines) {
        if (line.productId == productId) {
            sum += line.quantity;
        }
    }
    return sum;
}

// The increase comes on top of what the lines already hold: with 10 in stock and lines of 4 and 5,
// adding 2 requests 11 and is refused. The value returned is the whole stock, 10, not the 1 still
// free.
std::optional<double> InvoiceLineBook::stockShortage(const ProductRow& row, double increase) const {
    if (!stockRuleApplies(row)) {
        return std::nullopt;
    }
    const double requested = sumQuantityOf(row.id) + increase;
    if (requested > row.stockQty + kEpsilon) {
        return row.stockQty;
    }
    return std::nullopt;
}

// Expects quantity and price in base units. Both refusals return before any line changes, and
// stock is tested first, so a product failing both tests is reported as a stock refusal.
LineChangeResult InvoiceLineBook::addOrMerge(const ProductRow& row, const QString& choice, double baseQuantity,
                                             double basePrice) {
    LineChangeResult r;
    r.productName = nameOf(row);
    r.price = basePrice;
    r.cost = row.costPrice;
    if (const auto available = stockShortage(row, baseQuantity)) {
        r.outcome = LineChangeOutcome::refusedStock;
        r.available = *available;
        return r;
    }
    if (isBelowCost(row, basePrice)) {
        r.outcome = LineChangeOutcome::refusedBelowCost;
        return r;
    }
    if (!_rules.duplicateProductLines) {
        for (int i = 0; i < count(); ++i) {
            InvoiceLineDraft& line = _lines[static_cast<size_t>(i)];
            // The choice is compared exactly, so the same product in another unit gets a line of
            // its own.
            if (line.productId == row.id && line.entryUnitChoice == choice) {
                // The new price replaces the old one for the whole merged quantity: 2 at 5 plus 3
                // at 6 becomes 5 at 6.
                line = line.copyWith(line.quantity + baseQuantity, basePrice);
                ++_revision;
                r.outcome = LineChangeOutcome::merged;
                r.index = i;
                return r;
            }
        }
    }
    InvoiceLineDraft line;
    line.productId = row.id;
    line.productName = nameOf(row);
    line.quantity = baseQuantity;
    line.unitPrice = basePrice;
    line.unitName = choice == InvoiceLineDraft::kBaseUnit ? baseUnitNameOf(row) : std::optional<QString>(choice);
    line.entryUnitChoice = choice;
    // normalize may swap a base-unit choice for a packing unit that the quantity fills; quantity
    // and price stay as they are.
    _lines.push_back(normalize(line));
    ++_revision;
    r.outcome = LineChangeOutcome::added;
    r.index = count() - 1;
    return r;
}

// One entry unit equals its factor in base units, so a preferred unit of factor 12 adds 12 to the
// line.
LineChangeResult InvoiceLineBook::quickAdd(const ProductRow& row) {
    const QString choice = SaleUnitRules::preferredChoice(row);
    const double factor = SaleUnitRules::factorOfChoice(row, choice);
    return addOrMerge(row, choice, factor, saleUnitBasePrice(row, choice));
}

LineChangeResult InvoiceLineBook::addWithQuantity(const ProductRow& row, const QString& choice, double enteredQuantity,
                                                  double basePrice) {
    // The finite test is needed beside the comparison, because NaN <= 0 is false and would let NaN
    // through.
    if (!std::isfinite(enteredQuantity) || enteredQuantity <= 0) {
        return outcome(LineChangeOutcome::invalidQuantity);
    }
    // A blank choice must become the marker here: addOrMerge compares choices as they stand and
    // would otherwise store the blank as a unit name.
    const QString c = choice.trimmed().isEmpty() ? InvoiceLineDraft::kBaseUnit : choice;
    // 2.5 units of factor 12 become 30 base units. The typed price is already per base unit and is
    // not divided.
    const double base = SaleUnitRules::round4(enteredQuantity * SaleUnitRules::factorOfChoice(row, c));
    return addOrMerge(row, c, base, basePrice);
}

LineChangeResult InvoiceLineBook::applyLineQuantity(int index, double baseQuantity) {
    if (!inRange(index)) {
        return outcome(LineChangeOutcome::outOfRange);
    }
    // Rounding comes before the tests, so 0.00004 turns into 0 and removes the line instead of
    // leaving an invisible remainder.
    const double q = SaleUnitRules::round4(baseQuantity);
    // NaN must be caught here: it fails both comparisons below and would end up stored as the
    // quantity.
    if (!std::isfinite(q)) {
        return outcome(LineChangeOutcome::invalidQuantity, index);
    }
    InvoiceLineDraft& line = _lines[static_cast<size_t>(index)];
    // Negative quantities take this path too. The erase leaves the line reference dangling, so
    // nothing may read it afterwards, and the index returned is the position the line had.
    if (q <= kEpsilon) {
        _lines.erase(_lines.begin() + index);
        ++_revision;
        return outcome(LineChangeOutcome::removed, index);
    }
    // The stock sum still contains this line's old quantity, so the difference is passed on, not
    // the new quantity. A reduction is accepted even when the stock is lower still: with 6 in
    // stock, a line may go from 10 to 8.
    const double increase = q - line.quantity;
    if (increase > kEpsilon) {
        // A product the lookup does not know has no stock figure to compare, so its change is
        // accepted.
        if (const ProductRow* row = rowOf(line.productId)) {
            if (const auto available = stockShortage(*row, increase)) {
                LineChangeResult r = outcome(LineChangeOutcome::refusedStock, index);
                r.productName = line.productName;
                r.available = *available;
                return r;
            }
        }
    }
    line = line.copyWith(q);
    ++_revision;
    return outcome(LineChangeOutcome::applied, index);
}

LineChangeResult InvoiceLineBook::applyLineEntryQuantity(int index, double entryQuantity) {
    if (!inRange(index)) {
        return outcome(LineChangeOutcome::outOfRange);
    }
    // For a line without a usable sale unit, the factor may be a packing inferred from the
    // quantity held before this change. With a factor of 12, typing 3 sets 36 base units.
    double factor = entryFactor(_lines[static_cast<size_t>(index)]);
    if (!(factor > 0)) {
        factor = 1;
    }
    return applyLineQuantity(index, entryQuantity * factor);
}

LineChangeResult InvoiceLineBook::commitLineUnitPrice(int index, double basePrice) {
    if (!inRange(index)) {
        return outcome(LineChangeOutcome::outOfRange);
    }
    InvoiceLineDraft& line = _lines[static_cast<size_t>(index)];
    // Without a product row there is no cost to compare with, and the price is accepted.
    if (const ProductRow* row = rowOf(line.productId); row && isBelowCost(*row, basePrice)) {
        LineChangeResult r = outcome(LineChangeOutcome::refusedBelowCost, index);
        r.productName = line.productName;
        r.cost = row->costPrice;
        r.price = basePrice;
        return r;
    }
    line = line.copyWith(std::nullopt, basePrice);
    ++_revision;
    return outcome(LineChangeOutcome::applied, index);
}

// The price is divided down first, so the cost check compares base prices: 24 for a unit of factor
// 12 is tested as 2.
LineChangeResult InvoiceLineBook::commitLineEntryPrice(int index, double entryPrice) {
    if (!inRange(index)) {
        return outcome(LineChangeOutcome::outOfRange);
    }
    const double factor = entryFactor(_lines[static_cast<size_t>(index)]);
    return commitLineUnitPrice(index, factor > 0 ? entryPrice / factor : entryPrice);
}

LineChangeResult InvoiceLineBook::changeLineSaleUnit(int index, const QString& choice) {
    if (!inRange(index)) {
        return outcome(LineChangeOutcome::outOfRange);
    }
    const InvoiceLineDraft& line = _lines[static_cast<size_t>(index)];
    const ProductRow* row = rowOf(line.productId);
    if (!row) {
        // Shares its outcome with a bad index, but carries the line's index where a bad index
        // gives -1.
        return outcome(LineChangeOutcome::outOfRange, index);
    }
    if (!(line.quantity > 0)) {
        return outcome(LineChangeOutcome::invalidQuantity, index);
    }
    const double price = saleUnitBasePrice(*row, choice);
    // The result is filled in before the checks, so a refusal also carries the name, price and
    // cost for its message.
    LineChangeResult r = outcome(LineChangeOutcome::applied, index);
    r.productName = line.productName;
    r.price = price;
    r.cost = row->costPrice;
    // The other lines of the product plus this one: the quantity stays.
    if (const auto available = stockShortage(*row, 0)) {
        // Even with no increase, this refuses when the product's lines together already exceed the
        // stock.
        r.outcome = LineChangeOutcome::refusedStock;
        r.available = *available;
        return r;
    }
    if (isBelowCost(*row, price)) {
        r.outcome = LineChangeOutcome::refusedBelowCost;
        return r;
    }
    const std::optional<QString> unitName =
        choice == InvoiceLineDraft::kBaseUnit ? baseUnitNameOf(*row) : std::optional<QString>(choice);
    InvoiceLineDraft changed = line.copyWith(std::nullopt, price, unitName, choice);
    // copyWith reads none as "keep", so without this reset a line moved to a nameless base unit
    // would go on showing its former unit.
    if (!unitName) {
        changed.unitName.reset();
    }
    // normalize has the last word on the unit: a line switched to the base unit takes a packing
    // unit's name again when its quantity fills one.
    _lines[static_cast<size_t>(index)] = normalize(changed);
    ++_revision;
    return r;
}

bool InvoiceLineBook::removeLine(int index) {
    if (!inRange(index)) {
        return false;
    }
    // Later lines move down by one, so indexes a caller holds beyond this one no longer fit.
    _lines.erase(_lines.begin() + index);
    ++_revision;
    return true;
}

void InvoiceLineBook::reapplyPriceList() {
    if (_rules.side() == DocumentSide::Purchase) {
        return;
    }
    // Prices typed by hand are overwritten, and the cost check is not applied. The revision grows
    // once per repriced line, so it can rise by more than one in a call.
    for (InvoiceLineDraft& line : _lines) {
        if (const ProductRow* row = rowOf(line.productId)) {
            line = line.copyWith(std::nullopt, productPrice(*row));
            ++_revision;
        }
    }
}

// Looks first at the chosen sale unit, then at a packing inferred from the quantity, and settles
// for 1, so the factor of a base-unit line can change with its quantity.
double InvoiceLineBook::entryFactor(const InvoiceLineDraft& line) const {
    const ProductRow* row = rowOf(line.productId);
    if (!row) {
        return 1;
    }
    if (line.entryUnitChoice != InvoiceLineDraft::kBaseUnit) {
        if (const ProductSaleUnitRow* unit = SaleUnitRules::findSaleUnit(*row, line.entryUnitChoice)) {
            const double f = SaleUnitFactor::read(unit->toBaseFactor);
            // A factor this close to 0 is treated as missing, since entryQuantity divides by the
            // result.
            if (f > 1e-9) {
                return f;
            }
        }
    }
    if (const auto packing = SaleUnitRules::inferPackingUnit(*row, line.quantity)) {
        return packing->factor;
    }
    return 1;
}

QString InvoiceLineBook::displayUnit(const InvoiceLineDraft& line) const {
    const QString choice = line.entryUnitChoice.trimmed();
    if (choice != InvoiceLineDraft::kBaseUnit && !choice.isEmpty()) {
        return choice;
    }
    // Packing is tried before the stored name because entryFactor uses it too; a base-unit caption
    // beside a quantity counted in packs would misstate the line.
    if (const auto packing = inferPackingUnitForLine(line)) {
        return packing->name;
    }
    const QString stored = line.unitName.value_or(QString()).trimmed();
    if (!stored.isEmpty()) {
        return stored;
    }
    if (const ProductRow* row = rowOf(line.productId)) {
        if (const auto base = baseUnitNameOf(*row)) {
            return *base;
        }
    }
    return AppLocalizations::txLineUnitFallback();
}

// 30 base units with a factor of 12 read as 2.5.
double InvoiceLineBook::entryQuantity(const InvoiceLineDraft& line) const {
    const double f = entryFactor(line);
    return f > 0 ? SaleUnitRules::round4(line.quantity / f) : line.quantity;
}

// The rounding affects the shown price alone; the line keeps its unrounded base price.
double InvoiceLineBook::entryPrice(const InvoiceLineDraft& line) const {
    return SaleUnitRules::round4(line.unitPrice * entryFactor(line));
}

bool InvoiceLineBook::canChangeUnit(const InvoiceLineDraft& line) const {
    const ProductRow* row = rowOf(line.productId);
    return row && SaleUnitRules::hasAltSaleUnits(*row);
}

std::optional<PackingUnit> InvoiceLineBook::inferPackingUnitForLine(const InvoiceLineDraft& line) const {
    const ProductRow* row = rowOf(line.productId);
    return row ? SaleUnitRules::inferPackingUnit(*row, line.quantity) : std::nullopt;
}

// A piece word as the choice is treated like the base unit and may give way to a packing unit. The
// two leading nullopts keep quantity and price, so the line's total is unaffected.
InvoiceLineDraft InvoiceLineBook::normalize(const InvoiceLineDraft& line) const {
    const QString choice = line.entryUnitChoice.trimmed();
    if (!choice.isEmpty() && choice != InvoiceLineDraft::kBaseUnit && !SaleUnitRules::unitLooksLikePiece(choice)) {
        return line.copyWith(std::nullopt, std::nullopt, choice, choice);
    }
    if (const auto packing = inferPackingUnitForLine(line)) {
        return line.copyWith(std::nullopt, std::nullopt, packing->name, packing->name);
    }
    return line;
}

// Adds base quantities across products, whatever their units.
double InvoiceLineBook::totalQuantity() const {
    double sum = 0;
    for (const InvoiceLineDraft& line : _lines) {
        sum += line.quantity;
    }
    return sum;
}

double InvoiceLineBook::linesTotal() const {
    double sum = 0;
    for (const InvoiceLineDraft& line : _lines) {
        sum += line.lineTotal();
    }
    return sum;
}

std::vector<InvoiceLineInput> InvoiceLineBook::toInvoiceLineInputs() const {
    std::vector<InvoiceLineInput> out;
    out.reserve(_lines.size());
    for (const InvoiceLineDraft& raw : _lines) {
        // Lines given to setLines are stored as they come, so they are normalised here, on a copy
        // that leaves _lines and the revision alone. Label and factor must both come from this
        // copy to describe the same unit.
        const InvoiceLineDraft line = normalize(raw);
        InvoiceLineInput in;
        in.productId = line.productId;
        in.quantity = line.quantity;
        in.unitPrice = line.unitPrice;
        in.unitLabel = displayUnit(line);
        in.entryFactor = entryFactor(line);
        out.push_back(in);
    }
    return out;
}
