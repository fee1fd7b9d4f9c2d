#pragma once

#include "posting/posting_stage_result.h"

#include <QString>
#include <QVariant>

class MapTransactionHeader;

// The version rules every kind's validation shares: how the stored row's
// status and transaction version decide between a first post, a replay and
// a refusal, and how finalize bumps the versions.
class PostingVersionRules {
public:
    enum class Outcome { FirstPost, Replay, Refused };
    struct Check {
        Outcome outcome = Outcome::FirstPost;
        PostingStageResult failure; // set when refused
    };

    // Texts that differ per kind.
    struct Messages {
        // "Invoice already posted with newer transaction_version".
        QString alreadyPosted;
        // The status word of "Post requires draft <word>, got <status>";
        // "status" for invoices.
        QString statusWord = QStringLiteral("status");
    };

    // Steps of the validation skeleton after the row is loaded:
    // - stored "posted": a header version above the stored one is
    //   "already_posted", otherwise the run is a replay (a header at the
    //   stored version or below is the same posting seen again);
    // - a stored status other than "draft": "invalid_status_for_post";
    // - a header status other than "draft"/"posted": "invalid_aggregate_status";
    // - a header version other than stored or stored + 1 (first posts only):
    //   "transaction_version_mismatch".
    static Check checkStoredState(const MapTransactionHeader& header, const QString& storedStatus,
                                  qint64 storedTransactionVersion, const Messages& messages);

    // A stored version column: an integer, else parsed from its text, else 0.
    static qint64 storedVersion(const QVariant& value, qint64 fallback = 0);

    // Header version + 1, or unchanged when the header status is "posted".
    static qint64 nextTransactionVersion(const MapTransactionHeader& header);
    static qint64 nextRowVersion(const MapTransactionHeader& header);
};
