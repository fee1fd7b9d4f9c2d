/*
 * Orders products for the line entry suggestions: filters by the query, scores each match by its
 * use on current lines, recent picks and favorite mark, then sorts by score and name. The short
 * suggestion list is the head of that same ranking.
 */
#include "invoicing/product_suggestion_ranking.h"

#include <algorithm>

// A missing key starts at 0, so a product on two lines counts 2; quantities play no part.
QHash<QString, int> ProductSuggestionRanking::lineUsage(const std::vector<InvoiceLineDraft>& lines) {
    QHash<QString, int> usage;
    for (const InvoiceLineDraft& line : lines) {
        ++usage[line.productId];
    }
    return usage;
}

// Only the row's texts are lowered here, so the caller must pass the query already in lower case.
bool ProductSuggestionRanking::matches(const ProductRow& row, const QString& loweredQuery) {
    if (loweredQuery.isEmpty()) {
        return true;
    }
    if (row.name.toLower().contains(loweredQuery)) {
        return true;
    }
    const QString barcode = row.barcode.value_or(QString()).toLower();
    return !barcode.isEmpty() && barcode.contains(loweredQuery);
}

QStringList ProductSuggestionRanking::rankedProductIds(const std::vector<ProductRow>& source, const QString& query,
                                                       const QHash<QString, int>& lineUsage,
                                                       const QStringList& recentIds, const RowLookup& lookup) {
    const QString q = query.trimmed().toLower();
    struct Entry {
        QString id;
        QString name;
        int score = 0;
    };
    std::vector<Entry> entries;
    entries.reserve(source.size());
    for (const ProductRow& row : source) {
        if (!matches(row, q)) {
            continue;
        }
        // The match is made on the source row, but the sorting name and favorite mark come from
        // the lookup when there is one. A product it does not find stays in the list with an empty
        // name and no favorite mark.
        const ProductRow* known = lookup ? lookup(row.id) : &row;
        Entry e;
        e.id = row.id;
        e.name = known ? known->name : QString();
        e.score = score(lineUsage.value(row.id, 0), recentIds.contains(row.id), known && known->isFavorite);
        entries.push_back(std::move(e));
    }
    // Stable, so products equal in both score and name keep their source order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& e : entries) {
        ids.push_back(e.id);
    }
    return ids;
}

QStringList ProductSuggestionRanking::suggestionIds(const std::vector<ProductRow>& source, const QString& query,
                                                    const QHash<QString, int>& lineUsage,
                                                    const QStringList& recentIds, const RowLookup& lookup) {
    QStringList ids = rankedProductIds(source, query, lineUsage, recentIds, lookup);
    // Cut only after ranking, so the highest-placed products are the ones kept.
    if (ids.size() > kSuggestionLimit) {
        ids = ids.mid(0, kSuggestionLimit);
    }
    return ids;
}
