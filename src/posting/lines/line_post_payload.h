#pragma once

#include "foundation/ordered_json.h"

#include <QString>

class PostingContext;
struct LinePostingKind;

// The "post" outbox payload of a sale, purchase or return, made at the end
// of its run from what the stages hold: the document they read, the
// movements of the stocked lines, the ledger and cash rows they planned, and
// the versions and time finalize wrote.
class LinePostPayload {
public:
    // The "post" aggregate: "header" (status "posted", the new versions, the
    // document's fields in the kind's order, "posted_at" last), "lines",
    // "inventory", "accounting", "cash", and "metadata" with
    // "payload_schema_version" and "posted_at" (each list stands once).
    static OrderedJson postAggregate(const LinePostingKind& kind, const PostingContext& context);
    // The envelope of a post aggregate: aggregate header, lines, metadata,
    // then inventory, accounting and cash.
    static OrderedJson pushEnvelope(const OrderedJson& postAggregate, qint64 clientRowVersion,
                                    const QString& operation = QStringLiteral("post"));
    // The "post" envelope of a run, built in one pass: equal to
    // pushEnvelope(postAggregate(kind, context), its row version).
    static OrderedJson postEnvelope(const LinePostingKind& kind, const PostingContext& context);
};
