/*
 * Answers product searches from memory, for one branch at a time. build reads the branch's
 * products in catalogue order and the tokens of their full-text rows into a sorted dictionary with
 * posting lists; find and containing then return places in that order without touching the
 * database. Temporary triggers note changed rowids and renew a random stamp, and refresh compares
 * the stamp and SQLite's data_version to decide between keeping, patching and rebuilding. So
 * refresh, or adopt for contents built elsewhere, has to come before a search. A product's slot
 * stays fixed while it is indexed; its place moves.
 */
#include "catalog/product_search_index.h"

#include "catalog/product_search_matcher.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include <sqlite3.h>
#include <string_view>

namespace {
// More changed products than this (or than a sixteenth of the branch) are
// read faster in one pass than one by one.
constexpr std::size_t kSearchIndexMostChanges = 512;

// The notes of changed products. Statements inside a trigger name their
// tables unqualified; the temporary ones are found first.
const char* const kSearchIndexTriggers[] = {
    "CREATE TEMP TRIGGER products_search_stamp_ai AFTER INSERT ON main.products BEGIN "
    "INSERT INTO products_search_changes (changedRowid) SELECT new.rowid WHERE NOT EXISTS "
    "(SELECT 1 FROM products_search_changes WHERE changedRowid = new.rowid); "
    "UPDATE products_search_stamp SET stamp = random(); END",
    "CREATE TEMP TRIGGER products_search_stamp_ad AFTER DELETE ON main.products BEGIN "
    "INSERT INTO products_search_changes (changedRowid) SELECT old.rowid WHERE NOT EXISTS "
    "(SELECT 1 FROM products_search_changes WHERE changedRowid = old.rowid); "
    "UPDATE products_search_stamp SET stamp = random(); END",
    // The columns whose change can change a search's answer or its order.
    "CREATE TEMP TRIGGER products_search_stamp_au AFTER UPDATE OF id, organizationId, branchId, name, "
    "barcode, sortOrder, isHidden, isFrozen ON main.products WHEN old.id IS NOT new.id "
    "OR old.organizationId IS NOT new.organizationId OR old.branchId IS NOT new.branchId "
    "OR old.name IS NOT new.name OR old.barcode IS NOT new.barcode OR old.sortOrder IS NOT new.sortOrder "
    "OR old.isHidden IS NOT new.isHidden OR old.isFrozen IS NOT new.isFrozen OR old.rowid IS NOT new.rowid "
    "BEGIN "
    "INSERT INTO products_search_changes (changedRowid) SELECT old.rowid WHERE NOT EXISTS "
    "(SELECT 1 FROM products_search_changes WHERE changedRowid = old.rowid); "
    "INSERT INTO products_search_changes (changedRowid) SELECT new.rowid WHERE NOT EXISTS "
    "(SELECT 1 FROM products_search_changes WHERE changedRowid = new.rowid); "
    "UPDATE products_search_stamp SET stamp = random(); END",
};

// Sets up this connection's change notes from nothing. The stamp is random because temporary
// tables roll back with the transaction: a counter could go from 5 to 6, back to 5 on rollback and
// to 6 again for a different change, and the index would look current.
void installSearchIndexNotes(QSqlDatabase& db) {
    Sql::exec(
        db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS products_search_stamp (stamp INTEGER NOT NULL)"));
    Sql::exec(db, QStringLiteral("DELETE FROM temp.products_search_stamp"));
    Sql::exec(db, QStringLiteral("INSERT INTO temp.products_search_stamp (stamp) VALUES (random())"));
    Sql::exec(db, QStringLiteral(
                      "CREATE TEMP TABLE IF NOT EXISTS products_search_changes (changedRowid INTEGER NOT NULL)"));
    Sql::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS temp.products_search_changes_rowid "
                                 "ON products_search_changes (changedRowid)"));
    Sql::exec(db, QStringLiteral("DELETE FROM temp.products_search_changes"));
    for (const char* t :
         {"products_search_stamp_ai", "products_search_stamp_ad", "products_search_stamp_au"}) {
        Sql::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(QLatin1String(t)));
    }
    for (const char* sql : kSearchIndexTriggers) {
        Sql::exec(db, QString::fromLatin1(sql));
    }
}

// SQLite's NOCASE on UTF-8 text: ASCII letters folded, everything else by
// code point. UTF-16 units sort by code point once the surrogates are moved
// above the rest of the basic plane.
int searchIndexNoCaseUnit(char16_t c) {
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + u'a';
    }
    // Surrogates 0xD800 to 0xDFFF move to 0xF800 to 0xFFFF, and the units from 0xE000 move down
    // into the gap. So 0xFF21 gives 0xF721 and the surrogate 0xD83D gives 0xF83D, which sorts
    // later, as its UTF-8 bytes do.
    if (c >= 0xD800 && c < 0xE000) {
        return c + 0x2000;
    }
    if (c >= 0xE000) {
        return c - 0x800;
    }
    return c;
}

int searchIndexNoCaseCompare(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y) {
            continue;
        }
        const int fx = searchIndexNoCaseUnit(x);
        const int fy = searchIndexNoCaseUnit(y);
        if (fx != fy) {
            return fx < fy ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A barcode as the substring search reads it (COALESCE(barcode, '')); false
// when the column holds something else than a text, which only the database
// turns into text as its LIKE does.
bool keepBarcode(QString* out, const QVariant& v) {
    if (v.isNull()) {
        out->clear();
        return true;
    }
    *out = v.toString();
    return v.typeId() == QMetaType::QString;
}

// Whether text holds part, as SQLite's LIKE '%part%' finds it: letters of
// the ASCII range match in either case, every other character only itself.
bool likeContains(const QString& text, const QString& part) {
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const qsizetype n = part.size();
    if (n == 0) {
        return true;
    }
    const char16_t* p = reinterpret_cast<const char16_t*>(part.utf16());
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    // A part longer than the text never enters the loop. For a text of 5 and a part of 3, i goes
    // from 0 to 2. A % or _ in part counts as a plain character here.
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < n && fold(t[i + k]) == fold(p[k])) {
            ++k;
        }
        if (k == n) {
            return true;
        }
    }
    return false;
}

// Whether a sort order came back as a number. SQLite orders NULL before numbers and text after
// them, so a value of another type has no place that before could work out from a double.
bool searchIndexIsNumber(const QVariant& v) {
    if (v.isNull()) {
        return false;
    }
    const int type = v.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double ||
           type == QMetaType::ULongLong || type == QMetaType::UInt;
}
} // namespace

// Reads the pair that tells whether the contents are current. The stamp moves with this
// connection's own writes, which fire the temporary triggers; data_version moves when another
// connection commits, which those triggers do not see.
ProductSearchIndex::Stamp ProductSearchIndex::readStamp(QSqlDatabase& db) {
    Stamp out;
    bool installed = false;
    try {
        const auto r = Sql::row(
            db, QStringLiteral("SELECT (SELECT stamp FROM temp.products_search_stamp) AS stamp, "
                               "(SELECT COUNT(*) FROM temp.sqlite_master WHERE (type = 'trigger' AND tbl_name = "
                               "'products' AND name IN ('products_search_stamp_ai', 'products_search_stamp_ad', "
                               "'products_search_stamp_au')) OR (type = 'table' AND name = "
                               "'products_search_changes')) AS parts, "
                               "(SELECT data_version FROM pragma_data_version()) AS dataVersion"));
        // Four parts are the three triggers and the table of changed rowids. With one of them
        // gone, changes could have passed unnoted, so a lower count leads to a fresh setup.
        if (r && !r->value(QStringLiteral("stamp")).isNull() && r->value(QStringLiteral("parts")).toInt() == 4) {
            out.stamp = r->value(QStringLiteral("stamp")).toLongLong();
            out.dataVersion = r->value(QStringLiteral("dataVersion")).toLongLong();
            installed = true;
        }
    } catch (const DatabaseException&) {
        installed = false; // the temporary tables are not there yet
    }
    if (!installed) {
        // A new connection, or the products table was dropped with its
        // triggers: whatever was built before cannot be trusted.
        installSearchIndexNotes(db);
        _built = false;
        const auto v = Sql::scalar(db, QStringLiteral("SELECT stamp FROM temp.products_search_stamp"));
        out.stamp = v ? v->toLongLong() : 0;
        const auto d = Sql::scalar(db, QStringLiteral("SELECT data_version FROM pragma_data_version()"));
        out.dataVersion = d ? d->toLongLong() : -1;
    }
    return out;
}

// Brings the contents up to date for the branch and returns whether the index is usable. Unchanged
// marks end it at once; otherwise the noted rows are patched in, or the branch is read again when
// patching is ruled out or fails. An unusable result is recorded too, so the build is not repeated
// until a mark or the branch changes.
bool ProductSearchIndex::refresh(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    const Stamp now = readStamp(db);
    const bool sameScope = _built && organizationId == _organizationId && branchId == _branchId;
    if (sameScope && now.stamp == _stamp && now.dataVersion == _dataVersion) {
        return _usable;
    }
    sqlite3* handle = Sql::sqliteHandle(db);
    // Autocommit is off inside a transaction. What is read there may still be rolled back, so an
    // unknown state counts as a transaction as well.
    const bool inTransaction = handle == nullptr || sqlite3_get_autocommit(handle) == 0;
    std::vector<qint64> changed;
    bool applied = false;
    // Patching needs contents of the same branch with sort keys that before can compare, and no
    // commit from another connection, since such a commit leaves no rowids in the notes.
    if (sameScope && _usable && _placeable && !_rebuildOnChange && now.dataVersion == _dataVersion &&
        handle != nullptr && changedRowids(db, &changed)) {
        _built = false; // until the changes are in
        applied = applyChanges(db, changed);
    }
    Sql::exec(db, QStringLiteral("DELETE FROM temp.products_search_changes"));
    _built = false;
    if (applied) {
        _lastProductsRead = qsizetype(changed.size());
        if (inTransaction) {
            // If the transaction rolls back, the notes of these rows vanish with it, though the
            // index already holds their new values. Kept as suspects, they are read again with the
            // next change until a patch outside a transaction settles them.
            _suspect.insert(changed.begin(), changed.end());
        } else {
            _suspect.clear();
        }
    } else {
        build(db, organizationId, branchId);
        _lastProductsRead = qsizetype(_order.size());
        _suspect.clear();
        // Contents read whole inside a transaction have no list of suspect rows, so the next
        // change calls for another full read.
        _rebuildOnChange = inTransaction;
    }
    _organizationId = organizationId;
    _branchId = branchId;
    _stamp = now.stamp;
    _dataVersion = now.dataVersion;
    _built = true;
    ++_generation;
    return _usable;
}

// Takes the marks before the build starts. Emptying the notes here means that what gathers there
// later is a change made since the marks, which the refresh after adopt can patch in.
ProductSearchIndex::Marks ProductSearchIndex::markForBuildElsewhere(QSqlDatabase& db) {
    const Stamp now = readStamp(db);
    Sql::exec(db, QStringLiteral("DELETE FROM temp.products_search_changes"));
    return Marks{now.stamp, now.dataVersion, Sql::sqliteHandle(db)};
}

// Tells, without touching the contents, whether refresh is bound to read the whole branch. This
// connection's own changes are not looked at, so after a false answer refresh may still rebuild,
// for instance when too many rows changed.
bool ProductSearchIndex::wouldRebuild(QSqlDatabase& db, const QString& organizationId,
                                      const QString& branchId) const {
    if (!_built || organizationId != _organizationId || branchId != _branchId) {
        return true;
    }
    const auto version = Sql::scalar(db, QStringLiteral("SELECT data_version FROM pragma_data_version()"));
    return !version || version->toLongLong() != _dataVersion;
}

// Fills this object through db without setting its stamp, data version or _built. data_version
// values cannot be compared between connections, so adopt sets them from the marks of the
// connection that will use the index.
void ProductSearchIndex::buildElsewhere(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    // Both passes in one snapshot: the products and their full-text rows
    // as of one moment.
    const bool snapshot = db.transaction();
    try {
        build(db, organizationId, branchId);
    } catch (...) {
        if (snapshot) {
            db.rollback();
        }
        throw;
    }
    if (snapshot) {
        db.commit();
    }
    _organizationId = organizationId;
    _branchId = branchId;
    _lastProductsRead = qsizetype(_order.size());
}

// Takes over contents built elsewhere, or returns false without taking anything. The marks must
// come from this very connection, and the branch must be the one asked for.
bool ProductSearchIndex::adopt(ProductSearchIndex&& built, const Marks& marks, QSqlDatabase& db,
                               const QString& organizationId, const QString& branchId) {
    if (marks.connection == nullptr || marks.connection != Sql::sqliteHandle(db) ||
        built._organizationId != organizationId || built._branchId != branchId) {
        return false;
    }
    // Another connection committed since the marks: the built contents may
    // miss its change.
    const Stamp now = readStamp(db);
    if (now.dataVersion != marks.dataVersion) {
        return false;
    }
    const quint64 generation = _generation;
    *this = std::move(built);
    // The stamp of the marks is stored, not now.stamp: if this connection wrote during the build,
    // the two differ and the next refresh applies the rows noted meanwhile.
    _stamp = marks.stamp;
    _dataVersion = marks.dataVersion;
    _built = true;
    _rebuildOnChange = false;
    _suspect.clear();
    _generation = generation + 1;
    return true;
}

bool ProductSearchIndex::changedRowids(QSqlDatabase& db, std::vector<qint64>* out) const {
    // One sixteenth of the products, but at least 16 and at most 512: 100 products allow 16
    // changes, 4000 allow 250 and 20000 allow 512. Suspects count towards this bound too.
    const std::size_t most = std::min(kSearchIndexMostChanges, std::max<std::size_t>(16, _order.size() / 16));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT DISTINCT changedRowid FROM temp.products_search_changes LIMIT ?"))) {
        return false;
    }
    q.addBindValue(qint64(most) + 1);
    if (!q.exec()) {
        return false;
    }
    std::unordered_set<qint64> seen(_suspect);
    out->assign(_suspect.begin(), _suspect.end());
    while (q.next()) {
        const qint64 rowid = q.value(0).toLongLong();
        if (seen.insert(rowid).second) {
            out->push_back(rowid);
        }
    }
    return out->size() <= most;
}

void ProductSearchIndex::clear() {
    _products.clear();
    _order.clear();
    _placeOf.clear();
    _slotOfRowid.clear();
    _undecidedSlots.clear();
    _tokenIds.clear();
    _tokenText.clear();
    _sorted.clear();
    _postings.clear();
    _usable = false;
    _placeable = false;
    _textual = false;
}

// Gives the number of a token, adding it to the dictionary when it is new. The number indexes both
// _tokenText and _postings, which therefore grow together. A new token is not yet in _sorted;
// build and applyChanges place it there afterwards.
std::uint32_t ProductSearchIndex::tokenId(QStringView folded) {
    const std::u16string_view key(reinterpret_cast<const char16_t*>(folded.data()), std::size_t(folded.size()));
    const auto found = _tokenIds.find(key);
    if (found != _tokenIds.end()) {
        return found->second;
    }
    const std::uint32_t id = std::uint32_t(_tokenText.size());
    _tokenText.push_back(folded.toString());
    // The key must view the stored string, since the caller's buffer is overwritten by the next
    // column.
    const QString& kept = _tokenText.back();
    _tokenIds.emplace(std::u16string_view(reinterpret_cast<const char16_t*>(kept.constData()), std::size_t(kept.size())),
                      id);
    _postings.emplace_back();
    return id;
}

// Stores the product's tokens as numbers: name, then kColumnBreak, then barcode. The break keeps a
// phrase from running from the end of the name into the barcode. When foldedTokens turns a column
// down, the product keeps no tokens and is marked undecided, and find reports it separately.
void ProductSearchIndex::tokenize(Product* p, const QString& name, const QString& barcode) {
    p->tokens.clear();
    p->undecided = false;
    QString folded;
    std::vector<ProductSearchMatcher::TokenSpan> spans;
    bool first = true;
    for (const QString* column : {&name, &barcode}) {
        if (!ProductSearchMatcher::foldedTokens(*column, &folded, &spans)) {
            p->tokens.clear();
            p->undecided = true;
            return;
        }
        if (!first) {
            p->tokens.push_back(kColumnBreak);
        }
        first = false;
        for (const ProductSearchMatcher::TokenSpan& t : spans) {
            p->tokens.push_back(tokenId(QStringView(folded).mid(t.start, t.length)));
        }
    }
}

// Repeats in memory the order of the query in build, with rowid breaking ties. applyChanges finds
// a product's place with it, so the two must agree, or a patched index would list products
// differently from a rebuilt one.
bool ProductSearchIndex::before(const Product& a, const Product& b) {
    if (a.sortOrder != b.sortOrder) {
        return a.sortOrder < b.sortOrder;
    }
    const int byName = searchIndexNoCaseCompare(a.name, b.name);
    if (byName != 0) {
        return byName < 0;
    }
    return a.rowid < b.rowid;
}

// Keeps _placeOf the inverse of _order after an insertion or removal at place; earlier places have
// not moved.
void ProductSearchIndex::renumberFrom(std::size_t place) {
    for (std::size_t i = place; i < _order.size(); ++i) {
        _placeOf[_order[i]] = std::uint32_t(i);
    }
}

void ProductSearchIndex::build(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    clear();
    // The branch's products in catalogue order (the sort index breaks ties
    // by rowid), then its full-text rows in one pass in rowid order (far
    // cheaper than a full-text lookup per product). Each full-text row must
    // sit under its product's rowid; one that does not (a file written
    // without the triggers) leaves the search to the full-text query, which
    // joins by product id.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral(
            "SELECT p.rowid, COALESCE(p.isHidden, 0) = 0 AND COALESCE(p.isFrozen, 0) = 0, p.id, p.sortOrder, "
            "p.name, p.barcode FROM products p INDEXED BY idx_products_scope_sort "
            "WHERE p.organizationId = ? AND p.branchId = ? "
            "ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC"))) {
        // INDEXED BY makes the prepare fail when that index does not exist; clear has already left
        // the contents unusable.
        return;
    }
    q.addBindValue(organizationId);
    q.addBindValue(branchId);
    if (!q.exec()) {
        return;
    }
    std::vector<QString> productIds;
    // A sort key of an unexpected type only rules out later patching, since the database has
    // already ordered the rows; an unexpected barcode type only rules out containing.
    bool placeable = true;
    bool textual = true;
    while (q.next()) {
        Product p;
        p.rowid = q.value(0).toLongLong();
        p.pickable = q.value(1).toBool();
        const QVariant sortOrder = q.value(3);
        const QVariant name = q.value(4);
        placeable = placeable && searchIndexIsNumber(sortOrder) && !name.isNull() &&
                    name.typeId() == QMetaType::QString;
        p.sortOrder = sortOrder.toDouble();
        p.name = name.toString();
        textual = textual && keepBarcode(&p.barcode, q.value(5));
        p.live = true;
        productIds.push_back(q.value(2).toString());
        _slotOfRowid.emplace(p.rowid, std::uint32_t(_products.size()));
        _products.push_back(std::move(p));
    }
    q.finish();
    const std::uint32_t products = std::uint32_t(_products.size());
    // Rows arrive in catalogue order, so slot and place start out equal; they drift apart once
    // applyChanges adds or removes products.
    _order.resize(products);
    std::iota(_order.begin(), _order.end(), 0u);
    _placeOf = _order;

    if (!q.prepare(QStringLiteral("SELECT rowid, name, barcode, productId FROM products_fts "
                                  "WHERE organizationId = ? AND branchId = ?"))) {
        clear();
        return;
    }
    q.addBindValue(organizationId);
    q.addBindValue(branchId);
    if (!q.exec()) {
        clear();
        return;
    }
    // Each product needs exactly one full-text row: a second one, or one with another product id,
    // stops the pass, and a slot still 0 afterwards means a product without one.
    std::vector<std::uint8_t> seen(products, 0);
    bool consistent = true;
    while (q.next()) {
        const auto found = _slotOfRowid.find(q.value(0).toLongLong());
        if (found == _slotOfRowid.end()) {
            continue; // a row of no product of the branch
        }
        const std::uint32_t slot = found->second;
        if (seen[slot] || q.value(3).toString() != productIds[slot]) {
            consistent = false;
            break;
        }
        seen[slot] = 1;
        tokenize(&_products[slot], q.value(1).toString(), q.value(2).toString());
    }
    q.finish();
    if (!consistent || std::find(seen.begin(), seen.end(), 0) != seen.end()) {
        clear();
        return;
    }
    for (std::uint32_t slot = 0; slot < products; ++slot) {
        const Product& p = _products[slot];
        if (p.undecided) {
            _undecidedSlots.push_back(slot);
        }
        for (const std::uint32_t t : p.tokens) {
            if (t != kColumnBreak) {
                _postings[t].push_back(slot);
            }
        }
    }
    _sorted.resize(_tokenText.size());
    std::iota(_sorted.begin(), _sorted.end(), 0u);
    std::sort(_sorted.begin(), _sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return token(a) < token(b); });
    _placeable = placeable;
    _textual = textual;
    _usable = true;
}

// Takes a product out of the postings, the order and the rowid map. Its slot stays behind as an
// empty entry, because closing the gap would change the slot numbers held in the other lists.
void ProductSearchIndex::removeProduct(std::uint32_t slot) {
    Product& p = _products[slot];
    std::vector<std::uint32_t> distinct = p.tokens;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (const std::uint32_t t : distinct) {
        if (t != kColumnBreak) {
            std::erase(_postings[t], slot);
        }
    }
    if (p.undecided) {
        std::erase(_undecidedSlots, slot);
    }
    const std::uint32_t place = _placeOf[slot];
    _order.erase(_order.begin() + place);
    _placeOf[slot] = kNone;
    renumberFrom(place);
    _slotOfRowid.erase(p.rowid);
    p = Product{};
}

// Reads the given rows again one at a time: the old entry is removed, and a product still in the
// branch is added under a new slot. False asks the caller for a rebuild, and the contents may be
// half changed by then. Dead slots have a bound: with 1000 living products, up to 3024 slots are
// kept.
bool ProductSearchIndex::applyChanges(QSqlDatabase& db, const std::vector<qint64>& rowids) {
    QSqlQuery product(db);
    product.setForwardOnly(true);
    QSqlQuery text(db);
    text.setForwardOnly(true);
    if (!product.prepare(QStringLiteral(
            "SELECT p.organizationId, p.branchId, COALESCE(p.isHidden, 0) = 0 AND COALESCE(p.isFrozen, 0) = 0, "
            "p.id, p.sortOrder, p.name, p.barcode FROM products p WHERE p.rowid = ?")) ||
        !text.prepare(QStringLiteral("SELECT name, barcode, productId, organizationId, branchId FROM products_fts "
                                     "WHERE rowid = ?"))) {
        return false;
    }
    for (const qint64 rowid : rowids) {
        if (const auto found = _slotOfRowid.find(rowid); found != _slotOfRowid.end()) {
            removeProduct(found->second);
        }
        product.bindValue(0, rowid);
        if (!product.exec()) {
            return false;
        }
        if (!product.next() || product.value(0).toString() != _organizationId ||
            product.value(1).toString() != _branchId) {
            product.finish();
            continue; // gone, or no longer of the branch
        }
        const QVariant sortOrder = product.value(4);
        const QVariant name = product.value(5);
        if (!searchIndexIsNumber(sortOrder) || name.isNull() || name.typeId() != QMetaType::QString) {
            return false;
        }
        Product p;
        p.rowid = rowid;
        p.pickable = product.value(2).toBool();
        p.sortOrder = sortOrder.toDouble();
        p.name = name.toString();
        // keepBarcode stands first so that the barcode is stored even when _textual is already
        // false. Only a build can set the flag to true again.
        _textual = keepBarcode(&p.barcode, product.value(6)) && _textual;
        p.live = true;
        const QString id = product.value(3).toString();
        product.finish();

        text.bindValue(0, rowid);
        if (!text.exec()) {
            return false;
        }
        if (!text.next() || text.value(2).toString() != id || text.value(3).toString() != _organizationId ||
            text.value(4).toString() != _branchId) {
            return false; // the full-text row does not stand for the product
        }
        tokenize(&p, text.value(0).toString(), text.value(1).toString());
        text.finish();

        const std::uint32_t slot = std::uint32_t(_products.size());
        for (const std::uint32_t t : p.tokens) {
            if (t != kColumnBreak) {
                _postings[t].push_back(slot);
            }
        }
        if (p.undecided) {
            _undecidedSlots.push_back(slot);
        }
        // The product is stored before its place is searched, because the comparison reads
        // _products[slot].
        _products.push_back(std::move(p));
        _placeOf.push_back(kNone);
        _slotOfRowid.emplace(rowid, slot);
        const auto at = std::upper_bound(_order.begin(), _order.end(), slot, [&](std::uint32_t a, std::uint32_t b) {
            return before(_products[a], _products[b]);
        });
        const std::size_t place = std::size_t(at - _order.begin());
        _order.insert(at, slot);
        renumberFrom(place);
    }
    // Tokens new to the dictionary take their sorted place.
    if (_sorted.size() < _tokenText.size()) {
        // Token numbers run without gaps, and _sorted holds those below its own size, so the new
        // ones start there. With 500 sorted and 503 known, 500, 501 and 502 are inserted.
        const std::size_t known = _sorted.size();
        for (std::uint32_t id = std::uint32_t(known); id < _tokenText.size(); ++id) {
            const auto at = std::lower_bound(_sorted.begin(), _sorted.end(), id,
                                             [&](std::uint32_t a, std::uint32_t b) { return token(a) < token(b); });
            _sorted.insert(at, id);
        }
    }
    // Dead slots are dropped when they outnumber the living.
    return _products.size() <= 2 * _order.size() + 1024;
}

std::uint32_t ProductSearchIndex::exactToken(const QString& folded) const {
    const auto at = std::lower_bound(_sorted.begin(), _sorted.end(), QStringView(folded),
                                     [&](std::uint32_t id, QStringView t) { return token(id) < t; });
    return at != _sorted.end() && token(*at) == QStringView(folded) ? *at : kNone;
}

// Returns the half-open range of _sorted whose tokens start with prefix. With milk, mill, mint and
// tea sorted, mil gives {0, 2}. Tokens sharing a prefix lie side by side, starting at the first
// one not below it, which partition_point relies on.
std::pair<std::uint32_t, std::uint32_t> ProductSearchIndex::prefixRange(const QString& prefix) const {
    const auto first = std::lower_bound(_sorted.begin(), _sorted.end(), QStringView(prefix),
                                        [&](std::uint32_t id, QStringView t) { return token(id) < t; });
    const auto last = std::partition_point(first, _sorted.end(),
                                           [&](std::uint32_t id) { return token(id).startsWith(prefix); });
    return {std::uint32_t(first - _sorted.begin()), std::uint32_t(last - _sorted.begin())};
}

// Checks that the typed tokens stand next to each other in the product, the last one as a prefix.
// Two exact tokens make k 3, so a product with four entries is tried at positions 0 and 1.
bool ProductSearchIndex::productMatches(std::uint32_t slot, const std::vector<std::uint32_t>& exact,
                                        const QString& prefix) const {
    const std::vector<std::uint32_t>& tokens = _products[slot].tokens;
    const std::size_t k = exact.size() + 1;
    for (std::size_t s = 0; s + k <= tokens.size(); ++s) {
        bool all = true;
        for (std::size_t i = 0; i + 1 < k && all; ++i) {
            all = tokens[s + i] == exact[i];
        }
        if (all) {
            const std::uint32_t t = tokens[s + k - 1];
            if (t != kColumnBreak && token(t).startsWith(prefix)) {
                return true;
            }
        }
    }
    return false;
}

// Looks for products holding the typed tokens as a phrase and returns at most limit places, in
// ascending order. Products without usable tokens cannot be judged here and come back in
// undecided.
ProductSearchIndex::Found ProductSearchIndex::find(const QStringList& tokens, bool pickerOnly,
                                                   int limit) const {
    Found out;
    if (tokens.isEmpty() || limit <= 0) {
        return out;
    }
    const std::uint32_t products = std::uint32_t(_order.size());
    std::uint32_t cutoff = products;

    // The typed tokens but the last must be whole tokens of the
    // dictionary; the last is a range of it.
    std::vector<std::uint32_t> exact;
    bool possible = true;
    for (qsizetype i = 0; i + 1 < tokens.size() && possible; ++i) {
        exact.push_back(exactToken(tokens.at(i)));
        possible = exact.back() != kNone;
    }
    const auto [first, last] =
        possible ? prefixRange(tokens.back()) : std::pair<std::uint32_t, std::uint32_t>{0, 0};
    if (possible && first < last) {
        // The candidates: the products holding the rarest of the typed
        // tokens (the whole range for the last one), marked by place so
        // that they are read in catalogue order.
        std::size_t rangeSize = 0;
        for (std::uint32_t i = first; i < last; ++i) {
            rangeSize += _postings[_sorted[i]].size();
        }
        // With 50 entries in the range and exact lists of 80 and 12, the list of 12 is taken; with
        // only the list of 80, the range stays cheaper.
        std::uint32_t rarest = kNone;
        for (const std::uint32_t t : exact) {
            if (_postings[t].size() < (rarest == kNone ? rangeSize : _postings[rarest].size())) {
                rarest = t;
            }
        }
        // One bit per place: 130 products need three words, and place 129 is bit 1 of word 2.
        std::vector<std::uint64_t> marked((products + 63) / 64, 0);
        const auto mark = [&](const std::vector<std::uint32_t>& holders) {
            for (const std::uint32_t slot : holders) {
                const std::uint32_t place = _placeOf[slot];
                marked[place / 64] |= std::uint64_t(1) << (place % 64);
            }
        };
        if (rarest != kNone) {
            mark(_postings[rarest]);
        } else {
            for (std::uint32_t i = first; i < last; ++i) {
                mark(_postings[_sorted[i]]);
            }
        }
        const QString& prefix = tokens.back();
        for (std::uint32_t word = 0; word < marked.size() && out.matches.size() < std::size_t(limit);
             ++word) {
            std::uint64_t bits = marked[word];
            while (bits != 0) {
                // The lowest set bit is the next place in catalogue order; the line after clears
                // it. The loop condition matters, as __builtin_ctzll is undefined for 0.
                const std::uint32_t place = word * 64 + std::uint32_t(__builtin_ctzll(bits));
                bits &= bits - 1;
                const std::uint32_t slot = _order[place];
                if ((pickerOnly && !_products[slot].pickable) || !productMatches(slot, exact, prefix)) {
                    continue;
                }
                out.matches.push_back(place);
                if (out.matches.size() >= std::size_t(limit)) {
                    // With limit 2 and matches at places 4 and 9, an undecided product at 7 could
                    // still push 9 out, while one at 12 could not, so only those before 9 are
                    // reported.
                    cutoff = place;
                    break;
                }
            }
        }
    }
    std::vector<std::uint32_t> undecided;
    for (const std::uint32_t slot : _undecidedSlots) {
        const std::uint32_t place = _placeOf[slot];
        if (place < cutoff && (!pickerOnly || _products[slot].pickable)) {
            undecided.push_back(place);
        }
    }
    std::sort(undecided.begin(), undecided.end());
    out.undecided = std::move(undecided);
    return out;
}

// Finds part anywhere in a name or barcode, walking the products in catalogue order until limit is
// reached. False means the index cannot answer, and places is left as it was; true with no places
// means nothing was found.
bool ProductSearchIndex::containing(const QString& part, bool pickerOnly, int limit,
                                    std::vector<std::uint32_t>* places) const {
    if (!_built || !_usable || !_textual) {
        return false;
    }
    places->clear();
    for (std::uint32_t place = 0; place < _order.size() && places->size() < std::size_t(limit); ++place) {
        const Product& p = _products[_order[place]];
        if (p.live && (!pickerOnly || p.pickable) && (likeContains(p.name, part) || likeContains(p.barcode, part))) {
            places->push_back(place);
        }
    }
    return true;
}
