#pragma once

#include "posting/lines/line_document.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct LinePostingKind;

// The stored sale, purchase or return as its posting reads it: the state a
// post checks, the draft built from the header and item rows, and whether
// its movements are written.
class LinePostDb {
public:
    // Only the stored state a post checks: the status column of the kind
    // and transactionVersion.
    static std::optional<QVariantMap> loadState(QSqlDatabase& db, const LinePostingKind& kind, const QString& id);
    // The stored draft: the stored versions, the partner, the original
    // invoice (returns), date, payment or refund type, amounts, notes and
    // author, each read as the document in transit carries it; the lines in
    // their order with their id, product, quantity, price and stored total
    // (quantity x price on a sales invoice that kept none).
    static std::optional<LineDocument> loadDraft(QSqlDatabase& db, const LinePostingKind& kind, const QString& id);
    static bool hasPostMovements(QSqlDatabase& db, const LinePostingKind& kind, const QString& id);
    static bool rowExists(QSqlDatabase& db, const QString& table, const QString& id);
};
