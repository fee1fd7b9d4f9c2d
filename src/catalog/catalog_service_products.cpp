// Product writers: adding a product with its first stock row and opening
// stock, sale units, the next barcode, the product form's update, frozen
// flag, barcode, prices and stock quantity, the trash, restore and purge.
#include "catalog/catalog_service.h"

#include "catalog/catalog_messages.h"
#include "core/core_messages.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"

#include "cloud/outbox/master_data_sync_outbox.h"
#include "core/catalog_text.h"
#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "storage/database_error_messages.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QDebug>
#include <QSet>
#include <cmath>
#include <limits>

namespace {
using M = CatalogMessages;

// These columns alone pass from a products row into a trash row. A products column missing here is
// lost when its product is trashed, and restoreProduct cannot bring it back. deletedAt is not
// listed because productTrashRowFromProduct stamps it itself.
const QStringList& trashColumns() {
    static const QStringList columns{
        QStringLiteral("id"),          QStringLiteral("organizationId"), QStringLiteral("branchId"),
        QStringLiteral("name"),        QStringLiteral("salePrice"),      QStringLiteral("costPrice"),
        QStringLiteral("stockQty"),    QStringLiteral("barcode"),        QStringLiteral("categoryId"),
        QStringLiteral("description"), QStringLiteral("unitName"),       QStringLiteral("imagePath"),
        QStringLiteral("expiryDate"),  QStringLiteral("isHidden"),       QStringLiteral("isFrozen"),
        QStringLiteral("isService"),   QStringLiteral("isFavorite"),     QStringLiteral("sortOrder"),
        QStringLiteral("createdAt")};
    return columns;
}

// The quantity the stock writer would start from for the product in this
// warehouse: the row's quantity; for a product without any row yet, its
// legacy total (the writer seeds the first row with it); else 0.
double heldQuantityInWarehouse(QSqlDatabase& db, const QString& productId, const QString& warehouseId) {
    const auto q = Sql::scalar(db, QStringLiteral("SELECT qty FROM product_stock WHERE productId = ? AND warehouseId = ? LIMIT 1"),
                               {productId, warehouseId});
    if (q) {
        // An existing row with a NULL quantity counts as 0; it does not fall through to the legacy
        // total below.
        return q->isNull() ? 0.0 : q->toDouble();
    }
    // Rows in other warehouses mean the stock is already split up, so the total must not be
    // counted here again. With 12 in warehouse A and no row in B, asking for B gives 0, not 12.
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM product_stock WHERE productId = ?"), {productId}) > 0) {
        return 0.0;
    }
    const auto total = Sql::scalar(db, QStringLiteral("SELECT stockQty FROM products WHERE id = ?"), {productId});
    return (total && !total->isNull()) ? total->toDouble() : 0.0;
}

// Throws when another product of the branch has the same name, ignoring case, so "Tea" clashes
// with "TEA". The product being edited is excluded by id; otherwise saving a form with an
// unchanged name would clash with itself. The caller passes the name already trimmed.
void assertNameFree(QSqlDatabase& db, const QString& organizationId, const QString& branchId, const QString& name,
                    const QString& excludeProductId) {
    if (Sql::count(db,
                   QStringLiteral("SELECT COUNT(*) FROM products WHERE organizationId = ? AND branchId = ? "
                                  "AND name = ? COLLATE NOCASE AND id != ?"),
                   {organizationId, branchId, name, excludeProductId}) > 0) {
        throw ServiceException(M::productNameTaken());
    }
}

// Id, organization and branch must all match, so a warehouse of another branch is reported as not
// found, just like an unknown id.
void assertWarehouseInScope(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                            const QString& warehouseId) {
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE id = ? AND organizationId = ? AND branchId = ?"),
                   {warehouseId, organizationId, branchId}) == 0) {
        throw ServiceException(M::warehouseNotFound());
    }
}
} // namespace

// ---- Shared checks ----

qint64 CatalogService::_nextProductSortOrder(QSqlDatabase& db, const QString& organizationId,
                                                const QString& branchId) {
    // MAX over no rows still returns one row holding NULL, which is why both a missing and a NULL
    // value are tested below. An empty branch starts at 0; with sort orders 0, 1 and 7 the next is
    // 8, so gaps are not filled.
    const auto v = Sql::scalar(db, QStringLiteral("SELECT MAX(sortOrder) FROM products WHERE organizationId = ? AND branchId = ?"),
                               {organizationId, branchId});
    if (!v || v->isNull()) {
        return 0;
    }
    return v->toLongLong() + 1;
}

// A category is optional: none or a blank id passes. Any other id must belong to this organization
// and branch, so a product cannot point at another branch's category.
void CatalogService::_assertCategoryBelongsToBranch(QSqlDatabase& db, const QString& organizationId,
                                                       const QString& branchId,
                                                       const std::optional<QString>& categoryId) {
    const auto id = CatalogText::trimmedOrNone(categoryId);
    if (!id) {
        return;
    }
    if (Sql::count(db,
                   QStringLiteral("SELECT COUNT(*) FROM product_categories WHERE id = ? AND organizationId = ? AND branchId = ?"),
                   {*id, organizationId, branchId}) == 0) {
        throw ServiceException(M::categoryNotInBranch());
    }
}

// Both sides are trimmed and lowered before comparing, so a new " ab1 " clashes with a stored "AB1
// ". No barcode is always free, and any number of products may lack one. The search covers
// products and not product_trash, so a trashed product does not hold on to its barcode and
// restoreProduct has to check again.
void CatalogService::_assertBarcodeUniqueForBranch(QSqlDatabase& db, const QString& organizationId,
                                                      const QString& branchId, const std::optional<QString>& barcode,
                                                      const std::optional<QString>& excludeProductId) {
    const auto code = CatalogText::trimmedOrNone(barcode);
    if (!code) {
        return;
    }
    QString sql = QStringLiteral("SELECT COUNT(*) FROM products WHERE organizationId = ? AND branchId = ? "
                                 "AND barcode IS NOT NULL AND TRIM(barcode) != '' "
                                 "AND LOWER(TRIM(barcode)) = LOWER(?)");
    QVariantList binds{organizationId, branchId, *code};
    // An update passes its own product id here so that keeping the same barcode is allowed. The
    // extra condition and its bind are added together, at the end of both, because binds are
    // matched to the question marks by position.
    const auto exclude = CatalogText::trimmedOrNone(excludeProductId);
    if (exclude) {
        sql += QStringLiteral(" AND id != ?");
        binds << *exclude;
    }
    if (Sql::count(db, sql, binds) > 0) {
        throw ServiceException(M::barcodeTaken());
    }
}

// Callers run this after their own commit. A create passes the entity, a delete passes the row as
// it was before deletion, and an update passes neither, so both pointers may be null. Without a
// session there is no organization or branch to file the request under, and nothing is written.
void CatalogService::_syncOutboxAfterProductChange(const QString& operation, const QString& productId,
                                                      const ProductEntity* product, const QVariantMap* deletedSnapshot) {
    if (!_context.session()) {
        return;
    }
    try {
        QSqlDatabase db = _context.database();
        ProductSyncOutboxWriter::Request request;
        request.organizationId = _context.session()->organizationId;
        request.branchId = _context.session()->branchId;
        request.productId = productId;
        request.operation = operation;
        if (product) {
            request.product = *product;
        }
        if (deletedSnapshot) {
            request.deletedSnapshot = *deletedSnapshot;
        }
        // Logs and reports its own failures; the product change stays saved.
        MasterDataSyncOutbox::recordProduct(db, request);
    } catch (const std::exception& e) {
        // The product change is already committed when this runs, so letting the exception out
        // would report a saved change as failed.
        qWarning().noquote() << "product outbox row not written:" << e.what();
    }
}

QVariant CatalogService::_productExpiryDayForSql(const std::optional<QDate>& date) {
    // A missing or invalid date becomes a NULL typed as a string, so the column is left empty
    // instead of holding a malformed day.
    if (!date || !date->isValid()) {
        return QVariant(QMetaType(QMetaType::QString));
    }
    // Zero padding gives every part a fixed width: 7 March 2025 becomes 2025-03-07. Stored days
    // therefore sort as text in date order.
    return QStringLiteral("%1-%2-%3")
        .arg(date->year(), 4, 10, QLatin1Char('0'))
        .arg(date->month(), 2, 10, QLatin1Char('0'))
        .arg(date->day(), 2, 10, QLatin1Char('0'));
}

// ---- Adding products ----

void CatalogService::addProduct(const ProductEntity& product, const std::optional<QString>& warehouseId) {
    _context.permissions().requireManageProductsBasic();
    QSqlDatabase db = _context.database();
    // Organization and branch come from the entity here, while the writers further down take them
    // from the session. The caller must have filled in both.
    const QString org = product.organizationId;
    const QString branch = product.branchId;
    // The trimmed barcode that is checked for uniqueness is the same one that is inserted, so the
    // check and the stored value cannot drift apart.
    const auto barcode = CatalogText::trimmedOrNone(product.barcode);
    _assertBarcodeUniqueForBranch(db, org, branch, barcode);
    const auto categoryId = CatalogText::trimmedOrNone(product.categoryId);
    _assertCategoryBelongsToBranch(db, org, branch, categoryId);
    // A stock item's starting quantity becomes an opening-stock document;
    // a negative one would have none and so is refused.
    if (!product.isService && !(product.stockQty >= 0)) {
        // Written as a negated >=, the test also refuses NaN, which a plain "less than zero" would
        // let through.
        throw ServiceException(M::negativeQuantity());
    }
    // A quantity no larger than the kZero tolerance counts as none and posts no opening document.
    const bool postsOpening = !product.isService && product.stockQty > CatalogText::kZero;
    // The opening document adds the quantity itself, so the product has to start at 0. A stock
    // item with 5 is inserted with 0 and then receives 5; inserting 5 as well would end at 10. A
    // service posts no document and keeps the entity's number as given.
    const double storedQty = postsOpening ? 0.0 : (product.isService ? product.stockQty : 0.0);
    const auto warehouse = CatalogText::trimmedOrNone(warehouseId);

    try {
        SqlTransaction tx(db);
        // The right is asked for again once the transaction is open; a refusal here leaves through
        // the same catch as any other failure.
        _context.permissions().requireManageProductsBasic();
        const qint64 sortOrder = _nextProductSortOrder(db, org, branch);
        Sql::exec(db,
                  QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, "
                                 "stockQty, barcode, categoryId, description, unitName, imagePath, expiryDate, "
                                 "isHidden, isFrozen, isService, sortOrder, createdAt) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {product.id, org, branch, product.name, product.salePrice, product.costPrice, storedQty,
                   CatalogText::trimmedOrNull(barcode), CatalogText::trimmedOrNull(categoryId),
                   CatalogText::trimmedOrNull(product.description), CatalogText::trimmedOrNull(product.unitName),
                   CatalogText::trimmedOrNull(product.imagePath), _productExpiryDayForSql(product.expiryDate ? std::optional<QDate>(product.expiryDate->date()) : std::nullopt),
                   product.isHidden ? 1 : 0, product.isFrozen ? 1 : 0, product.isService ? 1 : 0, sortOrder,
                   LocalTimestamp::now()});
        // Services get no stock row, and a warehouse passed for one is ignored without being
        // checked. For a stock item a wrong warehouse throws after the insert, and the rollback
        // takes the product away again.
        if (!product.isService) {
            QString stockWarehouse;
            if (warehouse) {
                assertWarehouseInScope(db, org, branch, *warehouse);
                stockWarehouse = *warehouse;
            } else {
                stockWarehouse = WarehouseStockMutator::resolveDefaultWarehouseId(db, branch, org);
            }
            // storedQty is 0 for every product that reaches this line, since the branch excludes
            // services. The row is created empty before the opening document below brings in the
            // quantity.
            WarehouseStockMutator::ensureProductStockRow(db, branch, org, product.id, stockWarehouse, storedQty);
            if (postsOpening) {
                _postOpeningStockForNewProduct(product, stockWarehouse);
            }
        }
        tx.commit();
    } catch (...) {
        // The transaction has rolled back the product, its stock row and any
        // opening-stock draft with its outbox rows.
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    // Audit entry, change notice and outbox request come after the commit, so a failed insert
    // leaves no trace of a product that does not exist. This relies on the catch above not
    // returning normally.
    _context.audit().record(QStringLiteral("create"), QStringLiteral("product"), product.id, QStringLiteral("Created ") + product.name);
    _context.changes().notify(ChangeNotices::catalog());
    _syncOutboxAfterProductChange(QStringLiteral("create"), product.id, &product);
}

void CatalogService::_postOpeningStockForNewProduct(const ProductEntity& product, const QString& warehouseId) {
    // Inside addProduct's transaction: the draft, its outbox rows and the
    // stock it moves go away with the product when anything fails.
    _inventory.createOpeningStock(product.id, product.stockQty, warehouseId);
}

// Replaces the whole set: the old units are deleted and the given ones inserted in one
// transaction, so the caller must pass every unit that should remain. An empty list removes them
// all.
void CatalogService::replaceProductSaleUnits(const QString& productId,
                                                const std::vector<ProductSaleUnitInput>& units) {
    if (!units.empty()) {
        _context.permissions().requireManageProductsBasic();
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto product = Sql::row(db,
                                  QStringLiteral("SELECT id, unitName FROM products WHERE id = ? AND organizationId = ? "
                                                 "AND branchId = ? LIMIT 1"),
                                  {productId, s.organizationId, s.branchId});
    if (!product) {
        throw ServiceException(M::productNotFound());
    }
    // Trimmed because it is compared with trimmed unit names below; a stray space would let the
    // base unit in again as an alternate one.
    const QString baseUnit = CatalogText::text(product->value(QStringLiteral("unitName"))).trimmed();
    try {
        SqlTransaction tx(db);
        Sql::exec(db, QStringLiteral("DELETE FROM product_sale_units WHERE productId = ? AND organizationId = ? AND branchId = ?"),
                  {productId, s.organizationId, s.branchId});
        // One timestamp is taken for the whole set, so all units of a replacement carry the same
        // createdAt.
        const QString now = LocalTimestamp::now();
        for (const ProductSaleUnitInput& u : units) {
            const QString name = u.unitName.trimmed();
            // Blank names and the product's own base unit are skipped without an error. With base
            // unit "Piece", an entry named " piece " is left out, since the product row already
            // holds that unit.
            if (name.isEmpty() || (!baseUnit.isEmpty() && name.compare(baseUnit, Qt::CaseInsensitive) == 0)) {
                continue;
            }
            // NaN, infinity, zero and negative factors are refused, as none can convert a quantity
            // to the base unit. The throw happens after the DELETE above, so the product keeps its
            // former units only because the transaction rolls back.
            if (!std::isfinite(u.toBaseFactor) || !(u.toBaseFactor > 0)) {
                throw ServiceException(M::saleUnitFactorNotPositive(name));
            }
            // An absent number is bound as a typed NULL, which keeps "no own price" apart from a
            // price of 0.
            const auto optDouble = [](const std::optional<double>& d) {
                return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::Double));
            };
            Sql::exec(db,
                      QStringLiteral("INSERT INTO product_sale_units (id, organizationId, branchId, productId, unitName, "
                                     "toBaseFactor, parentUnitName, qtyInParent, barcode, salePrice, costPrice, "
                                     "sortOrder, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {UuidText::v4(), s.organizationId, s.branchId, productId, name, u.toBaseFactor,
                       CatalogText::trimmedOrNull(u.parentUnitName), optDouble(u.qtyInParent),
                       CatalogText::trimmedOrNull(u.barcode), optDouble(u.salePrice), optDouble(u.costPrice),
                       u.sortOrder, now});
        }
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product_sale_units"), productId,
           QStringLiteral("Replaced ") + QString::number(units.size()) + QStringLiteral(" alternate sale units"));
    _context.changes().notify(ChangeNotices::catalog());
}

// Proposes one more than the highest barcode number in the branch. It only reads and reserves
// nothing, so two calls with no save between them give the same code; the uniqueness check at
// saving is what decides.
QString CatalogService::generateNextProductBarcode() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto rows = Sql::rows(db,
                                QStringLiteral("SELECT barcode FROM products WHERE organizationId = ? AND branchId = ? "
                                               "AND barcode IS NOT NULL AND TRIM(barcode) != ''"),
                                {s.organizationId, s.branchId});
    // This is the floor: a branch without larger codes gets 100000000001. A stored "123" stays
    // below it and has no effect, while "AB-200000000005" is read as 200000000005 and leads to
    // 200000000006.
    qint64 candidate = 100000000000LL;
    for (const QVariantMap& r : rows) {
        QString digits;
        for (const QChar c : CatalogText::text(r.value(QStringLiteral("barcode")))) {
            // The explicit range accepts just the digits 0 to 9. QChar::isDigit would also accept
            // digits of other scripts.
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                digits += c;
            }
        }
        if (digits.isEmpty()) {
            continue;
        }
        bool ok = false;
        // A run of digits too long for 64 bits makes the conversion fail, and that barcode is
        // passed over instead of spoiling the maximum.
        const qint64 value = digits.toLongLong(&ok);
        // The largest value has no successor; it is skipped like any code
        // that does not fit.
        if (!ok || value == std::numeric_limits<qint64>::max()) {
            continue;
        }
        candidate = std::max(candidate, value);
    }
    return QString::number(candidate + 1);
}

// ---- Product maintenance ----

void CatalogService::updateProductDetails(const ProductDetailsChange& change) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString id = change.productId;
    const QString name = change.name.trimmed();
    const auto barcode = CatalogText::trimmedOrNone(change.barcode);
    const auto categoryId = CatalogText::trimmedOrNone(change.categoryId);
    // The product's own id is excluded, so a form saved with its barcode unchanged does not clash
    // with itself.
    _assertBarcodeUniqueForBranch(db, s.organizationId, s.branchId, barcode, id);
    _assertCategoryBelongsToBranch(db, s.organizationId, s.branchId, categoryId);

    const auto current = Sql::row(db,
                                  QStringLiteral("SELECT isService, stockQty FROM products WHERE id = ? AND "
                                                 "organizationId = ? AND branchId = ? LIMIT 1"),
                                  {id, s.organizationId, s.branchId});
    if (!current) {
        throw ServiceException(M::productNotFound());
    }
    // The former kind is read before the update overwrites it; it decides how the held quantity is
    // read and whether the audit text mentions the switch.
    const bool wasService = current->value(QStringLiteral("isService")).toInt() == 1;
    if (name.isEmpty()) {
        throw ServiceException(M::productNameRequired());
    }
    // A clashing name would fail the row update; find it before any stock
    // is written off.
    assertNameFree(db, s.organizationId, s.branchId, name, id);

    double requested = change.quantity;
    if (change.isService) {
        // A service holds no stock, so whatever quantity the form carries is dropped, even a
        // negative one that would be refused for a stock item.
        requested = 0;
    } else if (!(requested >= 0)) {
        throw ServiceException(M::negativeQuantity());
    }

    // Compare and write in one warehouse: the given one, else the default.
    QString warehouse = change.warehouseId ? change.warehouseId->trimmed() : QString();
    // A blank warehouse id means the default warehouse, the same as passing none. An id that was
    // given is checked against the branch before use.
    if (warehouse.isEmpty()) {
        warehouse = _inventory.getDefaultWarehouseId();
    } else {
        assertWarehouseInScope(db, s.organizationId, s.branchId, warehouse);
    }
    // A product that was a service until now counts as holding nothing, whatever number its
    // products row carries.
    const double held = wasService ? 0.0 : heldQuantityInWarehouse(db, id, warehouse);

    try {
        SqlTransaction tx(db);
        // A stock item becoming a service gives up what it holds in this warehouse: 8 held posts a
        // correction of -8. This comes before the UPDATE, while the row still marks the product as
        // a stock item.
        if (change.isService && held > CatalogText::kZero) {
            _inventory.createInventoryAdjustment(QStringLiteral("correction"), id, warehouse, -held);
        }
        // Saving the form also sets isHidden to 0, so a hidden product becomes visible again with
        // any successful edit. The stock quantity is left out of this statement because it moves
        // through inventory documents.
        const QSqlQuery q = Sql::exec(
            db,
            QStringLiteral("UPDATE products SET name = ?, salePrice = ?, costPrice = ?, barcode = ?, categoryId = ?, "
                           "description = ?, unitName = ?, imagePath = ?, expiryDate = ?, isService = ?, isHidden = 0, "
                           "isFrozen = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
            {name, change.salePrice, change.costPrice, CatalogText::trimmedOrNull(barcode),
             CatalogText::trimmedOrNull(categoryId), CatalogText::trimmedOrNull(change.description),
             CatalogText::trimmedOrNull(change.unitName), CatalogText::trimmedOrNull(change.imagePath),
             _productExpiryDayForSql(change.expiryDate), change.isService ? 1 : 0, change.isFrozen ? 1 : 0, id,
             s.organizationId, s.branchId});
        // The product was found earlier, so no affected row means it went away in between.
        // Throwing here also rolls back a correction posted just above.
        if (q.numRowsAffected() == 0) {
            throw ServiceException(M::productNotFound());
        }
        // This has to follow the UPDATE: setProductStockQuantity reads isService again and refuses
        // a service, so a service turned into a stock item must already be stored as one.
        // Differences within the tolerance post no document. The documents belong to the
        // transaction opened above.
        if (!change.isService && std::fabs(requested - held) > CatalogText::kZero) {
            setProductStockQuantity(id, warehouse, requested);
        }
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    QString details = QStringLiteral("Updated product details");
    if (wasService != change.isService) {
        details += QStringLiteral(" (service toggled)");
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product"), id, details);
    _context.changes().notify(ChangeNotices::catalog());
    _syncOutboxAfterProductChange(QStringLiteral("update"), id);
}

// Changes this single flag, without the name, barcode and stock checks that updateProductDetails
// goes through.
void CatalogService::setProductFrozen(bool frozen, const QString& productId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    Sql::exec(db, QStringLiteral("UPDATE products SET isFrozen = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
              {frozen ? 1 : 0, productId, s.organizationId, s.branchId});
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product"), productId,
           frozen ? QStringLiteral("Set product frozen") : QStringLiteral("Set product unfrozen"));
    _context.changes().notify(ChangeNotices::catalog());
}

void CatalogService::setProductBarcode(const QString& barcode, const QString& productId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // A blank text becomes "none", which passes the uniqueness check and is stored as NULL, so
    // clearing a barcode takes the same path as setting one.
    const auto code = CatalogText::trimmedOrNone(barcode);
    _assertBarcodeUniqueForBranch(db, s.organizationId, s.branchId, code, productId);
    try {
        const QSqlQuery q =
            Sql::exec(db, QStringLiteral("UPDATE products SET barcode = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
                      {CatalogText::trimmedOrNull(code), productId, s.organizationId, s.branchId});
        // An id that is unknown or belongs to another branch matches no row and is reported as not
        // found before anything is audited.
        if (q.numRowsAffected() == 0) {
            throw ServiceException(M::productNotFound());
        }
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product"), productId,
           code ? QStringLiteral("Set product barcode") : QStringLiteral("Cleared product barcode"));
    _context.changes().notify(ChangeNotices::catalog());
}

void CatalogService::restoreProduct(const QString& trashedProductId) {
    _context.permissions().requireProductTrashAccess();
    const QString id = trashedProductId.trimmed();
    if (id.isEmpty()) {
        throw ServiceException(M::restoreDataInvalid());
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // The row comes back as the trash kept it, and only from the working
    // branch's trash.
    const auto kept = Sql::row(
        db,
        QStringLiteral(
            "SELECT * FROM product_trash WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
        {id, s.organizationId, s.branchId});
    if (!kept) {
        throw ServiceException(M::productNotFound());
    }
    QVariantMap row = *kept;
    // deletedAt belongs to the trash row and not to the product, so it is taken out before the map
    // is inserted into products.
    row.remove(QStringLiteral("deletedAt"));
    const QString org = s.organizationId;
    const QString branch = s.branchId;
    const auto barcode = CatalogText::trimmedOrNone(CatalogText::text(row.value(QStringLiteral("barcode"))));
    // The barcode may have been given to another product while this one lay in the trash. In that
    // case the restore is refused and the trash row stays.
    _assertBarcodeUniqueForBranch(db, org, branch, barcode);
    const auto categoryId = CatalogText::trimmedOrNone(CatalogText::text(row.value(QStringLiteral("categoryId"))));
    // The category may have been removed in the meantime; a restored product must not point at one
    // that the branch no longer has.
    _assertCategoryBelongsToBranch(db, org, branch, categoryId);
    // The old position may be in use by now, so the product returns at the end of the branch's
    // list.
    row.insert(QStringLiteral("sortOrder"), _nextProductSortOrder(db, org, branch));
    try {
        SqlTransaction tx(db);
        // Insert and delete share one transaction, so a failure cannot leave the product in both
        // tables or in neither.
        Sql::insertKnownColumns(db, QStringLiteral("products"), row);
        Sql::exec(db, QStringLiteral("DELETE FROM product_trash WHERE id = ?"), {id});
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    _context.audit().record(QStringLiteral("restore"), QStringLiteral("product"), id, QStringLiteral("Restored product"));
    _context.changes().notify(ChangeNotices::catalog());
}

void CatalogService::updateProductPrices(const QString& productId, double costPrice, double salePrice) {
    // Prices have a right of their own, separate from the one the other product edits ask for.
    _context.permissions().requireEditProductPrices();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // The parameters arrive cost first, but the statement sets the sale price first, so the binds
    // are swapped to match it. Keep both orders in mind when editing, as the two doubles can be
    // exchanged without a compile error.
    Sql::exec(db,
              QStringLiteral("UPDATE products SET salePrice = ?, costPrice = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
              {salePrice, costPrice, productId, s.organizationId, s.branchId});
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product_price"), productId, QStringLiteral("Updated product prices"));
    _context.changes().notify(ChangeNotices::catalog());
}

// Takes the quantity wanted at the end, not a change, and posts the difference as an inventory
// document. With 12 held, a target of 20 adds opening stock of 8 and a target of 5 posts a
// correction of -7. updateProductDetails also calls this from inside its transaction.
void CatalogService::setProductStockQuantity(const QString& productId, const std::optional<QString>& warehouseId,
                                                double targetQuantity) {
    _context.permissions().requireManageProductsBasic();
    // The negated form refuses NaN along with negative targets.
    if (!(targetQuantity >= 0)) {
        throw ServiceException(M::negativeQuantity());
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto service = Sql::scalar(db,
                                     QStringLiteral("SELECT isService FROM products WHERE id = ? AND organizationId = ? "
                                                    "AND branchId = ? LIMIT 1"),
                                     {productId, s.organizationId, s.branchId});
    if (!service) {
        throw ServiceException(M::productNotFound());
    }
    // A service is refused whatever the target is, even 0, so callers must store a change of kind
    // first.
    if (service->toInt() == 1) {
        throw ServiceException(M::serviceProductHoldsNoStock());
    }
    QString warehouse = warehouseId ? warehouseId->trimmed() : QString();
    if (warehouse.isEmpty()) {
        warehouse = _inventory.getDefaultWarehouseId();
    }
    // The starting point must match what the stock writer will use, or the result misses the
    // target. A product with no stock rows and a legacy total of 10 needs just 5 more to reach 15.
    const double current = heldQuantityInWarehouse(db, productId, warehouse);
    const double difference = targetQuantity - current;
    // A difference below the tolerance ends here, with no document, audit entry or notice.
    if (std::fabs(difference) < CatalogText::kZero) {
        return;
    }
    if (difference > 0) {
        // Opening stock takes the positive amount to add, while the correction below takes the
        // signed difference, which is negative there.
        _inventory.createOpeningStock(productId, difference, warehouse);
    } else {
        _inventory.createInventoryAdjustment(QStringLiteral("correction"), productId, warehouse, difference);
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product"), productId,
           QStringLiteral("Set stock quantity to ") + DoubleText::toQString(targetQuantity));
    _context.changes().notify(ChangeNotices::catalog());
}

// ---- Trash and permanent deletion ----

QVariantMap CatalogService::productTrashRowFromProduct(const QVariantMap& product) {
    QVariantMap trash;
    for (const QString& column : trashColumns()) {
        // A column absent from the given row is left out of the trash row, not written as NULL.
        if (product.contains(column)) {
            trash.insert(column, product.value(column));
        }
    }
    // The trash row gets an isFavorite value even when the product row has no such column; a value
    // that is there was already copied above.
    if (!product.contains(QStringLiteral("isFavorite"))) {
        trash.insert(QStringLiteral("isFavorite"), 0);
    }
    trash.insert(QStringLiteral("deletedAt"), LocalTimestamp::now());
    return trash;
}

// Moves the product to the trash and returns the trashed row, built from the same map that was
// inserted, so its deletedAt equals the stored one. Sale units are deleted and not kept in the
// trash row. No statement here touches product_stock or price_list_items; permanentlyDeleteProduct
// clears those.
TrashedProductRow CatalogService::deleteProduct(const QString& productId) {
    // Checked ahead of the right, so a signed-out user is told to sign in and not that a right is
    // missing.
    if (!_context.session()) {
        throw ServiceException(M::signInFirst());
    }
    if (!_context.permissions().canAccessProductTrash()) {
        throw ServiceException(CoreMessages::noRightMoveProductToTrash());
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto product = Sql::row(db, QStringLiteral("SELECT * FROM products WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                                  {productId, s.organizationId, s.branchId});
    if (!product) {
        throw ServiceException(M::productNotFound());
    }
    // The complete products row is kept for the outbox, while the trash row carries just the
    // columns listed in trashColumns.
    const QVariantMap snapshot = *product;
    const QVariantMap trash = productTrashRowFromProduct(snapshot);
    try {
        // Copying to the trash and deleting the product succeed or fail together; a failed copy
        // must not cost the product.
        SqlTransaction tx(db);
        Sql::exec(db, QStringLiteral("DELETE FROM product_sale_units WHERE productId = ?"), {productId});
        Sql::insertKnownColumns(db, QStringLiteral("product_trash"), trash);
        Sql::exec(db, QStringLiteral("DELETE FROM products WHERE id = ?"), {productId});
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("product"), productId, QStringLiteral("Deleted product"));
    _context.changes().notify(ChangeNotices::catalog());
    _syncOutboxAfterProductChange(QStringLiteral("delete"), productId, nullptr, &snapshot);
    return TrashedProductRow::fromMap(trash);
}

std::vector<TrashedProductRow> CatalogService::listTrashedProducts() {
    _context.permissions().requireProductTrashAccess();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return RowColumns::all<TrashedProductRow>(Sql::rows(
        db,
        QStringLiteral(
            "SELECT * FROM product_trash WHERE organizationId = ? AND branchId = ? ORDER BY deletedAt DESC"),
        {s.organizationId, s.branchId}));
}

// Adds up the lines that mention the product in sales, purchases, both kinds of return and stock
// movements. Lines are counted, not documents: two sales lines on one invoice, one purchase line
// and three movements give 6. The count is by product id alone, across branches.
qint64 CatalogService::productTransactionalReferenceCount(const QString& productId) {
    _context.permissions().requireDeleteProducts();
    QSqlDatabase db = _context.database();
    // The same id is bound five times, once for each subquery; adding a table needs one more bind.
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT (SELECT COUNT(*) FROM salesInvoiceItems WHERE productId = ?) + "
                                              "(SELECT COUNT(*) FROM purchaseInvoiceItems WHERE productId = ?) + "
                                              "(SELECT COUNT(*) FROM salesReturnItems WHERE productId = ?) + "
                                              "(SELECT COUNT(*) FROM purchaseReturnItems WHERE productId = ?) + "
                                              "(SELECT COUNT(*) FROM stockMovements WHERE productId = ?)"),
                               {productId, productId, productId, productId, productId});
    return (v && !v->isNull()) ? v->toLongLong() : 0;
}

QString CatalogService::productPermanentDeleteBlockedMessage(qint64 count) {
    return M::permanentDeleteBlocked(count);
}

void CatalogService::permanentlyDeleteProduct(const QString& productId, bool forceIfReferenced) {
    _context.permissions().requireDeleteProducts();
    const AppUserSession s = _context.requireSession();
    const qint64 references = productTransactionalReferenceCount(productId);
    // Forcing lifts this one barrier. The delete right and the branch check still apply.
    if (references >= 1 && !forceIfReferenced) {
        throw ServiceException(productPermanentDeleteBlockedMessage(references));
    }
    QSqlDatabase db = _context.database();
    const auto live = Sql::row(db, QStringLiteral("SELECT * FROM products WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                               {productId, s.organizationId, s.branchId});
    // A purge works on a live product as well as on a trashed one, so both tables are searched and
    // not found means missing from both.
    const auto trashed = Sql::row(db,
                                  QStringLiteral("SELECT * FROM product_trash WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                                  {productId, s.organizationId, s.branchId});
    if (!live && !trashed) {
        throw ServiceException(M::productNotFound());
    }
    // The live row is preferred as the snapshot because it holds every products column, whereas
    // the trash row holds a selection.
    const QVariantMap snapshot = live ? *live : *trashed;
    try {
        SqlTransaction tx(db);
        Sql::exec(db, QStringLiteral("DELETE FROM product_sale_units WHERE productId = ?"), {productId});
        // A purged product leaves no stock rows or list prices behind.
        Sql::exec(db, QStringLiteral("DELETE FROM product_stock WHERE productId = ? AND organizationId = ? AND branchId = ?"),
                  {productId, s.organizationId, s.branchId});
        Sql::exec(db, QStringLiteral("DELETE FROM price_list_items WHERE productId = ? AND organizationId = ? AND branchId = ?"),
                  {productId, s.organizationId, s.branchId});
        // Both tables are cleared, since either may hold the product; a delete that matches
        // nothing is harmless. These two go by id alone and depend on the branch lookup above
        // having found the product.
        Sql::exec(db, QStringLiteral("DELETE FROM products WHERE id = ?"), {productId});
        Sql::exec(db, QStringLiteral("DELETE FROM product_trash WHERE id = ?"), {productId});
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    // The forced wording needs real references: forcing a product with none is recorded as an
    // ordinary permanent deletion.
    const QString details = (forceIfReferenced && references >= 1)
                                ? QStringLiteral("Force purged product with ") + QString::number(references) +
                                      QStringLiteral(" references")
                                : QStringLiteral("Permanently deleted product");
    _context.audit().record(QStringLiteral("purge"), QStringLiteral("product"), productId, details);
    _context.changes().notify(ChangeNotices::catalog());
    // The snapshot was read before the rows were deleted, because nothing is left to read by now.
    // A product that deleteProduct had trashed earlier gets its second delete request here.
    _syncOutboxAfterProductChange(QStringLiteral("delete"), productId, nullptr, &snapshot);
}
