/*
 * Reads one page of products matching a full-text expression through one of two queries that
 * filter and order alike. A capped count picks between them: walking the sort index for many
 * matches, or joining from the matches and sorting them for few.
 */
#include "catalog/product_full_text_page.h"

#include "core/catalog_text.h"
#include "storage/sql.h"

#include <algorithm>

std::vector<QVariantMap> ProductFullTextPage::read(QSqlDatabase& db, const QString& organizationId,
                                                   const QString& branchId, const QString& match,
                                                   const QString& picker, int limit, int walkFrom) {
    // At least 1, since a walkFrom of 0 would send even an empty match set down the walking path.
    const int from = std::max(1, walkFrom);
    // Counted on the full-text index alone, up to the point where walking
    // wins: a few milliseconds for a letter most names start with.
    const qint64 matches =
        Sql::count(db,
                   QStringLiteral("SELECT COUNT(*) FROM (SELECT rowid FROM products_fts WHERE products_fts MATCH ? "
                                  "LIMIT ?)"),
                   {match, from});
    // The count stops at from, so equality means that many or more.
    if (matches >= from) {
        // picker is joined in as SQL text: a non-empty one must bring its own leading AND and no
        // placeholder, or the four bound values no longer fit. INDEXED BY makes SQLite fail the
        // statement rather than choose another index.
        return Sql::rows(db,
                         QStringLiteral("SELECT p.* FROM products p INDEXED BY idx_products_scope_sort "
                                        "WHERE p.organizationId = ? AND p.branchId = ?") +
                             picker +
                             QStringLiteral(" AND p.rowid IN (SELECT rowid FROM products_fts WHERE products_fts "
                                            "MATCH ?)") +
                             CatalogText::catalogueOrder() + QStringLiteral(" LIMIT ?"),
                         {organizationId, branchId, match, limit});
    }
    return Sql::rows(db,
                     QStringLiteral("SELECT p.* FROM products_fts f JOIN products p ON p.rowid = f.rowid "
                                    "WHERE p.organizationId = ? AND p.branchId = ?") +
                         picker + QStringLiteral(" AND products_fts MATCH ?") + CatalogText::catalogueOrder() +
                         QStringLiteral(" LIMIT ?"),
                     {organizationId, branchId, match, limit});
}
