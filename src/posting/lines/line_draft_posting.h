#pragma once

#include "posting/lines/line_document.h"
#include "posting/posting_finalization.h"
#include "posting/posting_result.h"

#include <QString>
#include <functional>
#include <optional>

class DatabaseService;
class PostingContext;
class TransactionSyncOutboxWriter;
struct LinePostingKind;

// Posts a stored sale, purchase or return draft through its kind's pipeline
// in a transaction of its own and journals it as "post" with the payload
// made from what the stages held.
class LineDraftPosting {
public:
    struct Options {
        // Invoices only: whether the paid cash goes through the cash box,
        // whether a sale's overpayment stays on the customer's account, and
        // the cash part of a split.
        bool recordCashBoxMovement = true;
        bool keepOverpaymentAsCredit = false;
        std::optional<double> cashBoxAmount;
        // The document's own further rows, written in the posting
        // transaction after a first run.
        std::function<void(PostingContext&)> completeInTransaction;
        // The draft as the caller has just written it on the open
        // transaction: posted from here, not read from its rows again.
        std::optional<LineDocument> written;
        // Its row was written already as posted, with these versions and
        // time: finalize does not write it a second time.
        std::optional<PostingFinalization> headerStoredPosted;
    };

    static PostingResult post(DatabaseService& databaseService, TransactionSyncOutboxWriter& outbox,
                              const LinePostingKind& kind, const QString& documentId, const Options& options);
};
