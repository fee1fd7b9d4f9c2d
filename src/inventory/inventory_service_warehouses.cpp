// Warehouses and stock documents: the default warehouse, lists of
// warehouses, stock rows and transfers, opening stock, adjustments and
// damaged-stock write-offs, creating, renaming, deleting and choosing the
// default warehouse, and posted transfers between two warehouses.
#include "inventory/inventory_service.h"

#include "core/domain_context.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "inventory/inventory_messages.h"
#include "storage/database_error_messages.h"

#include "cloud/outbox/master_data_cloud_payloads.h"
#include "inventory/warehouse_transfer_outbox.h"
#include "core/catalog_text.h"
#include "storage/database_service.h"
#include "foundation/service_exception.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "storage/schema/warehouse_schema.h"
#include "inventory/stock/stock_movement_writer.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <QDebug>
#include <QSet>
#include <cmath>

namespace {
using M = InventoryMessages;

// Builds the cloud payload for a warehouse from the session scope and the given values, without
// reading the database. Callers must therefore pass the state as it stands after their change;
// deleteWarehouse is the one that sets deleted.
OrderedJson warehousePayload(const QString& id, const AppUserSession& s, const QString& name, const QString& code,
                             bool isDefault, bool isActive, qint64 sortOrder, bool deleted = false) {
    WarehousePayloadInput in;
    in.id = id;
    in.organizationId = s.organizationId;
    in.branchId = s.branchId;
    in.name = name;
    in.code = code;
    in.isDefault = isDefault;
    in.isActive = isActive;
    in.sortOrder = sortOrder;
    in.deleted = deleted;
    return warehouseEntityCloudPayload(in);
}

// Looks the warehouse up by id together with organization and branch. A row of another branch
// gives nullopt, just like an unknown id, and callers turn both into warehouseNotFound.
std::optional<WarehouseRow> warehouseInScope(QSqlDatabase& db, const AppUserSession& s, const QString& id) {
    const auto row = Sql::row(
        db, QStringLiteral("SELECT * FROM warehouses WHERE id = ? AND organizationId = ? AND branchId = ?"),
        {id, s.organizationId, s.branchId});
    if (!row) {
        return std::nullopt;
    }
    return WarehouseRow::fromMap(*row);
}
} // namespace

// ---- Default warehouse and lists ----

QString InventoryService::getDefaultWarehouseId() {
    // The scope comes from the session; the call may write, because ensureDefaultWarehouse
    // promotes or creates a warehouse when none is flagged.
    const AppUserSession s = _context.requireSession();
    return ensureDefaultWarehouse(s.organizationId, s.branchId);
}

// Returns the id of the scope's default warehouse and sees to it that there is one. It tries three
// steps in order: a row already flagged, else the first existing row, which it flags, else a newly
// inserted main warehouse. The scope is passed in, so it needs no session of its own.
QString InventoryService::ensureDefaultWarehouse(const QString& organizationId, const QString& branchId) {
    const QString org = organizationId.trimmed();
    const QString branch = branchId.trimmed();
    // A blank organization or branch would match no real rows and lead to the insert below,
    // leaving a warehouse that belongs to nobody.
    if (org.isEmpty() || branch.isEmpty()) {
        throw ServiceException(M::defaultWarehouseNeedsScope());
    }
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    const auto rows = Sql::rows(db,
                                QStringLiteral("SELECT id, isDefault FROM warehouses WHERE organizationId = ? AND "
                                               "branchId = ? ORDER BY isDefault DESC, sortOrder ASC"),
                                {org, branch});
    // Flagged rows sort first, so when there is a default the loop returns on its first pass. If
    // several rows are flagged, the one with the lowest sortOrder wins.
    for (const QVariantMap& r : rows) {
        if (RowColumns::flag(r, QStringLiteral("isDefault"))) {
            return CatalogText::text(r.value(QStringLiteral("id")));
        }
    }
    // Reached only when no row is flagged, so the front row is the one with the lowest sortOrder.
    // With two unflagged warehouses at 0 and 1, the one at 0 becomes the default.
    if (!rows.empty()) {
        const QString id = CatalogText::text(rows.front().value(QStringLiteral("id")));
        Sql::run(db, QStringLiteral("UPDATE warehouses SET isDefault = 1 WHERE id = ?"), {id});
        return id;
    }
    // The scope has no warehouse at all. The new one starts active, flagged as default and with
    // sortOrder 0, so the next call finds it in the first step.
    const QString id = UuidText::v4();
    Sql::run(db,
             QStringLiteral(
                 "INSERT INTO warehouses (id, organizationId, branchId, name, code, isDefault, isActive, "
                 "sortOrder, createdAt) VALUES (?, ?, ?, ?, 'MAIN', 1, 1, 0, ?)"),
             {id, org, branch, QStringLiteral("المستودع الرئيسي"), LocalTimestamp::now()});
    return id;
}

// Lists the warehouses of the session's branch with the default first, then by sortOrder, then by
// name without regard to case. Passing false for activeOnly brings in the inactive ones as well.
std::vector<WarehouseRow> InventoryService::listWarehouses(bool activeOnly) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    QString sql = QStringLiteral("SELECT * FROM warehouses WHERE organizationId = ? AND branchId = ?");
    if (activeOnly) {
        sql += QStringLiteral(" AND isActive = 1");
    }
    sql += QStringLiteral(" ORDER BY isDefault DESC, sortOrder ASC, name COLLATE NOCASE ASC");
    return RowColumns::all<WarehouseRow>(Sql::rows(db, sql, {s.organizationId, s.branchId.trimmed()}));
}

// Both filters are optional, and a blank id counts as no filter rather than as a search for an
// empty id. Each condition is appended together with its bind value, so the placeholders and the
// values stay in the same order.
std::vector<ProductStockRow> InventoryService::listProductStock(const std::optional<QString>& productId,
                                                                const std::optional<QString>& warehouseId) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    QString sql = QStringLiteral("SELECT * FROM product_stock WHERE organizationId = ? AND branchId = ?");
    QVariantList binds{s.organizationId, s.branchId};
    if (const auto p = CatalogText::trimmedOrNone(productId)) {
        sql += QStringLiteral(" AND productId = ?");
        binds << *p;
    }
    if (const auto w = CatalogText::trimmedOrNone(warehouseId)) {
        sql += QStringLiteral(" AND warehouseId = ?");
        binds << *w;
    }
    sql += QStringLiteral(" ORDER BY productId, warehouseId");
    return RowColumns::all<ProductStockRow>(Sql::rows(db, sql, binds));
}

std::vector<WarehouseTransferRow> InventoryService::listWarehouseTransfers() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    // The left joins keep a transfer in the list even if one of its warehouse rows is gone; its
    // name and code are then null. The lines are counted in a subquery, because joining them would
    // repeat the transfer once per line.
    return RowColumns::all<WarehouseTransferRow>(Sql::rows(
        db,
        QStringLiteral(
            "SELECT t.*, fw.name AS fromWarehouseName, fw.code AS fromWarehouseCode, "
            "tw.name AS toWarehouseName, tw.code AS toWarehouseCode, "
            "(SELECT COUNT(*) FROM warehouseTransferLines l WHERE l.transferId = t.id) AS lineCount "
            "FROM warehouseTransfers t "
            "LEFT JOIN warehouses fw ON fw.id = t.fromWarehouseId "
            "LEFT JOIN warehouses tw ON tw.id = t.toWarehouseId "
            "WHERE t.organizationId = ? AND t.branchId = ? "
            "ORDER BY t.transferDate DESC LIMIT 100"),
        {s.organizationId, s.branchId}));
}

// ---- Stock documents ----

QString InventoryService::recordDamagedStock(const QString& reason, const QString& productId,
                                              const std::optional<QString>& warehouseId, double damagedQuantity) {
    // Records a write-off as an ordinary adjustment with the fixed reason "damage". The caller
    // gives a positive quantity, which is negated: 3 damaged pieces become an adjustment of -3.
    // The returned id is that of the adjustment.
    _context.permissions().requireManageProductsBasic();
    // Written as a negated comparison so that NaN is refused here too. Infinity and positive
    // values below the tolerance pass this test and are refused by createInventoryAdjustment with
    // its own text.
    if (!(damagedQuantity > 0)) {
        throw ServiceException(M::damagedQuantityNotPositive());
    }
    // The user's free text travels as the notes, since the reason field accepts only the fixed
    // words. The history query looks in the adjustment's notes first when it fills its reason
    // column.
    return createInventoryAdjustment(QStringLiteral("damage"), productId, warehouseId, -damagedQuantity, reason);
}

std::vector<DamagedStockHistoryRow> InventoryService::listDamagedStockHistory() {
    return _queryDamagedStockRows(std::nullopt, std::nullopt, std::nullopt, 500);
}

// Reads write-offs from two sources: movements that refer directly to "damage", and movements of
// adjustments whose reason is damage. One SELECT text serves both halves of a UNION ALL, with %1
// standing for the condition that tells them apart. The reference types differ, so no movement can
// appear in both halves. The reason shown is the adjustment's notes, else the details of a
// matching audit entry, else empty.
std::vector<DamagedStockHistoryRow>
InventoryService::_queryDamagedStockRows(const std::optional<QString>& warehouseId,
                                         const std::optional<QDate>& from, const std::optional<QDate>& to,
                                         std::optional<int> limit) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    // Each of the two kinds of movement found by the scope, kind and date
    // index in date order, not by walking every movement of the period.
    QString part = QStringLiteral(
        "SELECT m.movementDate AS movementDate, "
        "CASE WHEN m.movementType = 'out' THEN -ABS(m.quantity) ELSE m.quantity END AS quantity, "
        "COALESCE(p.name, '?') AS productName, COALESCE(w.name, '') AS warehouseName, "
        "COALESCE(NULLIF(TRIM(COALESCE(a.notes, '')), ''), "
        "(SELECT TRIM(l.details) FROM auditLogs l WHERE l.action = 'damage' AND l.entityId = m.referenceId "
        "AND l.organizationId = m.organizationId AND l.branchId = m.branchId "
        "AND TRIM(COALESCE(l.details, '')) != '' LIMIT 1), '') AS reason "
        "FROM stockMovements m "
        "LEFT JOIN inventoryAdjustments a ON m.referenceType = 'inventory_adjustment' AND a.id = m.referenceId "
        "LEFT JOIN products p ON p.id = m.productId AND p.organizationId = m.organizationId AND p.branchId = m.branchId "
        "LEFT JOIN warehouses w ON w.id = m.warehouseId "
        "WHERE m.organizationId = ? AND m.branchId = ? AND m.referenceType = %1");
    // Bind values for one half of the union, in the order of its placeholders: organization,
    // branch, then the optional warehouse, then the two dates. A new condition must add its text
    // and its value at the same place.
    QVariantList partBinds{s.organizationId, s.branchId};
    if (const auto w = CatalogText::trimmedOrNone(warehouseId)) {
        part += QStringLiteral(" AND m.warehouseId = ?");
        partBinds << *w;
    }
    // The period applies only when both ends are given; a single date is ignored. Going from the
    // start of the first day to the end of the last keeps movements at any hour of both days.
    if (from && to) {
        part += QStringLiteral(" AND m.movementDate >= ? AND m.movementDate <= ?");
        partBinds << LocalTimestamp::dayStart(*from)
                  << LocalTimestamp::dayEnd(*to);
    }
    // The second argument carries an extra AND after the reference type. That fits because the
    // conditions that follow %1 in the text are joined by AND too.
    QString sql = part.arg(QStringLiteral("'damage'")) + QStringLiteral(" UNION ALL ") +
                  part.arg(QStringLiteral("'inventory_adjustment' AND LOWER(TRIM(COALESCE(a.adjustmentReason, ''))) = "
                                          "'damage'")) +
                  QStringLiteral(" ORDER BY movementDate DESC");
    // Both halves contain the same placeholders, so the values are needed twice. With a warehouse
    // and a period that is five per half, ten in all, and the limit comes eleventh.
    QVariantList binds = partBinds + partBinds;
    // No limit, zero and negative values all mean that the whole result is returned.
    if (limit && *limit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        binds << *limit;
    }
    return RowColumns::all<DamagedStockHistoryRow>(Sql::rows(db, sql, binds));
}

// ---- Warehouse management ----

QString InventoryService::createWarehouse(const QString& code, const QString& name) {
    // Inserts a warehouse, clears stock rows that already carry its id, then records the new state
    // for the cloud. The audit entry and the notice come after the commit, so a failed insert
    // leaves neither.
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString n = name.trimmed();
    // Codes are stored in upper case: " wh1 " becomes "WH1". updateWarehouse does the same, so
    // both paths write codes in one form.
    const QString c = code.trimmed().toUpper();
    if (n.isEmpty()) {
        throw ServiceException(M::warehouseNameRequired());
    }
    if (c.isEmpty()) {
        throw ServiceException(M::warehouseCodeRequired());
    }
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    // Makes sure a default exists before the count below, so the new warehouse is normally not the
    // first and does not take the flag.
    ensureDefaultWarehouse(s.organizationId, s.branchId);
    const QString id = UuidText::v4();
    qint64 count = 0;
    try {
        SqlTransaction tx(db);
        // Counted in the same transaction as the insert, because the number decides both the
        // default flag and the position. With two warehouses present, the third gets isDefault 0
        // and sortOrder 2. After a deletion a position can occur twice; listWarehouses then orders
        // the two by name.
        count = Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE organizationId = ? AND branchId = ?"),
                           {s.organizationId, s.branchId});
        Sql::run(db,
                 QStringLiteral(
                     "INSERT INTO warehouses (id, organizationId, branchId, name, code, isDefault, isActive, "
                     "sortOrder, createdAt) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                 {id, s.organizationId, s.branchId, n, c, count == 0 ? 1 : 0, count, LocalTimestamp::now()});
        tx.commit();
    } catch (const std::exception& e) {
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
    _context.audit().record(QStringLiteral("create"), QStringLiteral("warehouse"), id, QStringLiteral("Created warehouse ") + n);
    _context.changes().notify(ChangeNotices::inventory());
    // Stale stock rows that already name this id (left by an older copy of
    // the data) are dropped so the new warehouse starts empty.
    const auto stale = Sql::rows(db, QStringLiteral("SELECT DISTINCT productId FROM product_stock WHERE warehouseId = ?"), {id});
    if (!stale.empty()) {
        // The product ids were read before the delete, since these rows are what names them. The
        // rows must be gone before the totals are rebuilt, or the totals would still include them;
        // one transaction commits both changes together.
        SqlTransaction tx(db);
        Sql::run(db, QStringLiteral("DELETE FROM product_stock WHERE warehouseId = ?"), {id});
        for (const QVariantMap& r : stale) {
            WarehouseStockMutator::rebuildProductStockQty(db, CatalogText::text(r.value(QStringLiteral("productId"))));
        }
        tx.commit();
    }
    // Takes the flag and the position from the same count as the insert, so the payload describes
    // the row as it was saved.
    MasterDataSyncOutbox::recordForSession(_context, id, QStringLiteral("warehouse"), QStringLiteral("create"),
                       warehousePayload(id, s, n, c, count == 0, true, count));
    return id;
}

// Changes the name and code of a warehouse and nothing else. The default flag, active flag and
// position are read beforehand and only passed on to the cloud payload.
void InventoryService::updateWarehouse(const QString& code, const QString& name, const QString& warehouseId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString id = warehouseId.trimmed();
    const QString n = name.trimmed();
    const QString c = code.trimmed().toUpper();
    if (id.isEmpty()) {
        throw ServiceException(M::warehouseIdRequired());
    }
    if (n.isEmpty()) {
        throw ServiceException(M::warehouseNameRequired());
    }
    if (c.isEmpty()) {
        throw ServiceException(M::warehouseCodeRequired());
    }
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    const auto row = warehouseInScope(db, s, id);
    if (!row) {
        throw ServiceException(M::warehouseNotFound());
    }
    // Compares without regard to case, so a stored "main" also blocks "MAIN". Leaving out the
    // warehouse's own id lets a user change the name and keep the code.
    if (Sql::count(db,
                   QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE organizationId = ? AND branchId = ? "
                                  "AND code = ? COLLATE NOCASE AND id != ?"),
                   {s.organizationId, s.branchId, c, id}) > 0) {
        throw ServiceException(M::warehouseCodeTaken());
    }
    try {
        Sql::run(db,
                 QStringLiteral("UPDATE warehouses SET name = ?, code = ? WHERE id = ? AND organizationId = "
                                "? AND branchId = ?"),
                 {n, c, id, s.organizationId, s.branchId});
    } catch (const std::exception& e) {
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("warehouse"), id, QStringLiteral("Updated warehouse ") + n);
    _context.changes().notify(ChangeNotices::inventory());
    // The row was read before the update, so name and code come from the new values and the other
    // three fields from the old row, which the update did not touch.
    MasterDataSyncOutbox::recordForSession(_context, id, QStringLiteral("warehouse"), QStringLiteral("update"),
                       warehousePayload(id, s, n, c, row->isDefault, row->isActive, row->sortOrder));
}

// Deletes a warehouse only when nothing depends on it. The checks run from the cheapest to the
// widest: the default flag, the number of warehouses, the stock held, then the documents that name
// it. The first one that fails decides the text the user sees. After that the remaining stock rows
// and the warehouse go in one transaction.
void InventoryService::deleteWarehouse(const QString& warehouseId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString id = warehouseId.trimmed();
    if (id.isEmpty()) {
        throw ServiceException(M::warehouseIdRequired());
    }
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    const auto row = warehouseInScope(db, s, id);
    if (!row) {
        throw ServiceException(M::warehouseNotFound());
    }
    if (row->isDefault) {
        throw ServiceException(M::defaultWarehouseNotDeletable());
    }
    // Inactive warehouses count here as well, so an inactive one is enough to let another be
    // deleted.
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE organizationId = ? AND branchId = ?"),
                   {s.organizationId, s.branchId}) < 2) {
        throw ServiceException(M::lastWarehouseNotDeletable());
    }
    // ABS makes negative stock block the deletion too: -2 counts as stock held. A remainder such
    // as 0.0000000005, left by adding and subtracting doubles, counts as empty.
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM product_stock WHERE warehouseId = ? AND ABS(qty) > 0.000000001"),
                   {id}) > 0) {
        throw ServiceException(M::warehouseHoldsStock());
    }
    // Pairs a query with the function that gives its refusal text. A pointer to the function is
    // kept instead of the text, so the text is fetched only when that check fails.
    struct Reference {
        const char* sql;
        QString (*message)();
    };
    // Each query must have exactly one placeholder, because the loop binds the id once. The order
    // matters for the user: a warehouse with both movements and sales invoices is refused because
    // of its movements. A new table that stores a warehouse id belongs here.
    static const Reference references[] = {
        {"SELECT 1 FROM stockMovements WHERE warehouseId = ? LIMIT 1", &M::warehouseHasMovements},
        {"SELECT 1 FROM openingStocks WHERE warehouseId = ? LIMIT 1", &M::warehouseHasOpeningStock},
        {"SELECT 1 FROM inventoryAdjustments WHERE warehouseId = ? LIMIT 1", &M::warehouseHasAdjustments},
        {"SELECT 1 FROM salesInvoices WHERE warehouseId = ? LIMIT 1", &M::warehouseHasSalesInvoices},
        {"SELECT 1 FROM purchaseInvoices WHERE warehouseId = ? LIMIT 1", &M::warehouseHasPurchaseInvoices},
    };
    for (const Reference& r : references) {
        if (Sql::scalar(db, QString::fromUtf8(r.sql), {id})) {
            throw ServiceException(r.message());
        }
    }
    // Kept out of the table because a transfer names a warehouse at either end, so the id has to
    // be bound twice.
    if (Sql::scalar(db, QStringLiteral("SELECT 1 FROM warehouseTransfers WHERE fromWarehouseId = ? OR toWarehouseId = ? LIMIT 1"),
                    {id, id})) {
        throw ServiceException(M::warehouseHasTransfers());
    }
    try {
        SqlTransaction tx(db);
        // Must come before the delete: afterwards nothing would tell which products had a row here
        // and need their totals rebuilt.
        const auto products = Sql::rows(db, QStringLiteral("SELECT DISTINCT productId FROM product_stock WHERE warehouseId = ?"), {id});
        Sql::run(db, QStringLiteral("DELETE FROM product_stock WHERE warehouseId = ?"), {id});
        const QSqlQuery q = Sql::exec(db, QStringLiteral("DELETE FROM warehouses WHERE id = ? AND organizationId = ? AND branchId = ?"),
                                      {id, s.organizationId, s.branchId});
        // The row was there when it was checked, so zero means that it has disappeared since.
        // Throwing here leaves before the commit, so the removal of the stock rows is not
        // committed either.
        if (q.numRowsAffected() == 0) {
            throw ServiceException(M::warehouseNotFound());
        }
        // The dropped rows held at most a hair of stock each; the totals
        // follow so products.stockQty stays the sum of what remains.
        for (const QVariantMap& p : products) {
            WarehouseStockMutator::rebuildProductStockQty(db, CatalogText::text(p.value(QStringLiteral("productId"))));
        }
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("warehouse"), id,
                            QStringLiteral("Deleted warehouse ") + row->name);
    _context.changes().notify(ChangeNotices::inventory());
    // The row no longer exists, so the payload is built from the copy read before the deletion,
    // with the deleted mark set to true.
    MasterDataSyncOutbox::recordForSession(
        _context, id, QStringLiteral("warehouse"), QStringLiteral("delete"),
        warehousePayload(id, s, row->name, row->code, false, row->isActive, row->sortOrder, true));
}

// Moves the default flag to one warehouse of the branch. Other warehouses may lose the flag on the
// way, so the cloud is sent the state of the whole branch, not just of the chosen one.
void InventoryService::setDefaultWarehouse(const QString& warehouseId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString id = warehouseId.trimmed();
    if (id.isEmpty()) {
        throw ServiceException(M::warehouseIdRequired());
    }
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE id = ? AND organizationId = ? AND branchId = ?"),
                   {id, s.organizationId, s.branchId}) == 0) {
        throw ServiceException(M::warehouseNotFound());
    }
    try {
        SqlTransaction tx(db);
        // Clears the flag throughout the branch first, then sets it on one row. The order matters,
        // since clearing last would wipe the new default too, and the transaction keeps a state
        // without a default from being committed.
        Sql::run(
            db,
            QStringLiteral("UPDATE warehouses SET isDefault = 0 WHERE organizationId = ? AND branchId = ?"),
            {s.organizationId, s.branchId});
        // Also switches the warehouse to active, so choosing an inactive one brings it back into
        // the normal list and makes it usable in transfers.
        Sql::run(db,
                 QStringLiteral("UPDATE warehouses SET isDefault = 1, isActive = 1 WHERE id = ? AND "
                                "organizationId = ? AND branchId = ?"),
                 {id, s.organizationId, s.branchId});
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("warehouse"), id, QStringLiteral("Set default warehouse"));
    _context.changes().notify(ChangeNotices::inventory());
    // Read again after the commit so that the payloads carry the new active flag. A branch with
    // three warehouses produces three update records, one of them marked as default.
    const auto all = RowColumns::all<WarehouseRow>(
        Sql::rows(db, QStringLiteral("SELECT * FROM warehouses WHERE organizationId = ? AND branchId = ?"),
                  {s.organizationId, s.branchId}));
    for (const WarehouseRow& w : all) {
        MasterDataSyncOutbox::recordForSession(
            _context, w.id, QStringLiteral("warehouse"), QStringLiteral("update"),
            warehousePayload(w.id, s, w.name, w.code, w.id == id, w.isActive, w.sortOrder));
    }
}

// ---- Transfers ----

QString InventoryService::createWarehouseTransfer(const QString& fromWarehouseId,
                                                   const std::vector<WarehouseTransferLineInput>& lines,
                                                   const QString& notes, const QString& toWarehouseId) {
    // Moves stock between two warehouses of the same branch. Everything that can be checked
    // beforehand is checked before the transaction opens: both ends, the lines, the warehouses and
    // the products. Whether the source holds enough shows only while the stock is being changed,
    // and a shortage there cancels the whole transfer. The cloud record is made last, from data
    // gathered during the loop.
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString from = fromWarehouseId.trimmed();
    const QString to = toWarehouseId.trimmed();
    if (from.isEmpty() || to.isEmpty()) {
        throw ServiceException(M::transferEndsRequired());
    }
    if (from == to) {
        throw ServiceException(M::transferEndsSame());
    }
    // Unusable lines are dropped, not refused. Of the quantities 5, 0 and NaN only the 5 stays,
    // and the transfer goes on with one line. The negated comparison is what catches NaN; infinity
    // needs the separate finite test. Two lines for the same product stay two lines.
    std::vector<WarehouseTransferLineInput> kept;
    for (const WarehouseTransferLineInput& l : lines) {
        const QString pid = l.productId.trimmed();
        if (pid.isEmpty() || !(l.quantity >= CatalogText::kZero) || !std::isfinite(l.quantity)) {
            continue;
        }
        kept.push_back({pid, l.quantity});
    }
    if (kept.empty()) {
        throw ServiceException(M::transferWithoutLines());
    }
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    // The source is checked before the destination, so if both are wrong the user hears about the
    // source. The scope in the query keeps a transfer inside the session's branch.
    for (const QString& w : {from, to}) {
        const auto row = Sql::row(db,
                                  QStringLiteral("SELECT isActive FROM warehouses WHERE id = ? AND organizationId = ? AND branchId = ?"),
                                  {w, s.organizationId, s.branchId});
        if (!row) {
            throw ServiceException(M::warehouseNotFound());
        }
        if (!RowColumns::flag(*row, QStringLiteral("isActive"), true)) {
            throw ServiceException(M::inactiveWarehouseInTransfer());
        }
    }
    // Checks all kept products before the first write. A service product holds no stock, so it
    // cannot be moved from one warehouse to another.
    for (const WarehouseTransferLineInput& l : kept) {
        const auto service = Sql::scalar(db,
                                         QStringLiteral("SELECT isService FROM products WHERE id = ? AND organizationId = ? "
                                                        "AND branchId = ? LIMIT 1"),
                                         {l.productId, s.organizationId, s.branchId});
        if (!service) {
            throw ServiceException(M::productNotFound());
        }
        if (service->toInt() == 1) {
            throw ServiceException(M::serviceProductInTransfer());
        }
    }
    const QString transferId = UuidText::v4();
    // The clock is read once. The transfer, its movements and the cloud record share this moment,
    // so they can be matched by time as well as by id.
    const QDateTime when = LocalTimestamp::currentDateTime();
    const QString now = LocalTimestamp::format(when);
    const auto trimmedNotes = CatalogText::trimmedOrNone(notes);
    // Starts with an empty list of lines. The loop adds each line under the id it was saved with,
    // so the cloud record and the local rows name the same lines.
    WarehouseTransferOutbox::Transfer posted{transferId, s.organizationId, s.branchId, from, to, when,
                                             trimmedNotes, s.userId, {}};
    try {
        SqlTransaction tx(db);
        // The transfer is inserted as posted straight away; there is no draft stage, which is why
        // the stock must change in the same transaction.
        Sql::run(db,
                 QStringLiteral(
                     "INSERT INTO warehouseTransfers (id, organizationId, branchId, fromWarehouseId, "
                     "toWarehouseId, transferDate, notes, transferStatus, createdBy, transactionVersion, "
                     "rowVersion, postedAt) VALUES (?, ?, ?, ?, ?, ?, ?, 'posted', ?, 0, 1, ?)"),
                 {transferId, s.organizationId, s.branchId, from, to, now,
                  CatalogText::trimmedOrNull(trimmedNotes), s.userId, now});
        const QString transferReference = QStringLiteral("warehouse_transfer");
        for (const WarehouseTransferLineInput& l : kept) {
            const QString lineId = UuidText::v4();
            Sql::run(db,
                     QStringLiteral("INSERT INTO warehouseTransferLines (id, transferId, productId, "
                                    "quantity) VALUES (?, ?, ?, ?)"),
                     {lineId, transferId, l.productId, l.quantity});
            // Takes from the source before adding to the destination. A line of 5 applies -5 and
            // then +5, so the branch as a whole keeps the same stock. If the source is short, the
            // exception leaves the transaction before the commit, and lines already handled are
            // not committed either.
            const auto out = WarehouseStockMutator::applyDelta(db, s.branchId, s.organizationId, l.productId, -l.quantity,
                                                               from, false);
            WarehouseStockMutator::applyDelta(db, s.branchId, s.organizationId, l.productId, l.quantity, to, true);
            // Movements carry a positive quantity and show the direction in the type, so a line of
            // 5 writes an "out" of 5 and an "in" of 5. The outgoing one names the warehouse
            // reported by applyDelta rather than the one requested.
            StockMovementWriter::write(db, {UuidText::v4(), s.organizationId, s.branchId, l.productId, out.warehouseId,
                                            QStringLiteral("out"), l.quantity, transferReference, transferId, now,
                                            s.userId});
            StockMovementWriter::write(db, {UuidText::v4(), s.organizationId, s.branchId, l.productId, to,
                                            QStringLiteral("in"), l.quantity, transferReference, transferId, now,
                                            s.userId});
            posted.lines.push_back({lineId, l.productId, l.quantity});
        }
        tx.commit();
    } catch (const DatabaseException& e) {
        throw ServiceException(DatabaseErrorMessages::translate(e));
    } catch (const ServiceException& e) {
        // Only the start of the message is compared, so the match still holds if details follow
        // the code. Other service errors are thrown on unchanged.
        if (e.message().startsWith(QLatin1String("insufficient_stock"))) {
            throw ServiceException(M::transferSourceShort());
        }
        throw;
    } catch (const std::exception& e) {
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
    // Counts the kept lines, not those passed in, so the entry agrees with what was saved.
    _context.audit().record(QStringLiteral("create"), QStringLiteral("warehouse_transfer"), transferId,
           QStringLiteral("Transfer from ") + from + QStringLiteral(" to ") + to + QStringLiteral(" (") +
               QString::number(kept.size()) + QStringLiteral(" lines)"));
    _context.changes().notify(ChangeNotices::inventory());
    // Logs and reports its own failures; the transfer stays saved.
    WarehouseTransferOutbox::record(_context.databaseService(), posted);
    return transferId;
}

// The scope is checked through the product, since the query reads no organization or branch from
// the line itself. Lines whose product is not in the session's branch are left out, and an unknown
// transfer id gives an empty list, not an error.
std::vector<WarehouseTransferLineRow>
InventoryService::listWarehouseTransferLines(const QString& transferId) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return RowColumns::all<WarehouseTransferLineRow>(
        Sql::rows(db,
                  QStringLiteral("SELECT l.*, p.name AS productName, p.barcode AS productBarcode "
                                 "FROM warehouseTransferLines l JOIN products p ON p.id = l.productId "
                                 "WHERE l.transferId = ? AND p.organizationId = ? AND p.branchId = ? "
                                 "ORDER BY p.name COLLATE NOCASE ASC"),
                  {transferId, s.organizationId, s.branchId}));
}
