/*
 * Turns a stock query into SQL and reads its rows in pages, its totals, or the whole list. The
 * page reads and the live totals take their FROM, WHERE and binds from the same builder, so both
 * cover the same products. A page hands back a cursor made from its last row, and the full read
 * feeds that cursor into the next page until none comes back. Nothing is kept between calls: the
 * position travels only in the cursor, which fits only the query and sort that produced it.
 */
#include "reports/inventory_stock_pages.h"

#include "storage/schema/stock_figures_schema.h"
#include "storage/direct_statement.h"
#include "storage/sql.h"

#include <QSqlQuery>
#include <algorithm>
#include <string>

namespace {

// SQL fragments that belong together: binds holds one value for each placeholder in where, in the
// same order, so a condition and its value must be added as a pair. The qty and value expressions
// use the aliases that from declares.
struct InventoryListing {
    QString from;
    QString where;
    QVariantList binds;
    QString qty;
    QString value;
};

InventoryListing listing(const QString& organizationId, const QString& branchId, const InventoryStockQuery& query) {
    InventoryListing l;
    // A blank or whitespace id counts as all warehouses; figuresOn makes the same test, so rows
    // and totals agree.
    const QString warehouse = query.warehouseId ? query.warehouseId->trimmed() : QString();
    if (warehouse.isEmpty()) {
        l.from = QStringLiteral("products p");
        l.qty = QStringLiteral("p.stockQty");
        l.value = StockFiguresSchema::reportValueSql(QStringLiteral("p"));
        l.where = QStringLiteral("p.organizationId = ? AND p.branchId = ? AND p.isFrozen = 0");
        l.binds << organizationId << branchId;
    } else {
        // One warehouse lists what it holds.
        l.from = QStringLiteral("product_stock s JOIN products p ON p.id = s.productId");
        l.qty = QStringLiteral("s.qty");
        l.value = QStringLiteral("(CASE WHEN p.isService = 1 THEN 0 ELSE s.qty * p.costPrice END)");
        l.where = QStringLiteral("s.warehouseId = ? AND s.qty > 0 AND p.organizationId = ? AND p.branchId = ? AND "
                                 "p.isFrozen = 0");
        l.binds << warehouse << organizationId << branchId;
    }
    const QString needle = query.search.trimmed().toLower();
    if (!needle.isEmpty()) {
        // instr matches the text literally, so a "%" or "_" typed in the search is no wildcard.
        l.where += QStringLiteral(" AND instr(lower(p.name), ?) > 0");
        l.binds << needle;
    }
    return l;
}

QString sortKey(const InventoryListing& l, const std::optional<int>& column) {
    // No column and a column outside 0 to 3 both end at the value expression.
    switch (column.value_or(4)) {
    case 0:
        return QStringLiteral("p.name COLLATE NOCASE");
    case 1:
        return l.qty;
    case 2:
        return QStringLiteral("p.costPrice");
    case 3:
        return QStringLiteral("p.salePrice");
    default:
        return l.value;
    }
}

} // namespace

InventoryStockPage InventoryStockPages::pageOn(QSqlDatabase& db, const QString& organizationId,
                                               const QString& branchId, const InventoryStockQuery& query,
                                               const std::optional<InventoryPageCursor>& after, int limit) {
    const InventoryListing l = listing(organizationId, branchId, query);
    // The direction counts only with a chosen column; without one the list is descending even if
    // ascending is set.
    const bool ascending = query.sortColumn ? query.ascending : false;
    const QString key = sortKey(l, query.sortColumn);
    QString where = l.where;
    QVariantList binds = l.binds;
    // Name and id ascend in either direction, so the tie test uses the same comparisons for both.
    // Descending after key 50, name "Pen", id "b": 50/"Ink" is left out, 50/"Pen"/"c" stays, and
    // so does 49. The key is bound twice, for the range and for the equality.
    if (after) {
        // The key's range gives the index its start; the rest leaves out
        // the rows up to the cursor among those with the same key.
        where += QStringLiteral(" AND %1 %2 ? AND NOT (%1 = ? AND (p.name COLLATE NOCASE < ? OR (p.name COLLATE NOCASE "
                                "= ? AND p.id <= ?)))")
                     .arg(key, ascending ? QStringLiteral(">=") : QStringLiteral("<="));
        binds << after->key << after->key << after->name << after->name << after->id;
    }
    const int rows = std::max(1, limit);
    // One row more than the page is asked for, 201 for a limit of 200, to learn whether another
    // page follows. It is bound last because LIMIT comes after every WHERE placeholder.
    binds << rows + 1;
    // Stepped in place: each value made once, as QtSql would hand it out.
    DirectStatement q(db, QStringLiteral("SELECT p.id, p.name, %1, p.costPrice, p.salePrice, %2, %3 FROM %4 WHERE %5 "
                                         "ORDER BY %3 %6, p.name COLLATE NOCASE, p.id LIMIT ?")
                              .arg(l.qty, l.value, key, l.from, where,
                                   ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    q.bind(binds);
    InventoryStockPage page;
    page.rows.reserve(rows);
    // The last row's place, for the cursor of the page that follows: its
    // id kept as its bytes while it is plain ASCII (a product's id always
    // is), so that no text is made for every row.
    QVariant lastKey;
    QVariant lastName;
    std::string lastAscii;
    std::optional<QString> lastOther;
    while (q.next()) {
        if (page.rows.size() == rows) {
            // One row past the page: another follows.
            page.next = InventoryPageCursor{lastKey, lastName.toString(),
                                            lastOther ? *lastOther : QString::fromLatin1(lastAscii)};
            // Leaving before the extra row is stored keeps the cursor on the last row handed out,
            // so the next page starts with this one.
            break;
        }
        // Each cell made in its place, not copied out of a list of them.
        ReportRow& row = page.rows.emplaceBack();
        row.reserve(5);
        row.emplaceBack(QStringLiteral("name"), q.value(1));
        row.emplaceBack(QStringLiteral("stockQty"), q.value(2));
        row.emplaceBack(QStringLiteral("costPrice"), q.value(3));
        row.emplaceBack(QStringLiteral("salePrice"), q.value(4));
        row.emplaceBack(QStringLiteral("stockValue"), q.value(5));
        lastKey = q.value(6);
        // Relies on the name being the first cell added to the row.
        lastName = row.first().second;
        const QByteArrayView id = q.kind(0) == DirectStatement::Kind::text ? q.utf8(0) : QByteArrayView();
        if (id.data() != nullptr && std::all_of(id.begin(), id.end(), [](char c) { return uchar(c) < 0x80; })) {
            lastAscii.assign(id.data(), std::size_t(id.size()));
            // Clears an earlier row's non-ASCII id, which the cursor would otherwise prefer over
            // this one.
            lastOther.reset();
        } else {
            lastOther = q.value(0).toString();
        }
    }
    return page;
}

InventoryReportStats InventoryStockPages::figuresOn(QSqlDatabase& db, const QString& organizationId,
                                                    const QString& branchId, const InventoryStockQuery& query) {
    InventoryReportStats s;
    const bool all = !query.warehouseId || query.warehouseId->trimmed().isEmpty();
    if (all && query.search.trimmed().isEmpty()) {
        QSqlQuery q = Sql::exec(db,
                                QStringLiteral("SELECT isService, isLow, products, qtyAbs, value FROM branchStockFigures "
                                               "WHERE organizationId = ? AND branchId = ?"),
                                {organizationId, branchId});
        // Each row holds a group of products, not one. Groups of 10 ordinary, 2 low and 3 service
        // products give count 15 and low 2; services add to count and quantity but not to value.
        while (q.next()) {
            const bool service = q.value(0).toLongLong() != 0;
            const double products = q.value(2).toDouble();
            s.count += products;
            s.qty += q.value(3).toDouble();
            if (!service) {
                s.value += q.value(4).toDouble();
            }
            if (q.value(1).toLongLong() != 0) {
                s.low += products;
            }
        }
        return s;
    }
    const InventoryListing l = listing(organizationId, branchId, query);
    // SUM over no rows is NULL, hence the COALESCE to 0. Quantities 5 and -3 give quantity 8 and
    // low 1; within one warehouse low stays 0, since its listing takes only quantities above 0.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT COUNT(*), COALESCE(SUM(ABS(%1)), 0), COALESCE(SUM(%2), 0), "
                                           "COALESCE(SUM(CASE WHEN %1 <= 0 THEN 1 ELSE 0 END), 0) FROM %3 WHERE %4")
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

std::optional<QList<ReportRow>> InventoryStockPages::allOn(QSqlDatabase& db, const QString& organizationId,
                                                           const QString& branchId, const InventoryStockQuery& query,
                                                           const std::function<void(qint64 read)>& progress,
                                                           const std::atomic_bool& cancel) {
    QList<ReportRow> out;
    std::optional<InventoryPageCursor> after;
    // The body runs at least once, so an empty listing reports progress 0 and returns an empty
    // list, distinct from the nullopt of a cancel. With 2500 rows, progress hears 1000, 2000 and
    // 2500.
    do {
        if (cancel.load()) {
            return std::nullopt;
        }
        InventoryStockPage page = pageOn(db, organizationId, branchId, query, after, 1000);
        out += page.rows;
        after = page.next;
        if (progress) {
            progress(out.size());
        }
    } while (after);
    // Catches a cancel set while the last page was read, which the check at the loop's start would
    // miss.
    if (cancel.load()) {
        return std::nullopt;
    }
    return out;
}
