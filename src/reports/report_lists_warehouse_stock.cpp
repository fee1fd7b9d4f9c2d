#include "reports/report_lists.h"

#include "reports/report_bounds.h"
#include "reports/report_name_ranges.h"
#include "reports/report_parts_reader.h"
#include "reports/shared_column_texts.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"
#include "storage/held_rows.h"
#include "storage/kept_threads.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

// The warehouse stock list: its products read in ranges of names, its
// stock rows in stretches of the table, each row made as its product is
// stepped and given its figures from the stock rows read.
namespace {
// The product columns of the warehouse stock list, in the order
// warehouseStockRowOf reads them; the id and cost price work out the
// figures.
constexpr int kStockProductId = 0;
constexpr int kStockCostPrice = 5;
constexpr int kStockProductColumns = 10;
// A place of the list's order that no row read holds.
constexpr std::uint32_t kUnplaced = std::numeric_limits<std::uint32_t>::max();
// Read at once, the products' parts are shared out over so many makers of
// rows, beside the stock's parts: each maker allocates its rows' texts, and
// more of them waited on each other for the heap.
constexpr std::size_t kMakersAtOnce = 2;

const QString kWarehouseStockColumns = QStringLiteral(
    "SELECT p.id AS productId, p.name AS name, p.barcode AS barcode, p.unitName AS unitName, p.salePrice AS "
    "salePrice, p.costPrice AS costPrice, p.categoryId AS categoryId, p.description AS description, p.isService AS "
    "isService, p.isHidden AS isHidden");

// A stored flag is set when it reads as 1.
bool flagOf(const QVariant& v) { return v.toInt() == 1; }

// A product of the warehouse stock list from its product columns, each
// read by `value` (a text shared down its column), its figures left to be
// worked out.
template <class Values>
void warehouseStockRowOf(WarehouseStockListRow& r, Values&& value) {
    r.productId = value.text(kStockProductId);
    r.name = value.text(1);
    r.barcode = value.text(2);
    r.unitName = value.text(3);
    r.salePrice = value.number(4);
    r.costPrice = value.number(kStockCostPrice);
    r.categoryId = value.text(6);
    r.description = value.text(7);
    r.isService = value.flag(8);
    r.isHidden = value.flag(9);
}

// The product columns as QtSql's values: texts, numbers and flags made
// from each value as its one statement reads it.
template <class ValueAt>
struct VariantColumns {
    ValueAt at;
    QString text(int column) { return at(column).toString(); }
    ReportNumber number(int column) { return ReportNumber::of(at(column)); }
    bool flag(int column) { return flagOf(at(column)); }
};

// The product columns of a stepped statement from `first` on, read in
// place: a number or a flag stored as a number without a QVariant, any
// other value as VariantColumns reads it.
struct SteppedColumns {
    const DirectStatement& q;
    SharedColumnTexts& texts;
    int first = 0;
    QString text(int column) { return texts.text(q, first + column); }
    ReportNumber number(int column) {
        switch (q.kind(first + column)) {
        case DirectStatement::Kind::whole:
        case DirectStatement::Kind::real:
            return ReportNumber::of(q, first + column);
        default:
            return ReportNumber::of(q.value(first + column));
        }
    }
    bool flag(int column) {
        if (q.kind(first + column) == DirectStatement::Kind::whole) {
            const qint64 v = q.whole(first + column);
            if (v == 0 || v == 1) {
                return v == 1;
            }
        }
        return flagOf(q.value(first + column));
    }
};

// The rows of one statement, each column's last value kept: a text that
// repeats down a column (a unit, a category) is shared, not copied.
class SharedColumnValues {
public:
    explicit SharedColumnValues(const DirectStatement& q) : _q(q), _last(std::size_t(std::max(q.columnCount(), 0))) {}
    QVariant operator()(int column) {
        QVariant& previous = _last[std::size_t(column)];
        previous = _q.value(column, previous);
        return previous;
    }

private:
    const DirectStatement& _q;
    std::vector<QVariant> _last;
};

// A stretch of a table's rows by rowid.
using RowStretch = ReportBounds<qint64>;

// The least and greatest rowid of one of the program's own tables (a name
// written here, never taken from outside), each asked on its own: asked
// together, SQLite scans the whole table.
std::optional<std::pair<qint64, qint64>> rowidSpan(QSqlDatabase& db, const QString& table) {
    DirectStatement q(db, QStringLiteral("SELECT (SELECT MIN(rowid) FROM %1), (SELECT MAX(rowid) FROM %1)").arg(table));
    q.bind({});
    if (!q.next() || q.isNull(0) || q.isNull(1)) {
        return std::nullopt;
    }
    return std::pair{q.whole(0), q.whole(1)};
}

// The table cut into `parts` stretches of rowids: read in its own order, a
// stretch of the table is read page after page, each page once.
std::vector<RowStretch> rowStretches(QSqlDatabase& db, const QString& table, int parts) {
    const auto span = rowidSpan(db, table);
    std::vector<RowStretch> out(std::size_t(std::max(parts, 1)));
    if (!span || out.size() == 1) {
        return {RowStretch{}};
    }
    const qint64 first = span->first;
    const qint64 count = span->second - first + 1;
    for (std::size_t i = 1; i < out.size(); ++i) {
        const qint64 cut = first + count * qint64(i) / qint64(out.size());
        out[i - 1].high = cut;
        out[i].low = cut;
    }
    return out;
}

// A warehouse's stock rows of one stretch of the table, held as read.
struct WarehouseStockRows {
    HeldRows rows;

    void read(QSqlDatabase& db, const QString& warehouseId, const RowStretch& stretch, qsizetype expected) {
        DirectStatement q(db,
                          QStringLiteral("SELECT productId, qty FROM product_stock NOT INDEXED WHERE warehouseId = ?") +
                              stretch.condition(QStringLiteral("rowid")));
        q.bind(QVariantList{warehouseId} + stretch.binds());
        rows.readAll(q, false, expected);
    }
};

// The stock rows of every stretch by product id, in one table: each
// product has at most one in a warehouse
// (uq_product_stock_product_warehouse); were there more, the first
// stretch's first one counts. Each place keeps its id's hash, so a product
// is found in about one look at memory, its id's text compared only when
// the hashes agree; ids that are not text are left to WarehouseStockFigures.
class WarehouseStockIndex {
public:
    explicit WarehouseStockIndex(const std::vector<WarehouseStockRows>& stock) : _stock(stock) {
        std::size_t held = 0;
        for (const WarehouseStockRows& stretch : stock) {
            held += std::size_t(stretch.rows.size());
        }
        std::size_t size = 16;
        while (size < held * 2) {
            size <<= 1;
        }
        _places.assign(size, Place{});
        _mask = size - 1;
        for (std::size_t s = 0; s < stock.size(); ++s) {
            const HeldRows& rows = stock[s].rows;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                if (!rows.isText(r, 0)) {
                    continue;
                }
                const QStringView id = rows.text(r, 0);
                const std::size_t hash = hashOf(id);
                for (std::size_t at = hash & _mask;; at = (at + 1) & _mask) {
                    Place& place = _places[at];
                    if (place.row == 0) {
                        place = Place{quint32(hash), quint32(s), qint32(r + 1)};
                        break;
                    }
                    if (place.hash == quint32(hash) && textOf(place) == id) {
                        break;
                    }
                }
            }
        }
    }

    // A product id's hash: its UTF-16 units taken eight bytes at a time,
    // each mixed in by a multiply (ids are UUID texts; Qt's hash of a text
    // cost more than the look-up it served).
    static std::size_t hashOf(QStringView id) {
        const char* at = reinterpret_cast<const char*>(id.data());
        std::size_t left = std::size_t(id.size()) * sizeof(char16_t);
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ left;
        const auto mix = [&h](std::uint64_t word) {
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        };
        for (; left >= 8; left -= 8, at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, 8);
            mix(word);
        }
        if (left > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, left);
            mix(word);
        }
        return std::size_t(h ^ (h >> 29));
    }

    // Ask the processor ahead of qtyOf, a few rows apart and in this order
    // (each step reads what the one before fetched), for the place a hash
    // starts at, then the stock row held there, then that row's id: a
    // product's stock row lies anywhere in the table.
    void prefetchPlace(std::size_t hash) const { __builtin_prefetch(&_places[hash & _mask]); }
    void prefetchRow(std::size_t hash) const {
        if (const Place* place = firstOf(hash)) {
            _stock[place->stretch].rows.prefetch(place->row - 1);
        }
    }
    void prefetchId(std::size_t hash) const {
        if (const Place* place = firstOf(hash)) {
            const QStringView id = textOf(*place);
            if (!id.isEmpty()) {
                __builtin_prefetch(id.data());
                __builtin_prefetch(id.data() + id.size() - 1);
            }
        }
    }

    // The product's qty, or an invalid value when it has no row here.
    QVariant qtyOf(QStringView id, std::size_t hash) const {
        for (std::size_t at = hash & _mask; _places[at].row != 0; at = (at + 1) & _mask) {
            const Place& place = _places[at];
            if (place.hash == quint32(hash) && textOf(place) == id) {
                return _stock[place.stretch].rows.value(place.row - 1, 1);
            }
        }
        return {};
    }

private:
    struct Place {
        quint32 hash = 0;
        quint32 stretch = 0;
        // The held row's index + 1; 0 is free.
        qint32 row = 0;
    };
    QStringView textOf(const Place& place) const { return _stock[place.stretch].rows.text(place.row - 1, 0); }
    // The place a hash starts at when it holds a row of that hash.
    const Place* firstOf(std::size_t hash) const {
        const Place& place = _places[hash & _mask];
        return place.row != 0 && place.hash == quint32(hash) ? &place : nullptr;
    }

    const std::vector<WarehouseStockRows>& _stock;
    std::vector<Place> _places;
    std::size_t _mask = 0;
};

// COALESCE(s.qty, 0) and COALESCE(s.qty, 0) * COALESCE(p.costPrice, 0) of
// a product as the joined statement works them out: numbers here, in
// SQLite's arithmetic (whole numbers stay whole unless they overflow, a
// real makes the product real), and whatever else (text, bytes, an
// overflow, a result that is not finite) by SQLite itself on db.
class WarehouseStockFigures {
public:
    // A row whose figures SQLite works out, with what it needs: the
    // product's id when it is not text (its quantity not yet found), else
    // the quantity found; and the cost price as read.
    struct Left {
        std::size_t row = 0;
        QVariant id;
        QVariant qty;
        QVariant cost;
    };

    WarehouseStockFigures(QSqlDatabase& db, const QString& warehouseId) : _db(db), _warehouseId(warehouseId) {}

    // The figures of rows[at] from the stock rows read, without a
    // statement: a product whose id was read as text (the row's productId,
    // its hash given) has its stock row's quantity, one of no id none; and
    // its cost price as read. A row whose figures need SQLite (a value that
    // is not a number, a product that is not a finite number or overflows)
    // goes to `left`, for fillBySqlite. An id that is neither text nor null
    // goes there as read.
    static void fill(std::vector<WarehouseStockListRow>& rows, std::size_t at, bool textId, QVariant cost,
                     const WarehouseStockIndex& stock, std::size_t hash, std::vector<Left>& left) {
        WarehouseStockListRow& row = rows[at];
        QVariant qty;
        if (textId) {
            qty = stock.qtyOf(row.productId, hash);
        }
        if (!qty.isValid() || qty.isNull()) {
            qty = QVariant(qlonglong(0));
        }
        row.stockQty = ReportNumber::of(qty);
        const std::optional<QVariant> value = product(qty, price(cost));
        if (!value) {
            left.push_back({at, {}, std::move(qty), std::move(cost)});
            return;
        }
        row.stockValue = ReportNumber::of(*value);
    }

    // The figures of a row fill left, worked out by SQLite as the joined
    // statement does.
    void fillBySqlite(std::vector<WarehouseStockListRow>& rows, const Left& left) {
        WarehouseStockListRow& row = rows[left.row];
        QVariant qty = left.qty;
        if (!qty.isValid()) {
            qty = stockOf(left.id);
            if (!qty.isValid() || qty.isNull()) {
                qty = QVariant(qlonglong(0));
            }
            row.stockQty = ReportNumber::of(qty);
        }
        row.stockValue = ReportNumber::of(productBySqlite(qty, price(left.cost)));
    }

private:
    static QVariant price(const QVariant& cost) { return cost.isNull() ? QVariant(qlonglong(0)) : cost; }

    static std::optional<QVariant> product(const QVariant& a, const QVariant& b) {
        const int ta = a.typeId();
        const int tb = b.typeId();
        const bool wholeA = ta == QMetaType::LongLong;
        const bool wholeB = tb == QMetaType::LongLong;
        if ((!wholeA && ta != QMetaType::Double) || (!wholeB && tb != QMetaType::Double)) {
            return std::nullopt;
        }
        if (wholeA && wholeB) {
            qlonglong r = 0;
            if (__builtin_mul_overflow(a.toLongLong(), b.toLongLong(), &r)) {
                return std::nullopt;
            }
            return QVariant(r);
        }
        const double r = a.toDouble() * b.toDouble();
        if (!std::isfinite(r)) {
            return std::nullopt;
        }
        return QVariant(r);
    }

    QVariant productBySqlite(const QVariant& a, const QVariant& b) {
        if (!_product) {
            _product = std::make_unique<DirectStatement>(_db, QStringLiteral("SELECT ? * ?"));
        }
        _product->bind({a, b});
        return _product->next() ? _product->value(0) : QVariant(QMetaType::fromType<QString>());
    }

    // The stock row of a product whose id is not text, found as the join
    // finds it.
    QVariant stockOf(const QVariant& id) {
        if (!_stock) {
            _stock = std::make_unique<DirectStatement>(
                _db, QStringLiteral("SELECT qty FROM product_stock WHERE productId = ? AND warehouseId = ?"));
        }
        _stock->bind({id, _warehouseId});
        return _stock->next() ? _stock->value(0) : QVariant();
    }

    QSqlDatabase& _db;
    QString _warehouseId;
    std::unique_ptr<DirectStatement> _product;
    std::unique_ptr<DirectStatement> _stock;
};

// The rows of the warehouse stock list made as its products' statements
// are stepped (the product columns, after the rowid when `keyed`), in the
// order read, then given their figures from the stock rows read.
class WarehouseStockMaker {
public:
    std::vector<WarehouseStockListRow> rows;
    std::vector<qint64> rowids;

    void reserve(std::size_t count) {
        rows.reserve(count);
        _costs.reserve(count);
        _found.reserve(count);
    }

    void readAll(DirectStatement& q, bool keyed) {
        const int first = keyed ? 1 : 0;
        SteppedColumns columns{q, _texts, first};
        while (q.next()) {
            if (keyed) {
                rowids.push_back(q.whole(0));
            }
            warehouseStockRowOf(rows.emplace_back(), columns);
            QVariant cost = q.value(first + kStockCostPrice);
            switch (q.kind(first + kStockProductId)) {
            case DirectStatement::Kind::text:
                _found.push_back(Found::byText);
                break;
            case DirectStatement::Kind::null:
                _found.push_back(Found::none);
                break;
            default:
                _found.push_back(Found::bySqlite);
                _left.push_back({rows.size() - 1, q.value(first + kStockProductId), {}, cost});
            }
            _costs.push_back(std::move(cost));
        }
    }

    // The figures in the order the rows were made, in a few runs of rows at
    // once (no run allocates: its values are numbers): each product's stock
    // row asked for ahead in three steps (its place, the row, the row's id)
    // a few rows apart, as a product's stock row lies anywhere in the table.
    void fill(const WarehouseStockIndex& index) {
        const std::size_t count = rows.size();
        const std::size_t runs = std::clamp<std::size_t>(count / kFillRun, 1, kFillRuns);
        if (runs == 1) {
            // Not worth a thread's waking.
            fillRun(index, 0, count, _left);
            _costs = {};
            return;
        }
        std::vector<std::vector<WarehouseStockFigures::Left>> left(runs);
        std::vector<KeptThreads::Work> works;
        for (std::size_t r = 0; r < runs; ++r) {
            works.push_back([this, &index, &left, r, from = count * r / runs, to = count * (r + 1) / runs] {
                fillRun(index, from, to, left[r]);
            });
        }
        KeptThreads::runAll(works);
        for (std::vector<WarehouseStockFigures::Left>& run : left) {
            _left.insert(_left.end(), run.begin(), run.end());
        }
        _costs = {};
    }

    // The figures SQLite works out, on its connection's thread.
    void fillBySqlite(WarehouseStockFigures& figures) {
        for (const WarehouseStockFigures::Left& row : _left) {
            figures.fillBySqlite(rows, row);
        }
    }

private:
    // Rows of a run of the figures, at least, and at most so many runs.
    static constexpr std::size_t kFillRun = 8192;
    static constexpr std::size_t kFillRuns = 4;
    enum class Found : quint8 { byText, none, bySqlite };

    void fillRun(const WarehouseStockIndex& index, std::size_t from, std::size_t to,
                 std::vector<WarehouseStockFigures::Left>& left) {
        std::vector<std::size_t> hashes(to - from, 0);
        for (std::size_t at = from; at < to; ++at) {
            if (_found[at] == Found::byText) {
                hashes[at - from] = WarehouseStockIndex::hashOf(rows[at].productId);
            }
        }
        const std::size_t count = to - from;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 12 < count) {
                index.prefetchPlace(hashes[i + 12]);
            }
            if (i + 8 < count) {
                index.prefetchRow(hashes[i + 8]);
            }
            if (i + 4 < count) {
                index.prefetchId(hashes[i + 4]);
            }
            const std::size_t at = from + i;
            if (_found[at] != Found::bySqlite) {
                WarehouseStockFigures::fill(rows, at, _found[at] == Found::byText, std::move(_costs[at]), index,
                                            hashes[i], left);
            }
        }
    }

    SharedColumnTexts _texts{kStockProductColumns + 1};
    // Each row's cost price as read, and how its stock is found.
    std::vector<QVariant> _costs;
    std::vector<Found> _found;
    std::vector<WarehouseStockFigures::Left> _left;
};

// The branch's products in the warehouse list's order, as rowids, from the
// unique name index alone: no two of a branch's products share a name
// under NOCASE, so the index's order is the list's (name, then id) and no
// product's row is read for it. A store from before names were kept apart
// may lack the index (namesKeptApart).
bool namesKeptApart(QSqlDatabase& db) {
    DirectStatement q(db, QStringLiteral("SELECT 1 FROM pragma_index_list('products') WHERE name = "
                                         "'uq_products_scope_name_nocase' AND \"unique\" = 1"));
    q.bind({});
    return q.next();
}

std::vector<qint64> productsByName(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    DirectStatement q(db, QStringLiteral("SELECT rowid FROM products INDEXED BY uq_products_scope_name_nocase WHERE "
                                         "organizationId = ? AND branchId = ? ORDER BY name COLLATE NOCASE"));
    q.bind({organizationId, branchId});
    std::vector<qint64> out;
    while (q.next()) {
        out.push_back(q.whole(0));
    }
    return out;
}
} // namespace

WarehouseStockList ReportLists::warehouseStock(QSqlDatabase& db, const QString& organizationId,
                                               const QString& branchId, const QString& warehouseId,
                                               const QString& warehouseName, const QString& warehouseCode,
                                               int parts, PartsRead how) {
    WarehouseStockList list{warehouseId, warehouseName, warehouseCode, {}};
    const QString scoped = QStringLiteral(" FROM products p%1 WHERE p.organizationId = ? AND p.branchId = ? AND "
                                          "COALESCE(p.isFrozen, 0) = 0");
    const QVariantList scope{organizationId, branchId};
    const ReportStatement whole{
        kWarehouseStockColumns +
            QStringLiteral(", COALESCE(s.qty, 0) AS stockQty, COALESCE(s.qty, 0) * COALESCE(p.costPrice, 0) AS "
                           "stockValue") +
            scoped.arg(QStringLiteral(" LEFT JOIN product_stock s ON s.productId = p.id AND s.warehouseId = ?")) +
            QStringLiteral(" ORDER BY p.name COLLATE NOCASE, p.id"),
        QVariantList{warehouseId} + scope};
    // The one statement, its figures worked out by SQLite.
    const auto readWhole = [&] {
        DirectStatement q(db, whole.sql);
        q.bind(whole.binds);
        SharedColumnValues at(q);
        QList<WarehouseStockListRow> rows;
        while (q.next()) {
            WarehouseStockListRow row;
            warehouseStockRowOf(row, VariantColumns<SharedColumnValues&>{at});
            row.stockQty = ReportNumber::of(q, kStockProductColumns);
            row.stockValue = ReportNumber::of(q, kStockProductColumns + 1);
            rows.append(std::move(row));
        }
        return rows;
    };
    const qint64 products = ReportNameRanges::branchProducts(db, organizationId, branchId);
    const int ranges = ReportLists::nameRanges(products, parts);
    if (ranges <= 1) {
        // A seek of the product's stock row per product.
        list.rows = readWhole();
        return list;
    }
    // The products come apart from their name order: the order alone, from
    // the name index, and beside it the products' rows in stretches of the
    // table, each page read once (read in name order, every part looks up
    // rows all over the table). The branch must hold most of the table and
    // its names must be kept apart for that; else the products are read in
    // ranges of names.
    const auto span = rowidSpan(db, QStringLiteral("products"));
    const bool byStretches = span && span->second - span->first < 2 * products && namesKeptApart(db);
    std::vector<ReportStatement> statements;
    if (byStretches) {
        for (const RowStretch& stretch : rowStretches(db, QStringLiteral("products"), ranges)) {
            statements.push_back({QStringLiteral("SELECT p.rowid, ") + kWarehouseStockColumns.mid(7) +
                                      scoped.arg(QStringLiteral(" NOT INDEXED")) +
                                      stretch.condition(QStringLiteral("p.rowid")),
                                  scope + stretch.binds()});
        }
    } else {
        for (const ReportNameRanges::Range& range :
             ReportNameRanges::of(db, organizationId, branchId, ReportNameRanges::Order::noCase, ranges, products)) {
            statements.push_back({kWarehouseStockColumns + scoped.arg(QString()) +
                                      range.condition(QStringLiteral("p.name"), ReportNameRanges::Order::noCase) +
                                      QStringLiteral(" ORDER BY p.name COLLATE NOCASE, p.id"),
                                  scope + range.binds()});
        }
    }
    // Beside the parts of products, as many of the stock table: a seek per
    // product reads the stock index's pages again and again from a large
    // file, the pass reads each once.
    const std::vector<RowStretch> stretches = rowStretches(db, QStringLiteral("product_stock"), int(statements.size()));
    const qsizetype expected = products / qsizetype(statements.size()) + 64;
    std::vector<WarehouseStockRows> stock(stretches.size());
    std::vector<qint64> byName;
    // The products' statements shared out over the makers, a run of them
    // each, every maker's rows made as its products are stepped, in the
    // order read.
    const bool atOnce = (how == PartsRead::atOnce || (how == PartsRead::bySize && products >= kPartsAtOnceFromProducts)) &&
                        ConcurrentReads::possible(db);
    const std::size_t makerCount = std::min<std::size_t>(atOnce ? kMakersAtOnce : 1, statements.size());
    std::vector<WarehouseStockMaker> makers(makerCount);
    std::vector<ReportPartsReader::Read> reads;
    for (std::size_t m = 0; m < makerCount; ++m) {
        const std::size_t from = statements.size() * m / makerCount;
        const std::size_t to = statements.size() * (m + 1) / makerCount;
        reads.push_back([&, m, from, to](QSqlDatabase& on) {
            WarehouseStockMaker& maker = makers[m];
            maker = WarehouseStockMaker();
            maker.reserve(std::size_t(products) / makerCount + 64);
            for (std::size_t i = from; i < to; ++i) {
                DirectStatement q(on, statements[i].sql);
                q.bind(statements[i].binds);
                maker.readAll(q, byStretches);
            }
        });
    }
    if (byStretches) {
        reads.push_back([&](QSqlDatabase& on) { byName = productsByName(on, organizationId, branchId); });
    }
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) { stock[i].read(on, warehouseId, stretches[i], expected); });
    }
    // At once, each on a kept connection of its own, for a large
    // catalogue: the makers' products beside the stock and the order (on
    // 100,000 products the statements ended in less than half the time
    // they took one after the other). Else, or when a commit came between,
    // one after the other on one connection in one read transaction (on
    // 10,000 products at once took longer).
    if (!atOnce || !ReportPartsReader::runAtOnce(db, reads)) {
        ReportPartsReader::runInOne(db, reads);
    }
    {
        const WarehouseStockIndex index(stock);
        for (WarehouseStockMaker& maker : makers) {
            maker.fill(index);
        }
    }
    WarehouseStockFigures figures(db, warehouseId);
    for (WarehouseStockMaker& maker : makers) {
        maker.fillBySqlite(figures);
    }
    qsizetype made = 0;
    for (const WarehouseStockMaker& maker : makers) {
        made += qsizetype(maker.rows.size());
    }
    list.rows.reserve(made);
    if (!byStretches) {
        // The ranges of names were read in the list's order.
        for (WarehouseStockMaker& maker : makers) {
            for (WarehouseStockListRow& row : maker.rows) {
                list.rows.append(std::move(row));
            }
        }
        return list;
    }
    // The stretches cover the table's rowids, most of them the branch's
    // products: a place for each rowid of the span, where each name's
    // product is found.
    struct Placed {
        std::uint32_t maker = kUnplaced;
        std::uint32_t row = 0;
    };
    const qint64 firstRowid = span->first;
    std::vector<Placed> byRowid(std::size_t(span->second - firstRowid + 1));
    for (std::size_t m = 0; m < makers.size(); ++m) {
        const std::vector<qint64>& rowids = makers[m].rowids;
        for (std::size_t r = 0; r < rowids.size(); ++r) {
            const qint64 at = rowids[r] - firstRowid;
            // A row added after the span was read is not placed: the counts
            // below then differ.
            if (at >= 0 && at < qint64(byRowid.size())) {
                byRowid[std::size_t(at)] = Placed{std::uint32_t(m), std::uint32_t(r)};
            }
        }
    }
    std::vector<Placed> order;
    order.reserve(std::size_t(made));
    for (const qint64 rowid : byName) {
        const qint64 at = rowid - firstRowid;
        // Frozen products are in the order, not in the stretches.
        if (at >= 0 && at < qint64(byRowid.size()) && byRowid[std::size_t(at)].maker != kUnplaced) {
            order.push_back(byRowid[std::size_t(at)]);
        }
    }
    // The order and the rows read one state; were they to differ, the one
    // statement reads it all.
    if (qsizetype(order.size()) != made) {
        list.rows = readWhole();
        return list;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + 8 < order.size()) {
            // The whole row, a few cache lines.
            const char* ahead = reinterpret_cast<const char*>(&makers[order[i + 8].maker].rows[order[i + 8].row]);
            for (std::size_t b = 0; b < sizeof(WarehouseStockListRow); b += 64) {
                __builtin_prefetch(ahead + b);
            }
        }
        list.rows.append(std::move(makers[order[i].maker].rows[order[i].row]));
    }
    return list;
}
