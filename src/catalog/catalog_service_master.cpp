// Product master data: units (with the starter set and the repair of unit
// names stored garbled), categories, taxes and price lists, and the one
// entry through which master-data changes reach the outbox.
#include "catalog/catalog_service.h"

#include "catalog/catalog_messages.h"
#include "catalog/master_data_table.h"
#include "core/domain_context.h"
#include "storage/database_error_messages.h"

#include "cloud/outbox/master_data_cloud_payloads.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "core/catalog_text.h"
#include "foundation/service_exception.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <QDebug>
#include <QStringDecoder>

namespace {
using M = CatalogMessages;

// The table definitions read these two orders inside function-local statics, which are built at
// the first call and not at program start, where the order of initialisation between source files
// is not fixed.
const QString kByName = QStringLiteral("name COLLATE NOCASE ASC");
// Taxes and price lists are written here with sortOrder 0, so among such rows the name decides.
const QString kBySortThenName = QStringLiteral("sortOrder ASC, name COLLATE NOCASE ASC");

// Each definition is built once and lives as long as the program, so the short-lived
// MasterDataTable objects made in the methods below can share it. It holds what differs between
// the kinds of master data: table, entity type, list order, audit wording and messages.
const MasterDataTable::Definition& unitsTable() {
    static const MasterDataTable::Definition d{
        .table = QStringLiteral("product_units"),
        .entityType = QStringLiteral("product_unit"),
        .listOrder = kBySortThenName,
        .noun = QStringLiteral("unit"),
        .updatedPrefix = QStringLiteral("Updated unit "),
        .nameRequired = &M::unitNameRequired,
        .notFound = &M::unitNotFound,
        .translatesWriteErrors = true,
    };
    return d;
}

// The prefix reads "Renamed" because the name is the only thing an edit of a category changes.
const MasterDataTable::Definition& categoriesTable() {
    static const MasterDataTable::Definition d{
        .table = QStringLiteral("product_categories"),
        .entityType = QStringLiteral("product_category"),
        .listOrder = kByName,
        .noun = QStringLiteral("category"),
        .updatedPrefix = QStringLiteral("Renamed category to "),
        .nameRequired = &M::categoryNameRequired,
        .notFound = &M::categoryNotFound,
        .translatesWriteErrors = true,
    };
    return d;
}

// Write errors stay untranslated here and for price lists: catalogMasterNamedWrite has to see the
// raw DatabaseException to recognise a duplicate name, which a translated text would hide.
const MasterDataTable::Definition& taxesTable() {
    static const MasterDataTable::Definition d{
        .table = QStringLiteral("taxes"),
        .entityType = QStringLiteral("tax"),
        .listOrder = kBySortThenName,
        .noun = QStringLiteral("tax"),
        .updatedPrefix = QStringLiteral("Updated tax "),
        .nameRequired = &M::taxNameRequired,
        .notFound = &M::taxNotFound,
        .translatesWriteErrors = false,
    };
    return d;
}

const MasterDataTable::Definition& priceListsTable() {
    static const MasterDataTable::Definition d{
        .table = QStringLiteral("price_lists"),
        .entityType = QStringLiteral("price_list"),
        .listOrder = kBySortThenName,
        .noun = QStringLiteral("price list"),
        .updatedPrefix = QStringLiteral("Updated price list "),
        .nameRequired = &M::priceListNameRequired,
        .notFound = &M::priceListNotFound,
        .translatesWriteErrors = false,
    };
    return d;
}

// Runs a write of a tax or price list; a name another row of the branch
// already has is refused with the program's own sentence, any other failure
// with its translated text.
template <typename Write>
void catalogMasterNamedWrite(const QString& table, QString (*nameTaken)(), Write&& write) {
    try {
        write();
    } catch (const DatabaseException& e) {
        const QString text = e.message();
        // SQLite names the index when it is built on an expression, as in "index
        // 'uq_taxes_scope_name_nocase'", and the columns otherwise, as in "taxes.name". Both forms
        // are looked for, so the table passed in must be spelled as in the schema.
        const bool sameName = text.contains(QStringLiteral("uq_") + table + QStringLiteral("_scope_name_nocase")) ||
                              text.contains(table + QStringLiteral(".name"));
        // Both tests are needed: a unique failure on another column is not about the name, and
        // another kind of error may mention the name column.
        if (text.contains(QStringLiteral("UNIQUE constraint failed")) && sameName) {
            throw ServiceException(nameTaken());
        }
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
}

// Windows-1252 reading of one byte.
QChar cp1252(unsigned char byte) {
    // Only the bytes 0x80 to 0x9F differ from Latin-1, so 32 entries are enough: 0x85 is entry 5,
    // U+2026. Positions the code page leaves undefined keep their own number, such as 0x81, so
    // that each byte yields a character.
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
    // The letter U+0645 is stored as the bytes D9 85, which come out as the two characters U+00D9
    // and U+2026.
    QString out;
    for (const char c : name.toUtf8()) {
        // Where char is signed, a byte from 0x80 up is negative; without the cast the range test
        // in cp1252 would miss it.
        out += cp1252(static_cast<unsigned char>(c));
    }
    return out;
}

// Maps the garbled form of common unit names to the proper one. It is needed beside the byte-wise
// decoding in repairedMojibakeUnitName, because a Windows-1252 reading can hold characters above
// 0xFF, which that decoding refuses.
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

// Units and categories share this payload, as both send no more than a name with their scope and
// the deletion mark.
OrderedJson namedPayload(const QString& id, const AppUserSession& s, const QString& name, bool deleted = false) {
    return namedEntityCloudPayload({id, s.organizationId, s.branchId, name, deleted});
}

OrderedJson taxPayload(const QString& id, const AppUserSession& s, const QString& name, double percent, bool isDefault,
                       bool deleted) {
    return taxEntityCloudPayload({id, s.organizationId, s.branchId, name, percent, isDefault, deleted});
}
} // namespace

// ---- Units ----

std::vector<ProductUnitRow> CatalogService::listProductUnits() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // Listing also writes: an empty branch first gets the starter units, then garbled names are
    // repaired, and only then is the list read, so the caller sees the result of both steps.
    _ensureDefaultProductUnits(db, s.organizationId, s.branchId);
    _repairProductUnitCatalog(db, s.organizationId, s.branchId);
    return RowColumns::all<ProductUnitRow>(MasterDataTable(_context, unitsTable()).list());
}

void CatalogService::_ensureDefaultProductUnits(QSqlDatabase& db, const QString& organizationId,
                                                   const QString& branchId) {
    // One existing unit of whatever name is enough to skip the starter set, so it is not mixed
    // into a branch's own units. A branch left with no unit rows gets the set again at its next
    // listing.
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
    // The table is asked first, with the name exactly as stored; only a name it does not know goes
    // on to the marker test and the decoding.
    const auto known = repairTable().constFind(name);
    if (known != repairTable().constEnd()) {
        return known.value();
    }
    // These are the Latin-1 readings of bytes that begin a UTF-8 sequence: D9 and D8 for Arabic
    // letters, C3 and C2 for accented Latin letters and signs, E2 for punctuation. A name without
    // one of them, such as "kg", is left alone.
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
        // A character above 0xFF cannot stand for a single byte, so the name was not read as
        // Latin-1. A proper Arabic name ends here too if it holds a marker.
        if (c.unicode() > 0xFF) {
            return std::nullopt;
        }
        // Each character turns back into the byte it was read from: U+00D9 U+0085 gives D9 85,
        // which decodes to U+0645.
        bytes.append(static_cast<char>(c.unicode()));
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result is assigned to a QString, so the type must not become
    // auto: hasError() would then be asked before the conversion ran.
    const QString decoded = decoder.decode(bytes);
    // A genuine name that merely contains a marker usually fails here: U+00D8 followed by "5"
    // gives D8 35, which is not valid UTF-8, and the name stays as it is.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

// Products and sale units refer to a unit by its name and not by its id, so a new name has to be
// written into three columns. No transaction is opened here; both callers run it inside their own,
// together with the change of the unit row.
void CatalogService::_renameUnitStringRefs(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                              const QString& oldName, const QString& newName) {
    // Both sides through SQL LOWER, which folds ASCII letters only.
    const QString old = oldName;
    // The stored side is trimmed before it is compared, so a product holding " Box " follows a
    // rename of "box".
    Sql::exec(db,
              QStringLiteral("UPDATE products SET unitName = ? WHERE organizationId = ? AND branchId = ? "
                             "AND LOWER(TRIM(unitName)) = LOWER(?)"),
              {newName, organizationId, branchId, old});
    Sql::exec(db,
              QStringLiteral("UPDATE product_sale_units SET unitName = ? WHERE organizationId = ? AND branchId = ? "
                             "AND LOWER(TRIM(unitName)) = LOWER(?)"),
              {newName, organizationId, branchId, old});
    // A sale unit without a parent counts as empty text here and could match only an empty old
    // name, which neither caller passes.
    Sql::exec(db,
              QStringLiteral("UPDATE product_sale_units SET parentUnitName = ? WHERE organizationId = ? AND branchId = ? "
                             "AND LOWER(TRIM(COALESCE(parentUnitName, ''))) = LOWER(?)"),
              {newName, organizationId, branchId, old});
}

void CatalogService::_repairProductUnitCatalog(QSqlDatabase& db, const QString& organizationId,
                                                  const QString& branchId) {
    const auto units = Sql::rows(db, QStringLiteral("SELECT id, name FROM product_units WHERE organizationId = ? AND branchId = ?"),
                                 {organizationId, branchId});
    // Proper and garbled names alike, by lower-cased text, so that the loop can tell whether a
    // repaired name is free or already held by another unit.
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
        // The second test spares a name that repairs to itself a pointless write.
        if (!repaired || *repaired == current || id.isEmpty()) {
            continue;
        }
        const QString key = repaired->toLower();
        const auto existing = index.constFind(key);
        // With the repaired name free, or tied to this same name in the index, the row is renamed
        // in place and keeps its id. Otherwise another unit already holds the proper name, and
        // this row is merged into it.
        if (existing == index.constEnd() || existing.value() == current) {
            Sql::exec(db, QStringLiteral("UPDATE product_units SET name = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
                      {*repaired, id, organizationId, branchId});
            _renameUnitStringRefs(db, organizationId, branchId, current, *repaired);
            // The index must learn the new name at once. If two rows are garbled forms of the same
            // unit, the first is renamed and the second then finds it here and is merged, instead
            // of becoming a duplicate.
            index.insert(key, *repaired);
        } else {
            // The references take the spelling of the unit that stays, and the garbled row goes in
            // the same transaction, so no product is left naming a unit that has vanished.
            _renameUnitStringRefs(db, organizationId, branchId, current, existing.value());
            Sql::exec(db, QStringLiteral("DELETE FROM product_units WHERE id = ? AND organizationId = ? AND branchId = ?"),
                      {id, organizationId, branchId});
        }
    }
    tx.commit();
}

QString CatalogService::addProductUnit(const QString& name) {
    // The master-data changes below share this course: beginChange gives the session, requiredName
    // the name to store, then the row is written, and last the change is recorded with its cloud
    // payload. Recording comes last so that a failed write is not reported as done.
    MasterDataTable units(_context, unitsTable());
    const AppUserSession s = units.beginChange();
    const QString n = units.requiredName(name);
    QSqlDatabase db = _context.database();
    // A default-constructed QVariant is invalid and stands for SQL NULL, so the new unit has no
    // parent, barcode or prices of its own.
    const QVariant none;
    const QString id = units.insert(db, s, n,
                                    {{QStringLiteral("parentId"), none},
                                     {QStringLiteral("qtyInParent"), none},
                                     {QStringLiteral("barcode"), none},
                                     {QStringLiteral("salePrice"), none},
                                     {QStringLiteral("costPrice"), none},
                                     {QStringLiteral("sortOrder"), 0}});
    units.recordCreated(id, n, namedPayload(id, s, n));
    return id;
}

void CatalogService::updateProductUnitDetails(const QString& name, const QString& unitId) {
    MasterDataTable units(_context, unitsTable());
    const AppUserSession s = units.beginChange();
    QSqlDatabase db = _context.database();
    // The old name must be read before the update, as it is the only key by which products and
    // sale units can be found afterwards.
    const auto unit = units.find(db, s, unitId, QStringLiteral("name"));
    if (!unit) {
        throw ServiceException(M::unitNotFound());
    }
    const QString oldName = CatalogText::text(unit->value(QStringLiteral("name"))).trimmed();
    const QString n = units.requiredName(name);
    try {
        // The unit row and the names that refer to it change together; a failure between them
        // would leave products naming a unit that no longer exists.
        SqlTransaction tx(db);
        units.update(db, s, unitId, QStringLiteral("name = ?"), {n});
        // A change of letter case alone, "box" to "Box", leaves the references as they are. An
        // empty old name is skipped too, since it would match the sale units without a parent.
        if (!oldName.isEmpty() && oldName.compare(n, Qt::CaseInsensitive) != 0) {
            _renameUnitStringRefs(db, s.organizationId, s.branchId, oldName, n);
        }
        tx.commit();
    } catch (const DatabaseException& e) {
        // The reference updates and the commit throw DatabaseException directly, so they are
        // translated here.
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
    units.recordUpdated(unitId, n, namedPayload(unitId, s, n));
}

void CatalogService::deleteProductUnit(const QString& unitId) {
    MasterDataTable units(_context, unitsTable());
    const AppUserSession s = units.beginChange();
    QSqlDatabase db = _context.database();
    // Name and parent are read while the row still exists: the parent is handed on to the unit's
    // children, the name finds its products and goes into the payload.
    const auto unit = units.find(db, s, unitId, QStringLiteral("name, parentId"));
    if (!unit) {
        throw ServiceException(M::unitNotFound());
    }
    const QString name = CatalogText::text(unit->value(QStringLiteral("name"))).trimmed();
    const auto parent = CatalogText::trimmedOrNone(CatalogText::text(unit->value(QStringLiteral("parentId"))));
    {
        SqlTransaction tx(db);
        // Children move up one level. With piece under box and box under carton, deleting box puts
        // piece under carton; deleting a unit without a parent makes its children top-level.
        Sql::exec(db, QStringLiteral("UPDATE product_units SET parentId = ? WHERE parentId = ? AND organizationId = ? AND branchId = ?"),
                  {CatalogText::trimmedOrNull(parent), unitId, s.organizationId, s.branchId});
        // Products that used the unit are kept and merely lose their unit name.
        Sql::exec(db,
                  QStringLiteral("UPDATE products SET unitName = NULL WHERE organizationId = ? AND branchId = ? "
                                 "AND LOWER(TRIM(unitName)) = LOWER(?)"),
                  {s.organizationId, s.branchId, name});
        units.remove(db, s, unitId);
        tx.commit();
    }
    // Recorded outside the block, once the transaction is committed and closed.
    units.recordDeleted(unitId, namedPayload(unitId, s, name, true));
}

// ---- Categories ----

std::vector<ProductCategoryRow> CatalogService::listProductCategories() {
    return RowColumns::all<ProductCategoryRow>(MasterDataTable(_context, categoriesTable()).list());
}

void CatalogService::addProductCategory(const QString& name) {
    MasterDataTable categories(_context, categoriesTable());
    const AppUserSession s = categories.beginChange();
    const QString n = categories.requiredName(name);
    QSqlDatabase db = _context.database();
    const QString id = categories.insert(db, s, n, {});
    categories.recordCreated(id, n, namedPayload(id, s, n));
}

void CatalogService::updateProductCategoryName(const QString& categoryId, const QString& name) {
    MasterDataTable categories(_context, categoriesTable());
    const AppUserSession s = categories.beginChange();
    const QString n = categories.requiredName(name);
    QSqlDatabase db = _context.database();
    // Products point to a category by id, so a rename touches this one row and needs neither the
    // old name nor a transaction.
    categories.update(db, s, categoryId, QStringLiteral("name = ?"), {n});
    categories.recordUpdated(categoryId, n, namedPayload(categoryId, s, n));
}

void CatalogService::deleteProductCategory(const QString& categoryId) {
    MasterDataTable categories(_context, categoriesTable());
    const AppUserSession s = categories.beginChange();
    QSqlDatabase db = _context.database();
    {
        SqlTransaction tx(db);
        // The products are released first and stay in the catalogue without a category. One
        // transaction covers both steps, so none can be left pointing to a deleted category.
        Sql::exec(db, QStringLiteral("UPDATE products SET categoryId = NULL WHERE categoryId = ? AND organizationId = ? AND branchId = ?"),
                  {categoryId, s.organizationId, s.branchId});
        categories.remove(db, s, categoryId);
        tx.commit();
    }
    // The name was never read, so it goes out empty; the id and the deletion mark identify what
    // was removed.
    categories.recordDeleted(categoryId, namedPayload(categoryId, s, QString(), true));
}

// ---- Taxes ----

std::vector<TaxRow> CatalogService::listTaxes() {
    return RowColumns::all<TaxRow>(MasterDataTable(_context, taxesTable()).list());
}

void CatalogService::addTax(bool isDefault, const QString& name, double percent) {
    MasterDataTable taxes(_context, taxesTable());
    const AppUserSession s = taxes.beginChange();
    const QString n = taxes.requiredName(name);
    QSqlDatabase db = _context.database();
    // Declared outside the lambda because the record after the write needs the id that insert
    // returns.
    QString id;
    catalogMasterNamedWrite(QStringLiteral("taxes"), &M::taxNameTaken, [&] {
        id = taxes.insert(db, s, n,
                          {{QStringLiteral("percent"), percent},
                           {QStringLiteral("isDefault"), isDefault ? 1 : 0},
                           {QStringLiteral("sortOrder"), 0}});
    });
    taxes.recordCreated(id, n, taxPayload(id, s, n, percent, isDefault, false));
}

void CatalogService::updateTax(bool isDefault, const QString& name, const QString& taxId, double percent) {
    MasterDataTable taxes(_context, taxesTable());
    const AppUserSession s = taxes.beginChange();
    const QString n = taxes.requiredName(name);
    QSqlDatabase db = _context.database();
    catalogMasterNamedWrite(QStringLiteral("taxes"), &M::taxNameTaken, [&] {
        // An edit sets sortOrder to 0, the value new taxes get, so an edited tax lists by its name
        // among them.
        taxes.update(db, s, taxId, QStringLiteral("name = ?, percent = ?, isDefault = ?, sortOrder = 0"),
                     {n, percent, isDefault ? 1 : 0});
    });
    taxes.recordUpdated(taxId, n, taxPayload(taxId, s, n, percent, isDefault, false));
}

void CatalogService::deleteTax(const QString& taxId) {
    MasterDataTable taxes(_context, taxesTable());
    const AppUserSession s = taxes.beginChange();
    QSqlDatabase db = _context.database();
    taxes.remove(db, s, taxId);
    // Only the id, the scope and the deletion mark carry meaning here; the empty name, the 0
    // percent and the default flag are fillers the payload's shape asks for.
    taxes.recordDeleted(taxId, taxPayload(taxId, s, QString(), 0.0, false, true));
}

// ---- Price lists ----

std::vector<PriceListRow> CatalogService::listPriceLists() {
    return RowColumns::all<PriceListRow>(MasterDataTable(_context, priceListsTable()).list());
}

std::vector<PriceListItemRow> CatalogService::listPriceListItems(const QString& priceListId) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // The query sets no order, so a caller that needs one has to sort. A list without prices, or
    // an unknown id, gives an empty result.
    return RowColumns::all<PriceListItemRow>(Sql::rows(
        db,
        QStringLiteral(
            "SELECT * FROM price_list_items WHERE organizationId = ? AND branchId = ? AND priceListId = ?"),
        {s.organizationId, s.branchId, priceListId}));
}

void CatalogService::addPriceList(bool isDefault, const QString& name) {
    MasterDataTable priceLists(_context, priceListsTable());
    const AppUserSession s = priceLists.beginChange();
    const QString n = priceLists.requiredName(name);
    QSqlDatabase db = _context.database();
    QString id;
    catalogMasterNamedWrite(QStringLiteral("price_lists"), &M::priceListNameTaken, [&] {
        id = priceLists.insert(db, s, n,
                               {{QStringLiteral("isDefault"), isDefault ? 1 : 0}, {QStringLiteral("sortOrder"), 0}});
    });
    // No payload is passed here, because a price list travels with its prices:
    // _syncPriceListOutbox reads both back from the database and writes the outbox row.
    priceLists.recordCreated(id, n, std::nullopt);
    _syncPriceListOutbox(id, QStringLiteral("create"));
}

void CatalogService::updatePriceList(bool isDefault, const std::vector<PriceListItemInput>& items,
                                     const QString& name, const QString& priceListId) {
    MasterDataTable priceLists(_context, priceListsTable());
    const AppUserSession s = priceLists.beginChange();
    const QString n = priceLists.requiredName(name);
    QSqlDatabase db = _context.database();
    catalogMasterNamedWrite(QStringLiteral("price_lists"), &M::priceListNameTaken, [&] {
        // The transaction lies inside the guarded write, so a failure at the commit is translated
        // like one of the statements.
        SqlTransaction tx(db);
        priceLists.update(db, s, priceListId, QStringLiteral("name = ?, isDefault = ?, sortOrder = 0"),
                          {n, isDefault ? 1 : 0});
        // The given items replace the stored ones entirely: a list of three prices saved with one
        // item ends with one row, and an empty vector clears it.
        Sql::exec(db, QStringLiteral("DELETE FROM price_list_items WHERE priceListId = ?"), {priceListId});
        const QString now = LocalTimestamp::now();
        for (const PriceListItemInput& item : items) {
            // An entry without a product is passed over silently and does not fail the save.
            if (item.productId.isEmpty()) {
                continue;
            }
            // The rows get fresh ids at each save, so an item's id does not outlast an edit of its
            // list; the product id is the lasting key.
            Sql::exec(
                db,
                QStringLiteral(
                    "INSERT INTO price_list_items (id, organizationId, branchId, priceListId, productId, "
                    "salePrice, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {UuidText::v4(), s.organizationId, s.branchId, priceListId, item.productId, item.salePrice,
                 now});
        }
        tx.commit();
    });
    priceLists.recordUpdated(priceListId, n, std::nullopt);
    // Must follow the commit, as the payload is built from the stored rows and not from the
    // arguments.
    _syncPriceListOutbox(priceListId, QStringLiteral("update"));
}

void CatalogService::deletePriceList(const QString& priceListId) {
    MasterDataTable priceLists(_context, priceListsTable());
    const AppUserSession s = priceLists.beginChange();
    QSqlDatabase db = _context.database();
    {
        SqlTransaction tx(db);
        // The prices go before the list they belong to, and both in one transaction, so no price
        // is left without its list.
        Sql::exec(db, QStringLiteral("DELETE FROM price_list_items WHERE priceListId = ?"), {priceListId});
        priceLists.remove(db, s, priceListId);
        tx.commit();
    }
    // The payload is filled by hand because the row is already gone: _syncPriceListOutbox would
    // find no list and return without writing. Name and items keep their defaults.
    PriceListPayloadInput removed;
    removed.id = priceListId;
    removed.organizationId = s.organizationId;
    removed.branchId = s.branchId;
    removed.deleted = true;
    priceLists.recordDeleted(priceListId, priceListEntityCloudPayload(removed));
}

// Sends the list as it now stands in the database, prices included, so it serves creation and
// update alike and only the operation differs. Without a session, or when the list no longer
// exists, nothing is written.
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
        // Started as an array so that a list without prices sends an empty array and not a null.
        OrderedJson items = OrderedJson::array();
        for (const PriceListItemRow& item : RowColumns::all<PriceListItemRow>(
                 Sql::rows(db, QStringLiteral("SELECT * FROM price_list_items WHERE priceListId = ?"),
                           {priceListId}))) {
            OrderedJson i = OrderedJson::object();
            i["id"] = item.id.toStdString();
            i["product_id"] = item.productId.toStdString();
            i["sale_price"] = item.salePrice;
            items.push_back(i);
        }
        const PriceListRow stored = PriceListRow::fromMap(*list);
        PriceListPayloadInput in;
        in.id = priceListId;
        in.organizationId = s.organizationId;
        in.branchId = s.branchId;
        in.name = stored.name;
        in.isDefault = stored.isDefault;
        in.sortOrder = stored.sortOrder;
        in.items = items;
        MasterDataSyncOutbox::recordForSession(_context, priceListId, QStringLiteral("price_list"), operation, priceListEntityCloudPayload(in));
    } catch (const std::exception& e) {
        // The list itself is already committed by now. Letting the error out would tell the user
        // that a saved change had failed, so it is only logged and the outbox goes without this
        // row.
        qWarning().noquote() << "price-list outbox row not written:" << e.what();
    }
}
