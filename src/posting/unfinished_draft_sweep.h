#pragma once

#include <QSqlDatabase>

// Drafts a program left when it was killed between storing a document's
// draft and posting it (before draft and posting shared one transaction):
// never posted, never reported as saved, and not a failed posting, which
// keeps its draft with an audit row (PostingFailureRecord). Since draft and
// posting commit together, no running program shows another a draft it
// still holds, so at start every such draft is a leftover: stock
// adjustments, opening stocks and sales and purchase returns are removed
// with their lines and their outbox rows not yet sent, and the migrate log
// names each one. Nothing they held was ever counted in stock, cash or a
// partner's account.
class UnfinishedDraftSweep {
public:
    struct Outcome {
        int inventoryAdjustments = 0;
        int openingStocks = 0;
        int salesReturns = 0;
        int purchaseReturns = 0;
        int total() const { return inventoryAdjustments + openingStocks + salesReturns + purchaseReturns; }
    };

    // On a connection of its own, outside any transaction. Throws on a
    // database failure (nothing of that kind is removed then).
    static Outcome sweep(QSqlDatabase& db);
};
