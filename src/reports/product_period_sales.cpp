#include "reports/product_period_sales.h"

#include "reports/customer_sales_reader.h"
#include "reports/report_day_runs.h"
#include "reports/kept_sales_pieces.h"
#include "reports/period_figures_reader.h"
#include "reports/product_sales_period_plan.h"
#include "storage/binary_text_order.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"
#include "storage/schema/product_sales_totals_schema.h"

#include <QHash>
#include <QVariantList>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>

namespace {
using Piece = ProductSalesPeriodPlan::Piece;

// Ids as stored, byte by byte: SQLite's BINARY order, the order the pieces
// and the catalogue are read in.
int idOrder(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n <= 0 ? 0 : std::memcmp(a.data(), b.data(), size_t(n));
    if (c != 0) {
        return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// One product's share of the period: its item lines, quantity and line
// totals; its id as stored lies in the list's bytes.
struct Sum {
    qsizetype idAt = 0;
    qsizetype idSize = 0;
    qint64 lines = 0;
    double quantity = 0;
    double revenue = 0;
};

// Sums per product in id order, the ids kept end to end in one buffer
// rather than one allocation each: a year of a large store holds a hundred
// thousand products.
struct SumList {
    std::string ids;
    std::vector<Sum> sums;

    QByteArrayView idOf(const Sum& s) const { return QByteArrayView(ids.data() + s.idAt, s.idSize); }
    // Adds to the last product when it has this id, else appends it.
    void add(QByteArrayView id, qint64 lines, double quantity, double revenue) {
        if (sums.empty() || idOf(sums.back()) != id) {
            sums.push_back({qsizetype(ids.size()), id.size(), 0, 0.0, 0.0});
            ids.append(id.data(), std::size_t(id.size()));
        }
        Sum& s = sums.back();
        s.lines += lines;
        s.quantity += quantity;
        s.revenue += revenue;
    }
};

// A part of the product ids, from `low` (included) to `high` (left out);
// an empty bound is no bound.
// The length of a UUID text: most ids, and so what a list of them is
// measured by.
constexpr std::size_t kUuidSize = 36;

struct IdRange {
    QString low;
    QString high;

    QString clause(const QString& column, QVariantList& binds) const {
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
};

// The ids cut into `parts` ranges by their first character: product ids
// are UUID texts, whose first hex digits spread evenly. Other ids land in
// one range or another by the same byte order, so every id is in exactly
// one.
std::vector<IdRange> idRanges(int parts) {
    static const char* const kDigits = "0123456789abcdef";
    std::vector<IdRange> out(std::size_t(std::max(parts, 1)));
    for (std::size_t i = 1; i < out.size(); ++i) {
        const QString cut = QString(QLatin1Char(kDigits[i * 16 / out.size()]));
        out[i - 1].high = cut;
        out[i].low = cut;
    }
    return out;
}

// A piece's sums per product in id order, its sign applied: a kept year or
// month is read in the order of its key (the rows of a product's
// warehouses follow each other), a stretch of stamps grouped by product.
SumList pieceSums(QSqlDatabase& db, const QString& org, const QString& branch, const Piece& p,
                  const std::optional<QString>& warehouse, const IdRange& range, std::size_t expected) {
    QString sql;
    QVariantList binds{org, branch};
    if (p.kind == Piece::Kind::stamps) {
        // A stamp that names no calendar month is in no kept period, so in
        // no stretch.
        sql = QStringLiteral("SELECT it.productId, COUNT(*), SUM(COALESCE(it.quantity, 0)), "
                             "SUM(COALESCE(it.lineTotal, 0)) FROM salesInvoices i JOIN salesInvoiceItems it ON "
                             "it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND %1 AND %2 IS NOT "
                             "NULL AND ")
                  .arg(KeptSalesPieces::stampRange(p, QStringLiteral("i.invoiceDate")),
                       ProductSalesTotalsSchema::monthOf(QStringLiteral("i.invoiceDate"))) +
              PeriodFiguresReader::reportableSale(QStringLiteral("i"));
        binds << p.from << p.to;
        if (warehouse) {
            sql += QStringLiteral(" AND i.warehouseId = ?");
            binds << *warehouse;
        }
        sql += range.clause(QStringLiteral("it.productId"), binds);
        sql += QStringLiteral(" GROUP BY it.productId ORDER BY it.productId");
    } else {
        sql = QStringLiteral("SELECT productId, lines, quantity, revenue FROM productSalesTotals WHERE organizationId = "
                             "? AND branchId = ? AND period = ?");
        binds << p.period;
        if (warehouse) {
            sql += QStringLiteral(" AND warehouseId = ?");
            binds << *warehouse;
        }
        sql += range.clause(QStringLiteral("productId"), binds);
        sql += QStringLiteral(" ORDER BY productId");
    }
    DirectStatement q(db, sql);
    q.bind(binds);
    SumList out;
    // Grown step by step, a list of many products is copied again and again
    // into fresh memory.
    out.sums.reserve(expected);
    out.ids.reserve(expected * kUuidSize);
    while (q.next()) {
        out.add(q.utf8(0), q.whole(1), q.real(2), q.real(3));
    }
    if (p.sign < 0) {
        for (Sum& s : out.sums) {
            s.lines = -s.lines;
            s.quantity = -s.quantity;
            s.revenue = -s.revenue;
        }
    }
    return out;
}

// Two lists in id order as one, a product in both summed.
SumList merged(SumList&& a, SumList&& b) {
    if (a.sums.empty()) {
        return std::move(b);
    }
    if (b.sums.empty()) {
        return std::move(a);
    }
    SumList out;
    out.ids.reserve(std::max(a.ids.size(), b.ids.size()));
    out.sums.reserve(std::max(a.sums.size(), b.sums.size()));
    auto x = a.sums.cbegin();
    auto y = b.sums.cbegin();
    while (x != a.sums.cend() || y != b.sums.cend()) {
        const int c = x == a.sums.cend()   ? 1
                      : y == b.sums.cend() ? -1
                                           : idOrder(a.idOf(*x), b.idOf(*y));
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

// The period's sums of the products in the range, every piece merged in.
// `expected` is about how many products the range holds.
SumList periodSums(QSqlDatabase& db, const QString& org, const QString& branch, const QList<Piece>& pieces,
                   const std::optional<QString>& warehouse, const IdRange& range, std::size_t expected) {
    SumList list;
    for (const Piece& p : pieces) {
        // A stretch of days holds few of them.
        const std::size_t of = p.kind == Piece::Kind::stamps ? std::min<std::size_t>(expected, 1024) : expected;
        list = merged(std::move(list), pieceSums(db, org, branch, p, warehouse, range, of));
    }
    return list;
}

// Lists of ranges that follow each other, as one list in id order.
SumList joined(std::vector<SumList>&& parts) {
    if (parts.size() == 1) {
        return std::move(parts.front());
    }
    SumList out;
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (const SumList& part : parts) {
        bytes += part.ids.size();
        count += part.sums.size();
    }
    out.ids.reserve(bytes);
    out.sums.reserve(count);
    for (const SumList& part : parts) {
        const auto shift = qsizetype(out.ids.size());
        out.ids.append(part.ids);
        for (Sum s : part.sums) {
            s.idAt += shift;
            out.sums.push_back(s);
        }
    }
    return out;
}

// A product whose lines in the period all went again (voided, moved,
// deleted) is not listed, as a grouped read of the lines would not.
std::size_t soldCount(const SumList& list) {
    return std::size_t(
        std::count_if(list.sums.cbegin(), list.sums.cend(), [](const Sum& s) { return s.lines > 0; }));
}

// A product sold with its catalogue figures: "?" at cost 0 when it is gone.
struct Sold {
    const Sum* sum = nullptr;
    QString name;
    double costPrice = 0;
};

Sold goneSold(const Sum& s) { return {&s, QStringLiteral("?"), 0.0}; }

// The sold products of the list looked up one at a time by id.
// Frozen products are left out unless `frozenToo`.
std::vector<Sold> lookedUp(QSqlDatabase& db, const QString& org, const QString& branch, const SumList& list,
                           bool frozenToo) {
    DirectStatement q(db, QStringLiteral("SELECT COALESCE(name, '?'), COALESCE(costPrice, 0), COALESCE(isFrozen, 0) = 0 FROM "
                                         "products WHERE id = ? AND organizationId = ? AND branchId = ?"));
    std::vector<Sold> out;
    for (const Sum& s : list.sums) {
        if (s.lines <= 0) {
            continue;
        }
        q.bind({QString::fromUtf8(list.idOf(s)), org, branch});
        if (!q.next()) {
            out.push_back(goneSold(s));
        } else if (frozenToo || q.whole(2) != 0) {
            out.push_back({&s, QString::fromUtf8(q.utf8(0)), q.real(1)});
        }
    }
    return out;
}

bool byNameThenId(const SumList& list, const Sold& a, const Sold& b) {
    const int c = BinaryTextOrder::compare(a.name, b.name);
    return c != 0 ? c < 0 : idOrder(list.idOf(*a.sum), list.idOf(*b.sum)) < 0;
}

// Steps the statement to its end, each row handed to `take`, while its
// pass is still wanted (asked every 1,024 rows); false when it stopped.
template <typename Take>
bool readWhileWanted(DirectStatement& q, const std::atomic<bool>& wanted, Take take) {
    for (std::size_t n = 0; q.next(); ++n) {
        if ((n & 1023) == 0 && !wanted.load(std::memory_order_relaxed)) {
            return false;
        }
        take();
    }
    return true;
}

// The branch's catalogue in the order of one pass over it (name, then id),
// its ids and names end to end in one buffer, found by id through views of
// that buffer.
class Catalogue {
public:
    // Reads the whole catalogue of about `expected` products; stops early,
    // empty, once `wanted` turns false.
    void read(QSqlDatabase& db, const QString& org, const QString& branch, std::size_t expected,
              const std::atomic<bool>& wanted) {
        _rows.reserve(expected);
        _bytes.reserve(expected * (kUuidSize + 64));
        DirectStatement q(db, QStringLiteral("SELECT id, name, COALESCE(costPrice, 0), COALESCE(isFrozen, 0) = 0 "
                                             "FROM products WHERE organizationId = ? AND branchId = ? ORDER BY name, id"));
        q.bind({org, branch});
        const bool whole = readWhileWanted(q, wanted, [&] {
            const QByteArrayView id = q.utf8(0);
            const QByteArrayView name = q.utf8(1);
            _rows.push_back({qsizetype(_bytes.size()), int(id.size()), int(name.size()), q.real(2), q.whole(3) != 0});
            _bytes.append(id.data(), std::size_t(id.size()));
            _bytes.append(name.data(), std::size_t(name.size()));
        });
        if (!whole) {
            _rows.clear();
            _bytes.clear();
            _complete = false;
            return;
        }
        _byId.reserve(qsizetype(_rows.size()));
        for (std::size_t i = 0; i < _rows.size(); ++i) {
            _byId.insert(QByteArrayView(_bytes.data() + _rows[i].at, _rows[i].idSize), qsizetype(i));
        }
        _complete = true;
    }
    bool complete() const { return _complete; }

    // The sold products of the list in the catalogue's order, each found in
    // it by id; the products gone since, not in the catalogue, go in at "?"
    // in id order. Frozen products are left out unless `frozenToo`.
    std::vector<Sold> sold(const SumList& list, bool frozenToo) const {
        std::vector<const Sum*> at(_rows.size(), nullptr);
        std::vector<Sold> gone;
        for (const Sum& s : list.sums) {
            if (s.lines <= 0) {
                continue;
            }
            const qsizetype i = _byId.value(list.idOf(s), -1);
            if (i < 0) {
                gone.push_back(goneSold(s));
            } else {
                at[std::size_t(i)] = &s;
            }
        }
        std::vector<Sold> found;
        found.reserve(list.sums.size());
        for (std::size_t i = 0; i < at.size(); ++i) {
            const Row& r = _rows[i];
            if (at[i] != nullptr && (frozenToo || r.live)) {
                found.push_back({at[i], QString::fromUtf8(_bytes.data() + r.at + r.idSize, r.nameSize), r.costPrice});
            }
        }
        if (gone.empty()) {
            return found;
        }
        std::vector<Sold> out;
        out.reserve(found.size() + gone.size());
        std::merge(std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()),
                   std::make_move_iterator(gone.begin()), std::make_move_iterator(gone.end()), std::back_inserter(out),
                   [&list](const Sold& a, const Sold& b) { return byNameThenId(list, a, b); });
        return out;
    }

private:
    struct Row {
        qsizetype at = 0;
        int idSize = 0;
        int nameSize = 0;
        double costPrice = 0;
        bool live = false;
    };
    std::string _bytes;
    std::vector<Row> _rows;
    QHash<QByteArrayView, qsizetype> _byId;
    bool _complete = false;
};

// The sold products of the list with their names and cost prices, in name
// then id order: looked up one by one when few sold, else from the
// catalogue (read here unless a complete one is given).
std::vector<Sold> soldOf(QSqlDatabase& db, const QString& org, const QString& branch, const SumList& list,
                         const Catalogue* read, std::size_t products, bool frozenToo = false) {
    if (soldCount(list) <= ProductPeriodSales::lookedUpAtMost(products)) {
        std::vector<Sold> sold = lookedUp(db, org, branch, list, frozenToo);
        std::sort(sold.begin(), sold.end(), [&list](const Sold& a, const Sold& b) { return byNameThenId(list, a, b); });
        return sold;
    }
    if (read != nullptr && read->complete()) {
        return read->sold(list, frozenToo);
    }
    Catalogue catalogue;
    const std::atomic<bool> wanted{true};
    catalogue.read(db, org, branch, products, wanted);
    return catalogue.sold(list, frozenToo);
}

// What is read beside the sums (a pass over the catalogue), on a
// connection of its own; it may stop early once `wanted` turns false.
using SidePass = std::function<void(QSqlDatabase&, const std::atomic<bool>& wanted)>;

// The sums of part `part` of `parts`, read on the given connection: in
// product id order, and parts that are joined or merged into the whole.
using PartSums = std::function<SumList(QSqlDatabase&, std::size_t part, std::size_t parts)>;

// Many products' sums read in parts at once, with a pass over the
// catalogue beside them, each on a connection of its own; false when they
// could not read one state (a commit came between), and the caller reads
// alone. The pass is told to stop when so few products sold that they are
// looked up one by one. The parts are left in `sums`, in part order.
bool readInParts(QSqlDatabase& db, int parts, std::size_t products, const PartSums& sumsOf,
                 std::vector<SumList>& sums, const SidePass& beside) {
    const std::size_t count = std::size_t(std::max(parts, 1));
    sums.assign(count, SumList{});
    std::atomic<bool> sideWanted{true};
    std::atomic<std::size_t> partsLeft{count};
    std::vector<ConcurrentReads::Work> works;
    for (std::size_t i = 0; i < count; ++i) {
        works.push_back([&, i](QSqlDatabase& part) {
            sums[i] = sumsOf(part, i, count);
            // The last part to end knows how many sold: when few did, the
            // catalogue is not needed and its pass stops. (Parts may hold
            // the same products: their sum is never below the count.)
            if (partsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::size_t sold = 0;
                for (const SumList& s : sums) {
                    sold += soldCount(s);
                }
                if (sold <= ProductPeriodSales::lookedUpAtMost(products)) {
                    sideWanted = false;
                }
            }
        });
    }
    works.push_back([&](QSqlDatabase& part) { beside(part, sideWanted); });
    return ConcurrentReads::run(db, works);
}

// The category of every product of the branch that is not frozen, in id
// order, ids and category ids end to end in one buffer; read in one pass
// over the products' id index.
class CategoryPass {
public:
    void read(QSqlDatabase& db, const QString& org, const QString& branch, std::size_t expected,
              const std::atomic<bool>& wanted) {
        _rows.reserve(expected);
        _bytes.reserve(expected * (kUuidSize + kUuidSize));
        // The unary plus walks the id index, already in id order, rather
        // than the branch's index and a sort.
        DirectStatement q(db, QStringLiteral("SELECT id, COALESCE(categoryId, '') FROM products WHERE "
                                             "+organizationId = ? AND +branchId = ? AND isFrozen = 0 ORDER BY id"));
        q.bind({org, branch});
        _complete = readWhileWanted(q, wanted, [&] {
            const QByteArrayView id = q.utf8(0);
            const QByteArrayView category = q.utf8(1);
            _rows.push_back({qsizetype(_bytes.size()), int(id.size()), int(category.size())});
            _bytes.append(id.data(), std::size_t(id.size()));
            _bytes.append(category.data(), std::size_t(category.size()));
        });
        if (!_complete) {
            _rows.clear();
            _bytes.clear();
        }
    }
    bool complete() const { return _complete; }

    // The quantities of the list's sold products summed by category, each
    // product found by walking both lists in id order.
    QHash<QString, double> sold(const SumList& list) const {
        QHash<QByteArrayView, double> byCategory;
        std::size_t at = 0;
        for (const Sum& s : list.sums) {
            if (s.lines <= 0) {
                continue;
            }
            const QByteArrayView id = list.idOf(s);
            while (at < _rows.size() && idOrder(idAt(at), id) < 0) {
                ++at;
            }
            if (at < _rows.size() && idOrder(idAt(at), id) == 0) {
                const Row& r = _rows[at];
                byCategory[QByteArrayView(_bytes.data() + r.at + r.idSize, r.categorySize)] += s.quantity;
            }
        }
        QHash<QString, double> out;
        out.reserve(byCategory.size());
        for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
            out.insert(QString::fromUtf8(it.key()), it.value());
        }
        return out;
    }

private:
    struct Row {
        qsizetype at = 0;
        int idSize = 0;
        int categorySize = 0;
    };
    QByteArrayView idAt(std::size_t i) const { return QByteArrayView(_bytes.data() + _rows[i].at, _rows[i].idSize); }

    std::string _bytes;
    std::vector<Row> _rows;
    bool _complete = false;
};

// The sold products' quantities by category, each product looked up by id.
QHash<QString, double> categoriesLookedUp(QSqlDatabase& db, const QString& org, const QString& branch,
                                          const SumList& list) {
    DirectStatement q(db, QStringLiteral("SELECT COALESCE(categoryId, '') FROM products WHERE id = ? AND "
                                         "organizationId = ? AND branchId = ? AND isFrozen = 0"));
    QHash<QString, double> out;
    for (const Sum& s : list.sums) {
        if (s.lines <= 0) {
            continue;
        }
        q.bind({QString::fromUtf8(list.idOf(s)), org, branch});
        if (q.next()) {
            out[q.text(0).toString()] += s.quantity;
        }
    }
    return out;
}

// How many products the branch's catalogue holds, as kept beside it.
std::size_t branchProducts(QSqlDatabase& db, const QString& org, const QString& branch) {
    DirectStatement q(db, QStringLiteral("SELECT products FROM branchProductCounts WHERE organizationId = ? AND "
                                         "branchId = ?"));
    q.bind({org, branch});
    return q.next() ? std::size_t(std::max<qint64>(q.whole(0), 0)) : 0;
}
// The parts a read of the branch's products is cut into: the number asked,
// or, when none is, one a thread of the machine for a large catalogue and
// one for a small one (a connection of its own would cost more than it
// spares).
int partsFor(std::size_t products, int parts) {
    if (parts > 0) {
        return parts;
    }
    return products >= std::size_t(ProductPeriodSales::kReadInPartsFrom) ? ConcurrentReads::usefulParts() : 1;
}

} // namespace

std::vector<ProductPeriodSales::Line> ProductPeriodSales::read(QSqlDatabase& db, const QString& org,
                                                               const QString& branch, const ReportPeriod& period,
                                                               const std::optional<QString>& warehouseId, int parts) {
    std::optional<QString> warehouse;
    if (warehouseId && !warehouseId->trimmed().isEmpty()) {
        warehouse = warehouseId->trimmed();
    }
    const QList<Piece> pieces = KeptSalesPieces::of(db, org, branch, period);
    const std::size_t products = branchProducts(db, org, branch);
    parts = partsFor(products, parts);
    SumList list;
    Catalogue catalogue;
    const std::vector<IdRange> ranges = idRanges(parts);
    const PartSums inRange = [&](QSqlDatabase& part, std::size_t i, std::size_t) {
        return periodSums(part, org, branch, pieces, warehouse, ranges[i], products / ranges.size() + 1);
    };
    const SidePass names = [&](QSqlDatabase& part, const std::atomic<bool>& wanted) {
        catalogue.read(part, org, branch, products, wanted);
    };
    std::vector<SumList> inParts;
    if (parts >= 2 && ConcurrentReads::possible(db) &&
        readInParts(db, int(ranges.size()), products, inRange, inParts, names)) {
        list = joined(std::move(inParts));
    } else {
        list = periodSums(db, org, branch, pieces, warehouse, IdRange{}, products);
        catalogue = Catalogue{};
    }
    std::vector<Sold> sold = soldOf(db, org, branch, list, &catalogue, products);
    std::vector<Line> out;
    out.reserve(sold.size());
    for (Sold& s : sold) {
        out.push_back({std::move(s.name), s.sum->quantity, s.sum->revenue, s.costPrice});
    }
    return out;
}

std::size_t ProductPeriodSales::eachProductSum(QSqlDatabase& db, const QString& org, const QString& branch,
                                               const ReportPeriod& period, const SumVisit& visit) {
    const std::size_t products = branchProducts(db, org, branch);
    const SumList list =
        periodSums(db, org, branch, KeptSalesPieces::of(db, org, branch, period), std::nullopt, IdRange{}, products);
    for (const Sum& s : list.sums) {
        visit(list.idOf(s), s.lines, s.quantity, s.revenue);
    }
    return products;
}

std::vector<ProductPeriodSales::CategoryQuantity> ProductPeriodSales::soldByCategory(QSqlDatabase& db,
                                                                                   const QString& org,
                                                                                   const QString& branch,
                                                                                   const ReportPeriod& period,
                                                                                   int parts) {
    const QList<Piece> pieces = KeptSalesPieces::of(db, org, branch, period);
    const std::size_t products = branchProducts(db, org, branch);
    parts = partsFor(products, parts);
    SumList list;
    CategoryPass categories;
    const std::vector<IdRange> ranges = idRanges(parts);
    const PartSums inRange = [&](QSqlDatabase& part, std::size_t i, std::size_t) {
        return periodSums(part, org, branch, pieces, std::nullopt, ranges[i], products / ranges.size() + 1);
    };
    const SidePass pass = [&](QSqlDatabase& part, const std::atomic<bool>& wanted) {
        categories.read(part, org, branch, products, wanted);
    };
    std::vector<SumList> inParts;
    if (parts >= 2 && ConcurrentReads::possible(db) &&
        readInParts(db, int(ranges.size()), products, inRange, inParts, pass)) {
        list = joined(std::move(inParts));
    } else {
        list = periodSums(db, org, branch, pieces, std::nullopt, IdRange{}, products);
        categories = CategoryPass{};
    }
    QHash<QString, double> sums;
    if (soldCount(list) <= lookedUpAtMost(products)) {
        sums = categoriesLookedUp(db, org, branch, list);
    } else {
        if (!categories.complete()) {
            const std::atomic<bool> wanted{true};
            categories.read(db, org, branch, products, wanted);
        }
        sums = categories.sold(list);
    }
    std::vector<CategoryQuantity> out;
    out.reserve(std::size_t(sums.size()));
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        out.push_back({it.key(), it.value()});
    }
    // One order whatever the hash's: the caller binds them in this order.
    std::sort(out.begin(), out.end(),
              [](const CategoryQuantity& a, const CategoryQuantity& b) { return a.categoryId < b.categoryId; });
    return out;
}

namespace {
// Lines summed per product as they are met: each id copied once, when
// first met; then the sums in product id order.
class ProductSumming {
public:
    void add(QByteArrayView id, double quantity, double revenue) {
        const QByteArray key = QByteArray::fromRawData(id.data(), id.size());
        auto found = _at.constFind(key);
        if (found == _at.cend()) {
            QByteArray owned(id.data(), id.size());
            found = _at.insert(owned, qsizetype(_sums.size()));
            _sums.push_back({std::move(owned), Sum{}});
        }
        Sum& s = _sums[std::size_t(found.value())].second;
        s.lines += 1;
        s.quantity += quantity;
        s.revenue += revenue;
    }

    SumList sorted() {
        std::sort(_sums.begin(), _sums.end(), [](const auto& a, const auto& b) { return idOrder(a.first, b.first) < 0; });
        SumList out;
        out.sums.reserve(_sums.size());
        out.ids.reserve(_sums.size() * kUuidSize);
        for (const auto& [id, s] : _sums) {
            out.add(id, s.lines, s.quantity, s.revenue);
        }
        return out;
    }

private:
    QHash<QByteArray, qsizetype> _at;
    std::vector<std::pair<QByteArray, Sum>> _sums;
};

// The FROM and WHERE of the customer's counted invoices of the days,
// bound by `binds`.
QString customerInvoices(const QString& org, const QString& branch, const ReportDayRuns::Run& days,
                         const QString& customerId, QVariantList& binds) {
    binds = {org, branch};
    binds += days.binds();
    binds << customerId;
    return QStringLiteral(" FROM salesInvoices i WHERE i.organizationId = ? AND i.branchId = ? AND ") +
           days.condition(QStringLiteral("i.invoiceDate")) + QStringLiteral(" AND i.customerId = ? AND ") +
           PeriodFiguresReader::reportableSale(QStringLiteral("i"));
}

// A customer's lines of the period summed per product, in product id
// order, on one statement. The invoices come from the customer's own index
// and are walked in id order, so their lines are met in the order the items
// index keeps them: each page of that index is read once, not once for
// every invoice on it.
SumList customerSums(QSqlDatabase& db, const QString& org, const QString& branch, const ReportDayRuns::Run& days,
                     const QString& customerId) {
    QVariantList binds;
    const QString candidates = customerInvoices(org, branch, days, customerId, binds);
    DirectStatement q(db, QStringLiteral("WITH ids AS MATERIALIZED (SELECT i.id AS id") + candidates +
                              QStringLiteral(" ORDER BY i.id) SELECT it.productId, COALESCE(it.quantity, 0), "
                                             "COALESCE(it.lineTotal, 0) FROM ids CROSS JOIN salesInvoiceItems it "
                                             "ON it.invoiceId = ids.id"));
    q.bind(binds);
    ProductSumming summing;
    while (q.next()) {
        summing.add(q.utf8(0), q.real(1), q.real(2));
    }
    return summing.sorted();
}

// A customer's invoice ids of a run of days, end to end in one buffer.
struct InvoiceIds {
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> at;
    // Whether an id was stored as something other than text: matched to
    // the lines as text in parts, such a customer is left to the one
    // statement.
    bool notText = false;

    QByteArrayView id(std::size_t i) const {
        return QByteArrayView(bytes.data() + at[i].first, qsizetype(at[i].second));
    }

    void read(QSqlDatabase& db, const QString& org, const QString& branch, const ReportDayRuns::Run& days,
              const QString& customerId) {
        QVariantList binds;
        const QString candidates = customerInvoices(org, branch, days, customerId, binds);
        DirectStatement q(db, QStringLiteral("SELECT i.id, typeof(i.id) = 'text'") + candidates);
        q.bind(binds);
        while (q.next()) {
            // A null id matches no line.
            if (q.isNull(0)) {
                continue;
            }
            if (q.whole(1) == 0) {
                notText = true;
                return;
            }
            const QByteArrayView id = q.utf8(0);
            at.push_back({bytes.size(), std::size_t(id.size())});
            bytes.append(id.data(), std::size_t(id.size()));
        }
        // In id order here, on the part's own thread: the runs are then
        // only merged.
        std::sort(at.begin(), at.end(), [this](const auto& a, const auto& b) {
            return idOrder(QByteArrayView(bytes.data() + a.first, qsizetype(a.second)),
                           QByteArrayView(bytes.data() + b.first, qsizetype(b.second))) < 0;
        });
    }
};

// The lines of the invoices [begin, end) of `ids` (in id order) summed per
// product: a seek of the items index per invoice, all in one read
// transaction, so the part takes its lock on the file once, not once per
// invoice.
SumList customerSumsOf(QSqlDatabase& db, const std::vector<QByteArrayView>& ids, std::size_t begin,
                       std::size_t end) {
    DirectStatement::exec(db, QStringLiteral("BEGIN"));
    ProductSumming summing;
    {
        DirectStatement q(db, QStringLiteral("SELECT productId, COALESCE(quantity, 0), COALESCE(lineTotal, 0) FROM "
                                             "salesInvoiceItems WHERE invoiceId = ?"));
        for (std::size_t i = begin; i < end; ++i) {
            q.bindText(ids[i]);
            while (q.next()) {
                summing.add(q.utf8(0), q.real(1), q.real(2));
            }
        }
    }
    DirectStatement::exec(db, QStringLiteral("COMMIT"));
    return summing.sorted();
}

// A customer's lines of the period in parts, or false when they could not
// be read so (an id that is not text, a commit of another connection while
// they ran). First its invoice ids in runs of days at once, each part a
// stretch of the customer's index; then, the ids in id order, an equal run
// of them for each part at once, beside the catalogue's pass: in id order
// each part reads its own stretch of the items index. Every part scanning
// the customer's whole index for the ids of its range cost more than the
// lines.
bool customerSumsInParts(QSqlDatabase& db, const QString& org, const QString& branch, const ReportPeriod& period,
                         const QString& customerId, int parts, std::size_t products, Catalogue& catalogue,
                         SumList& list) {
    const qint64 before = ConcurrentReads::dataVersion(db);
    if (before < 0) {
        return false;
    }
    const std::vector<ReportDayRuns::Run> days = ReportDayRuns::newestFirst(period, parts);
    std::vector<InvoiceIds> ofDays(days.size());
    std::vector<ConcurrentReads::Work> reads;
    for (std::size_t i = 0; i < days.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& part) { ofDays[i].read(part, org, branch, days[i], customerId); });
    }
    if (!ConcurrentReads::run(db, reads)) {
        return false;
    }
    std::vector<QByteArrayView> ids;
    const auto byId = [](QByteArrayView a, QByteArrayView b) { return idOrder(a, b) < 0; };
    for (const InvoiceIds& run : ofDays) {
        if (run.notText) {
            return false;
        }
        const auto middle = std::ptrdiff_t(ids.size());
        for (std::size_t i = 0; i < run.at.size(); ++i) {
            ids.push_back(run.id(i));
        }
        std::inplace_merge(ids.begin(), ids.begin() + middle, ids.end(), byId);
    }
    const PartSums inRun = [&](QSqlDatabase& part, std::size_t i, std::size_t of) {
        return customerSumsOf(part, ids, ids.size() * i / of, ids.size() * (i + 1) / of);
    };
    const SidePass names = [&](QSqlDatabase& part, const std::atomic<bool>& wanted) {
        catalogue.read(part, org, branch, products, wanted);
    };
    std::vector<SumList> inParts;
    if (!readInParts(db, parts, products, inRun, inParts, names) || ConcurrentReads::dataVersion(db) != before) {
        return false;
    }
    // The parts' invoices hold the same products: merged, not joined, two
    // by two.
    while (inParts.size() > 1) {
        std::vector<SumList> next;
        for (std::size_t i = 0; i + 1 < inParts.size(); i += 2) {
            next.push_back(merged(std::move(inParts[i]), std::move(inParts[i + 1])));
        }
        if (inParts.size() % 2 == 1) {
            next.push_back(std::move(inParts.back()));
        }
        inParts = std::move(next);
    }
    list = inParts.empty() ? SumList{} : std::move(inParts.front());
    return true;
}

} // namespace

std::vector<ProductPeriodSales::Line> ProductPeriodSales::readForCustomer(QSqlDatabase& db, const QString& org,
                                                                          const QString& branch,
                                                                          const ReportPeriod& period,
                                                                          const QString& customerId, int parts) {
    const std::size_t products = branchProducts(db, org, branch);
    if (parts <= 0) {
        // The customer's kept invoice count says whether the lines are
        // many enough to be worth connections of their own.
        const qint64 invoices = CustomerSalesReader::invoiceTotals(db, org, branch, period, customerId).count;
        parts = invoices >= kCustomerInvoicesInPartsFrom ? ConcurrentReads::usefulParts() : 1;
    }
    SumList list;
    Catalogue catalogue;
    if (parts < 2 || !ConcurrentReads::possible(db) ||
        !customerSumsInParts(db, org, branch, period, customerId, parts, products, catalogue, list)) {
        list = customerSums(db, org, branch, ReportDayRuns::Run{period.start(), period.end(), true}, customerId);
        catalogue = Catalogue{};
    }
    std::vector<Sold> sold = soldOf(db, org, branch, list, &catalogue, products, true);
    std::vector<Line> out;
    out.reserve(sold.size());
    for (Sold& s : sold) {
        out.push_back({std::move(s.name), s.sum->quantity, s.sum->revenue, s.costPrice});
    }
    return out;
}
