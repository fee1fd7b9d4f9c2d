/*
 * Converts a product's units between three forms: stored sale unit rows, a chain of packings, and
 * a flat list of nodes linked by parentId. In the list a node's qtyInParent says how many of it
 * fit in its parent, and one node, the stock unit, is the measure for the others. Most functions
 * first find that node with unitTreeStock and then walk up its parents, which gives the chain;
 * units outside it are handled separately. Sizes in stock units are not kept in the nodes but
 * worked out by unitTreeToBaseFactors. The trees passed in are not changed; results are new
 * values.
 */
#include "catalog/unit_tree.h"

#include "catalog/local_row_id_clock.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// Id of the stock node wherever a tree is built without an id for it; parent links to the stock
// unit use it too.
const QString kBaseId = QStringLiteral("__base__");

// With duplicate ids the first node wins. The pointer leads into the caller's vector and lasts
// only until that vector changes.
const UnitTreeNode* firstWithId(const UnitTree& nodes, const QString& id) {
    for (const UnitTreeNode& n : nodes) {
        if (n.id == id) {
            return &n;
        }
    }
    return nullptr;
}

// An empty parent id counts as no parent, the same as an unset one.
bool hasParent(const UnitTreeNode& n) { return n.parentId && !n.parentId->isEmpty(); }

QString stockNameOrDefault(const QString& unitName) {
    const QString t = unitName.trimmed();
    return t.isEmpty() ? unitTreeDefaultStockName() : t;
}
} // namespace

QString unitTreeDefaultStockName() { return QStringLiteral("قطعة"); }

UnitTree unitTreeChildren(const UnitTree& nodes, const QString& parentId) {
    UnitTree out;
    for (const UnitTreeNode& n : nodes) {
        if (n.parentId && *n.parentId == parentId) {
            out.push_back(n);
        }
    }
    // The stable sort leaves children with equal sortOrder in the order of the tree.
    std::stable_sort(out.begin(), out.end(),
                     [](const UnitTreeNode& a, const UnitTreeNode& b) { return a.sortOrder < b.sortOrder; });
    return out;
}

// Looks for the stock unit in falling order of certainty: a flagged node, the single leaf, the
// single node, then the last of several leaves. The result is a copy, and it is empty for an empty
// tree or when no node is a leaf because of looping parent links.
std::optional<UnitTreeNode> unitTreeStock(const UnitTree& nodes) {
    for (const UnitTreeNode& n : nodes) {
        if (n.isStock) {
            return n;
        }
    }
    UnitTree leaves;
    for (const UnitTreeNode& n : nodes) {
        if (unitTreeChildren(nodes, n.id).empty()) {
            leaves.push_back(n);
        }
    }
    if (leaves.size() == 1) {
        return leaves.front();
    }
    // Reached only by a lone node that names itself as parent, since otherwise it would have been
    // a leaf.
    if (nodes.size() == 1) {
        return nodes.front();
    }
    if (!leaves.empty()) {
        return leaves.back();
    }
    return std::nullopt;
}

// Builds the tree from stored rows in one of two ways. If at least one usable row names a parent,
// the rows' own links are followed; if none does, the rows are strung into one chain by rising
// factor. In both cases the stock node comes first in the result.
UnitTree unitTreeFromProductStored(const QString& barcode, const QString& unitName,
                                   const std::vector<ProductSaleUnitRow>& saleUnitRows,
                                   std::optional<double> costPrice, double salePrice) {
    struct Record {
        QString name;
        double factor = 0;
        QString parent;
        std::optional<double> qty;
        QString barcode;
        std::optional<double> sale;
        std::optional<double> cost;
        qint64 sortOrder = 0;
    };
    const QString stockName = stockNameOrDefault(unitName);
    std::vector<Record> records;
    for (const ProductSaleUnitRow& row : saleUnitRows) {
        Record r;
        r.name = row.unitName.trimmed();
        r.factor = row.toBaseFactor;
        r.parent = row.parentUnitName.value_or(QString()).trimmed();
        r.qty = row.qtyInParent;
        r.barcode = row.barcode.value_or(QString());
        r.sale = row.salePrice;
        r.cost = row.costPrice;
        r.sortOrder = row.sortOrder;
        // Written as a negation so that NaN is dropped too; it would break the ordering the sort
        // below depends on and the divisions after it.
        if (r.name.isEmpty() || !(r.factor > 0)) {
            continue;
        }
        records.push_back(r);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.factor < b.factor; });

    UnitTree tree;
    UnitTreeNode stock;
    stock.id = kBaseId;
    stock.name = stockName;
    stock.barcode = barcode;
    stock.salePrice = salePrice;
    stock.costPrice = costPrice;
    stock.sortOrder = 0;
    stock.isStock = true;
    tree.push_back(stock);

    const bool withParents =
        std::any_of(records.begin(), records.end(), [](const Record& r) { return !r.parent.isEmpty(); });
    const QString stockKey = stockName.toLower();
    if (withParents) {
        // The stock unit sits inside the smallest stored unit that holds it:
        // the smallest one that does not name the stock unit as its parent
        // (counted by its factor), or a packing larger than the stock unit
        // (factor above 1) whose row names the stock unit as its parent,
        // counted by its stored quantity. Units that name the stock unit and
        // are not larger than it stay inside the stock unit.
        const Record* holder = nullptr;
        // Remembers which kind of holder was found: it decides whether the holder's own parent
        // link is dropped and which number becomes the stock unit's quantity.
        bool holderNamesStock = false;
        // The records rise by factor, so the first match is the smallest.
        for (const Record& r : records) {
            const bool namesStock = r.parent.toLower() == stockKey;
            if (!namesStock || r.factor > 1) {
                holder = &r;
                holderNamesStock = namesStock;
                break;
            }
        }
        for (const Record& r : records) {
            UnitTreeNode n;
            // The id is made from the lower-cased name because rows refer to their parent by name;
            // the links below are built the same way and so match whatever the letter case.
            n.id = QStringLiteral("n-") + r.name.toLower();
            n.name = r.name;
            // The holder's own link to the stock unit would close a loop.
            if (!r.parent.isEmpty() && !(&r == holder && holderNamesStock)) {
                n.parentId = r.parent.toLower() == stockKey ? kBaseId : QStringLiteral("n-") + r.parent.toLower();
            }
            // Without a stored quantity the factor stands in. For a node with no parent outside
            // the stock chain, unitTreeToBaseFactors reads this number as the node's size.
            n.qtyInParent = r.qty ? r.qty : std::optional<double>(r.factor);
            n.barcode = r.barcode;
            n.salePrice = r.sale;
            n.costPrice = r.cost;
            n.sortOrder = r.sortOrder;
            tree.push_back(n);
        }
        // The stock unit was pushed first, so front() is its node. A box with factor 12 and no
        // parent gives it the parent "n-box" and the quantity 12.
        if (holder) {
            tree.front().parentId = QStringLiteral("n-") + holder->name.toLower();
            tree.front().qtyInParent =
                (holderNamesStock && holder->qty && *holder->qty > 0) ? *holder->qty : holder->factor;
        }
        return tree;
    }

    // An index and not a pointer, because push_back may move the nodes.
    std::size_t previous = 0;
    double previousFactor = 1;
    const qint64 count = static_cast<qint64>(records.size());
    for (qint64 i = 0; i < count; ++i) {
        const Record& r = records[static_cast<std::size_t>(i)];
        UnitTreeNode n;
        // The running number keeps ids distinct when two rows share a name.
        n.id = QStringLiteral("u-") + QString::number(i) + QLatin1Char('-') + r.name.toLower();
        // Turns sizes in stock units into steps between neighbours. Factors 12 and 144 give 12 / 1
        // = 12 stock units in the first packing and 144 / 12 = 12 of those in the second. A
        // quotient that overflows or comes out as zero is replaced by the row's own factor.
        const double quotient = r.factor / previousFactor;
        tree[previous].parentId = n.id;
        tree[previous].qtyInParent = (std::isfinite(quotient) && quotient > 0) ? quotient : r.factor;
        n.name = r.name;
        n.barcode = r.barcode;
        n.salePrice = r.sale;
        n.costPrice = r.cost;
        n.sortOrder = count - i;
        tree.push_back(n);
        previous = tree.size() - 1;
        previousFactor = r.factor;
    }
    return tree;
}

// Expects the packings from the innermost outwards, each qty counting the units of the level
// before. Since a node stores the quantity on the contained side, each qty moves one level down:
// with box 12 and carton 6, the stock node gets 12, the box gets 6 and the carton, as the
// outermost, gets none.
UnitTree productUnitChainToTree(const QString& barcode, std::optional<double> costPrice, const QString& unitName,
                                const std::vector<ProductPackingDraft>& packings, double salePrice,
                                const QString& mainId) {
    std::vector<ProductPackingDraft> kept;
    for (ProductPackingDraft p : packings) {
        if (p.outer.trimmed().isEmpty() || !(p.qty > 0)) {
            continue;
        }
        p.outer = p.outer.trimmed();
        kept.push_back(p);
    }
    const qint64 micros = LocalRowIdClock::nowMicros();
    // All ids are settled before the nodes are made, because each node points to the id of the
    // next one. New ids share one time stamp and differ by their index.
    std::vector<QString> ids;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ids.push_back(kept[i].id.trimmed().isEmpty()
                          ? QStringLiteral("local-p-") + QString::number(micros) + QLatin1Char('-') + QString::number(i)
                          : kept[i].id);
    }
    UnitTree tree;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        UnitTreeNode n;
        n.id = ids[i];
        n.name = kept[i].outer;
        if (i + 1 < kept.size()) {
            n.parentId = ids[i + 1];
            n.qtyInParent = kept[i + 1].qty;
        }
        n.barcode = kept[i].barcode;
        n.salePrice = kept[i].salePrice;
        n.costPrice = kept[i].costPrice;
        n.sortOrder = static_cast<qint64>(i) + 1;
        tree.push_back(n);
    }
    UnitTreeNode stock;
    stock.id = mainId.trimmed().isEmpty() ? kBaseId : mainId;
    stock.name = stockNameOrDefault(unitName);
    if (!kept.empty()) {
        stock.parentId = ids.front();
        stock.qtyInParent = kept.front().qty;
    }
    stock.barcode = barcode;
    stock.salePrice = salePrice;
    stock.costPrice = costPrice;
    stock.sortOrder = 0;
    stock.isStock = true;
    tree.push_back(stock);
    return tree;
}

// Reverse of productUnitChainToTree: climbs from the stock unit and lists its containers from the
// innermost outwards. An empty tree gives a chain with the default stock name and no packings.
ProductUnitChain productUnitChainFromTree(const UnitTree& nodes) {
    if (nodes.empty()) {
        return {kBaseId, unitTreeDefaultStockName(), {}};
    }
    const UnitTreeNode start = unitTreeStock(nodes).value_or(nodes.front());
    ProductUnitChain chain{start.id, start.name, {}};
    QSet<QString> visited;
    const UnitTreeNode* current = firstWithId(nodes, start.id);
    UnitTreeNode holder = start;
    if (!current) {
        current = &holder;
    }
    while (hasParent(*current)) {
        // Ends the walk when parent links form a loop; without it the loop would never finish.
        if (visited.contains(current->id)) {
            break;
        }
        visited.insert(current->id);
        const UnitTreeNode* parent = firstWithId(nodes, *current->parentId);
        if (!parent) {
            break;
        }
        ProductPackingDraft level;
        level.id = parent->id;
        level.outer = parent->name;
        // The contained unit's quantity becomes the qty of the level that holds it. A missing
        // quantity counts as 1, and the range is held to 0.0001 up to 999999.
        level.qty = std::clamp(current->qtyInParent.value_or(1.0), 0.0001, 999999.0);
        level.barcode = parent->barcode;
        level.salePrice = parent->salePrice;
        level.costPrice = parent->costPrice;
        chain.packings.push_back(level);
        current = parent;
    }
    return chain;
}

QString productUnitOuterName(const UnitTree& nodes) {
    if (nodes.empty()) {
        return QString();
    }
    const ProductUnitChain chain = productUnitChainFromTree(nodes);
    // The last packing is the outermost; with no packings the stock unit itself is the outer one.
    return chain.packings.empty() ? chain.mainName.trimmed() : chain.packings.back().outer.trimmed();
}

QString formatPlainUnitPrice(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    double whole = std::round(value);
    // Treats a value within 1e-9 of a whole number as whole, so rounding noise from calculations
    // does not show.
    if (std::fabs(value - whole) < 1e-9) {
        if (whole == 0) {
            whole = 0; // no "-0"
        }
        return QString::number(whole, 'f', 0);
    }
    QString s = QString::number(value, 'f', 4);
    // Four decimals are always present here, so the loop stops at the point at the latest and
    // leaves the zeros of the whole part alone: 12.5000 becomes 12.5, and 10.0000 becomes "10."
    // and then 10.
    while (s.endsWith(QLatin1Char('0'))) {
        s.chop(1);
    }
    if (s.endsWith(QLatin1Char('.'))) {
        s.chop(1);
    }
    return s;
}

// Gives each node's size in stock units, keyed by id. Going up from the stock unit multiplies: 12
// in a box and 6 boxes in a carton give 12 and 72. Other units divide their parent's size: with 3
// to the box, each is 12 / 3 = 4. The chain must come first, as the rest may hang on it.
QHash<QString, double> unitTreeToBaseFactors(const UnitTree& nodes) {
    QHash<QString, double> factors;
    const auto stock = unitTreeStock(nodes);
    if (!stock) {
        return factors;
    }
    factors.insert(stock->id, 1.0);

    // Up the stock node's chain of parents.
    double running = 1.0;
    QSet<QString> visited;
    const UnitTreeNode* current = firstWithId(nodes, stock->id);
    UnitTreeNode holder = *stock;
    if (!current) {
        current = &holder;
    }
    while (true) {
        if (!hasParent(*current) || visited.contains(current->id)) {
            break;
        }
        visited.insert(current->id);
        const double q = current->qtyInParent.value_or(0.0);
        // A missing or unusable quantity ends the climb; units further up are then sized by
        // resolve.
        if (!(q > 0)) {
            break;
        }
        running *= q;
        const UnitTreeNode* parent = firstWithId(nodes, *current->parentId);
        if (!parent) {
            break;
        }
        factors.insert(parent->id, running);
        current = parent;
    }

    // Everything else from its parent, resolving parents first.
    QSet<QString> resolving;
    std::function<double(const UnitTreeNode&)> resolve = [&](const UnitTreeNode& node) -> double {
        // Sizes already found, those of the chain included, are returned as they are, so resolve
        // never replaces them.
        const auto found = factors.constFind(node.id);
        if (found != factors.constEnd()) {
            return found.value();
        }
        if (resolving.contains(node.id)) {
            return 0.0; // a loop of parent links: no factor to lean on
        }
        resolving.insert(node.id);
        const double q = node.qtyInParent.value_or(0.0);
        double p = 0.0;
        if (hasParent(node)) {
            if (const UnitTreeNode* parent = firstWithId(nodes, *node.parentId)) {
                p = resolve(*parent);
            }
        }
        // Without a usable quantity the size is 1; with a quantity but no sized parent, the
        // quantity itself is the size.
        double factor = 1.0;
        if (q > 0 && p > 0) {
            factor = p / q;
        } else if (q > 0) {
            factor = q;
        }
        resolving.remove(node.id);
        factors.insert(node.id, factor);
        return factor;
    };
    for (const UnitTreeNode& n : nodes) {
        resolve(n);
    }
    return factors;
}

// Turns the tree into rows to be stored, leaving out the stock unit, nameless units and units
// without a positive size. Parents are written by name, which is how unitTreeFromProductStored
// finds them again.
std::vector<ProductSaleUnitInput> productSaleUnitsFromTree(const UnitTree& nodes) {
    std::vector<ProductSaleUnitInput> out;
    const QHash<QString, double> factors = unitTreeToBaseFactors(nodes);
    const auto stock = unitTreeStock(nodes);
    QHash<QString, const UnitTreeNode*> index;
    for (const UnitTreeNode& n : nodes) {
        index.insert(n.id, &n); // a later node with the same id wins
    }
    for (const UnitTreeNode& n : nodes) {
        if (stock && n.id == stock->id) {
            continue;
        }
        const QString name = n.name.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        const double factor = factors.value(n.id, 0.0);
        if (!(factor > 0)) {
            continue;
        }
        ProductSaleUnitInput u;
        u.unitName = name;
        u.toBaseFactor = factor;
        if (n.parentId) {
            if (const UnitTreeNode* parent = index.value(*n.parentId, nullptr)) {
                u.parentUnitName = parent->name;
            }
        }
        u.qtyInParent = n.qtyInParent;
        const QString code = n.barcode.trimmed();
        if (!code.isEmpty()) {
            u.barcode = code;
        }
        u.salePrice = n.salePrice;
        u.costPrice = n.costPrice;
        u.sortOrder = n.sortOrder;
        out.push_back(u);
    }
    return out;
}

// Returns the units that a chain of packings can't express, such as those inside the stock unit.
UnitTree unitTreeOffChain(const UnitTree& nodes) {
    UnitTree out;
    if (nodes.empty()) {
        return out;
    }
    const ProductUnitChain chain = productUnitChainFromTree(nodes);
    QSet<QString> onChain{chain.mainId};
    for (const ProductPackingDraft& level : chain.packings) {
        onChain.insert(level.id);
    }
    for (const UnitTreeNode& n : nodes) {
        if (!onChain.contains(n.id)) {
            out.push_back(n);
        }
    }
    return out;
}

// Adds to a newly reported tree the units of the previous tree that lay outside its chain, so that
// they are not lost when the report covers the chain only. A unit whose name, ignoring case and
// outer spaces, is already in the report is not added again.
UnitTree unitTreeKeepingOffChain(const UnitTree& reported, const UnitTree& previous) {
    const UnitTree offChain = unitTreeOffChain(previous);
    if (offChain.empty() || reported.empty()) {
        return reported;
    }
    auto key = [](const QString& name) { return name.trimmed().toLower(); };
    QSet<QString> names;
    for (const UnitTreeNode& n : reported) {
        names.insert(key(n.name));
    }
    UnitTree kept;
    for (const UnitTreeNode& n : offChain) {
        if (!names.contains(key(n.name))) {
            names.insert(key(n.name));
            kept.push_back(n);
        }
    }
    if (kept.empty()) {
        return reported;
    }
    QSet<QString> keptIds;
    for (const UnitTreeNode& n : kept) {
        keptIds.insert(n.id);
    }

    // Sizes in stock units before, and what one old stock unit is now.
    const QHash<QString, double> oldFactors = unitTreeToBaseFactors(previous);
    const QHash<QString, double> newFactors = unitTreeToBaseFactors(reported);
    // Stays 0 when the old stock unit is not in the report, and old sizes then can't be converted.
    double oldStockNow = 0.0;
    if (const auto oldStock = unitTreeStock(previous)) {
        for (const UnitTreeNode& n : reported) {
            if (n.id == oldStock->id || key(n.name) == key(oldStock->name)) {
                oldStockNow = newFactors.value(n.id, 0.0);
                break;
            }
        }
    }

    UnitTree out = reported;
    for (UnitTreeNode n : kept) {
        bool linked = false;
        if (hasParent(n)) {
            // A link by id still holds if the parent is in the report or among the kept units.
            // Otherwise the old parent's name is looked up in the report, since the same unit may
            // have come back under a new id.
            if (firstWithId(reported, *n.parentId) || keptIds.contains(*n.parentId)) {
                linked = true;
            } else if (const UnitTreeNode* oldParent = firstWithId(previous, *n.parentId)) {
                for (const UnitTreeNode& r : reported) {
                    if (key(r.name) == key(oldParent->name)) {
                        n.parentId = r.id;
                        linked = true;
                        break;
                    }
                }
            }
        }
        // With no parent left, the unit becomes a root and carries its size in new stock units as
        // its quantity. If it was 0.25 of the old stock unit, and that unit now equals 10 new
        // ones, it gets 2.5. With no size to go by it keeps its old quantity.
        if (!linked) {
            const double size = oldFactors.value(n.id, 0.0) * oldStockNow;
            n.parentId.reset();
            n.qtyInParent = size > 0 ? std::optional<double>(size) : n.qtyInParent;
        }
        // The report decides the stock unit; a flag left on a kept node could make unitTreeStock
        // pick it when no reported node is flagged.
        n.isStock = false;
        out.push_back(n);
    }
    return out;
}
