#pragma once

#include "posting/transactions/map_transaction_aggregate.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct LinePostingKind;

// The stored sale, purchase or return as its posting reads it: the state a
// post checks, the draft aggregate built from the header and item rows, and
// whether its movements are written.
class LinePostDb {
public:
    // Only the stored state a post checks: the status column of the kind
    // and transactionVersion.
    static std::optional<QVariantMap> loadState(QSqlDatabase& db, const LinePostingKind& kind, const QString& id);
    // Header status "draft" whatever is stored, the stored versions, the
    // partner, the original invoice (returns), date, payment or refund type,
    // amounts, notes and author as stored; the lines in their order.
    static std::optional<MapTransactionAggregate> loadDraftAggregate(QSqlDatabase& db, const LinePostingKind& kind,
                                                                     const QString& id);
    // The line payloads of stored items: "line_id", "id" (sales invoices),
    // "product_id", "quantity", the price key, "line_total" (null when not
    // stored; quantity x price on a sales invoice).
    static OrderedJson lineMapsFromDb(const LinePostingKind& kind, const std::vector<QVariantMap>& rows);
    static bool hasPostMovements(QSqlDatabase& db, const LinePostingKind& kind, const QString& id);
    static bool rowExists(QSqlDatabase& db, const QString& table, const QString& id);
};
