/*
 * Decides whether a document is posted for the first time, replayed or refused by comparing its
 * header with the stored row. checkStoredState tests in a fixed order and the first failing test
 * names the refusal code. storedVersion reads a version column tolerantly, and the two
 * next-version helpers work from the header alone.
 */
#include "posting/posting_version_rules.h"

#include "posting/transactions/map_transaction_header.h"

namespace {
PostingVersionRules::Check refused(const QString& code, const QString& message) {
    PostingVersionRules::Check c;
    c.outcome = PostingVersionRules::Outcome::Refused;
    c.failure = PostingStageResult::failure(code, message);
    return c;
}
} // namespace

PostingVersionRules::Check PostingVersionRules::checkStoredState(const MapTransactionHeader& header,
                                                                 const QString& storedStatus,
                                                                 qint64 storedTransactionVersion,
                                                                 const Messages& messages) {
    bool replay = false;
    if (storedStatus == QLatin1String("posted")) {
        // With 5 stored, header version 6 is refused, while 5 or 4 is a replay.
        if (storedTransactionVersion < header.transactionVersion) {
            return refused(QStringLiteral("already_posted"), messages.alreadyPosted);
        }
        replay = true;
    } else if (storedStatus != QLatin1String("draft")) {
        return refused(QStringLiteral("invalid_status_for_post"),
                       QStringLiteral("Post requires draft ") + messages.statusWord + QStringLiteral(", got ") +
                           storedStatus);
    }
    // Replays pass through this test too, so a posted row does not excuse an unknown header
    // status.
    if (header.status != QLatin1String("draft") && header.status != QLatin1String("posted")) {
        return refused(QStringLiteral("invalid_aggregate_status"),
                       QStringLiteral("Aggregate status must be draft or posted, got ") + header.status);
    }
    // The header may carry the stored version or the one after it: 3 stored accepts 3 and 4 and
    // refuses 2 and 5. Replays skip this, since their header may lawfully lie further behind.
    if (!replay && header.transactionVersion != storedTransactionVersion &&
        header.transactionVersion != storedTransactionVersion + 1) {
        return refused(QStringLiteral("transaction_version_mismatch"),
                       QStringLiteral("Expected transaction_version %1 or %2, got %3")
                           .arg(storedTransactionVersion)
                           .arg(storedTransactionVersion + 1)
                           .arg(header.transactionVersion));
    }
    Check c;
    c.outcome = replay ? Outcome::Replay : Outcome::FirstPost;
    return c;
}

qint64 PostingVersionRules::storedVersion(const QVariant& value, qint64 fallback) {
    if (value.isNull() || !value.isValid()) {
        return fallback;
    }
    // Other types go through their text, so a double 3 reads as 3 but 3.5 gives the fallback.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        return value.toLongLong();
    }
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? parsed : fallback;
}

// The header's own status decides, not the Check outcome: a draft at 3 gives 4, a posted header at
// 4 stays at 4.
qint64 PostingVersionRules::nextTransactionVersion(const MapTransactionHeader& header) {
    return header.status == QLatin1String("posted") ? header.transactionVersion : header.transactionVersion + 1;
}

// Uses the same condition as the transaction version, so both numbers rise together or not at all.
qint64 PostingVersionRules::nextRowVersion(const MapTransactionHeader& header) {
    return header.status == QLatin1String("posted") ? header.rowVersion : header.rowVersion + 1;
}
