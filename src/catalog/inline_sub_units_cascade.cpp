/*
 * Keeps the sub-units panel's rows and outer fields in step and turns them back into a unit tree.
 * Loading reverses the tree's inner-to-outer packings into top-down rows, fills the outer fields
 * and runs the cascade. Edits then change the texts and rows, and each edit except that of the
 * outer quantity reruns the cascade, which refreshes the row amounts that result() reads. The
 * outer amounts are held only as text and parsed when needed. The source given last stays in use,
 * as toTree() takes ids, barcodes and fallback amounts from it.
 */
#include "catalog/inline_sub_units_cascade.h"

#include "catalog/local_row_id_clock.h"
#include "catalog/product_editor_rules.h"

#include <QLocale>
#include <QSet>
#include <cmath>

namespace {
bool positive(const std::optional<double>& v) { return v && *v > 0; }

// The node of the tree with that id, else the stock node.
std::optional<UnitTreeNode> nodeById(const UnitTree& tree, const QString& id) {
    for (const UnitTreeNode& n : tree) {
        if (n.id == id) {
            return n;
        }
    }
    return unitTreeStock(tree);
}
} // namespace

InlineSubUnitsCascade::InlineSubUnitsCascade(const InlineSubUnitsSource& source) { startFrom(source); }

std::optional<double> InlineSubUnitsCascade::readNumber(const QString& text) {
    // The same reading as every number field of the product editor.
    return ProductEditorRules::readNumber(text);
}

// Zero, negative and unreadable texts all come back as none, so callers see one "no amount" case.
std::optional<double> InlineSubUnitsCascade::parsePositive(const QString& text) {
    const auto v = readNumber(text);
    return positive(v) ? v : std::nullopt;
}

QString InlineSubUnitsCascade::fmt(std::optional<double> value) {
    return positive(value) ? formatPlainUnitPrice(*value) : QStringLiteral("0");
}

// The order matters: the initial outer quantity is divided by stockFactor(), which reads the rows,
// and the cascade reads the outer price and cost texts. Both edited flags are cleared, so
// setSource() may fill the outer fields again.
void InlineSubUnitsCascade::startFrom(const InlineSubUnitsSource& source) {
    _source = source;
    _outer = productUnitOuterName(source.tree);
    rowsFromTree();
    _outerPriceEdited = false;
    _outerCostEdited = false;
    writeInitialOuterValues();
    recalcCascade();
}

void InlineSubUnitsCascade::rowsFromTree() {
    _rows.clear();
    const ProductUnitChain chain = productUnitChainFromTree(_source.tree);
    const auto& levels = chain.packings;
    if (levels.empty()) {
        return;
    }
    // Levels run from the innermost packing outward, each with the count of
    // the level below in it. The outermost level is the outer unit, not a
    // row; every other level becomes a row counted in the level above it,
    // and the stock unit is the last row, counted in the innermost level.
    for (int i = int(levels.size()) - 2; i >= 0; --i) {
        const ProductPackingDraft& level = levels[std::size_t(i)];
        // An amount already present in the tree is marked as typed, so the first cascade does not
        // replace it with a derived one.
        _rows.push_back(InlineSubDraft::make(level.id, level.outer, levels[std::size_t(i) + 1].qty, level.salePrice,
                                             level.costPrice, level.barcode, level.salePrice.has_value(),
                                             level.costPrice.has_value()));
    }
    std::optional<double> price;
    std::optional<double> cost;
    if (!chain.mainName.trimmed().isEmpty()) {
        const auto stock = nodeById(_source.tree, chain.mainId);
        // The stock node's own price comes first and the source's stock price is the fallback. A
        // resulting price of 0 is not marked as typed below, so the cascade may derive it.
        price = (stock && stock->salePrice) ? stock->salePrice : std::optional<double>(_source.stockSalePrice);
        cost = (stock && stock->costPrice) ? stock->costPrice : _source.stockCostPrice;
    }
    _rows.push_back(InlineSubDraft::make(chain.mainId, chain.mainName, levels.front().qty, price, cost,
                                         _source.stockBarcode, positive(price), positive(cost)));
}

void InlineSubUnitsCascade::writeInitialOuterValues() {
    const ProductUnitChain chain = productUnitChainFromTree(_source.tree);
    std::optional<double> price = _source.stockSalePrice;
    std::optional<double> cost = _source.stockCostPrice;
    // With packings the outer fields describe the outermost packing, even when it has no price or
    // cost and the field then shows "0". Without packings the outer unit is the stock unit itself,
    // so the source's stock amounts fit directly.
    if (!chain.packings.empty()) {
        price = chain.packings.back().salePrice;
        cost = chain.packings.back().costPrice;
    }
    std::optional<double> qty;
    if (positive(_source.stockQty)) {
        const double factor = stockFactor();
        // Stock is converted from stock units to outer units: 600 pieces at 120 pieces a carton
        // show as 5. A factor of 0 means that some count is unusable, and the quantity is then
        // shown undivided.
        qty = factor > 0 ? *_source.stockQty / factor : *_source.stockQty;
    }
    _outerPriceText = fmt(price);
    _outerCostText = fmt(cost);
    _outerQtyText = fmt(qty);
}

std::optional<double> InlineSubUnitsCascade::outerQty() const {
    const auto v = readNumber(_outerQtyText);
    // Zero is accepted here, unlike for prices, so an empty stock gives a computed quantity of 0
    // and not none.
    return (v && *v >= 0) ? v : std::nullopt;
}

double InlineSubUnitsCascade::stockFactor() const {
    double factor = 1;
    for (const InlineSubDraft& row : _rows) {
        if (!row.hasName()) {
            continue;
        }
        const double q = row.qty();
        // One unusable count makes the whole factor unknown. The 0 returned is a signal that
        // callers must test before dividing or multiplying. With counts of 12 and 10 the factor is
        // 120.
        if (!(q > 0)) {
            return 0;
        }
        factor *= q;
    }
    return factor;
}

// Walks the rows top-down with separate running amounts for price and cost. An outer price of 240
// over counts of 12 and 10 gives 20 and then 2; if 30 is typed in the first row, the second
// becomes 3. Row order is therefore part of the calculation.
void InlineSubUnitsCascade::recalcCascade() {
    std::optional<double> runningPrice = outerPrice();
    std::optional<double> runningCost = outerCost();
    // One amount of one row: derived from the running amount unless typed,
    // else read from its field; a positive amount carries on downward.
    auto step = [](InlineSubDraft& row, std::optional<double>& running, bool manual, std::optional<double>& amount,
                   QString& text) {
        const double q = row.qty();
        if (positive(running) && q > 0 && !manual) {
            // The next row divides this unformatted amount, not the text shown for it, so
            // formatting does not feed into the rows below.
            amount = *running / q;
            const QString shown = formatPlainUnitPrice(*amount);
            if (text != shown) {
                text = shown;
            }
        } else {
            // Reached for a typed amount, an unusable count or no running amount. The text already
            // in the field is then the source, so a value derived earlier stays in force until the
            // field changes.
            amount = parsePositive(text);
        }
        // A row without an amount leaves the running one as it was, and the rows below continue
        // from the nearest amount above.
        if (positive(amount)) {
            running = amount;
        }
    };
    for (InlineSubDraft& row : _rows) {
        step(row, runningPrice, row.priceManual, row.price, row.priceText);
        step(row, runningCost, row.costManual, row.cost, row.costText);
    }
}

std::optional<double> InlineSubUnitsCascade::computedStockSale() const {
    // Searches from the innermost row outward, so the stock unit's own price is met first. The
    // outer price is used only when no named row has one.
    for (auto it = _rows.rbegin(); it != _rows.rend(); ++it) {
        if (it->hasName() && positive(it->price)) {
            return it->price;
        }
    }
    return outerPrice();
}

std::optional<double> InlineSubUnitsCascade::computedStockCost() const {
    // The same innermost-first search as for the sale price, falling back on the outer cost.
    for (auto it = _rows.rbegin(); it != _rows.rend(); ++it) {
        if (it->hasName() && positive(it->cost)) {
            return it->cost;
        }
    }
    return outerCost();
}

std::optional<double> InlineSubUnitsCascade::computedStockQty() const {
    const auto q = outerQty();
    if (!q) {
        return std::nullopt;
    }
    const double factor = stockFactor();
    // Undoes the conversion made when the outer fields were first filled: 5 cartons at a factor of
    // 120 give 600. With a factor of 0 the typed quantity passes through unchanged.
    return factor > 0 ? *q * factor : *q;
}

bool InlineSubUnitsCascade::validRow(int row) const {
    // The index is not checked, so callers must pass one that lies within the rows.
    const InlineSubDraft& r = _rows[std::size_t(row)];
    return r.hasName() && r.qty() > 0;
}

UnitTree InlineSubUnitsCascade::toTree() const {
    // The outer unit keeps the identity (and, as a packing, the barcode) of
    // the outermost unit of the tree the editor gave.
    const ProductUnitChain given = productUnitChainFromTree(_source.tree);
    const QString outerId = given.packings.empty() ? given.mainId : given.packings.back().id;
    const QString outerBarcode = given.packings.empty() ? _source.stockBarcode : given.packings.back().barcode;

    // Pointers into the rows, valid because nothing in this method changes the vector. When a row
    // is skipped, the next valid one is counted directly in the valid unit above it.
    std::vector<const InlineSubDraft*> valid;
    for (int i = 0; i < int(_rows.size()); ++i) {
        if (validRow(i)) {
            valid.push_back(&_rows[std::size_t(i)]);
        }
    }
    // With no usable row the outer unit is itself the stock unit, so it goes in as the main unit
    // with an empty packing list.
    if (valid.empty()) {
        return productUnitChainToTree(outerBarcode, outerCost() ? outerCost() : _source.stockCostPrice, _outer, {},
                                      outerPrice().value_or(_source.stockSalePrice), outerId);
    }
    std::vector<ProductPackingDraft> levels;
    // The reverse of the loading loop: levels run from the innermost outward and each takes its
    // count from the row below. Rows box (12) and piece (10) give box with 10 and then the outer
    // unit with 12, while piece becomes the main unit.
    for (int j = int(valid.size()) - 2; j >= 0; --j) {
        const InlineSubDraft& row = *valid[std::size_t(j)];
        levels.push_back({row.id, row.name, valid[std::size_t(j) + 1]->qty(), row.barcode, row.price, row.cost});
    }
    levels.push_back({outerId, _outer, valid.front()->qty(), outerBarcode, outerPrice(), outerCost()});
    const InlineSubDraft& stock = *valid.back();
    return productUnitChainToTree(stock.barcode, stock.cost ? stock.cost : _source.stockCostPrice, stock.name, levels,
                                  stock.price.value_or(_source.stockSalePrice),
                                  stock.id.isEmpty() ? given.mainId : stock.id);
}

ProductUnitsInlineResult InlineSubUnitsCascade::result() const {
    return {toTree(), computedStockSale(), computedStockCost(), computedStockQty()};
}

bool InlineSubUnitsCascade::setOuterPriceText(const QString& text) {
    _outerPriceText = text;
    _outerPriceEdited = true;
    recalcCascade();
    return true;
}

bool InlineSubUnitsCascade::setOuterCostText(const QString& text) {
    _outerCostText = text;
    _outerCostEdited = true;
    recalcCascade();
    return true;
}

bool InlineSubUnitsCascade::setOuterQtyText(const QString& text) {
    _outerQtyText = text;
    // No cascade is needed, as the rows' prices and costs do not depend on the quantity.
    return true;
}

QString InlineSubUnitsCascade::newRowId() {
    // Two rows added within one microsecond still get distinct ids: equal
    // ids would merge the two units in the tree.
    qint64 micros = std::max(LocalRowIdClock::nowMicros(), _lastRowMicros + 1);
    QSet<QString> taken;
    for (const InlineSubDraft& r : _rows) {
        taken.insert(r.id);
    }
    // Rows loaded from the tree carry ids that this counter did not hand out, so the candidate is
    // checked against them too.
    while (taken.contains(QStringLiteral("local-") + QString::number(micros))) {
        ++micros;
    }
    _lastRowMicros = micros;
    return QStringLiteral("local-") + QString::number(micros);
}

bool InlineSubUnitsCascade::addRow() {
    _rows.push_back(InlineSubDraft::make(newRowId()));
    recalcCascade();
    // There is nothing to report yet: a nameless row is left out of the tree, the stock factor and
    // the stock price and cost.
    return false;
}

bool InlineSubUnitsCascade::setRowName(int row, const QString& name) {
    if (row < 0 || row >= int(_rows.size())) {
        return false;
    }
    _rows[std::size_t(row)].name = name.trimmed();
    recalcCascade();
    return true;
}

bool InlineSubUnitsCascade::setRowQtyText(int row, const QString& text) {
    if (row < 0 || row >= int(_rows.size())) {
        return false;
    }
    _rows[std::size_t(row)].qtyText = text;
    recalcCascade();
    return true;
}

bool InlineSubUnitsCascade::setRowPriceText(int row, const QString& text) {
    if (row < 0 || row >= int(_rows.size())) {
        return false;
    }
    InlineSubDraft& r = _rows[std::size_t(row)];
    r.priceText = text;
    // Clearing the field hands the price back to the cascade: with 240 above and a count of 12 it
    // is filled again with 20. Text that is not a number still counts as typed, so the row then
    // has no price.
    r.priceManual = !text.trimmed().isEmpty();
    r.price = parsePositive(text);
    recalcCascade();
    return true;
}

bool InlineSubUnitsCascade::setRowCostText(int row, const QString& text) {
    if (row < 0 || row >= int(_rows.size())) {
        return false;
    }
    InlineSubDraft& r = _rows[std::size_t(row)];
    r.costText = text;
    // The same rule as for the price, kept in its own flag, so a row can have a typed cost and a
    // derived price.
    r.costManual = !text.trimmed().isEmpty();
    r.cost = parsePositive(text);
    recalcCascade();
    return true;
}

bool InlineSubUnitsCascade::removeRow(int row) {
    if (row < 0 || row >= int(_rows.size())) {
        return false;
    }
    // The row that followed keeps its count but is now counted in the unit above the removed one.
    // Removing the first of the counts 12 and 10 lowers the factor from 120 to 10, and an untyped
    // price below an outer 240 becomes 24.
    _rows.erase(_rows.begin() + row);
    recalcCascade();
    return true;
}

InlineSubUnitsCascade::ConfigurationChange InlineSubUnitsCascade::setSource(const InlineSubUnitsSource& source) {
    ConfigurationChange change;
    // The outer name alone decides on a rebuild. Under the same name the rows stay as the user
    // left them, even if the new tree differs.
    if (productUnitOuterName(source.tree) != _outer) {
        startFrom(source);
        change.rebuilt = true;
        return change;
    }
    // Copied before the overwrite, because the checks below need the old stock amounts to tell a
    // real change from a repeated value.
    const InlineSubUnitsSource previous = _source;
    _source = source;
    // With packings the stock amounts belong to a smaller unit than the outer fields, so they must
    // not be copied there.
    if (!productUnitChainFromTree(source.tree).packings.empty()) {
        return change;
    }
    bool wrote = false;
    if (!_outerPriceEdited && source.stockSalePrice != previous.stockSalePrice && source.stockSalePrice > 0) {
        _outerPriceText = fmt(source.stockSalePrice);
        wrote = true;
    }
    if (!_outerCostEdited && source.stockCostPrice != previous.stockCostPrice && positive(source.stockCostPrice)) {
        _outerCostText = fmt(source.stockCostPrice);
        wrote = true;
    }
    if (wrote) {
        recalcCascade();
        change.report = true;
    }
    return change;
}

QStringList InlineSubUnitsCascade::offeredNames(const QStringList& defaults, const QStringList& catalogNames,
                                                const QString& outerName) {
    QStringList out;
    QSet<QString> seen;
    const QString outerKey = outerName.trimmed().toCaseFolded();
    // Seeding the set with the outer name keeps that unit from being offered inside itself. With
    // outer name "Carton", defaults "Box" and "carton" and catalogue names "box" and "Sack", the
    // result is "Box", "Sack"; the first spelling met wins.
    if (!outerKey.isEmpty()) {
        seen.insert(outerKey);
    }
    for (const QStringList* list : {&defaults, &catalogNames}) {
        for (const QString& name : *list) {
            const QString t = name.trimmed();
            const QString key = t.toCaseFolded();
            if (t.isEmpty() || seen.contains(key)) {
                continue;
            }
            seen.insert(key);
            out.append(t);
        }
    }
    return out;
}

QStringList InlineSubUnitsCascade::rowNameChoices(const QString& rowName, const QStringList& offered) {
    const QString t = rowName.trimmed();
    if (t.isEmpty() || offered.contains(t, Qt::CaseInsensitive)) {
        return offered;
    }
    QStringList out{t};
    out.append(offered);
    return out;
}

QString InlineSubUnitsCascade::containerNameOfRow(int row) const {
    // An index equal to the row count is accepted as well and names the container of a row about
    // to be appended. Only the row directly above is looked at; if its name is blank, the outer
    // name is used.
    if (row > 0 && row <= int(_rows.size())) {
        const QString previous = _rows[std::size_t(row) - 1].name.trimmed();
        if (!previous.isEmpty()) {
            return previous;
        }
    }
    return _outer;
}
