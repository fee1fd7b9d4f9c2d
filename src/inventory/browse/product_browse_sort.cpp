/*
 * Orders product rows by one column, with the column and direction kept in the object and changed
 * by choose(). sorted() picks a key function for the column, computes each row's key once, sorts
 * row indices by those keys and then moves the rows out in that order. It takes the rows by value
 * and leaves the chosen column and direction untouched.
 */
#include "inventory/browse/product_browse_sort.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

enum class KeyKind { Text, Number };

// Only the member that matches the column's KeyKind is filled; the other keeps its default and is
// not compared.
struct Key {
    QString text;
    double number = 0;
};

int compareText(const QString& a, const QString& b) {
    // By character code, not by locale.
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

void ProductBrowseSort::choose(int clickedColumn) {
    if (clickedColumn == column) {
        ascending = !ascending;
    } else {
        column = clickedColumn;
        ascending = true;
    }
}

std::vector<ProductRow> ProductBrowseSort::sorted(std::vector<ProductRow> rows,
                                                  const QHash<QString, QString>& categoryNames,
                                                  bool showCost) const {
    KeyKind kind = KeyKind::Text;
    std::function<void(const ProductRow&, Key&)> keyOf;
    const auto text = [](const std::optional<QString>& v) { return v.value_or(QString()).toLower(); };
    switch (column) {
    case 1:
        keyOf = [&](const ProductRow& r, Key& k) { k.text = text(r.description); };
        break;
    case 2:
        keyOf = [&](const ProductRow& r, Key& k) {
            // An id absent from categoryNames gives an empty text, as does a product with no
            // category, so both come first when ascending.
            k.text = r.categoryId ? categoryNames.value(*r.categoryId).toLower() : QString();
        };
        break;
    case 3:
        keyOf = [&](const ProductRow& r, Key& k) { k.text = text(r.unitName); };
        break;
    case 4:
        kind = KeyKind::Number;
        keyOf = [](const ProductRow& r, Key& k) { k.number = r.salePrice; };
        break;
    case 5:
        kind = KeyKind::Number;
        keyOf = [showCost](const ProductRow& r, Key& k) { k.number = showCost ? r.costPrice : r.stockQty; };
        break;
    case 6:
        if (showCost) {
            kind = KeyKind::Number;
            keyOf = [](const ProductRow& r, Key& k) { k.number = r.stockQty; };
            break;
        }
        // Without the cost column, index 5 is the quantity and index 6 the name, so 6 shares the
        // default with column 0 and any unknown index.
        [[fallthrough]];
    default:
        keyOf = [](const ProductRow& r, Key& k) { k.text = r.name.toLower(); };
        break;
    }

    // Keys and lower-cased names once per row, then an index sort.
    std::vector<Key> keys(rows.size());
    std::vector<QString> names(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        keyOf(rows[i], keys[i]);
        names[i] = rows[i].name.toLower();
    }
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const bool asc = ascending;
    // Sorting indices keeps keys and names aligned with the rows, which stay in place until the
    // end. Rows equal in both key and lower-cased name keep their incoming order, because the sort
    // is stable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int c = 0;
        if (kind == KeyKind::Number) {
            c = keys[a].number < keys[b].number ? -1 : (keys[a].number > keys[b].number ? 1 : 0);
        } else {
            c = compareText(keys[a].text, keys[b].text);
        }
        if (c != 0) {
            return asc ? c < 0 : c > 0;
        }
        return compareText(names[a], names[b]) < 0;
    });
    std::vector<ProductRow> out;
    out.reserve(rows.size());
    for (size_t i : order) {
        out.push_back(std::move(rows[i]));
    }
    return out;
}
