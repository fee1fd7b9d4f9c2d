// The partner pickers' search (recent partners by their last invoice, or a
// name and phone search) and the home's quick search of customers, with
// bound LIKE patterns.
#include "partners/partner_search.h"

#include "core/domain_context.h"
#include "storage/counted_documents.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <algorithm>

namespace {
// "%text%" with the LIKE wildcards and the escape character taken literally.
QString containsPattern(const QString& text) {
    // The two outer percent signs are added outside the loop, so they stay wildcards while those
    // in the text are escaped.
    QString out = QStringLiteral("%");
    for (const QChar c : text) {
        // Typing 5%_a gives %5\%\_a%. The backslash works as an escape only where the statement
        // says ESCAPE '\', so a new query using this pattern needs that clause too.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return out + QLatin1Char('%');
}

// The id, name and phone of each row, as the pickers and the quick search show them.
std::vector<PartnerRow> pickRows(const std::vector<QVariantMap>& rows) {
    std::vector<PartnerRow> out;
    out.reserve(rows.size());
    for (const QVariantMap& r : rows) {
        // Fields not read here keep their defaults (creditLimit 0.0, archivedAt empty), so these
        // rows must not be saved back as full records.
        PartnerRow row;
        row.id = RowColumns::text(r, QStringLiteral("id"));
        row.name = RowColumns::text(r, QStringLiteral("name"));
        row.phone = RowColumns::text(r, QStringLiteral("phone"));
        out.push_back(std::move(row));
    }
    return out;
}
} // namespace

// Only a reference is kept, so the context must outlive this object.
PartnerSearch::PartnerSearch(DomainContext& context) : _context(context) {}

std::vector<PartnerRow> PartnerSearch::searchReturnPartners(PartnerKind kind, int limit, const QString& query) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const PartnerKindInfo& k = PartnerKindInfo::of(kind);
    // A limit of 0 or -5 becomes 1, and 500 becomes 80.
    const int cap = std::clamp(limit, 1, 80);
    const QString q = query.trimmed();
    // Its two placeholders take the walk-in id and then the walk-in name, right after organization
    // and branch in both lists of bound values. A partner bearing the walk-in name is left out
    // even under another id.
    const QString live = QStringLiteral("COALESCE(TRIM(p.archivedAt), '') = '' AND p.id <> ? AND TRIM(COALESCE(p.name, '')) <> ?");
    std::vector<QVariantMap> rows;
    if (q.isEmpty()) {
        // The inner join drops partners without a counted invoice, and GROUP BY folds the rest to
        // one row each. A partner invoiced on days 1 and 9 ranks by day 9, ahead of one invoiced
        // on day 5.
        rows = Sql::rows(db,
                         QStringLiteral("SELECT p.id, p.name, p.phone, COUNT(h.id) AS invoicesCount FROM ") + k.table +
                             QStringLiteral(" p JOIN ") + k.invoiceTable + QStringLiteral(" h ON h.") + k.invoiceColumn +
                             QStringLiteral(" = p.id AND h.organizationId = p.organizationId AND h.branchId = p.branchId "
                                            "AND ") +
                             CountedDocuments::sale(QStringLiteral("h")) +
                             QStringLiteral(" WHERE p.organizationId = ? AND p.branchId = ? AND ") +
                             live + QStringLiteral(" GROUP BY p.id ORDER BY MAX(h.invoiceDate) DESC LIMIT ?"),
                         {session.organizationId, session.branchId, k.walkInId(session.organizationId), k.walkInName,
                          cap});
    } else {
        const QString pattern = containsPattern(q);
        // The pattern is bound twice, for name and for phone. COALESCE turns a missing phone into
        // empty text, so the comparison never yields NULL.
        rows = Sql::rows(db,
                         QStringLiteral("SELECT p.id, p.name, p.phone FROM ") + k.table +
                             QStringLiteral(" p WHERE p.organizationId = ? AND p.branchId = ? AND ") + live +
                             QStringLiteral(" AND (LOWER(COALESCE(p.name, '')) LIKE LOWER(?) ESCAPE '\\' "
                                            "OR COALESCE(p.phone, '') LIKE ? ESCAPE '\\') "
                                            "ORDER BY p.name COLLATE NOCASE LIMIT ?"),
                         {session.organizationId, session.branchId, k.walkInId(session.organizationId), k.walkInName,
                          pattern, pattern, cap});
    }
    return pickRows(rows);
}

std::vector<PartnerRow> PartnerSearch::quickSearchCustomers(const QString& text, int limit) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    // The text is not trimmed here, so spaces around it must match too; an empty text gives %%,
    // which matches every customer that passes the other conditions.
    const QString pattern = containsPattern(text);
    // Unlike the picker's search, this one keeps the walk-in customer and binds the limit as
    // given.
    return pickRows(Sql::rows(db,
                              QStringLiteral("SELECT id, name, phone FROM customers WHERE organizationId = ? AND "
                                             "branchId = ? AND TRIM(COALESCE(archivedAt, '')) = '' "
                                             "AND (name LIKE ? ESCAPE '\\' OR COALESCE(phone, '') LIKE ? ESCAPE '\\') "
                                             "ORDER BY name COLLATE NOCASE LIMIT ?"),
                              {session.organizationId, session.branchId, pattern, pattern, limit}));
}
