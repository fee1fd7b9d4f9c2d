#include "reports/joined_product_sales.h"

#include "reports/kept_sales_pieces.h"
#include "reports/period_figures_reader.h"
#include "reports/product_sum_reads.h"
#include "storage/binary_text_order.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"
#include "storage/schema/product_sales_totals_schema.h"

#include <QVariantList>
#include <algorithm>
#include <array>
#include <cstring>

namespace {
using Piece = ProductSalesPeriodPlan::Piece;

// How many rows ahead a walk in name order asks for a row, and half as
// many for its name.
constexpr std::ptrdiff_t kNamesAhead = 8;

JoinedProductSales::PartRead& partRead() {
    static JoinedProductSales::PartRead f;
    return f;
}

// What a piece's statement asks of the product of each row, found by id in
// the branch (`p`, left joined): "?" at cost 0, not frozen, when none is.
const QString kProductColumns =
    QStringLiteral("COALESCE(p.name, '?'), COALESCE(p.costPrice, 0), COALESCE(p.isFrozen, 0)");
} // namespace

void JoinedProductSales::NameKey::take(QByteArrayView name, std::size_t from) {
    // The bytes from `from` on, zeros past the name's end: two names whose
    // bytes there differ compare as those do, and a name that ends sooner
    // comes first unless the other goes on with zeros, when the words are
    // equal and the lengths decide.
    std::array<unsigned char, sizeof(words)> bytes{};
    if (std::size_t(name.size()) > from) {
        std::memcpy(bytes.data(), name.data() + from, std::min(bytes.size(), std::size_t(name.size()) - from));
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
        quint64 v = 0;
        for (std::size_t b = 0; b < 8; ++b) {
            v = (v << 8) | bytes[w * 8 + b];
        }
        words[w] = v;
    }
}

void JoinedProductSales::sortByName(const List& list, std::vector<NameKey>::iterator begin,
                                    std::vector<NameKey>::iterator end, std::size_t from) {
    // Names that share their first bytes (a brand's products, a size)
    // sorted again on the bytes that follow, a run at a time, so a
    // comparison is of numbers side by side and never of the names in the
    // buffer.
    bool longer = false;
    for (auto k = begin; k != end; ++k) {
        if (from > 0) {
            // A run of names alike lies anywhere in the list.
            if (end - k > kNamesAhead) {
                __builtin_prefetch(list.nameOf(*(k + kNamesAhead)->row).data());
            }
        }
        const QByteArrayView name = list.nameOf(*k->row);
        k->take(name, from);
        longer = longer || std::size_t(name.size()) > from + sizeof(NameKey::words);
    }
    if (!longer) {
        // All end within these bytes: equal words are equal names but for
        // zeros at the end, the shorter first, then by id.
        std::sort(begin, end, [&list](const NameKey& a, const NameKey& b) {
            if (const int c = NameKey::compare(a, b); c != 0) {
                return c < 0;
            }
            const qsizetype x = a.row->nameSize;
            const qsizetype y = b.row->nameSize;
            return x != y ? x < y : BinaryTextOrder::compareStored(list.idOf(*a.row), list.idOf(*b.row)) < 0;
        });
        return;
    }
    std::sort(begin, end, [](const NameKey& a, const NameKey& b) { return NameKey::compare(a, b) < 0; });
    for (auto run = begin; run != end;) {
        auto next = std::find_if(run + 1, end, [run](const NameKey& k) { return NameKey::compare(k, *run) != 0; });
        if (next - run > 1) {
            sortByName(list, run, next, from + sizeof(NameKey::words));
        }
        run = next;
    }
}

bool JoinedProductSales::suits(const QList<Piece>& pieces) {
    int months = 0;
    for (const Piece& p : pieces) {
        if (p.kind == Piece::Kind::keptYear) {
            return false;
        }
        months += p.kind == Piece::Kind::keptMonth ? 1 : 0;
    }
    return months <= 1;
}

void JoinedProductSales::List::add(QByteArrayView id, QByteArrayView name, const Row& sums) {
    if (rows.empty() || idOf(rows.back()) != id) {
        Row r = sums;
        r.idAt = qsizetype(bytes.size());
        r.idSize = int(id.size());
        r.nameSize = int(name.size());
        bytes.append(id.data(), std::size_t(id.size()));
        bytes.append(name.data(), std::size_t(name.size()));
        rows.push_back(r);
        return;
    }
    Row& last = rows.back();
    last.lines += sums.lines;
    last.quantity += sums.quantity;
    last.revenue += sums.revenue;
}

JoinedProductSales::List JoinedProductSales::pieceRows(QSqlDatabase& db, const QString& org, const QString& branch,
                                                       const Piece& p, const std::optional<QString>& warehouse,
                                                       const ProductIdRange& range) {
    QString sql;
    QVariantList binds{org, branch};
    if (p.kind == Piece::Kind::stamps) {
        // A stamp that names no calendar month is in no kept period, so in
        // no stretch. The lines are grouped first, each product then found
        // once.
        sql = QStringLiteral("SELECT g.pid, g.n, g.q, g.r, %1 FROM (SELECT it.productId AS pid, COUNT(*) AS n, "
                             "SUM(COALESCE(it.quantity, 0)) AS q, SUM(COALESCE(it.lineTotal, 0)) AS r FROM "
                             "salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId "
                             "= ? AND i.branchId = ? AND %2 AND %3 IS NOT NULL AND ")
                  .arg(kProductColumns, KeptSalesPieces::stampRange(p, QStringLiteral("i.invoiceDate")),
                       ProductSalesTotalsSchema::monthOf(QStringLiteral("i.invoiceDate"))) +
              PeriodFiguresReader::reportableSale(QStringLiteral("i"));
        binds << p.from << p.to;
        if (warehouse) {
            sql += QStringLiteral(" AND i.warehouseId = ?");
            binds << *warehouse;
        }
        sql += range.clause(QStringLiteral("it.productId"), binds);
        sql += QStringLiteral(" GROUP BY it.productId) g LEFT JOIN products p ON p.id = g.pid AND p.organizationId "
                              "= ? AND p.branchId = ? ORDER BY g.pid");
        binds << org << branch;
    } else {
        // A kept month of one warehouse, or over all of them (one kept row
        // per product), in the order of its key.
        sql = QStringLiteral("SELECT t.productId, t.lines, t.quantity, t.revenue, %1 FROM %2 t LEFT JOIN products p "
                             "ON p.id = t.productId AND p.organizationId = t.organizationId AND p.branchId = "
                             "t.branchId WHERE t.organizationId = ? AND t.branchId = ? AND t.period = ?")
                  .arg(kProductColumns, warehouse ? QStringLiteral("productSalesTotals")
                                                  : QStringLiteral("productBranchSalesTotals"));
        binds << p.period;
        if (warehouse) {
            sql += QStringLiteral(" AND t.warehouseId = ?");
            binds << *warehouse;
        }
        sql += range.clause(QStringLiteral("t.productId"), binds);
        sql += QStringLiteral(" ORDER BY t.productId");
    }
    DirectStatement q(db, sql);
    q.bind(binds);
    List out;
    const double sign = p.sign < 0 ? -1.0 : 1.0;
    while (q.next()) {
        Row sums;
        sums.lines = p.sign < 0 ? -q.whole(1) : q.whole(1);
        sums.quantity = sign * q.real(2);
        sums.revenue = sign * q.real(3);
        sums.costPrice = q.real(5);
        sums.frozen = q.whole(6) != 0;
        out.add(q.utf8(0), q.utf8(4), sums);
    }
    return out;
}

JoinedProductSales::List JoinedProductSales::merged(List&& a, List&& b) {
    if (a.rows.empty()) {
        return std::move(b);
    }
    if (b.rows.empty()) {
        return std::move(a);
    }
    List out;
    out.bytes.reserve(a.bytes.size() + b.bytes.size());
    out.rows.reserve(a.rows.size() + b.rows.size());
    auto x = a.rows.cbegin();
    auto y = b.rows.cbegin();
    while (x != a.rows.cend() || y != b.rows.cend()) {
        const int c = x == a.rows.cend()   ? 1
                      : y == b.rows.cend() ? -1
                                           : BinaryTextOrder::compareStored(a.idOf(*x), b.idOf(*y));
        if (c <= 0) {
            out.add(a.idOf(*x), a.nameOf(*x), *x);
            ++x;
        }
        if (c >= 0) {
            out.add(b.idOf(*y), b.nameOf(*y), *y);
            ++y;
        }
    }
    return out;
}

JoinedProductSales::Part JoinedProductSales::readPart(QSqlDatabase& db, const QString& org, const QString& branch,
                                                     const QList<Piece>& pieces,
                                                     const std::optional<QString>& warehouse,
                                                     const ProductIdRange& range) {
    std::vector<List> lists;
    lists.reserve(std::size_t(pieces.size()));
    for (const Piece& p : pieces) {
        lists.push_back(pieceRows(db, org, branch, p, warehouse, range));
    }
    // The shortest merged first: the few products of the stretches of days
    // go into the kept month's long list once together.
    std::sort(lists.begin(), lists.end(),
              [](const List& a, const List& b) { return a.rows.size() < b.rows.size(); });
    Part out;
    for (List& l : lists) {
        out.list = merged(std::move(out.list), std::move(l));
    }
    const List& all = out.list;
    std::vector<NameKey> sold;
    sold.reserve(all.rows.size());
    for (const Row& r : all.rows) {
        if (r.lines > 0 && !r.frozen) {
            sold.push_back({{}, &r});
        }
    }
    sortByName(all, sold.begin(), sold.end(), 0);
    out.lines.reserve(sold.size());
    out.keys.reserve(sold.size());
    std::size_t nameBytes = 0;
    for (const NameKey& k : sold) {
        nameBytes += std::size_t(k.row->nameSize);
    }
    out.names.reserve(nameBytes);
    for (std::size_t j = 0; j < sold.size(); ++j) {
        // In name order the rows lie anywhere in the list: each asked for
        // some rows ahead, and its name once the row is there.
        if (j + std::size_t(kNamesAhead) < sold.size()) {
            __builtin_prefetch(sold[j + kNamesAhead].row);
        }
        if (j + std::size_t(kNamesAhead / 2) < sold.size()) {
            __builtin_prefetch(all.nameOf(*sold[j + kNamesAhead / 2].row).data());
        }
        const Row& r = *sold[j].row;
        const QByteArrayView name = all.nameOf(r);
        NameKey head;
        head.take(name, 0);
        out.keys.push_back({head.words[0], qsizetype(out.names.size()), name.size(), &r});
        out.names.append(name.data(), std::size_t(name.size()));
        out.lines.push_back({QString::fromUtf8(name), r.quantity, r.revenue, r.costPrice});
    }
    return out;
}

std::vector<JoinedProductSales::Line> JoinedProductSales::mergedByName(std::vector<Part>& parts) {
    std::size_t total = 0;
    for (const Part& p : parts) {
        total += p.lines.size();
    }
    std::vector<Line> out;
    out.reserve(total);
    std::vector<std::size_t> at(parts.size(), 0);
    for (std::size_t n = 0; n < total; ++n) {
        // A few parts: the first of their next lines found by looking at
        // each. No id is in two parts, so no two keys are equal.
        std::size_t best = parts.size();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (at[i] < parts[i].keys.size() &&
                (best == parts.size() ||
                 parts[i].compare(parts[i].keys[at[i]], parts[best], parts[best].keys[at[best]]) < 0)) {
                best = i;
            }
        }
        out.push_back(std::move(parts[best].lines[at[best]]));
        ++at[best];
    }
    return out;
}

void JoinedProductSales::setPartReadForTesting(PartRead f) { partRead() = std::move(f); }

int JoinedProductSales::Part::compare(const Key& a, const Part& other, const Key& b) const {
    if (a.head != b.head) {
        return a.head < b.head ? -1 : 1;
    }
    if (const int c = BinaryTextOrder::compareStored(nameOf(a), other.nameOf(b)); c != 0) {
        return c;
    }
    return BinaryTextOrder::compareStored(list.idOf(*a.row), other.list.idOf(*b.row));
}

int JoinedProductSales::partsFor(std::size_t branchProducts) {
    return branchProducts >= std::size_t(ProductPeriodSales::kReadInPartsFrom) ? kParts : 1;
}

std::vector<JoinedProductSales::Line> JoinedProductSales::read(QSqlDatabase& db, const QString& org,
                                                               const QString& branch, const QList<Piece>& pieces,
                                                               const std::optional<QString>& warehouse, int parts) {
    if (parts <= 0) {
        parts = partsFor(ProductSumReads::branchProducts(db, org, branch));
    }
    if (parts >= 2 && ConcurrentReads::possible(db)) {
        const std::vector<ProductIdRange> ranges = ProductIdRange::cut(parts);
        std::vector<Part> read(ranges.size());
        std::vector<ConcurrentReads::Work> works;
        works.reserve(ranges.size());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            works.push_back([&, i](QSqlDatabase& part) {
                read[i] = readPart(part, org, branch, pieces, warehouse, ranges[i]);
                if (partRead()) {
                    partRead()(i);
                }
            });
        }
        if (ConcurrentReads::runKept(db, QString::fromLatin1(kKeptGroup), kPartCacheKiB, works)) {
            return mergedByName(read);
        }
    }
    Part alone = readPart(db, org, branch, pieces, warehouse, ProductIdRange{});
    return std::move(alone.lines);
}
