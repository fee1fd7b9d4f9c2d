/*
 * Changes per-warehouse quantities and the product totals that go with them. applyDelta serves one
 * product: it settles the warehouse, tries one guarded UPDATE, and only when that changes nothing
 * reads the product to create the missing row, refuse, or leave a service alone.
 * applyDeltasInPlace moves many products in two statements and leaves those without a row to
 * applyDelta. The other functions find or create the default warehouse, seed or re-sum stock, and
 * read the warehouse a stored document names. No transaction is opened here, so the caller's must
 * cover row and total together.
 */
#include "inventory/stock/warehouse_stock_mutator.h"

#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace {
// The product's total follows its rows in the same statement.
void keepProductTotal(QSqlDatabase& db, const QString& productId) {
    // The total is summed again from the rows instead of moved by the delta: rows of 3 and 4.5
    // give 7.5. COALESCE turns the NULL sum of a product without rows into 0.
    Sql::run(db,
             QStringLiteral("UPDATE products SET stockQty = (SELECT COALESCE(SUM(qty), 0) FROM product_stock "
                            "WHERE productId = ?) WHERE id = ?"),
             {productId, productId});
}
} // namespace

WarehouseStockApplyResult WarehouseStockMutator::applyDelta(QSqlDatabase& db, const QString& branchId,
                                                            const QString& organizationId, const QString& productId,
                                                            double delta, const std::optional<QString>& warehouseId,
                                                            bool allowNegative) {
    // A missing warehouse and one of only spaces both end as empty text and so mean the default
    // one.
    QString warehouse = warehouseId ? warehouseId->trimmed() : QString();
    if (warehouse.isEmpty()) {
        // An unknown product leaves no default warehouse behind.
        if (!Sql::row(db, QStringLiteral("SELECT 1 FROM products WHERE id = ? LIMIT 1"), {productId})) {
            throw ServiceException(QStringLiteral("product_not_found:") + productId);
        }
        warehouse = resolveDefaultWarehouseId(db, branchId, organizationId);
    }
    // A stocked product that has its row in the warehouse (a sale of twenty
    // lines comes here twenty times): the row changes in one statement, which
    // also checks the product and the stock left, and gives nothing back when
    // any of that is otherwise; the read below then tells which it was.
    if (!warehouse.isEmpty() && std::fabs(delta) >= kZeroDelta &&
        Sql::row(db,
                 QStringLiteral("UPDATE product_stock SET qty = qty + ? WHERE productId = ? AND warehouseId = ? AND "
                                "(? OR qty + ? >= ?) AND EXISTS (SELECT 1 FROM products p WHERE p.id = ? AND "
                                "COALESCE(p.isService, 0) <> 1) RETURNING 1 AS changed"),
                 {delta, productId, warehouse, allowNegative, delta, -kNegativeTolerance, productId})) {
        // With 5 in stock and negatives refused, -5 leaves 0 and arrives here. A delta that would
        // end below -kNegativeTolerance returns no row and falls through to the read below, which
        // throws.
        keepProductTotal(db, productId);
        return {warehouse};
    }
    // The product and its row in the warehouse in one read.
    const auto product = Sql::row(db,
                                  QStringLiteral("SELECT p.isService, p.stockQty, s.qty, s.productId IS NOT NULL AS hasRow "
                                                 "FROM products p LEFT JOIN product_stock s ON s.productId = p.id AND "
                                                 "s.warehouseId = ? WHERE p.id = ? LIMIT 1"),
                                  {warehouse, productId});
    // Reached for an unknown product when the caller named the warehouse; the guarded update could
    // only report that nothing changed.
    if (!product) {
        throw ServiceException(QStringLiteral("product_not_found:") + productId);
    }
    // A service gets no stock row and no new total, yet the result still names the warehouse. A
    // null flag reads as 0, so the product counts as stocked, as COALESCE has it in the update
    // above.
    if (product->value(QStringLiteral("isService")).toInt() == 1) {
        return {warehouse};
    }

    double current = 0;
    // The LEFT JOIN returns the product even without a row in this warehouse, so hasRow tells a
    // missing row from one whose qty is null.
    if (product->value(QStringLiteral("hasRow")).toInt() != 1) {
        // A product without any stock row still holds its legacy total in
        // stockQty; its first row takes that total so the sum stays equal.
        const bool hasAnyRow =
            Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM product_stock WHERE productId = ?"), {productId}) > 0;
        // With stockQty 12 and no row anywhere, the new row starts at 12 and a delta of -2 leaves
        // 10. If another warehouse already has a row, this one starts at 0, since taking the 12
        // again would count it twice.
        current = hasAnyRow ? 0.0 : product->value(QStringLiteral("stockQty")).toDouble();
        // The row goes in with the quantity before the change, even for a zero delta; the update
        // below then applies the delta.
        Sql::run(db,
                 QStringLiteral(
                     "INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, qty) "
                     "VALUES (?, ?, ?, ?, ?, ?)"),
                 {UuidText::v4(), organizationId, branchId, productId, warehouse, current});
    } else {
        current = product->value(QStringLiteral("qty")).toDouble();
    }

    // A change smaller than kZeroDelta leaves the quantity as it is, but the total is still summed
    // again at the end.
    if (std::fabs(delta) >= kZeroDelta) {
        const double next = current + delta;
        // Doubles leave residue: taking 0.1 three times from 0.3 ends a hair below zero, and the
        // tolerance is there for such results. When this throws, a row inserted above stays in the
        // transaction until the caller rolls back.
        if (!allowNegative && next < -kNegativeTolerance) {
            throw ServiceException(QStringLiteral("insufficient_stock:") + productId);
        }
        Sql::run(db,
                 QStringLiteral("UPDATE product_stock SET qty = ? WHERE productId = ? AND warehouseId = ?"),
                 {next, productId, warehouse});
    }
    keepProductTotal(db, productId);
    return {warehouse};
}

QSet<QString> WarehouseStockMutator::applyDeltasInPlace(QSqlDatabase& db, const QString& warehouseId,
                                                        const std::vector<std::pair<QString, double>>& deltas) {
    QSet<QString> changed;
    // With no pairs the VALUES list would be empty, which is not valid SQL.
    if (warehouseId.trimmed().isEmpty() || deltas.empty()) {
        return changed;
    }
    // Each product's change, its lines summed in their order.
    QStringList order;
    QHash<QString, double> change;
    // Lines A -2, B -1, A -3 become A -5 and B -1. The summing is needed because UPDATE ... FROM
    // applies only one matching change to a row, so a product listed twice would lose one of its
    // lines.
    for (const auto& [productId, delta] : deltas) {
        auto it = change.find(productId);
        if (it == change.end()) {
            order << productId;
            change.insert(productId, delta);
        } else {
            *it += delta;
        }
    }
    // Marks and binds are made in the same pass over order, so each pair of marks meets its own
    // product and change.
    const auto changeValues = [&](QVariantList& binds) {
        QStringList values;
        for (const QString& productId : order) {
            values << QStringLiteral("(?, ?)");
            binds << productId << change.value(productId);
        }
        return values.join(QStringLiteral(", "));
    };
    QVariantList binds;
    const QString rowsChange = changeValues(binds);
    // The warehouse is bound after the pairs because its mark comes after the VALUES list.
    binds << warehouseId;
    const auto rows = Sql::rows(
        db, QStringLiteral("WITH change(pid, delta) AS (VALUES %1) UPDATE product_stock SET qty = qty + change.delta "
                           "FROM change WHERE product_stock.productId = change.pid AND product_stock.warehouseId = ? "
                           "RETURNING productId")
                .arg(rowsChange),
        binds);
    // No product has a row here, so no total may move, and the second statement would have no
    // pairs to list.
    if (rows.empty()) {
        return changed;
    }
    for (const QVariantMap& r : rows) {
        changed.insert(r.value(QStringLiteral("productId")).toString());
    }
    // Each product's total moves by what its row in the warehouse moved,
    // once however many lines name it. Its other rows are not read again:
    // the total already was their sum (every writer here keeps it so).
    order.removeIf([&](const QString& productId) { return !changed.contains(productId); });
    // A new bind list is needed: the first still holds the unchanged products and the warehouse.
    // If only A had a row, this one holds just A and -5.
    QVariantList totalBinds;
    const QString totalsChange = changeValues(totalBinds);
    // Without COALESCE a null total would stay null whatever is added to it.
    Sql::run(db,
             QStringLiteral("WITH change(pid, delta) AS (VALUES %1) UPDATE products SET stockQty = "
                            "COALESCE(stockQty, 0) + change.delta FROM change WHERE products.id = change.pid")
                 .arg(totalsChange),
             totalBinds);
    return changed;
}

QString WarehouseStockMutator::resolveDefaultWarehouseId(QSqlDatabase& db, const QString& branchId,
                                                         const QString& organizationId) {
    const auto rows = Sql::rows(db,
                                QStringLiteral("SELECT id, isDefault FROM warehouses WHERE organizationId = ? AND branchId = ? "
                                               "AND isActive = 1 ORDER BY isDefault DESC, sortOrder ASC"),
                                {organizationId, branchId});
    // A warehouse flagged as default wins; without one, the first of the sorted rows is taken
    // below. Inactive warehouses are not in the list, even when flagged.
    for (const auto& r : rows) {
        if (r.value(QStringLiteral("isDefault")).toInt() == 1) {
            return r.value(QStringLiteral("id")).toString();
        }
    }
    if (!rows.empty()) {
        return rows.front().value(QStringLiteral("id")).toString();
    }
    // A branch whose warehouses are all inactive comes here too. The new one is stored as active
    // and default, so the next call finds it instead of adding another.
    const QString id = UuidText::v4();
    Sql::run(db,
             QStringLiteral(
                 "INSERT INTO warehouses (id, organizationId, branchId, name, code, isDefault, isActive, "
                 "sortOrder, createdAt) VALUES (?, ?, ?, ?, 'MAIN', 1, 1, 0, ?)"),
             {id, organizationId, branchId, QStringLiteral("المستودع الرئيسي"), LocalTimestamp::now()});
    return id;
}

void WarehouseStockMutator::ensureProductStockRow(QSqlDatabase& db, const QString& branchId,
                                                  const QString& organizationId, const QString& productId,
                                                  const QString& warehouseId, double qty) {
    // An existing row keeps its quantity: asking for 10 and later for 5 leaves 10. The product's
    // total is not written here; rebuildProductStockQty sets it from the rows.
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM product_stock WHERE productId = ? AND warehouseId = ?"),
                   {productId, warehouseId}) > 0) {
        return;
    }
    Sql::run(db,
             QStringLiteral(
                 "INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, qty) "
                 "VALUES (?, ?, ?, ?, ?, ?)"),
             {UuidText::v4(), organizationId, branchId, productId, warehouseId, qty});
}

// Sums like keepProductTotal but also gives the total back, 0 for a product without rows.
double WarehouseStockMutator::rebuildProductStockQty(QSqlDatabase& db, const QString& productId) {
    const auto total =
        Sql::scalar(db, QStringLiteral("SELECT COALESCE(SUM(qty), 0) AS t FROM product_stock WHERE productId = ?"),
                    {productId});
    const double t = total ? total->toDouble() : 0.0;
    Sql::run(db, QStringLiteral("UPDATE products SET stockQty = ? WHERE id = ?"), {t, productId});
    return t;
}

namespace {
// A missing document, a null warehouse and a blank one all give nullopt, so callers have a single
// case to handle. The table name cannot be a bound value, so it is quoted into the text.
std::optional<QString> readWarehouse(QSqlDatabase& db, const QString& table, const QString& id) {
    const auto v = Sql::scalar(db, QStringLiteral("SELECT warehouseId FROM ") + Sql::quoteIdentifier(table) +
                                       QStringLiteral(" WHERE id = ? LIMIT 1"),
                               {id});
    if (!v || v->isNull()) {
        return std::nullopt;
    }
    const QString w = v->toString().trimmed();
    if (w.isEmpty()) {
        return std::nullopt;
    }
    return w;
}
} // namespace

// A void is looked up in the same table as its sale or purchase, under the id given. Other
// reference types give nullopt without a read.
std::optional<QString> WarehouseStockMutator::warehouseIdFromStockDocument(QSqlDatabase& db, const QString& documentId,
                                                                           const QString& referenceType) {
    QString table;
    if (referenceType == QLatin1String("opening_stock")) {
        table = QStringLiteral("openingStocks");
    } else if (referenceType == QLatin1String("inventory_adjustment")) {
        table = QStringLiteral("inventoryAdjustments");
    } else if (referenceType == QLatin1String("sale") || referenceType == QLatin1String("sale_void")) {
        table = QStringLiteral("salesInvoices");
    } else if (referenceType == QLatin1String("purchase") || referenceType == QLatin1String("purchase_void")) {
        table = QStringLiteral("purchaseInvoices");
    } else {
        return std::nullopt;
    }
    if (documentId.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return readWarehouse(db, table, documentId);
}

// The caller says by the flag which invoice table to read, where the function above works it out
// from the reference type.
std::optional<QString> WarehouseStockMutator::warehouseIdFromOriginalInvoice(QSqlDatabase& db, bool sale,
                                                                             const QString& invoiceId) {
    const QString id = invoiceId.trimmed();
    if (id.isEmpty()) {
        return std::nullopt;
    }
    return readWarehouse(db, sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices"), id);
}
