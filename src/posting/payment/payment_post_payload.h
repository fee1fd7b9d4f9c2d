#pragma once

#include "foundation/ordered_json.h"

class PostingContext;
struct PaymentPostingKind;

// The "post" outbox payload of a payment, made at the end of a successful
// run from the typed document, the versions and time finalize wrote and the
// planned cash and ledger rows.
class PaymentPostPayload {
public:
    // The header posted (partner "" when none, payment_method "cash" when
    // none, voucher_number and notes only when present, created_by_user_id
    // "sync" when none, then posted_at), no lines, metadata with the posting
    // time, then the cash row (when the money passed the cash box) and the
    // ledger row beside the aggregate, each as a list.
    static OrderedJson postEnvelope(const PaymentPostingKind& kind, const PostingContext& context);
};
