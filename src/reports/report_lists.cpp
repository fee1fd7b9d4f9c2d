#include "reports/report_lists.h"

#include "reports/period_figures_reader.h"
#include "reports/report_day_runs.h"
#include "reports/report_name_ranges.h"
#include "reports/report_parts_reader.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/text_set_function.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>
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
QList<ReportRow> rowsInDayRuns(QSqlDatabase& db, const ReportPeriod& period, int runs,
                               const std::optional<ReportPeriod>& held, const QString& sql, const QString& column,
                               const QVariantList& before, const QVariantList& after) {
    std::vector<ReportStatement> parts;
    for (const ReportDayRuns::Run& run : ReportDayRuns::newestFirst(period, runs, held)) {
        parts.push_back({sql.arg(run.condition(column)), before + run.binds() + after});
    }
    if (parts.size() == 1) {
        return ReportPartsReader::rowsOf(db, parts.front());
    }
    return ReportPartsReader::rows(db, parts);
}

// How many name ranges a catalogue's list is read in.
int listNameRanges(qint64 products, int parts) {
    if (parts > 0) {
        return parts;
    }
    return products < ReportLists::kPartsFromProducts ? 1 : std::max(2, ConcurrentReads::usefulParts());
}

// The columns of the warehouse stock list that come from the warehouse's
// stock row.
constexpr int kStockProductId = 0;
constexpr int kStockCostPrice = 5;
constexpr int kStockQty = 11;
constexpr int kStockValue = 12;

const QString kWarehouseStockColumns = QStringLiteral(
    "SELECT p.id AS productId, p.name AS name, p.barcode AS barcode, p.unitName AS unitName, p.salePrice AS "
    "salePrice, p.costPrice AS costPrice, p.categoryId AS categoryId, p.description AS description, p.isService AS "
    "isService, p.isHidden AS isHidden, p.isFrozen AS isFrozen, ");

// A stretch of the stock table's rows by rowid, from `low` (included) to
// `high` (left out); no bound where none is given.
struct StockRowStretch {
    std::optional<qint64> low;
    std::optional<qint64> high;
};

// The stock table cut into `parts` stretches of rowids: read in its own
// order, a stretch of the table is read page after page, each page once.
std::vector<StockRowStretch> stockRowStretches(QSqlDatabase& db, int parts) {
    // Each end on its own: asked together, SQLite scans the whole table.
    DirectStatement q(db, QStringLiteral("SELECT (SELECT MIN(rowid) FROM product_stock), (SELECT MAX(rowid) FROM "
                                         "product_stock)"));
    q.bind({});
    std::vector<StockRowStretch> out(std::size_t(std::max(parts, 1)));
    if (!q.next() || q.isNull(0) || out.size() == 1) {
        return {StockRowStretch{}};
    }
    const qint64 first = q.whole(0);
    const qint64 span = q.whole(1) - first + 1;
    for (std::size_t i = 1; i < out.size(); ++i) {
        const qint64 cut = first + span * qint64(i) / qint64(out.size());
        out[i - 1].high = cut;
        out[i].low = cut;
    }
    return out;
}

// A warehouse's stock rows by product id, of one stretch of the table:
// each product has at most one in a warehouse
// (uq_product_stock_product_warehouse). Ids that are not text are left to
// WarehouseStockFigures.
struct WarehouseStockRows {
    QHash<QString, QVariant> qty;

    void read(QSqlDatabase& db, const QString& warehouseId, const StockRowStretch& stretch) {
        qty.clear();
        QString sql = QStringLiteral("SELECT productId, qty FROM product_stock NOT INDEXED WHERE warehouseId = ?");
        QVariantList binds{warehouseId};
        if (stretch.low) {
            sql += QStringLiteral(" AND rowid >= ?");
            binds << *stretch.low;
        }
        if (stretch.high) {
            sql += QStringLiteral(" AND rowid < ?");
            binds << *stretch.high;
        }
        DirectStatement q(db, sql);
        q.bind(binds);
        while (q.next()) {
            const QVariant id = q.value(0);
            if (id.typeId() == QMetaType::QString && !id.isNull()) {
                qty.insert(id.toString(), q.value(1));
            }
        }
    }
};

// COALESCE(s.qty, 0) and COALESCE(s.qty, 0) * COALESCE(p.costPrice, 0) of
// a product as the joined statement works them out: numbers here, in
// SQLite's arithmetic (whole numbers stay whole unless they overflow, a
// real makes the product real), and whatever else (text, bytes, an
// overflow, a result that is not finite) by SQLite itself on db.
class WarehouseStockFigures {
public:
    WarehouseStockFigures(QSqlDatabase& db, const QString& warehouseId) : _db(db), _warehouseId(warehouseId) {}

    // The figures of a row from the stock rows read, without a statement
    // (so on any thread); false when they need SQLite (an id that is not
    // text, a value that is not a number, a product that is not a finite
    // number or overflows), for fillBySqlite on db's thread.
    static bool fill(ReportRow& row, const std::vector<WarehouseStockRows>& stock) {
        const QVariant& id = row[kStockProductId].second;
        QVariant qty;
        if (id.typeId() == QMetaType::QString && !id.isNull()) {
            const QString key = id.toString();
            for (const WarehouseStockRows& stretch : stock) {
                const auto found = stretch.qty.constFind(key);
                if (found != stretch.qty.cend()) {
                    qty = found.value();
                    break;
                }
            }
        } else if (!id.isNull()) {
            return false;
        }
        if (!qty.isValid() || qty.isNull()) {
            qty = QVariant(qlonglong(0));
        }
        row[kStockQty].second = qty;
        const std::optional<QVariant> value = product(qty, price(row));
        if (!value) {
            return false;
        }
        row[kStockValue].second = *value;
        return true;
    }

    // The figures of a row fill left, worked out by SQLite as the joined
    // statement does.
    void fillBySqlite(ReportRow& row) {
        const QVariant& id = row[kStockProductId].second;
        if (id.typeId() != QMetaType::QString && !id.isNull()) {
            const QVariant qty = stockOf(id);
            row[kStockQty].second = !qty.isValid() || qty.isNull() ? QVariant(qlonglong(0)) : qty;
        }
        row[kStockValue].second = productBySqlite(row[kStockQty].second, price(row));
    }

private:
    static QVariant price(const ReportRow& row) {
        const QVariant& cost = row[kStockCostPrice].second;
        return cost.isNull() ? QVariant(qlonglong(0)) : cost;
    }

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
} // namespace

QList<ReportRow> ReportLists::deferredSales(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                            const ReportPeriod& period, int parts) {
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
    const int runs = listDayRuns(period, parts,
                                 [&] { return fewListRows(db, QStringLiteral("SELECT 1") + candidates, periodBinds); });
    const std::optional<ReportPeriod> held =
        runs > 1 ? heldDays(db, QStringLiteral("i.invoiceDate"), candidates, periodBinds) : std::nullopt;
    return rowsInDayRuns(
        db, period, runs, held,
        QStringLiteral("SELECT i.id AS id, i.invoiceNumber AS invoiceNumber, i.invoiceDate AS invoiceDate, i.total AS "
                       "total, i.paidAmount AS paidAmount, i.discountAmount AS discountAmount, i.paymentType AS "
                       "paymentType, i.customerId AS customerId, pa.name AS customerName FROM salesInvoices i LEFT JOIN "
                       "customers pa ON pa.id = i.customerId AND pa.organizationId = i.organizationId AND pa.branchId "
                       "= i.branchId WHERE i.organizationId = ? AND i.branchId = ? AND %1") +
            counted + kind + QStringLiteral(" ORDER BY i.invoiceDate DESC, i.id DESC"),
        QStringLiteral("i.invoiceDate"), scope, {});
}

QList<ReportRow> ReportLists::cashAgainstInvoices(QSqlDatabase& db, const QString& organizationId,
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
    const QString columns = QStringLiteral("SELECT c.transactionDate AS transactionDate, c.amount AS amount, "
                                           "c.description AS description, c.referenceId AS invoiceId ");
    const QString order = QStringLiteral(" ORDER BY c.transactionDate DESC, c.id DESC");
    const QString theirs = QStringLiteral("SELECT i.id FROM %1 i WHERE i.%2 = ? AND i.organizationId = ? AND "
                                          "i.branchId = ? AND %3")
                               .arg(invoices, partnerColumn, counted);
    const QVariantList scope{organizationId, branchId};
    const QVariantList partner{partnerId, organizationId, branchId};
    // Few cash rows of the kind in the period: few of the partner's.
    const QString candidates = rowsOfKind + QStringLiteral("c.transactionDate >= ? AND c.transactionDate <= ?");
    const QVariantList periodBinds = scope + QVariantList{period.start(), period.end()};
    const int runs = listDayRuns(period, parts,
                                 [&] { return fewListRows(db, QStringLiteral("SELECT 1 ") + candidates, periodBinds); });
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
        return ReportPartsReader::rowsOf(db, listed(cut.front()));
    }
    // On a part's own connection they are a set in C++, asked about through
    // a function from the cash index's references: a list of many invoices
    // costs more to build as each part's temporary index than its rows do
    // to read, and the rows of other invoices are not read at all.
    std::vector<QList<ReportRow>> read(cut.size());
    std::vector<ReportPartsReader::Read> reads;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) {
            if (on.connectionName() == db.connectionName()) {
                read[i] = ReportPartsReader::rowsOf(on, listed(cut[i]));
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
            read[i] = ReportPartsReader::rowsOf(
                on, {columns + rowsOfKind + cut[i].condition(QStringLiteral("c.transactionDate")) +
                         QStringLiteral(" AND ruzidov_partner_invoice(c.referenceId)") + order,
                     scope + cut[i].binds()});
        });
    }
    ReportPartsReader::run(db, reads);
    return ReportPartsReader::joined(read);
}

QList<ReportRow> ReportLists::inventory(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                        int parts) {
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
        return ReportPartsReader::rowsOf(db, statement({}));
    }
    std::vector<ReportStatement> statements;
    for (const ReportNameRanges::Range& range :
         ReportNameRanges::of(db, organizationId, branchId, ReportNameRanges::Order::binary, ranges, products)) {
        statements.push_back(statement(range));
    }
    return ReportPartsReader::rows(db, statements);
}

QList<ReportRow> ReportLists::warehouseStock(QSqlDatabase& db, const QString& organizationId,
                                             const QString& branchId, const QString& warehouseId,
                                             const QString& warehouseName, const QString& warehouseCode, int parts) {
    const QString scoped = QStringLiteral("? AS warehouseId, ? AS warehouseName, ? AS warehouseCode FROM products p%1 "
                                          "WHERE p.organizationId = ? AND p.branchId = ? AND COALESCE(p.isFrozen, 0) = 0");
    const QVariantList warehouse{warehouseId, warehouseName, warehouseCode};
    const QVariantList scope{organizationId, branchId};
    const qint64 products = ReportNameRanges::branchProducts(db, organizationId, branchId);
    const int ranges = listNameRanges(products, parts);
    if (ranges <= 1) {
        // A seek of the product's stock row per product.
        return ReportPartsReader::rowsOf(
            db, {kWarehouseStockColumns +
                     QStringLiteral("COALESCE(s.qty, 0) AS stockQty, COALESCE(s.qty, 0) * COALESCE(p.costPrice, 0) AS "
                                    "stockValue, ") +
                     scoped.arg(QStringLiteral(" LEFT JOIN product_stock s ON s.productId = p.id AND s.warehouseId = ?")) +
                     QStringLiteral(" ORDER BY p.name COLLATE NOCASE, p.id"),
                 warehouse + QVariantList{warehouseId} + scope});
    }
    // The products by name in ranges, and beside them the warehouse's stock
    // rows in one pass: a seek per product reads the stock index's pages
    // again and again from a large file, the pass reads each once.
    const std::vector<ReportNameRanges::Range> cut =
        ReportNameRanges::of(db, organizationId, branchId, ReportNameRanges::Order::noCase, ranges, products);
    std::vector<ReportStatement> statements;
    for (const ReportNameRanges::Range& range : cut) {
        statements.push_back(
            {kWarehouseStockColumns + QStringLiteral("0 AS stockQty, 0 AS stockValue, ") + scoped.arg(QString()) +
                 range.condition(QStringLiteral("p.name"), ReportNameRanges::Order::noCase) +
                 QStringLiteral(" ORDER BY p.name COLLATE NOCASE, p.id"),
             warehouse + scope + range.binds()});
    }
    // Beside the parts of products, as many of the stock table.
    const std::vector<StockRowStretch> stretches = stockRowStretches(db, int(statements.size()));
    std::vector<QList<ReportRow>> read(statements.size());
    std::vector<WarehouseStockRows> stock(stretches.size());
    std::vector<ReportPartsReader::Read> reads;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) { read[i] = ReportPartsReader::rowsOf(on, statements[i]); });
    }
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) { stock[i].read(on, warehouseId, stretches[i]); });
    }
    ReportPartsReader::run(db, reads);
    // Each part's rows given their figures on a thread of its own: a pass
    // over a hundred thousand rows in memory, then the few SQLite works out.
    std::vector<std::vector<ReportRow*>> left(read.size());
    {
        std::vector<std::thread> fills;
        for (std::size_t i = 0; i < read.size(); ++i) {
            fills.emplace_back([&, i] {
                for (ReportRow& row : read[i]) {
                    if (!WarehouseStockFigures::fill(row, stock)) {
                        left[i].push_back(&row);
                    }
                }
            });
        }
        for (std::thread& t : fills) {
            t.join();
        }
    }
    WarehouseStockFigures figures(db, warehouseId);
    for (const std::vector<ReportRow*>& rows : left) {
        for (ReportRow* row : rows) {
            figures.fillBySqlite(*row);
        }
    }
    return ReportPartsReader::joined(read);
}
