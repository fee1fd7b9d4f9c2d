// Product master data: units (with the starter set and the repair of unit
// names stored garbled), categories, taxes and price lists, and the one
// entry through which master-data changes reach the outbox.
#include "catalog/catalog_service.h"

#include "core/domain_context.h"
#include "storage/database_error_messages.h"

#include "cloud/outbox/master_data_cloud_payloads.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "core/catalog_text.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <QDebug>
#include <QStringDecoder>

namespace {
const char* kCategoryNotFound = "التصنيف غير موجود.";
const char* kUnitNotFound = "الوحدة غير موجودة.";
const char* kUnitNameRequired = "اسم الوحدة مطلوب.";
const char* kCategoryNameRequired = "اسم التصنيف مطلوب.";
const char* kPriceListNameRequired = "اسم قائمة الأسعار مطلوب.";
const char* kPriceListNotFound = "قائمة الأسعار غير موجودة.";
const char* kTaxNameRequired = "اسم الضريبة مطلوب.";
const char* kTaxNotFound = "الضريبة غير موجودة.";

QString msg(const char* text) { return QString::fromUtf8(text); }

// Windows-1252 reading of one byte.
QChar cp1252(unsigned char byte) {
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (byte >= 0x80 && byte < 0xA0) {
        return QChar(high[byte - 0x80]);
    }
    return QChar(static_cast<char16_t>(byte));
}

// What a name's UTF-8 bytes look like when read as Windows-1252 text.
QString garbledCp1252(const QString& name) {
    QString out;
    for (const char c : name.toUtf8()) {
        out += cp1252(static_cast<unsigned char>(c));
    }
    return out;
}

const QHash<QString, QString>& repairTable() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const char* n : {"وقية", "كيلو", "علبة", "حبة", "لتر", "متر", "قطعة"}) {
            const QString name = QString::fromUtf8(n);
            t.insert(garbledCp1252(name), name);
        }
        return t;
    }();
    return table;
}

OrderedJson namedPayload(const QString& id, const AppUserSession& s, const QString& name, bool deleted = false) {
    return namedEntityCloudPayload({id, s.organizationId, s.branchId, name, deleted});
}

OrderedJson taxPayload(const QString& id, const AppUserSession& s, const QString& name, double percent, bool isDefault,
                       bool deleted) {
    return taxEntityCloudPayload({id, s.organizationId, s.branchId, name, percent, isDefault, deleted});
}

QVariant itemValue(const QVariantMap& item, const char* first, const char* second) {
    const QString a = QString::fromLatin1(first);
    if (item.contains(a) && !item.value(a).isNull()) {
        return item.value(a);
    }
    return item.value(QString::fromLatin1(second));
}

QSqlQuery execTranslated(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    try {
        return Sql::exec(db, sql, binds);
    } catch (const std::exception& e) {
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
}
} // namespace

// ---- Units ----

std::vector<QVariantMap> CatalogService::listProductUnits() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    _ensureDefaultProductUnits(db, s.organizationId, s.branchId);
    _repairProductUnitCatalog(db, s.organizationId, s.branchId);
    return Sql::rows(db,
                     QStringLiteral("SELECT * FROM product_units WHERE organizationId = ? AND branchId = ? "
                                    "ORDER BY sortOrder ASC, name COLLATE NOCASE ASC"),
                     {s.organizationId, s.branchId});
}

void CatalogService::_ensureDefaultProductUnits(QSqlDatabase& db, const QString& organizationId,
                                                   const QString& branchId) {
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM product_units WHERE organizationId = ? AND branchId = ?"),
                   {organizationId, branchId}) > 0) {
        return;
    }
    const QString now = LocalTimestamp::now();
    for (const char* n : {"حبة", "باكو", "كرتونة صغيرة", "كرتونة", "علبة", "درزن", "وقية", "كيلو", "لتر", "متر", "قطعة"}) {
        Sql::exec(db,
                  QStringLiteral("INSERT INTO product_units (id, organizationId, branchId, name, createdAt) VALUES (?, ?, ?, ?, ?)"),
                  {UuidText::v4(), organizationId, branchId, QString::fromUtf8(n), now});
    }
}

std::optional<QString> CatalogService::repairedMojibakeUnitName(const QString& name) {
    const auto known = repairTable().constFind(name);
    if (known != repairTable().constEnd()) {
        return known.value();
    }
    static const QString marks = QStringLiteral("\u00D9\u00D8\u00C3\u00C2\u00E2");
    bool marked = false;
    for (const QChar c : name) {
        if (marks.contains(c)) {
            marked = true;
            break;
        }
    }
    if (!marked) {
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() > 0xFF) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(c.unicode()));
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

void CatalogService::_renameUnitStringRefs(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                              const QString& oldName, const QString& newName) {
    // Both sides through SQL LOWER, which folds ASCII letters only.
    const QString old = oldName;
    Sql::exec(db,
              QStringLiteral("UPDATE products SET unitName = ? WHERE organizationId = ? AND branchId = ? "
                             "AND LOWER(TRIM(unitName)) = LOWER(?)"),
              {newName, organizationId, branchId, old});
    Sql::exec(db,
              QStringLiteral("UPDATE product_sale_units SET unitName = ? WHERE organizationId = ? AND branchId = ? "
                             "AND LOWER(TRIM(unitName)) = LOWER(?)"),
              {newName, organizationId, branchId, old});
    Sql::exec(db,
              QStringLiteral("UPDATE product_sale_units SET parentUnitName = ? WHERE organizationId = ? AND branchId = ? "
                             "AND LOWER(TRIM(COALESCE(parentUnitName, ''))) = LOWER(?)"),
              {newName, organizationId, branchId, old});
}

void CatalogService::_repairProductUnitCatalog(QSqlDatabase& db, const QString& organizationId,
                                                  const QString& branchId) {
    const auto units = Sql::rows(db, QStringLiteral("SELECT id, name FROM product_units WHERE organizationId = ? AND branchId = ?"),
                                 {organizationId, branchId});
    QHash<QString, QString> index;
    for (const QVariantMap& u : units) {
        const QString t = CatalogText::text(u.value(QStringLiteral("name"))).trimmed();
        if (!t.isEmpty()) {
            index.insert(t.toLower(), t);
        }
    }
    SqlTransaction tx(db);
    for (const QVariantMap& u : units) {
        const QString id = CatalogText::text(u.value(QStringLiteral("id")));
        const QString current = CatalogText::text(u.value(QStringLiteral("name")));
        const auto repaired = repairedMojibakeUnitName(current);
        if (!repaired || *repaired == current || id.isEmpty()) {
            continue;
        }
        const QString key = repaired->toLower();
        const auto existing = index.constFind(key);
        if (existing == index.constEnd() || existing.value() == current) {
            Sql::exec(db, QStringLiteral("UPDATE product_units SET name = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
                      {*repaired, id, organizationId, branchId});
            _renameUnitStringRefs(db, organizationId, branchId, current, *repaired);
            index.insert(key, *repaired);
        } else {
            _renameUnitStringRefs(db, organizationId, branchId, current, existing.value());
            Sql::exec(db, QStringLiteral("DELETE FROM product_units WHERE id = ? AND organizationId = ? AND branchId = ?"),
                      {id, organizationId, branchId});
        }
    }
    tx.commit();
}

QString CatalogService::addProductUnit(const QString& name) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(msg(kUnitNameRequired));
    }
    QSqlDatabase db = _context.database();
    const QString id = UuidText::v4();
    execTranslated(db,
                   QStringLiteral("INSERT INTO product_units (id, organizationId, branchId, name, parentId, qtyInParent, "
                                  "barcode, salePrice, costPrice, sortOrder, createdAt) "
                                  "VALUES (?, ?, ?, ?, NULL, NULL, NULL, NULL, NULL, 0, ?)"),
                   {id, s.organizationId, s.branchId, n, LocalTimestamp::now()});
    _context.audit().record(QStringLiteral("create"), QStringLiteral("product_unit"), id, QStringLiteral("Created unit ") + n);
    MasterDataSyncOutbox::recordForSession(_context, id, QStringLiteral("product_unit"), QStringLiteral("create"), namedPayload(id, s, n));
    return id;
}

void CatalogService::updateProductUnitDetails(const QString& name, const QString& unitId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto unit = Sql::row(db, QStringLiteral("SELECT name FROM product_units WHERE id = ? AND organizationId = ? AND branchId = ?"),
                               {unitId, s.organizationId, s.branchId});
    if (!unit) {
        throw ServiceException(msg(kUnitNotFound));
    }
    const QString oldName = CatalogText::text(unit->value(QStringLiteral("name"))).trimmed();
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(msg(kUnitNameRequired));
    }
    try {
        SqlTransaction tx(db);
        Sql::exec(db, QStringLiteral("UPDATE product_units SET name = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
                  {n, unitId, s.organizationId, s.branchId});
        if (!oldName.isEmpty() && oldName.compare(n, Qt::CaseInsensitive) != 0) {
            _renameUnitStringRefs(db, s.organizationId, s.branchId, oldName, n);
        }
        tx.commit();
    } catch (const DatabaseException& e) {
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product_unit"), unitId, QStringLiteral("Updated unit ") + n);
    MasterDataSyncOutbox::recordForSession(_context, unitId, QStringLiteral("product_unit"), QStringLiteral("update"), namedPayload(unitId, s, n));
}

void CatalogService::deleteProductUnit(const QString& unitId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto unit = Sql::row(db,
                               QStringLiteral("SELECT name, parentId FROM product_units WHERE id = ? AND organizationId = ? AND branchId = ?"),
                               {unitId, s.organizationId, s.branchId});
    if (!unit) {
        throw ServiceException(msg(kUnitNotFound));
    }
    const QString name = CatalogText::text(unit->value(QStringLiteral("name"))).trimmed();
    const auto parent = CatalogText::trimmedOrNone(CatalogText::text(unit->value(QStringLiteral("parentId"))));
    {
        SqlTransaction tx(db);
        Sql::exec(db, QStringLiteral("UPDATE product_units SET parentId = ? WHERE parentId = ? AND organizationId = ? AND branchId = ?"),
                  {CatalogText::trimmedOrNull(parent), unitId, s.organizationId, s.branchId});
        Sql::exec(db,
                  QStringLiteral("UPDATE products SET unitName = NULL WHERE organizationId = ? AND branchId = ? "
                                 "AND LOWER(TRIM(unitName)) = LOWER(?)"),
                  {s.organizationId, s.branchId, name});
        const QSqlQuery q = Sql::exec(db, QStringLiteral("DELETE FROM product_units WHERE id = ? AND organizationId = ? AND branchId = ?"),
                                      {unitId, s.organizationId, s.branchId});
        if (q.numRowsAffected() == 0) {
            throw ServiceException(msg(kUnitNotFound));
        }
        tx.commit();
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("product_unit"), unitId, QStringLiteral("Deleted unit"));
    MasterDataSyncOutbox::recordForSession(_context, unitId, QStringLiteral("product_unit"), QStringLiteral("delete"), namedPayload(unitId, s, name, true));
}

// ---- Categories ----

std::vector<QVariantMap> CatalogService::listProductCategories() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return Sql::rows(db,
                     QStringLiteral("SELECT * FROM product_categories WHERE organizationId = ? AND branchId = ? "
                                    "ORDER BY name COLLATE NOCASE ASC"),
                     {s.organizationId, s.branchId});
}

void CatalogService::addProductCategory(const QString& name) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(msg(kCategoryNameRequired));
    }
    QSqlDatabase db = _context.database();
    const QString id = UuidText::v4();
    execTranslated(db,
                   QStringLiteral("INSERT INTO product_categories (id, organizationId, branchId, name, createdAt) VALUES (?, ?, ?, ?, ?)"),
                   {id, s.organizationId, s.branchId, n, LocalTimestamp::now()});
    _context.audit().record(QStringLiteral("create"), QStringLiteral("product_category"), id, QStringLiteral("Created category ") + n);
    MasterDataSyncOutbox::recordForSession(_context, id, QStringLiteral("product_category"), QStringLiteral("create"), namedPayload(id, s, n));
}

void CatalogService::updateProductCategoryName(const QString& categoryId, const QString& name) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(msg(kCategoryNameRequired));
    }
    QSqlDatabase db = _context.database();
    const QSqlQuery q = execTranslated(
        db, QStringLiteral("UPDATE product_categories SET name = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
        {n, categoryId, s.organizationId, s.branchId});
    if (q.numRowsAffected() == 0) {
        throw ServiceException(msg(kCategoryNotFound));
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product_category"), categoryId,
           QStringLiteral("Renamed category to ") + n);
    MasterDataSyncOutbox::recordForSession(_context, categoryId, QStringLiteral("product_category"), QStringLiteral("update"),
                       namedPayload(categoryId, s, n));
}

void CatalogService::deleteProductCategory(const QString& categoryId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    {
        SqlTransaction tx(db);
        Sql::exec(db, QStringLiteral("UPDATE products SET categoryId = NULL WHERE categoryId = ? AND organizationId = ? AND branchId = ?"),
                  {categoryId, s.organizationId, s.branchId});
        const QSqlQuery q = Sql::exec(db, QStringLiteral("DELETE FROM product_categories WHERE id = ? AND organizationId = ? AND branchId = ?"),
                                      {categoryId, s.organizationId, s.branchId});
        if (q.numRowsAffected() == 0) {
            throw ServiceException(msg(kCategoryNotFound));
        }
        tx.commit();
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("product_category"), categoryId, QStringLiteral("Deleted category"));
    MasterDataSyncOutbox::recordForSession(_context, categoryId, QStringLiteral("product_category"), QStringLiteral("delete"),
                       namedPayload(categoryId, s, QString(), true));
}

// ---- Taxes ----

std::vector<QVariantMap> CatalogService::listTaxes() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return Sql::rows(db,
                     QStringLiteral("SELECT * FROM taxes WHERE organizationId = ? AND branchId = ? "
                                    "ORDER BY sortOrder ASC, name COLLATE NOCASE ASC"),
                     {s.organizationId, s.branchId});
}

void CatalogService::addTax(bool isDefault, const QString& name, double percent) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(msg(kTaxNameRequired));
    }
    QSqlDatabase db = _context.database();
    const QString id = UuidText::v4();
    Sql::exec(db,
              QStringLiteral("INSERT INTO taxes (id, organizationId, branchId, name, percent, isDefault, sortOrder, createdAt) "
                             "VALUES (?, ?, ?, ?, ?, ?, 0, ?)"),
              {id, s.organizationId, s.branchId, n, percent, isDefault ? 1 : 0, LocalTimestamp::now()});
    _context.audit().record(QStringLiteral("create"), QStringLiteral("tax"), id, QStringLiteral("Created tax ") + n);
    MasterDataSyncOutbox::recordForSession(_context, id, QStringLiteral("tax"), QStringLiteral("create"), taxPayload(id, s, n, percent, isDefault, false));
}

void CatalogService::updateTax(bool isDefault, const QString& name, const QString& taxId, double percent) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(msg(kTaxNameRequired));
    }
    QSqlDatabase db = _context.database();
    const QSqlQuery q = Sql::exec(db,
                                  QStringLiteral("UPDATE taxes SET name = ?, percent = ?, isDefault = ?, sortOrder = 0 "
                                                 "WHERE id = ? AND organizationId = ? AND branchId = ?"),
                                  {n, percent, isDefault ? 1 : 0, taxId, s.organizationId, s.branchId});
    if (q.numRowsAffected() == 0) {
        throw ServiceException(msg(kTaxNotFound));
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("tax"), taxId, QStringLiteral("Updated tax ") + n);
    MasterDataSyncOutbox::recordForSession(_context, taxId, QStringLiteral("tax"), QStringLiteral("update"), taxPayload(taxId, s, n, percent, isDefault, false));
}

void CatalogService::deleteTax(const QString& taxId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QSqlQuery q = Sql::exec(db, QStringLiteral("DELETE FROM taxes WHERE id = ? AND organizationId = ? AND branchId = ?"),
                                  {taxId, s.organizationId, s.branchId});
    if (q.numRowsAffected() == 0) {
        throw ServiceException(msg(kTaxNotFound));
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("tax"), taxId, QStringLiteral("Deleted tax"));
    MasterDataSyncOutbox::recordForSession(_context, taxId, QStringLiteral("tax"), QStringLiteral("delete"), taxPayload(taxId, s, QString(), 0.0, false, true));
}

// ---- Price lists ----

std::vector<QVariantMap> CatalogService::listPriceLists() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return Sql::rows(db,
                     QStringLiteral("SELECT * FROM price_lists WHERE organizationId = ? AND branchId = ? "
                                    "ORDER BY sortOrder ASC, name COLLATE NOCASE ASC"),
                     {s.organizationId, s.branchId});
}

std::vector<QVariantMap> CatalogService::listPriceListItems(const QString& priceListId) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return Sql::rows(db,
                     QStringLiteral("SELECT * FROM price_list_items WHERE organizationId = ? AND branchId = ? AND priceListId = ?"),
                     {s.organizationId, s.branchId, priceListId});
}

void CatalogService::addPriceList(bool isDefault, const QString& name) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(msg(kPriceListNameRequired));
    }
    QSqlDatabase db = _context.database();
    const QString id = UuidText::v4();
    {
        SqlTransaction tx(db);
        Sql::exec(db,
                  QStringLiteral("INSERT INTO price_lists (id, organizationId, branchId, name, isDefault, sortOrder, createdAt) "
                                 "VALUES (?, ?, ?, ?, ?, 0, ?)"),
                  {id, s.organizationId, s.branchId, n, isDefault ? 1 : 0, LocalTimestamp::now()});
        tx.commit();
    }
    _context.audit().record(QStringLiteral("create"), QStringLiteral("price_list"), id, QStringLiteral("Created price list ") + n);
    _syncPriceListOutbox(id, QStringLiteral("create"));
}

void CatalogService::updatePriceList(bool isDefault, const std::vector<QVariantMap>& items, const QString& name,
                                        const QString& priceListId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(msg(kPriceListNameRequired));
    }
    QSqlDatabase db = _context.database();
    {
        SqlTransaction tx(db);
        const QSqlQuery q = Sql::exec(db,
                                      QStringLiteral("UPDATE price_lists SET name = ?, isDefault = ?, sortOrder = 0 "
                                                     "WHERE id = ? AND organizationId = ? AND branchId = ?"),
                                      {n, isDefault ? 1 : 0, priceListId, s.organizationId, s.branchId});
        if (q.numRowsAffected() == 0) {
            throw ServiceException(msg(kPriceListNotFound));
        }
        Sql::exec(db, QStringLiteral("DELETE FROM price_list_items WHERE priceListId = ?"), {priceListId});
        const QString now = LocalTimestamp::now();
        for (const QVariantMap& item : items) {
            const QString productId = CatalogText::text(itemValue(item, "productId", "product_id"));
            if (productId.isEmpty()) {
                continue;
            }
            const QVariant price = itemValue(item, "salePrice", "sale_price");
            Sql::exec(db,
                      QStringLiteral("INSERT INTO price_list_items (id, organizationId, branchId, priceListId, productId, "
                                     "salePrice, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {UuidText::v4(), s.organizationId, s.branchId, priceListId, productId,
                       price.isNull() || !price.isValid() ? 0.0 : price.toDouble(), now});
        }
        tx.commit();
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("price_list"), priceListId, QStringLiteral("Updated price list ") + n);
    _syncPriceListOutbox(priceListId, QStringLiteral("update"));
}

void CatalogService::deletePriceList(const QString& priceListId) {
    _context.permissions().requireManageProductsBasic();
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    {
        SqlTransaction tx(db);
        Sql::exec(db, QStringLiteral("DELETE FROM price_list_items WHERE priceListId = ?"), {priceListId});
        const QSqlQuery q = Sql::exec(db, QStringLiteral("DELETE FROM price_lists WHERE id = ? AND organizationId = ? AND branchId = ?"),
                                      {priceListId, s.organizationId, s.branchId});
        if (q.numRowsAffected() == 0) {
            throw ServiceException(msg(kPriceListNotFound));
        }
        tx.commit();
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("price_list"), priceListId, QStringLiteral("Deleted price list"));
    PriceListPayloadInput removed;
    removed.id = priceListId;
    removed.organizationId = s.organizationId;
    removed.branchId = s.branchId;
    removed.deleted = true;
    MasterDataSyncOutbox::recordForSession(_context, priceListId, QStringLiteral("price_list"), QStringLiteral("delete"),
                       priceListEntityCloudPayload(removed));
}

void CatalogService::_syncPriceListOutbox(const QString& priceListId, const QString& operation) {
    if (!_context.session()) {
        return;
    }
    try {
        const AppUserSession s = *_context.session();
        QSqlDatabase db = _context.database();
        const auto list = Sql::row(db, QStringLiteral("SELECT * FROM price_lists WHERE id = ?"), {priceListId});
        if (!list) {
            return;
        }
        OrderedJson items = OrderedJson::array();
        for (const QVariantMap& item :
             Sql::rows(db, QStringLiteral("SELECT * FROM price_list_items WHERE priceListId = ?"), {priceListId})) {
            OrderedJson i = OrderedJson::object();
            i["id"] = CatalogText::text(item.value(QStringLiteral("id"))).toStdString();
            i["product_id"] = CatalogText::text(item.value(QStringLiteral("productId"))).toStdString();
            const QVariant price = item.value(QStringLiteral("salePrice"));
            i["sale_price"] = price.isNull() ? 0.0 : price.toDouble();
            items.push_back(i);
        }
        PriceListPayloadInput in;
        in.id = priceListId;
        in.organizationId = s.organizationId;
        in.branchId = s.branchId;
        in.name = CatalogText::text(list->value(QStringLiteral("name")));
        in.isDefault = list->value(QStringLiteral("isDefault")).toInt() != 0;
        const QVariant sort = list->value(QStringLiteral("sortOrder"));
        in.sortOrder = sort.isNull() ? 0 : sort.toLongLong();
        in.items = items;
        MasterDataSyncOutbox::recordForSession(_context, priceListId, QStringLiteral("price_list"), operation, priceListEntityCloudPayload(in));
    } catch (const std::exception& e) {
        qWarning().noquote() << "price-list outbox row not written:" << e.what();
    }
}
