#include "reports/report_lists.h"

#include "reports/invoice_list_query.h"
#include "reports/period_figures_reader.h"
#include "reports/report_bounds.h"
#include "reports/report_day_runs.h"
#include "reports/report_name_ranges.h"
#include "reports/report_parts_reader.h"
#include "reports/shared_column_texts.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"
#include "storage/held_rows.h"
#include "storage/row_columns.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/text_set_function.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

namespace {
// Whether the statement (a SELECT of the period's candidate rows, at most
// ReportLists::kPartsFromRows of them) finds fewer than that many.
bool fewListRows(QSqlDatabase& db, const QString& select, const QVariantList& binds) {
    DirectStatement q(db, QStringLiteral("SELECT COUNT(*) FROM (%1 LIMIT %2)").arg(select).arg(ReportLists::kPartsFromRows));
    q.bind(binds);
    return q.next() && q.whole(0) < ReportLists::kPartsFromRows;
}

// The first and last day of the period that hold a candidate row: the
// least and the greatest stored date `column` of the candidates (FROM ...
// WHERE ...), each asked on its own, so each is one seek on the index.
// Stored dates whose first ten characters are no calendar day leave the
// period's own days.
std::optional<ReportPeriod> heldDays(QSqlDatabase& db, const QString& column, const QString& candidates,
                                     const QVariantList& binds) {
    DirectStatement q(db, QStringLiteral("SELECT (SELECT MIN(%1) %2), (SELECT MAX(%1) %2)").arg(column, candidates));
    q.bind(binds + binds);
    if (!q.next() || q.isNull(0) || q.isNull(1)) {
        return std::nullopt;
    }
    const QDate first = QDate::fromString(q.text(0).left(10).toString(), Qt::ISODate);
    const QDate last = QDate::fromString(q.text(1).left(10).toString(), Qt::ISODate);
    if (!first.isValid() || !last.isValid()) {
        return std::nullopt;
    }
    return ReportPeriod(first, last);
}

// How many runs of days a period's list is read in: one for a short
// period or few rows (`few` asks), else as many as the machine is worth.
int listDayRuns(const ReportPeriod& period, int parts, const std::function<bool()>& few) {
    if (parts > 0) {
        return parts;
    }
    if (period.span() + 1 < ReportLists::kPartsFromDays || few()) {
        return 1;
    }
    return ConcurrentReads::usefulParts();
}

// The part statements of a period's list: `sql` holds "%1" where the
// run's condition on `column` goes; `before` and `after` are the values
// bound before and after the run's two.
std::vector<ReportStatement> dayRunStatements(const ReportPeriod& period, int runs,
                                              const std::optional<ReportPeriod>& held, const QString& sql,
                                              const QString& column, const QVariantList& before,
                                              const QVariantList& after) {
    std::vector<ReportStatement> parts;
    for (const ReportDayRuns::Run& run : ReportDayRuns::newestFirst(period, runs, held)) {
        parts.push_back({sql.arg(run.condition(column)), before + run.binds() + after});
    }
    return parts;
}

// A deferred sale from its list's statement: the invoice's columns first.
DeferredSaleRow deferredSaleOf(const DirectStatement& q) {
    return {InvoiceListQuery::rowOf(q), RowColumns::real(q, 7), RowColumns::real(q, 8)};
}

// The description repeats down the rows (a payment's fixed words): the
// text of the row before is shared when it is the same.
InvoiceCashRow invoiceCashOf(const DirectStatement& q, const InvoiceCashRow* before) {
    return {q.value(0).toString(), q.value(1).toDouble(),
            before ? RowColumns::text(q, 2, before->description) : q.value(2).toString(), q.value(3).toString()};
}

// How many name ranges a catalogue's list is read in.
int listNameRanges(qint64 products, int parts) {
    if (parts > 0) {
        return parts;
    }
    return products < ReportLists::kPartsFromProducts ? 1 : std::max(2, ConcurrentReads::usefulParts());
}

// The product columns of the warehouse stock list, in the order
// warehouseStockRowOf reads them; the id and cost price work out the
// figures.
constexpr int kStockProductId = 0;
constexpr int kStockCostPrice = 5;
constexpr int kStockProductColumns = 10;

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

InventoryReportRow inventoryRowOf(const DirectStatement& q) {
    return {q.value(0).toString(), ReportNumber::of(q, 1), ReportNumber::of(q, 2), ReportNumber::of(q, 3),
            ReportNumber::of(q, 4)};
}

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
                const std::size_t hash = qHash(id);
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

    static std::size_t hashOf(QStringView id) { return qHash(id); }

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

QList<DeferredSaleRow> ReportLists::deferredSales(QSqlDatabase& db, const QString& organizationId,
                                                  const QString& branchId, const ReportPeriod& period, int parts) {
    // Stored exactly as "deferred", so listed under the deferred kind too:
    // the kind's index (idx_salesInvoices_payment_kind) gives the period's
    // deferred invoices alone, newest first. The unary plus keeps SQLite
    // from putting the stored text into the kind's expression, which would
    // then no longer be the indexed one.
    const QString kind = QStringLiteral(" AND %1 = 'deferred' AND +i.paymentType = 'deferred'")
                             .arg(PaymentKindSql::of(QStringLiteral("i.paymentType")));
    const QString counted = QStringLiteral(" AND ") + PeriodFiguresReader::reportableSale(QStringLiteral("i"));
    const QVariantList scope{organizationId, branchId};
    const QString candidates = QStringLiteral(" FROM salesInvoices i WHERE i.organizationId = ? AND i.branchId = ? AND "
                                              "i.invoiceDate >= ? AND i.invoiceDate <= ?") +
                               counted + kind;
    const QVariantList periodBinds = scope + QVariantList{period.start(), period.end()};
    // One run unless asked for more: each run reads its stretch of the
    // kind's index and the invoices' rows, and on one connection they ended
    // sooner than at once on connections of their own (a month of 200,000
    // sales: 10.5 ms against 16.5 ms; a year of 20,000: 12.6 ms against
    // 18.6 ms).
    const int runs = parts > 0 ? listDayRuns(period, parts, [] { return false; }) : 1;
    const std::optional<ReportPeriod> held =
        runs > 1 ? heldDays(db, QStringLiteral("i.invoiceDate"), candidates, periodBinds) : std::nullopt;
    return ReportPartsReader::records<DeferredSaleRow>(
        db,
        dayRunStatements(period, runs, held,
                         QStringLiteral("SELECT ") + InvoiceListQuery::rowColumns(true) +
                             QStringLiteral(", i.paidAmount, i.discountAmount FROM salesInvoices i LEFT JOIN "
                                            "customers pa ON pa.id = i.customerId AND pa.organizationId = "
                                            "i.organizationId AND pa.branchId = i.branchId WHERE i.organizationId "
                                            "= ? AND i.branchId = ? AND %1") +
                             counted + kind + QStringLiteral(" ORDER BY i.invoiceDate DESC, i.id DESC"),
                         QStringLiteral("i.invoiceDate"), scope, {}),
        &deferredSaleOf);
}

QList<InvoiceCashRow> ReportLists::cashAgainstInvoices(QSqlDatabase& db, const QString& organizationId,
                                                       const QString& branchId, bool sales, const QString& partnerId,
                                                       const ReportPeriod& period, int parts) {
    const QString invoices = sales ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
    const QString partnerColumn = sales ? QStringLiteral("customerId") : QStringLiteral("supplierId");
    const QString counted = sales ? PeriodFiguresReader::reportableSale(QStringLiteral("i"))
                                  : PeriodFiguresReader::countedPurchase(QStringLiteral("i"));
    // The cash rows are read from the cash index by reference type and date
    // (idx_cash_scope_reference_date); the partner's invoices, from its own
    // index, only answer which references are theirs, so neither side walks
    // the other's history.
    const QString rowsOfKind = QStringLiteral("FROM cashTransactions c WHERE c.organizationId = ? AND c.branchId = ? "
                                              "AND c.referenceType = '%1' AND c.transactionType = '%2' AND ")
                                   .arg(sales ? QStringLiteral("sale") : QStringLiteral("purchase"),
                                        sales ? QStringLiteral("in") : QStringLiteral("out"));
    const QString columns = QStringLiteral("SELECT c.transactionDate, c.amount, c.description, c.referenceId ");
    const QString order = QStringLiteral(" ORDER BY c.transactionDate DESC, c.id DESC");
    const QString theirs = QStringLiteral("SELECT i.id FROM %1 i WHERE i.%2 = ? AND i.organizationId = ? AND "
                                          "i.branchId = ? AND %3")
                               .arg(invoices, partnerColumn, counted);
    const QVariantList scope{organizationId, branchId};
    const QVariantList partner{partnerId, organizationId, branchId};
    // Few cash rows of the kind in the period: few of the partner's.
    const QString candidates = rowsOfKind + QStringLiteral("c.transactionDate >= ? AND c.transactionDate <= ?");
    const QVariantList periodBinds = scope + QVariantList{period.start(), period.end()};
    // A partner with at least as many invoices as the period has cash rows
    // of the kind (the walk-in customer, a busy supplier): each of those
    // rows' invoice is found by its id, so the read costs what the period
    // holds, not the partner's whole history (which an IN list, or a set of
    // it on each part's connection, reads and sorts in full).
    // Past kLookedUpAtMost rows the lookups cost more than any list.
    constexpr qint64 kLookedUpAtMost = 50000;
    if (parts <= 0) {
        DirectStatement rows(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 %1 LIMIT %2)")
                                     .arg(candidates)
                                     .arg(kLookedUpAtMost + 1));
        rows.bind(periodBinds);
        const qint64 inPeriod = rows.next() ? rows.whole(0) : 0;
        DirectStatement invoicesOf(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 i WHERE i.%2 = ? AND "
                                                      "i.organizationId = ? AND i.branchId = ? LIMIT ?)")
                                           .arg(invoices, partnerColumn));
        invoicesOf.bind(partner + QVariantList{inPeriod});
        if (inPeriod > 0 && inPeriod <= kLookedUpAtMost && invoicesOf.next() && invoicesOf.whole(0) >= inPeriod) {
            return ReportPartsReader::recordsOf<InvoiceCashRow>(
                db,
                {columns + candidates +
                     QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 i WHERE i.id = c.referenceId AND i.%2 = ? AND "
                                    "i.organizationId = ? AND i.branchId = ? AND %3)")
                         .arg(invoices, partnerColumn, counted) +
                     order,
                 periodBinds + partner},
                invoiceCashOf);
        }
    }
    const int runs = listDayRuns(
        period, parts, [&] { return fewListRows(db, QStringLiteral("SELECT 1 ") + candidates, periodBinds); });
    const std::optional<ReportPeriod> held =
        runs > 1 ? heldDays(db, QStringLiteral("c.transactionDate"), candidates, periodBinds) : std::nullopt;
    const std::vector<ReportDayRuns::Run> cut = ReportDayRuns::newestFirst(period, runs, held);
    // On the caller's connection the partner's invoices are an IN list.
    const auto listed = [&](const ReportDayRuns::Run& run) {
        return ReportStatement{columns + rowsOfKind + run.condition(QStringLiteral("c.transactionDate")) +
                                   QStringLiteral(" AND c.referenceId IN (") + theirs + QLatin1Char(')') + order,
                               scope + run.binds() + partner};
    };
    if (cut.size() == 1) {
        return ReportPartsReader::recordsOf<InvoiceCashRow>(db, listed(cut.front()), invoiceCashOf);
    }
    // On a part's own connection they are a set in C++, asked about through
    // a function from the cash index's references: a list of many invoices
    // costs more to build as each part's temporary index than its rows do
    // to read, and the rows of other invoices are not read at all.
    std::vector<QList<InvoiceCashRow>> read(cut.size());
    std::vector<ReportPartsReader::Read> reads;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) {
            if (on.connectionName() == db.connectionName()) {
                read[i] = ReportPartsReader::recordsOf<InvoiceCashRow>(on, listed(cut[i]), invoiceCashOf);
                return;
            }
            TextSetFunction set(on, QStringLiteral("ruzidov_partner_invoice"));
            {
                DirectStatement q(on, QStringLiteral("SELECT id, typeof(id) = 'blob' FROM (%1)").arg(theirs));
                q.bind(partner);
                while (q.next()) {
                    if (q.isNull(0)) {
                        continue;
                    }
                    if (q.whole(1) != 0) {
                        set.insertBytes(q.utf8(0));
                    } else {
                        set.insertText(q.utf8(0));
                    }
                }
            }
            read[i] = ReportPartsReader::recordsOf<InvoiceCashRow>(
                on,
                {columns + rowsOfKind + cut[i].condition(QStringLiteral("c.transactionDate")) +
                     QStringLiteral(" AND ruzidov_partner_invoice(c.referenceId)") + order,
                 scope + cut[i].binds()},
                invoiceCashOf);
        });
    }
    ReportPartsReader::run(db, reads);
    return ReportPartsReader::joined(read);
}

QList<InventoryReportRow> ReportLists::inventory(QSqlDatabase& db, const QString& organizationId,
                                                const QString& branchId, int parts) {
    const QVariantList scope{organizationId, branchId};
    const qint64 products = ReportNameRanges::branchProducts(db, organizationId, branchId);
    const int ranges = listNameRanges(products, parts);
    const auto statement = [&](const ReportNameRanges::Range& range) {
        return ReportStatement{
            QStringLiteral("SELECT name, COALESCE(stockQty, 0) AS stockQty, costPrice, salePrice, COALESCE(stockQty, "
                           "0) * COALESCE(costPrice, 0) AS stockValue FROM products WHERE organizationId = ? AND "
                           "branchId = ? AND COALESCE(isFrozen, 0) = 0") +
                range.condition(QStringLiteral("name"), ReportNameRanges::Order::binary) +
                QStringLiteral(" ORDER BY name, id"),
            scope + range.binds()};
    };
    if (ranges <= 1) {
        return ReportPartsReader::recordsOf<InventoryReportRow>(db, statement({}), inventoryRowOf);
    }
    std::vector<ReportStatement> statements;
    for (const ReportNameRanges::Range& range :
         ReportNameRanges::of(db, organizationId, branchId, ReportNameRanges::Order::binary, ranges, products)) {
        statements.push_back(statement(range));
    }
    return ReportPartsReader::records<InventoryReportRow>(db, statements, inventoryRowOf);
}

WarehouseStockList ReportLists::warehouseStock(QSqlDatabase& db, const QString& organizationId,
                                               const QString& branchId, const QString& warehouseId,
                                               const QString& warehouseName, const QString& warehouseCode,
                                               int parts) {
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
    const int ranges = listNameRanges(products, parts);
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
    // The rows made as the products are stepped, in the order read; with
    // their rowids when read in stretches.
    std::vector<WarehouseStockListRow> made;
    made.reserve(std::size_t(products));
    std::vector<qint64> rowids;
    // Each made row's cost price as read, and how its stock is found.
    enum class Found : quint8 { byText, none, bySqlite };
    std::vector<QVariant> costs;
    std::vector<Found> found;
    costs.reserve(std::size_t(products));
    found.reserve(std::size_t(products));
    std::vector<WarehouseStockFigures::Left> left;
    SharedColumnTexts texts(kStockProductColumns + 1);
    std::vector<ReportPartsReader::Read> reads;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) { stock[i].read(on, warehouseId, stretches[i], expected); });
    }
    if (byStretches) {
        reads.push_back([&](QSqlDatabase& on) { byName = productsByName(on, organizationId, branchId); });
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) {
            DirectStatement q(on, statements[i].sql);
            q.bind(statements[i].binds);
            const int first = byStretches ? 1 : 0;
            SteppedColumns columns{q, texts, first};
            while (q.next()) {
                if (byStretches) {
                    rowids.push_back(q.whole(0));
                }
                warehouseStockRowOf(made.emplace_back(), columns);
                QVariant cost = q.value(first + kStockCostPrice);
                switch (q.kind(first + kStockProductId)) {
                case DirectStatement::Kind::text:
                    found.push_back(Found::byText);
                    break;
                case DirectStatement::Kind::null:
                    found.push_back(Found::none);
                    break;
                default:
                    found.push_back(Found::bySqlite);
                    left.push_back({made.size() - 1, q.value(first + kStockProductId), {}, cost});
                }
                costs.push_back(std::move(cost));
            }
        });
    }
    // One after the other on one connection, in one read transaction.
    ReportPartsReader::runInOne(db, reads);
    // The figures in the order the rows were made, each product's stock row
    // asked for ahead in three steps (its place, the row, the row's id) a
    // few rows apart: a product's stock row lies anywhere in the table.
    {
        const WarehouseStockIndex index(stock);
        const std::size_t count = made.size();
        std::vector<std::size_t> hashes(count, 0);
        for (std::size_t at = 0; at < count; ++at) {
            if (found[at] == Found::byText) {
                hashes[at] = WarehouseStockIndex::hashOf(made[at].productId);
            }
        }
        for (std::size_t at = 0; at < count; ++at) {
            if (at + 12 < count) {
                index.prefetchPlace(hashes[at + 12]);
            }
            if (at + 8 < count) {
                index.prefetchRow(hashes[at + 8]);
            }
            if (at + 4 < count) {
                index.prefetchId(hashes[at + 4]);
            }
            if (found[at] != Found::bySqlite) {
                WarehouseStockFigures::fill(made, at, found[at] == Found::byText, std::move(costs[at]), index,
                                            hashes[at], left);
            }
        }
    }
    WarehouseStockFigures figures(db, warehouseId);
    for (const WarehouseStockFigures::Left& row : left) {
        figures.fillBySqlite(made, row);
    }
    if (!byStretches) {
        // The ranges of names were read in the list's order.
        list.rows.reserve(qsizetype(made.size()));
        for (WarehouseStockListRow& row : made) {
            list.rows.append(std::move(row));
        }
        return list;
    }
    // The stretches cover the table's rowids, most of them the branch's
    // products: a place for each rowid of the span, where each name's
    // product is found.
    constexpr std::size_t kUnplaced = std::numeric_limits<std::size_t>::max();
    const qint64 firstRowid = span->first;
    std::vector<std::size_t> byRowid(std::size_t(span->second - firstRowid + 1), kUnplaced);
    for (std::size_t r = 0; r < rowids.size(); ++r) {
        const qint64 at = rowids[r] - firstRowid;
        // A row added after the span was read is not placed: the counts
        // below then differ.
        if (at >= 0 && at < qint64(byRowid.size())) {
            byRowid[std::size_t(at)] = r;
        }
    }
    std::vector<std::size_t> order;
    order.reserve(made.size());
    for (const qint64 rowid : byName) {
        const qint64 at = rowid - firstRowid;
        // Frozen products are in the order, not in the stretches.
        if (at >= 0 && at < qint64(byRowid.size()) && byRowid[std::size_t(at)] != kUnplaced) {
            order.push_back(byRowid[std::size_t(at)]);
        }
    }
    // Read in one transaction the order and the rows agree; were they to
    // differ, the one statement reads it all.
    if (order.size() != made.size()) {
        list.rows = readWhole();
        return list;
    }
    list.rows.reserve(qsizetype(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + 8 < order.size()) {
            // The whole row, a few cache lines.
            const char* ahead = reinterpret_cast<const char*>(&made[order[i + 8]]);
            for (std::size_t b = 0; b < sizeof(WarehouseStockListRow); b += 64) {
                __builtin_prefetch(ahead + b);
            }
        }
        list.rows.append(std::move(made[order[i]]));
    }
    return list;
}
