/*
 * Gathers product sums into one list, merges or joins such lists, and cuts the id space into
 * ranges. Nothing here sorts: add and merged rely on ids arriving in byte order, and joined on
 * parts whose ranges follow each other.
 */
#include "reports/product_sum_list.h"

#include "storage/binary_text_order.h"

#include <algorithm>

// Only the last product is compared, so rows of one id must arrive together; an id that comes back
// after another would get a second entry. Ids are kept as offsets, which stay right when the
// buffer grows.
void ProductSumList::add(QByteArrayView id, qint64 lines, double quantity, double revenue) {
    if (sums.empty() || idOf(sums.back()) != id) {
        sums.push_back({qsizetype(ids.size()), id.size(), 0, 0.0, 0.0});
        ids.append(id.data(), std::size_t(id.size()));
    }
    Sum& s = sums.back();
    s.lines += lines;
    s.quantity += quantity;
    s.revenue += revenue;
}

std::size_t ProductSumList::soldCount() const {
    return std::size_t(std::count_if(sums.cbegin(), sums.cend(), [](const Sum& s) { return s.lines > 0; }));
}

ProductSumList ProductSumList::merged(ProductSumList&& a, ProductSumList&& b) {
    if (a.sums.empty()) {
        return std::move(b);
    }
    if (b.sums.empty()) {
        return std::move(a);
    }
    ProductSumList out;
    out.ids.reserve(std::max(a.ids.size(), b.ids.size()));
    out.sums.reserve(std::max(a.sums.size(), b.sums.size()));
    auto x = a.sums.cbegin();
    auto y = b.sums.cbegin();
    while (x != a.sums.cend() || y != b.sums.cend()) {
        // A list that has run out counts as the greater side. With p1, p3 against p1, p2 the first
        // step gives 0, and both p1 rows go through add, which sums them.
        const int c = x == a.sums.cend()   ? 1
                      : y == b.sums.cend() ? -1
                                           : BinaryTextOrder::compareStored(a.idOf(*x), b.idOf(*y));
        if (c <= 0) {
            out.add(a.idOf(*x), x->lines, x->quantity, x->revenue);
            ++x;
        }
        if (c >= 0) {
            out.add(b.idOf(*y), y->lines, y->quantity, y->revenue);
            ++y;
        }
    }
    return out;
}

ProductSumList ProductSumList::joined(std::vector<ProductSumList>&& parts) {
    if (parts.size() == 1) {
        return std::move(parts.front());
    }
    ProductSumList out;
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (const ProductSumList& part : parts) {
        bytes += part.ids.size();
        count += part.sums.size();
    }
    out.ids.reserve(bytes);
    out.sums.reserve(count);
    for (const ProductSumList& part : parts) {
        const auto shift = qsizetype(out.ids.size());
        out.ids.append(part.ids);
        for (Sum s : part.sums) {
            // Offsets count from the part's own buffer: after 72 bytes already joined, an id at 36
            // lies at 108.
            s.idAt += shift;
            out.sums.push_back(s);
        }
    }
    return out;
}

QString ProductIdRange::clause(const QString& column, QVariantList& binds) const {
    QString out;
    if (!low.isEmpty()) {
        out += QStringLiteral(" AND %1 >= ?").arg(column);
        binds << low;
    }
    if (!high.isEmpty()) {
        out += QStringLiteral(" AND %1 < ?").arg(column);
        binds << high;
    }
    return out;
}

std::vector<ProductIdRange> ProductIdRange::cut(int parts) {
    static const char* const kDigits = "0123456789abcdef";
    std::vector<ProductIdRange> out(std::size_t(std::max(parts, 1)));
    for (std::size_t i = 1; i < out.size(); ++i) {
        // Three parts cut at digits 5 and 10: below "5", "5" to "a", and from "a" on.
        const QString cut = QString(QLatin1Char(kDigits[i * 16 / out.size()]));
        out[i - 1].high = cut;
        out[i].low = cut;
    }
    return out;
}
