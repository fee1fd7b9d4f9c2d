#pragma once

#include "catalog/product_row.h"
#include "invoicing/invoice_line_draft.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The order in which the search field offers products while the user
// types: the loaded rows whose name or barcode holds the text, best scored
// first. A product scores 3 for every invoice line that carries it, 4 when
// it was added recently and 6 when it is a favourite; equal scores go by
// name in code-unit order (upper-case Latin letters before lower-case).
class ProductSuggestionRanking {
public:
    static constexpr int kSuggestionLimit = 18;

    using RowLookup = std::function<const ProductRow*(const QString& productId)>;

    static int score(int lineUsage, bool recent, bool favorite) {
        return 3 * lineUsage + (recent ? 4 : 0) + (favorite ? 6 : 0);
    }
    // How many lines carry each product.
    static QHash<QString, int> lineUsage(const std::vector<InvoiceLineDraft>& lines);
    // The name (lower-cased) holds the lower-cased, trimmed query, or the
    // barcode is not empty and holds it; an empty query keeps every row.
    static bool matches(const ProductRow& row, const QString& loweredQuery);
    // Every matching id of the source, ranked. Names and favourites are
    // read from the rows the lookup finds (a missing row has an empty name
    // and is no favourite).
    static QStringList rankedProductIds(const std::vector<ProductRow>& source, const QString& query,
                                        const QHash<QString, int>& lineUsage, const QStringList& recentIds,
                                        const RowLookup& lookup);
    // The first kSuggestionLimit of them.
    static QStringList suggestionIds(const std::vector<ProductRow>& source, const QString& query,
                                     const QHash<QString, int>& lineUsage, const QStringList& recentIds,
                                     const RowLookup& lookup);
};
