/*
 * Reads the stock report from SQL a page at a time and totals it without loading its rows. Both
 * the page query and the grouped totals take their tables, conditions and bound values from one
 * listing, so a filter or search picks the same products in each. A page is then completed by a
 * second read of its products' warehouse rows and handed to WarehouseStockReport::build, after
 * which the SQL order is put back. The overloads taking a context resolve the session's scope and
 * delegate to those working on a bare connection, which a full read repeats until no cursor comes
 * back.
 */
#include "reports/warehouse_stock_pages.h"

#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "l10n/app_localizations.h"
#include "reports/report_sql.h"
#include "storage/database_service.h"
#include "storage/schema/stock_figures_schema.h"
#include "storage/schema/warehouse_schema.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {

using Scope = WarehouseStockPages::Scope;

// The FROM and WHERE of the rows a query lists, with their binds in order,
// and the row's quantity and value as the report reads them.
struct WarehouseListing {
    QString from;
    QString where;
    // Values for the positional placeholders, in the order these appear in the finished statement:
    // those of the FROM first, then those of the WHERE. pageOn appends the cursor's and the
    // limit's after them, so a condition added to the text needs its bind added at the same point.
    QVariantList binds;
    // The quantity and value expressions are pasted into a statement several times (selected,
    // compared, summed), so they must hold no placeholder: binds has no entry for them.
    QString qty;
    QString value;
};

// The distribution as the table writes it ("Main: 5 · Annex: -2"), for the
// search: an active warehouse by its name ("—" when it has none), any other
// by its id; "No stock" without a row.
QString distributionSql(bool all) {
    // The active-warehouse conditions stand in the join, not in the WHERE, so stock in another
    // warehouse stays in the text under its id. Whole quantities are written without decimals and
    // others with two, as formatWhQty does (5 gives "5", 2.5 gives "2.50"), so a search finds what
    // the table shows. The text has one placeholder for the fallback, preceded by one for the
    // warehouse when a single one is chosen.
    return QStringLiteral(
               "COALESCE((SELECT group_concat(CASE WHEN w.id IS NULL THEN s.warehouseId WHEN w.name = '' THEN '—' "
               "ELSE w.name END || ': ' || CASE WHEN s.qty = CAST(s.qty AS INTEGER) THEN CAST(CAST(s.qty AS "
               "INTEGER) AS TEXT) ELSE printf('%.2f', s.qty) END, ' · ') FROM product_stock s LEFT JOIN warehouses w "
               "ON w.id = s.warehouseId AND w.isActive = 1 AND w.organizationId = p.organizationId AND w.branchId = "
               "p.branchId WHERE s.productId = p.id AND ABS(s.qty) >= 1e-9%1), ?)")
        .arg(all ? QString() : QStringLiteral(" AND s.warehouseId = ?"));
}

// Builds the part of the statement that decides which products are listed. Caller text such as the
// search or the warehouse id only goes in through binds, never into the SQL itself.
WarehouseListing listing(const Scope& scope, const WarehouseStockQuery& query) {
    WarehouseListing l;
    const bool all = WarehouseStockReport::isAllWarehouses(query.warehouseId);
    const QString warehouse = query.warehouseId.trimmed();
    l.from = QStringLiteral("products p LEFT JOIN product_categories c ON c.id = p.categoryId AND c.organizationId = "
                            "p.organizationId AND c.branchId = p.branchId");
    if (all) {
        l.qty = QStringLiteral("p.stockQty");
        l.value = StockFiguresSchema::reportValueSql(QStringLiteral("p"));
    } else {
        l.from += QStringLiteral(" LEFT JOIN product_stock s1 ON s1.productId = p.id AND s1.warehouseId = ?");
        // Bound before the scope because its placeholder sits in the FROM, ahead of the WHERE.
        l.binds << warehouse;
        l.qty = QStringLiteral("COALESCE(s1.qty, 0)");
        l.value = QStringLiteral("(CASE WHEN p.isService = 1 THEN 0 ELSE COALESCE(s1.qty, 0) * p.costPrice END)");
    }
    l.where = QStringLiteral("p.organizationId = ? AND p.branchId = ? AND p.isFrozen = 0");
    l.binds << scope.organizationId << scope.branchId;
    // A product without a row in the warehouse has a null s1.qty, which fails the comparison, so
    // it drops out unless it is a service. build applies the same rule to the rows it gets.
    if (!all) {
        // One warehouse lists the products with stock there, and services.
        l.where += QStringLiteral(" AND (p.isService = 1 OR s1.qty >= %1)").arg(WarehouseStockReport::kEpsilon);
    }
    switch (query.filter) {
    case WarehouseStockFilter::all:
        break;
    case WarehouseStockFilter::stock:
        l.where += QStringLiteral(" AND p.isService = 0");
        break;
    case WarehouseStockFilter::service:
        l.where += QStringLiteral(" AND p.isService = 1");
        break;
    case WarehouseStockFilter::low:
        l.where += QStringLiteral(" AND p.isService = 0 AND %1 <= 0").arg(l.qty);
        break;
    case WarehouseStockFilter::hidden:
        l.where += QStringLiteral(" AND p.isHidden = 1");
        break;
    }
    const QString needle = query.search.trimmed().toLower();
    if (!needle.isEmpty()) {
        // The same six texts that WarehouseStockReport::passes searches, with the same dashes for
        // blanks. The distribution has to stay last: the loop below recognises it by its position
        // to add its extra binds.
        const QStringList texts{
            QStringLiteral("CASE WHEN trim(p.name) = '' THEN '-' ELSE p.name END"),
            QStringLiteral("CASE WHEN c.id IS NULL THEN '-' ELSE COALESCE(c.name, '') END"),
            QStringLiteral("COALESCE(NULLIF(trim(p.barcode), ''), '-')"),
            QStringLiteral("COALESCE(NULLIF(trim(p.unitName), ''), '-')"),
            QStringLiteral("COALESCE(p.description, '')"),
            distributionSql(all)};
        QStringList tests;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            tests << QStringLiteral("instr(lower(trim(%1)), ?) > 0").arg(texts.at(i));
            // The distribution's own placeholders come before the needle it is compared with.
            // Searching one warehouse gives 11 binds in all: the warehouse, the two of the scope,
            // five needles, then the warehouse, the "No stock" text and the sixth needle.
            if (i + 1 == texts.size()) {
                if (!all) {
                    l.binds << warehouse;
                }
                l.binds << AppLocalizations::invWhNoStock();
            }
            l.binds << needle;
        }
        l.where += QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return l;
}

// The sort value of the table column, and whether it is text.
QString sortKey(const WarehouseListing& l, int column) {
    // The numbers match those of WarehouseStockReport::sortedFiltered, and one not listed sorts by
    // name. The expression is selected, ordered by and compared with the cursor, so its collation
    // must be part of it: otherwise a page could start at a different place from where the order
    // left off.
    switch (column) {
    case 1:
        return QStringLiteral("(CASE WHEN c.id IS NULL THEN '-' ELSE COALESCE(c.name, '') END) COLLATE NOCASE");
    case 2:
        return l.qty;
    case 4:
        return QStringLiteral("p.costPrice");
    case 5:
        return QStringLiteral("p.salePrice");
    case 6:
        return l.value;
    case 7:
        return QStringLiteral("COALESCE(NULLIF(trim(p.barcode), ''), '-') COLLATE NOCASE");
    default:
        return QStringLiteral("p.name COLLATE NOCASE");
    }
}

// The filter rules of listing, applied to a whole group of the kept figures instead of to one
// product. The two have to change together, or the totals stop matching the rows.
bool listedBy(WarehouseStockFilter filter, bool service, bool hidden, bool low) {
    switch (filter) {
    case WarehouseStockFilter::all:
        return true;
    case WarehouseStockFilter::stock:
        return !service;
    case WarehouseStockFilter::service:
        return service;
    case WarehouseStockFilter::low:
        return !service && low;
    case WarehouseStockFilter::hidden:
        return hidden;
    }
    return false;
}

} // namespace

WarehouseStockPages::Scope WarehouseStockPages::scopeOf(DomainContext& context) {
    const AppUserSession s = context.requireSession();
    return {s.organizationId, s.branchId};
}

WarehouseStockPage WarehouseStockPages::page(DomainContext& context, const WarehouseStockQuery& query,
                                             const std::optional<WarehouseStockCursor>& after, int limit) {
    // The session is required before the database is touched. pageOn does not ensure the warehouse
    // schema itself, so a reader calling it directly needs the tables to be there already.
    const Scope scope = scopeOf(context);
    QSqlDatabase db = context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, context.databaseService().runtimeState());
    InventoryService inventory(context);
    return pageOn(db, scope, inventory.listWarehouses(true), query, after, limit);
}

WarehouseStockStats WarehouseStockPages::figures(DomainContext& context, const WarehouseStockQuery& query) {
    const Scope scope = scopeOf(context);
    QSqlDatabase db = context.database();
    return figuresOn(db, scope, query);
}

qint64 WarehouseStockPages::total(DomainContext& context, const QString& warehouseId) {
    // The query's defaults, no filter and no search, let the count for all warehouses come from
    // the kept figures. A single warehouse is counted from its rows.
    WarehouseStockQuery query;
    query.warehouseId = warehouseId;
    return qint64(figures(context, query).count);
}

WarehouseStockPage WarehouseStockPages::pageOn(QSqlDatabase& db, const Scope& scope,
                                               const std::vector<WarehouseRow>& warehouses,
                                               const WarehouseStockQuery& query,
                                               const std::optional<WarehouseStockCursor>& after, int limit) {
    const WarehouseListing l = listing(scope, query);
    const QString key = sortKey(l, query.sortColumn);
    QString where = l.where;
    QVariantList binds = l.binds;
    if (after) {
        // From the row after the cursor on: the key's range gives the index
        // its start, the rest leaves out the rows up to the cursor among
        // those with the same key.
        where += QStringLiteral(" AND %1 %2 ? AND NOT (%1 = ? AND (p.name COLLATE NOCASE < ? OR (p.name COLLATE NOCASE "
                                "= ? AND p.id <= ?)))")
                     .arg(key, query.ascending ? QStringLiteral(">=") : QStringLiteral("<="));
        // One value for each placeholder above: the key twice, the name twice, the id once.
        // Descending from key 50, name "Bolt", a row with 50 and "Anchor" is left out as already
        // read, while 50 and "Cable" or any row with 49 follows.
        binds << after->key << after->key << after->name << after->name << after->id;
    }
    // A limit of zero or less still reads one row, so each page that has a next one moves the
    // cursor on. The extra row only tells whether more follow: a limit of 200 asks for 201, and
    // exactly 200 products give no next page.
    const int rows = std::max(1, limit);
    binds << rows + 1;
    // The first eleven columns are in the order productFrom reads them by index; the sort key
    // comes after them as column 11, for the cursor.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT p.id, p.name, CASE WHEN c.id IS NULL THEN '-' ELSE COALESCE(c.name, '') END, "
                       "p.unitName, p.barcode, p.salePrice, p.costPrice, %1, p.description, p.isService, p.isHidden, "
                       "%2 FROM %3 WHERE %4 ORDER BY %2 %5, p.name COLLATE NOCASE, p.id LIMIT ?")
            .arg(l.qty, key, l.from, where, query.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")),
        binds);
    WarehouseStockSource source;
    source.warehouses = warehouses;
    WarehouseStockPage page;
    QVariantList ids;
    std::optional<WarehouseStockCursor> last;
    bool more = false;
    while (q.next()) {
        if (int(source.products.size()) == rows) {
            more = true; // one row past the page: another page follows
            break;
        }
        WarehouseStockSource::Product p = WarehouseStockSource::productFrom(q);
        // The cursor keeps what SQL compared: the key and the stored name.
        last = WarehouseStockCursor{q.value(11), q.value(1).toString(), p.id};
        // Taken after the cursor so that ids and cursor both cover just the rows kept. The extra
        // row never gets here, and so becomes the first of the next page.
        ids << p.id;
        source.products.push_back(std::move(p));
    }
    if (more) {
        page.next = last;
    }
    if (!ids.isEmpty()) {
        // The scope's two values precede the product ids, as in the statement. Each product takes
        // one placeholder, so the page limit also bounds the binds: 1002 for the 1000 rows
        // readAllOn asks for.
        QVariantList stockBinds{scope.organizationId, scope.branchId};
        stockBinds += ids;
        QSqlQuery s = Sql::exec(db,
                                // Found by product: the scope index would walk every row of
                                // the branch. Equal quantities keep the order the rows were
                                // written in.
                                QStringLiteral("SELECT productId, warehouseId, qty FROM product_stock WHERE "
                                               "+organizationId = ? AND +branchId = ? AND productId IN (%1) ORDER BY "
                                               "rowid")
                                    .arg(ReportSql::placeholders(ids.size())),
                                stockBinds);
        while (s.next()) {
            source.stock.push_back({s.value(0).toString(), s.value(1).toString(), s.value(2).toDouble()});
        }
    }
    // build orders its rows by value and name, whatever column was asked for, so the order has to
    // be restored afterwards. Otherwise the page would not end on the row its cursor describes.
    page.report = WarehouseStockReport::build(source, query.warehouseId);
    // The rows keep the order SQL read them in.
    QHash<QString, int> place;
    for (int i = 0; i < int(source.products.size()); ++i) {
        place.insert(source.products[size_t(i)].id, i);
    }
    std::stable_sort(page.report.rows.begin(), page.report.rows.end(),
                     [&place](const WarehouseStockReportRow& a, const WarehouseStockReportRow& b) {
                         return place.value(a.productId) < place.value(b.productId);
                     });
    return page;
}

WarehouseStockStats WarehouseStockPages::figuresOn(QSqlDatabase& db, const Scope& scope,
                                                   const WarehouseStockQuery& query) {
    WarehouseStockStats s;
    // The kept figures are grouped by the service, hidden and low flags for a whole branch. That
    // is enough to answer any filter, but not a search or a single warehouse.
    if (WarehouseStockReport::isAllWarehouses(query.warehouseId) && query.search.trimmed().isEmpty()) {
        QSqlQuery q = Sql::exec(db,
                                QStringLiteral("SELECT isService, isHidden, isLow, products, qty, value FROM "
                                               "branchStockFigures WHERE organizationId = ? AND branchId = ?"),
                                {scope.organizationId, scope.branchId});
        while (q.next()) {
            const bool service = q.value(0).toLongLong() != 0;
            const bool low = q.value(2).toLongLong() != 0;
            if (!listedBy(query.filter, service, q.value(1).toLongLong() != 0, low)) {
                continue;
            }
            const double products = q.value(3).toDouble();
            // A group stands for several products, so its count is added rather than one. Services
            // count as listed products but add nothing to quantity, value or low, as in
            // WarehouseStockReport::stats.
            s.count += products;
            if (!service) {
                s.qty += q.value(4).toDouble();
                s.value += q.value(5).toDouble();
                if (low) {
                    s.low += products;
                }
            }
        }
        return s;
    }
    const WarehouseListing l = listing(scope, query);
    // The sums are wrapped because SUM over no rows gives null; an empty listing then reads as
    // zeros.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN p.isService = 0 THEN %1 ELSE 0 END), "
                                           "0), COALESCE(SUM(CASE WHEN p.isService = 0 THEN %2 ELSE 0 END), 0), "
                                           "COALESCE(SUM(CASE WHEN p.isService = 0 AND %1 <= 0 THEN 1 ELSE 0 END), 0) "
                                           "FROM %3 WHERE %4")
                                .arg(l.qty, l.value, l.from, l.where),
                            l.binds);
    if (q.next()) {
        s.count = q.value(0).toDouble();
        s.qty = q.value(1).toDouble();
        s.value = q.value(2).toDouble();
        s.low = q.value(3).toDouble();
    }
    return s;
}

// Holds one page of products and stock rows at a time besides the rows gathered so far. On a
// cancel, into keeps the pages already read, so the caller must go by the result before using it.
bool WarehouseStockPages::readAllOn(QSqlDatabase& db, const Scope& scope, const std::vector<WarehouseRow>& warehouses,
                                    const WarehouseStockQuery& query, WarehouseStockReport& into,
                                    const std::function<void(qint64 read)>& progress, const std::atomic_bool& cancel) {
    std::optional<WarehouseStockCursor> after;
    into.rows.clear();
    into.warehouses = warehouses;
    do {
        if (cancel.load()) {
            return false;
        }
        WarehouseStockPage page = pageOn(db, scope, warehouses, query, after, 1000);
        into.warehouseLabel = page.report.warehouseLabel;
        for (WarehouseStockReportRow& row : page.report.rows) {
            into.rows.push_back(std::move(row));
        }
        after = page.next;
        if (progress) {
            progress(qint64(into.rows.size()));
        }
    } while (after);
    // Checked once more so that a cancel arriving during the last page, after the loop's own test,
    // still counts.
    return !cancel.load();
}
