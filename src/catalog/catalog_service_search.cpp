// The read side of the product catalogue: full-text and substring search,
// exact barcode lookup through products and their sale units, lists, counts,
// one product, sale units, per-warehouse quantities and the favourite flag.
// Every query is scoped to the working session's organization and branch.
#include "catalog/catalog_service.h"
#include "catalog/product_full_text_page.h"
#include "catalog/product_search_matcher.h"

#include "core/domain_context.h"

#include "core/catalog_text.h"
#include "storage/database_service.h"
#include "foundation/service_exception.h"
#include "storage/read_only_connection.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_like_pattern.h"
#include "storage/schema/warehouse_schema.h"

#include <QDebug>
#include <QSqlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {
// Sentinel a caller passes in place of a category id: listProductsByCategory turns it into a
// search for products whose categoryId is null or empty.
const QString kNoCategory = QStringLiteral("__none__");

// Keeps a requested page size between 1 and 200: 0 and -5 both become 1, 1000 becomes 200. SQLite
// reads a negative LIMIT as no limit at all, so the lower bound matters as much as the upper one.
int clampLimit(int limit) { return std::clamp(limit, 1, 200); }

std::vector<ProductRow> products(const std::vector<QVariantMap>& rows) {
    return RowColumns::all<ProductRow>(rows);
}

// Fills saleUnits for a finished list with one batched fetch instead of a query per product. The
// order of the rows stays as it came.
std::vector<ProductRow> withSaleUnits(QSqlDatabase& db, const AppUserSession& s,
                                      std::vector<ProductRow> rows) {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(rows.size()));
    for (const ProductRow& r : rows) {
        ids << r.id;
    }
    // An empty list comes back from this call without a query.
    const auto units = CatalogService::productSaleUnitsForIds(db, s.organizationId, s.branchId, ids);
    for (ProductRow& r : rows) {
        // value() yields an empty vector for a product without units, so such a product simply
        // ends up with no sale units.
        r.saleUnits = units.value(r.id);
    }
    return rows;
}
} // namespace

// Builds an FTS5 expression that looks for the typed text as a phrase in either column, with the
// last word open-ended. For example, 5" pipe becomes name:"5"" pipe"* OR barcode:"5"" pipe"*.
// Inside the quotes, words such as OR and signs such as a minus are plain text, not operators.
QString CatalogService::productsFtsMatchQuery(const QString& trimmedQuery) {
    QString escaped = trimmedQuery;
    // A quote inside an FTS5 string is written twice; a single one would end the phrase early and
    // leave the rest to be parsed as syntax.
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // An empty result tells searchProducts to leave out the full-text step.
    if (escaped.isEmpty()) {
        return QString();
    }
    return QStringLiteral("name:\"%1\"* OR barcode:\"%1\"*").arg(escaped);
}

// Tries the cheapest source first and moves on when one cannot answer: the in-memory index, the
// walk in catalogue order, the full-text page, then a plain substring search. A step that throws
// is logged and its rows are dropped, so that the next one starts from an empty list. Only an
// error in the final database query, or in the work outside the try blocks, reaches the caller.
std::vector<ProductRow> CatalogService::searchProducts(const QString& query, int limit,
                                                           bool forSaleOrPurchasePicker, bool includeSaleUnits) {
    // No name or barcode is near this long; a pasted wall of text is cut so
    // that the engine never meets a pattern it refuses as too complex.
    const QString q = query.trimmed().left(kMaxSearchLength).trimmed();
    // The second trim above removes a space that the cut may have left at the end. A blank text
    // returns here, before a session is required.
    if (q.isEmpty()) {
        return {};
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const int n = clampLimit(limit);
    const QString picker = forSaleOrPurchasePicker ? CatalogText::pickerFilter() : QString();

    std::vector<ProductRow> rows;
    // Set when the index or the walk gave a complete answer, which may be an empty one. It holds
    // back the full-text query, but not the substring search, which runs whenever rows is empty.
    bool answered = false;
    // Becomes true once refresh() has returned without throwing. The substring step and the note
    // about empty searches rely on the index only then.
    bool indexCurrent = false;
    const auto matcher = ProductSearchMatcher::forQuery(q);
    // The check for a running build has to come before refresh(), since it also takes over a
    // finished build. While one is still running, both the index and the walk are passed over and
    // the full-text table answers.
    if (matcher && !searchIndexStillBuilding(db, s)) {
        try {
            const bool usable = _searchIndex.refresh(db, s.organizationId, s.branchId);
            indexCurrent = true;
            // While the user types on, a text that begins with one that found nothing is answered
            // at once: after "abc" gave no rows, "abcd" is not searched. The note counts only for
            // the index generation it was made with. One made with the picker filter says nothing
            // about products that filter hides, so it cannot answer an unfiltered search; the
            // reverse is fine.
            if (_emptySearch.valid && _emptySearch.generation == _searchIndex.generation() &&
                q.startsWith(_emptySearch.text) && (!_emptySearch.pickerOnly || forSaleOrPurchasePicker)) {
                return {};
            }
            // A branch the walk reads whole is answered as fast by the walk.
            if (usable && _searchIndex.productCount() > _searchWalkRows) {
                answered = searchByIndex(db, s, *matcher, productsFtsMatchQuery(q), forSaleOrPurchasePicker,
                                         n, &rows);
            }
        } catch (const std::exception& e) {
            qDebug().noquote() << "[catalog] search index fell back:" << e.what();
            // The walk below is tried next. If refresh() had already succeeded, indexCurrent stays
            // true and the index may still serve the substring step.
            rows.clear();
            answered = false;
        }
        // Reached for a small branch, for an index that is not usable, after an error, and when
        // searchByIndex declined because too many products were undecided.
        if (!answered) {
            try {
                // False means that the walk hit its row bound before the page was full, and the
                // full-text query takes over.
                answered = searchByCatalogueWalk(db, s, *matcher, productsFtsMatchQuery(q), picker, n, &rows);
            } catch (const std::exception& e) {
                qDebug().noquote() << "[catalog] catalogue walk fell back:" << e.what();
                rows.clear();
                answered = false;
            }
        }
    }
    const QString match = productsFtsMatchQuery(q);
    if (!answered && !match.isEmpty()) {
        try {
            rows = products(ProductFullTextPage::read(db, s.organizationId, s.branchId, match, picker, n, _searchWalkRows));
        } catch (const std::exception& e) {
            // A missing index or an expression the engine rejects: the
            // substring search below still answers.
            qDebug().noquote() << "[catalog] full-text search fell back:" << e.what();
            rows.clear();
        }
    }
    // What was typed, found inside a name or barcode: from the index when
    // it is current (a branch of many products is not read whole on the
    // interface thread), else by the database.
    std::vector<std::uint32_t> within;
    // Only an index already known to hold a large branch is brought up to date here; for a small
    // one the database query below is enough. A build still running is again left alone.
    if (rows.empty() && !indexCurrent && _searchIndex.productCount() > _searchWalkRows &&
        !searchIndexStillBuilding(db, s)) {
        // A text the index does not fold (the full-text table answered it):
        // its names and barcodes are still the branch's.
        try {
            _searchIndex.refresh(db, s.organizationId, s.branchId);
            indexCurrent = true;
        } catch (const std::exception& e) {
            qDebug().noquote() << "[catalog] search index fell back:" << e.what();
        }
    }
    // When containing() returns true its places are the final answer, even if there are none, and
    // the LIKE query is not run. When it returns false the database does the work.
    if (rows.empty() && indexCurrent && _searchIndex.productCount() > _searchWalkRows &&
        _searchIndex.containing(q, forSaleOrPurchasePicker, n, &within)) {
        rowsAtIndexPlaces(db, s, within, &rows);
    } else if (rows.empty()) {
        // What was typed is matched as written: "%" and "_" are no wildcards.
        const QString pattern = SqlLikePattern::contains(q);
        // The same pattern is bound twice, once for the name and once for the barcode, so the
        // bound values must keep the order of the placeholders.
        rows = products(Sql::rows(
            db,
            QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ?") +
                picker +
                QStringLiteral(" AND (p.name LIKE ? ESCAPE '\\' OR COALESCE(p.barcode, '') LIKE ? "
                               "ESCAPE '\\')") +
                CatalogText::catalogueOrder() + QStringLiteral(" LIMIT ?"),
            {s.organizationId, s.branchId, pattern, pattern, n}));
    }
    // The note is tied to the index generation, so it may be written only when the index was
    // current during this search.
    if (indexCurrent) {
        if (rows.empty()) {
            _emptySearch = {q, forSaleOrPurchasePicker, _searchIndex.generation(), true};
        } else if (_emptySearch.valid && q.startsWith(_emptySearch.text)) {
            // A longer text has just found something, so the note no longer holds for texts that
            // begin this way. This happens, for example, when the note was made with the picker
            // filter and this search ran without it.
            _emptySearch.valid = false;
        }
    }
    if (!includeSaleUnits) {
        return rows;
    }
    return withSaleUnits(db, s, std::move(rows));
}

// One number steers several choices: how many rows the walk may read, the branch size above which
// the index is used, and the bound handed to the full-text page. It is at least 1, because at 0
// the walk would give up on the first row it met.
void CatalogService::setSearchWalkRows(int rows) { _searchWalkRows = std::max(1, rows); }

// Starts building the index on a worker thread and returns at once. Nothing signals the end: the
// next search picks the result up through searchIndexStillBuilding. At most one build is pending,
// so a second call in the meantime does nothing.
void CatalogService::prepareSearchIndexInBackground() {
    // A missing session is a quiet return here, not an error as with requireSession().
    const auto& session = _context.session();
    if (!session || _pendingIndex) {
        return;
    }
    DatabaseService& database = _context.databaseService();
    QSqlDatabase db = _context.database();
    // The worker reads through a connection of its own. If the database cannot be read that way,
    // no build starts and refresh() does the work on the caller's connection.
    if (!ReadOnlyConnection::readableElsewhere(database.databasePath())) {
        return;
    }
    PendingIndex pending;
    pending.organizationId = session->organizationId;
    pending.branchId = session->branchId;
    // Taken before the worker starts, so that adopt() can compare the database with its state from
    // before the build. Taken later, the marks could cover a write that the worker did not see.
    pending.marks = _searchIndex.markForBuildElsewhere(db);
    const QString path = database.databasePath();
    const QString organizationId = pending.organizationId;
    const QString branchId = pending.branchId;
    // The lambda captures copies of three strings, and neither this object nor db: a Qt SQL
    // connection may be used only in the thread it belongs to, and the service may change while
    // the worker runs.
    pending.built = QtConcurrent::run([path, organizationId, branchId]() -> std::shared_ptr<ProductSearchIndex> {
        auto index = std::make_shared<ProductSearchIndex>();
        try {
            const QString failure =
                ReadOnlyConnection::run(path, QStringLiteral("ruzidov_search_index"), [&](QSqlDatabase& worker) {
                    index->buildElsewhere(worker, organizationId, branchId);
                });
            // A null pointer stands for a failed build. searchIndexStillBuilding then drops the
            // pending entry and keeps the present index.
            if (!failure.isEmpty()) {
                return nullptr;
            }
        } catch (const std::exception& e) {
            // Caught on the worker so that result() on the calling thread hands back null instead
            // of throwing in the middle of a search.
            qDebug().noquote() << "[catalog] search index not built on a worker:" << e.what();
            return nullptr;
        }
        return index;
    });
    // Stored last, so that a pending entry has its future and its marks from the moment it can be
    // seen.
    _pendingIndex = std::move(pending);
}

// Returns true while the index must be left alone. It is more than a question: it takes over a
// finished build, and it may start a new one. Callers therefore ask it before they call refresh().
bool CatalogService::searchIndexStillBuilding(QSqlDatabase& db, const AppUserSession& s) {
    if (_pendingIndex) {
        // Asked first because result() would block the calling thread until the worker is done.
        if (!_pendingIndex->built.isFinished()) {
            return true;
        }
        const std::shared_ptr<ProductSearchIndex> built = _pendingIndex->built.result();
        // The session may have moved to another branch while the worker ran; an index built for
        // the earlier branch is thrown away.
        if (built && s.organizationId == _pendingIndex->organizationId && s.branchId == _pendingIndex->branchId) {
            // Refused when another connection wrote meanwhile.
            _searchIndex.adopt(std::move(*built), _pendingIndex->marks, db, s.organizationId, s.branchId);
        }
        // Cleared whether or not the build was adopted, since prepareSearchIndexInBackground does
        // nothing while an entry is pending.
        _pendingIndex.reset();
    }
    // A large branch is never read whole here either: when another
    // connection wrote (the outbox upkeep, a restore), the index is built
    // again on a worker and the keys answer from the full-text table.
    if (_searchIndex.productCount() > _searchWalkRows &&
        _searchIndex.wouldRebuild(db, s.organizationId, s.branchId)) {
        // The start can be declined, for example when the database is not readable from a second
        // connection. The result is therefore taken from the entry itself: without one this
        // returns false, and the caller's refresh() rebuilds in place.
        prepareSearchIndexInBackground();
        return _pendingIndex.has_value();
    }
    return false;
}

// The index sorts products into sure matches and ones it cannot decide; each undecided one is put
// to the full-text table by its rowid. Returning false leaves out untouched and sends
// searchProducts on to the walk.
bool CatalogService::searchByIndex(QSqlDatabase& db, const AppUserSession& s,
                                   const ProductSearchMatcher& matcher, const QString& match, bool pickerOnly,
                                   int limit, std::vector<ProductRow>* out) {
    // More products the index cannot decide than this before the page is
    // full: the full-text query answers at once instead.
    constexpr std::size_t kMostUndecided = 64;
    ProductSearchIndex::Found found = _searchIndex.find(matcher.tokens(), pickerOnly, limit);
    // With 64 undecided products each is asked about singly; with 65 the method gives up before
    // any query.
    if (found.undecided.size() > kMostUndecided) {
        return false;
    }
    std::vector<std::uint32_t> places = std::move(found.matches);
    if (!found.undecided.empty()) {
        QSqlQuery ask(db);
        // Prepared once and bound again for each place, so the SQL is not parsed anew up to 64
        // times.
        if (!ask.prepare(
                QStringLiteral("SELECT 1 FROM products_fts WHERE rowid = ? AND products_fts MATCH ?"))) {
            return false;
        }
        for (const std::uint32_t place : found.undecided) {
            // A place is a position in the index, not a database key. rowid() translates it to the
            // row number that products and products_fts share.
            ask.bindValue(0, _searchIndex.rowid(place));
            ask.bindValue(1, match);
            if (!ask.exec()) {
                return false;
            }
            if (ask.next()) {
                places.push_back(place);
            }
            // Releases the result but keeps the statement prepared for the next pair of values.
            ask.finish();
        }
        // Confirmed places were appended behind the sure ones, so the list is sorted before it is
        // cut. Sure matches 2 and 9 with 5 confirmed give 2, 9, 5, then 2, 5, 9, and a limit of 2
        // keeps 2 and 5. Cutting first would have lost 5.
        std::sort(places.begin(), places.end());
        if (places.size() > std::size_t(limit)) {
            places.resize(std::size_t(limit));
        }
    }
    rowsAtIndexPlaces(db, s, places, out);
    return true;
}

// Loads the full rows for a list of index places and returns them in the order of that list. The
// places must come from the index as it stands now, because they are turned into rowids here. A
// place whose row is not found in this branch is skipped, so the result can be shorter than the
// list.
void CatalogService::rowsAtIndexPlaces(QSqlDatabase& db, const AppUserSession& s,
                                       const std::vector<std::uint32_t>& places,
                                       std::vector<ProductRow>* out) {
    out->clear();
    if (places.empty()) {
        return;
    }
    QStringList marks;
    // Organization and branch are bound first and the rowids after them, matching the order of the
    // question marks in the SQL.
    QVariantList binds{s.organizationId, s.branchId};
    for (const std::uint32_t place : places) {
        marks << QStringLiteral("?");
        binds << _searchIndex.rowid(place);
    }
    const QString kRowid = QStringLiteral("searchRowid");
    // An IN list does not fix the order of the result, so the rows are collected by rowid and put
    // in order afterwards.
    QHash<qint64, ProductRow> byRowid;
    for (QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT p.rowid AS searchRowid, p.* FROM products p "
                                  "WHERE p.organizationId = ? AND p.branchId = ? AND p.rowid IN (") +
                       marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                   binds)) {
        // take() removes the helper column from the map, so ProductRow::fromMap sees only the
        // product's own columns.
        const qint64 rowid = r.take(kRowid).toLongLong();
        byRowid.insert(rowid, ProductRow::fromMap(r));
    }
    out->reserve(places.size());
    for (const std::uint32_t place : places) {
        const auto row = byRowid.constFind(_searchIndex.rowid(place));
        if (row != byRowid.constEnd()) {
            out->push_back(*row);
        }
    }
}

// Returns true only for a complete answer: a full page, or all matches of a branch read to its
// end. INDEXED BY makes SQLite reject the statement when that index cannot be used, instead of
// quietly sorting the whole branch; searchProducts catches errors from here and goes on to the
// full-text query.
bool CatalogService::searchByCatalogueWalk(QSqlDatabase& db, const AppUserSession& s,
                                           const ProductSearchMatcher& matcher, const QString& match,
                                           const QString& picker, int limit, std::vector<ProductRow>* out) {
    // A short prefix matches a large part of the catalogue: reading the
    // branch in catalogue order through its sort index and keeping the first
    // matches costs far less than sorting every full-text hit. When the
    // matches are sparse the walk gives up after a bounded number of rows
    // and the full-text query answers instead.
    QSqlQuery walk = Sql::exec(
        db,
        QStringLiteral("SELECT p.rowid, p.id, p.name, p.barcode FROM products p "
                       "INDEXED BY idx_products_scope_sort WHERE p.organizationId = ? AND p.branchId = ?") +
            picker + CatalogText::catalogueOrder(),
        {s.organizationId, s.branchId});
    QStringList ids;
    int read = 0;
    bool reachedEnd = true;
    while (walk.next()) {
        // Tested only after a further row was fetched, so a branch with exactly _searchWalkRows
        // products still counts as read to its end.
        if (read >= _searchWalkRows) {
            reachedEnd = false;
            break;
        }
        ++read;
        ProductSearchMatcher::Verdict verdict =
            matcher.matches(walk.value(2).toString(), walk.value(3).toString());
        if (verdict == ProductSearchMatcher::Verdict::Unsure) {
            // The matcher could not decide from the name and barcode alone, so the full-text table
            // is asked about this one row. A returned row means a match, none means no match.
            verdict = Sql::scalar(db,
                                  QStringLiteral("SELECT 1 FROM products_fts WHERE rowid = ? AND products_fts MATCH ?"),
                                  {walk.value(0), match})
                          ? ProductSearchMatcher::Verdict::Match
                          : ProductSearchMatcher::Verdict::NoMatch;
        }
        if (verdict == ProductSearchMatcher::Verdict::Match) {
            ids << walk.value(1).toString();
            // The walk runs in catalogue order, so the first matches are already the right page
            // and the remaining rows need not be read.
            if (ids.size() >= limit) {
                break;
            }
        }
    }
    walk.finish();
    // With a limit of 20, 12 matches at the row bound are not an answer, since more may follow.
    // The same 12 at the end of the branch are, and so are 20 found before either point.
    if (ids.size() < limit && !reachedEnd) {
        return false;
    }
    out->clear();
    if (ids.isEmpty()) {
        // Nothing matched in the whole branch. That is a full answer, so the full-text query is
        // spared, though searchProducts still looks for the text inside names and barcodes.
        return true;
    }
    // The walk read only the columns needed for matching; complete rows are fetched just for the
    // ids that were kept.
    QStringList marks;
    QVariantList binds{s.organizationId, s.branchId};
    for (const QString& id : ids) {
        marks << QStringLiteral("?");
        binds << id;
    }
    QHash<QString, ProductRow> byId;
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND "
                                  "p.branchId = ? AND p.id IN (") +
                       marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                   binds)) {
        ProductRow product = ProductRow::fromMap(r);
        // Copied before the move, since the key must not be read from a product that has been
        // moved from.
        const QString id = product.id;
        byId.insert(id, std::move(product));
    }
    out->reserve(static_cast<std::size_t>(ids.size()));
    // Puts the rows back in the order in which the walk found them.
    for (const QString& id : ids) {
        const auto found = byId.constFind(id);
        if (found != byId.constEnd()) {
            out->push_back(*found);
        }
    }
    return true;
}

// Fetches the sale units of many products and groups them by product id. Products without units
// have no entry. The ids should be distinct: a repeat within one slice does no harm, but the same
// id in two slices would have its units appended twice.
QHash<QString, std::vector<ProductSaleUnitRow>>
CatalogService::productSaleUnitsForIds(QSqlDatabase& db, const QString& organizationId,
                                       const QString& branchId, const QStringList& productIds) {
    QHash<QString, std::vector<ProductSaleUnitRow>> out;
    if (productIds.isEmpty()) {
        return out;
    }
    // SQLite limits the bound values in one statement, so the ids go in slices: 950 ids make three
    // queries, of 400, 400 and 150.
    constexpr qsizetype kSlice = 400;
    for (qsizetype start = 0; start < productIds.size(); start += kSlice) {
        const QStringList slice = productIds.mid(start, kSlice);
        QVariantList binds{organizationId, branchId};
        QStringList marks;
        for (const QString& id : slice) {
            marks << QStringLiteral("?");
            binds << id;
        }
        const auto rows = Sql::rows(db,
                                    QStringLiteral("SELECT * FROM product_sale_units WHERE organizationId = ? AND "
                                                   "branchId = ? AND productId IN (") +
                                        marks.join(QLatin1Char(',')) +
                                        QStringLiteral(") ORDER BY sortOrder ASC, unitName COLLATE NOCASE ASC"),
                                    binds);
        for (const QVariantMap& r : rows) {
            const ProductSaleUnitRow unit = ProductSaleUnitRow::fromMap(r);
            // All units of a product come from the same query when ids are distinct, so appending
            // keeps the order set by ORDER BY.
            out[unit.productId].push_back(unit);
        }
    }
    return out;
}

// Returns one page in catalogue order, without loading sale units. A limit of 50 with an offset of
// 100 gives the 101st to the 150th product; a negative offset starts at the first. The limit goes
// through clampLimit, so a caller asking for 500 gets at most 200 and must advance by what it
// received.
std::vector<ProductRow> CatalogService::listProductsPage(bool forSaleOrPurchasePicker, int limit,
                                                             bool favoritesOnly, int offset) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    QString sql = QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ?");
    if (forSaleOrPurchasePicker) {
        sql += CatalogText::pickerFilter();
    }
    if (favoritesOnly) {
        sql += QStringLiteral(" AND COALESCE(p.isFavorite, 0) = 1");
    }
    sql += CatalogText::catalogueOrder() + QStringLiteral(" LIMIT ? OFFSET ?");
    return products(
        Sql::rows(db, sql, {s.organizationId, s.branchId, clampLimit(limit), std::max(0, offset)}));
}

// Reads the whole branch with no limit, so its cost grows with the catalogue; listProductsPage is
// the bounded variant.
std::vector<ProductRow> CatalogService::listProducts(bool forSaleOrPurchasePicker, bool includeSaleUnits) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    QString sql = QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ?");
    if (forSaleOrPurchasePicker) {
        sql += CatalogText::pickerFilter();
    }
    sql += CatalogText::catalogueOrder();
    auto rows = products(Sql::rows(db, sql, {s.organizationId, s.branchId}));
    return includeSaleUnits ? withSaleUnits(db, s, std::move(rows)) : rows;
}

qint64 CatalogService::countProducts(bool forSaleOrPurchasePicker) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // MAX without GROUP BY yields one row even when the table has none for this branch, and
    // COALESCE turns its null into 0.
    if (!forSaleOrPurchasePicker) {
        // Every product of the branch: the count the products' triggers keep.
        return Sql::count(db,
                          QStringLiteral("SELECT COALESCE(MAX(products), 0) FROM branchProductCounts WHERE "
                                         "organizationId = ? AND branchId = ?"),
                          {s.organizationId, s.branchId});
    }
    // The kept count covers all products, hidden ones included, so the number that passes the
    // picker filter has to be counted from the rows.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM products p WHERE p.organizationId = ? AND p.branchId = ?");
    if (forSaleOrPurchasePicker) {
        sql += CatalogText::pickerFilter();
    }
    return Sql::count(db, sql, {s.organizationId, s.branchId});
}

// Looks the code up among the products' own barcodes and among those of their sale units, then
// merges both by product id. Products found by their own barcode come first, and each product
// appears once. With at most 8 rows from each query, no more than 16 products come back.
std::vector<ProductRow> CatalogService::findProductsByExactBarcode(const QString& code,
                                                                       bool forSaleOrPurchasePicker) {
    const QString c = code.trimmed();
    if (c.isEmpty()) {
        return {};
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString picker = forSaleOrPurchasePicker ? CatalogText::pickerFilter() : QString();
    // LOWER(TRIM(barcode)) repeats what the equality already implies for a
    // trimmed input; it lets the branch's barcode index answer the lookup.
    const auto byProduct =
        Sql::rows(db,
                  QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ?") + picker +
                      QStringLiteral(" AND p.barcode IS NOT NULL AND TRIM(p.barcode) != '' "
                                     "AND LOWER(TRIM(p.barcode)) = LOWER(?) AND LOWER(p.barcode) = LOWER(?) LIMIT 8"),
                  {s.organizationId, s.branchId, c, c});
    // The name of the matching unit travels along as matchedSaleUnit. The limit counts unit rows,
    // so two matching units of one product use up two of the eight.
    const auto bySaleUnit =
        Sql::rows(db,
                  QStringLiteral("SELECT p.*, su.unitName AS matchedSaleUnit FROM product_sale_units su "
                                 "JOIN products p ON p.id = su.productId "
                                 "WHERE su.organizationId = ? AND su.branchId = ? "
                                 "AND p.organizationId = ? AND p.branchId = ?") +
                      picker +
                      QStringLiteral(" AND su.barcode IS NOT NULL AND TRIM(su.barcode) != '' "
                                     "AND LOWER(su.barcode) = LOWER(?) LIMIT 8"),
                  {s.organizationId, s.branchId, s.organizationId, s.branchId, c});

    // QHash keeps no order, so this list remembers in which order the products were first found.
    QStringList order;
    QHash<QString, QVariantMap> byId;
    const QString kMatched = QStringLiteral("matchedSaleUnit");
    for (const QVariantMap& r : byProduct) {
        const QVariant id = r.value(QStringLiteral("id"));
        if (id.isNull()) {
            continue;
        }
        const QString key = id.toString();
        if (!byId.contains(key)) {
            order << key;
            byId.insert(key, r);
        }
    }
    for (const QVariantMap& r : bySaleUnit) {
        const QVariant id = r.value(QStringLiteral("id"));
        if (id.isNull()) {
            continue;
        }
        const QString key = id.toString();
        const QString matched = CatalogText::text(r.value(kMatched));
        // A product already found keeps its row and gains only the unit name, and only if it has
        // none yet. When two of its units share the code, the first non-empty name stays.
        auto found = byId.find(key);
        if (found == byId.end()) {
            order << key;
            byId.insert(key, r);
        } else if (CatalogText::text(found->value(kMatched)).isEmpty() && !matched.isEmpty()) {
            found->insert(kMatched, matched);
        }
    }
    if (order.isEmpty()) {
        return {};
    }
    // Loads all sale units of the products found, not just the one whose barcode matched.
    const auto units = productSaleUnitsForIds(db, s.organizationId, s.branchId, order);
    std::vector<ProductRow> out;
    out.reserve(static_cast<std::size_t>(order.size()));
    for (const QString& id : order) {
        ProductRow row = ProductRow::fromMap(byId.value(id));
        row.saleUnits = units.value(id);
        out.push_back(row);
    }
    return out;
}

// Lists at most 250 products of one category, in catalogue order and without sale units. A blank
// id gives an empty list; products without a category must be asked for through kNoCategory.
std::vector<ProductRow> CatalogService::listProductsByCategory(const QString& categoryId) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString id = categoryId.trimmed();
    if (id.isEmpty()) {
        return {};
    }
    // Checked before the ordinary query, which would look for the sentinel as if it were a real
    // id. Both null and an empty string count as having no category.
    if (id == kNoCategory) {
        return products(Sql::rows(
            db,
            QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ? "
                           "AND (p.categoryId IS NULL OR p.categoryId = '')") +
                CatalogText::catalogueOrder() + QStringLiteral(" LIMIT 250"),
            {s.organizationId, s.branchId}));
    }
    return products(
        Sql::rows(db,
                  QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ? "
                                 "AND p.categoryId = ?") +
                      CatalogText::catalogueOrder() + QStringLiteral(" LIMIT 250"),
                  {s.organizationId, s.branchId, id}));
}

// A product of another organization or branch gives the same empty result as an id that does not
// exist. Sale units are not filled in.
std::optional<ProductRow> CatalogService::getProductById(const QString& productId) {
    const QString id = productId.trimmed();
    if (id.isEmpty()) {
        return std::nullopt;
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto row = Sql::row(
        db,
        QStringLiteral("SELECT * FROM products WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
        {id, s.organizationId, s.branchId});
    if (!row) {
        return std::nullopt;
    }
    return ProductRow::fromMap(*row);
}

// Uses the same order as productSaleUnitsForIds, so a product's units appear alike in both. The id
// is compared as given, without trimming.
std::vector<ProductSaleUnitRow> CatalogService::listProductSaleUnits(const QString& productId) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return RowColumns::all<ProductSaleUnitRow>(
        Sql::rows(db,
                  QStringLiteral("SELECT * FROM product_sale_units WHERE organizationId = ? AND branchId = ? "
                                 "AND productId = ? ORDER BY sortOrder ASC, unitName COLLATE NOCASE ASC"),
                  {s.organizationId, s.branchId, productId}));
}

// Maps product ids to quantities for one warehouse. A product without a stock row has no entry,
// which QHash::value() reads as 0.0; code that walks the map will not meet it.
QHash<QString, double> CatalogService::warehouseStockQtyByProductId(const QString& warehouseId) {
    QHash<QString, double> out;
    const QString w = warehouseId.trimmed();
    if (w.isEmpty()) {
        return out;
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // Has to run before the query, which depends on the product_stock table and its warehouseId
    // column.
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    const auto rows = Sql::rows(db,
                                QStringLiteral("SELECT productId, qty FROM product_stock WHERE organizationId = ? AND "
                                               "branchId = ? AND warehouseId = ?"),
                                {s.organizationId, s.branchId, w});
    for (const QVariantMap& r : rows) {
        const QVariant q = r.value(QStringLiteral("qty"));
        // A null quantity is stored as 0.0, so the product still has an entry.
        out.insert(CatalogText::text(r.value(QStringLiteral("productId"))), q.isNull() ? 0.0 : q.toDouble());
    }
    return out;
}

// The same map as warehouseStockQtyByProductId, limited to the given products so that a page need
// not read the whole warehouse. Repeated ids do no harm here, because insert() replaces the
// earlier value.
QHash<QString, double> CatalogService::warehouseStockQtyForProducts(const QString& warehouseId,
                                                                    const QStringList& productIds) {
    QHash<QString, double> out;
    const QString w = warehouseId.trimmed();
    if (w.isEmpty() || productIds.isEmpty()) {
        return out;
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    // Found through the (product, warehouse) index, a slice at a time.
    constexpr qsizetype kSlice = 400;
    for (qsizetype start = 0; start < productIds.size(); start += kSlice) {
        const QStringList slice = productIds.mid(start, kSlice);
        // Three fixed values precede the ids, so a full slice binds 403 values.
        QVariantList binds{s.organizationId, s.branchId, w};
        QStringList marks;
        for (const QString& id : slice) {
            marks << QStringLiteral("?");
            binds << id;
        }
        const auto rows = Sql::rows(db,
                                    QStringLiteral("SELECT productId, qty FROM product_stock WHERE organizationId = ? "
                                                   "AND branchId = ? AND warehouseId = ? AND productId IN (") +
                                        marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                    binds);
        for (const QVariantMap& r : rows) {
            const QVariant q = r.value(QStringLiteral("qty"));
            out.insert(CatalogText::text(r.value(QStringLiteral("productId"))), q.isNull() ? 0.0 : q.toDouble());
        }
    }
    return out;
}

// Writes the flag first, then the audit entry, then the notice. Listeners that read the catalogue
// again on the notice therefore find the new value.
void CatalogService::setProductFavorite(const QString& productId, bool favorite) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    Sql::exec(db, QStringLiteral("UPDATE products SET isFavorite = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
              {favorite ? 1 : 0, productId, s.organizationId, s.branchId});
    _context.audit().record(QStringLiteral("update"), QStringLiteral("product"), productId,
           favorite ? QStringLiteral("Set product favorite") : QStringLiteral("Unset product favorite"));
    _context.changes().notify(ChangeNotices::catalog());
}

// Finds a product id by name without regard to the case of ASCII letters, and ignores spaces
// around the typed name. If several products share the name, one of them is returned and the query
// does not say which.
std::optional<QString> CatalogService::productIdByName(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        return std::nullopt;
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // A stored name without spaces around it is found through the name
    // index; only when none is, the names are compared trimmed.
    auto v = Sql::scalar(db,
                         QStringLiteral("SELECT id FROM products WHERE organizationId = ? AND branchId = ? "
                                        "AND name = ? COLLATE NOCASE LIMIT 1"),
                         {s.organizationId, s.branchId, n});
    // The second query applies functions to each stored name, which a plain index on the name
    // cannot serve, so it runs only after the first found nothing. It finds a name stored with
    // spaces around it, such as " Tea " for "tea".
    if (!v || v->isNull()) {
        v = Sql::scalar(db,
                        QStringLiteral("SELECT id FROM products WHERE organizationId = ? AND branchId = ? "
                                       "AND LOWER(TRIM(name)) = LOWER(?) LIMIT 1"),
                        {s.organizationId, s.branchId, n});
    }
    if (!v || v->isNull()) {
        return std::nullopt;
    }
    return v->toString();
}

// A light lookup by name alone, outside the index and the full-text table. Only id, name and
// stockQty are filled in; callers that need other fields have to load the product, for example
// through getProductById. Hidden and frozen products are left out, and a null flag counts as not
// set.
std::vector<ProductRow> CatalogService::quickSearchProducts(const QString& text, int limit) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    std::vector<ProductRow> out;
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT id, name, stockQty FROM products WHERE organizationId = ? AND branchId = ? "
                                  "AND COALESCE(isHidden, 0) = 0 AND COALESCE(isFrozen, 0) = 0 "
                                  "AND name LIKE ? ESCAPE '\\' ORDER BY name COLLATE NOCASE LIMIT ?"),
                   {session.organizationId, session.branchId, SqlLikePattern::contains(text), limit})) {
        ProductRow row;
        row.id = RowColumns::text(r, QStringLiteral("id"));
        row.name = RowColumns::text(r, QStringLiteral("name"));
        row.stockQty = RowColumns::real(r, QStringLiteral("stockQty"));
        out.push_back(std::move(row));
    }
    return out;
}
