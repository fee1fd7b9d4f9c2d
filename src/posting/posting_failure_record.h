#pragma once

#include "posting/posting_result.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class DomainContext;

// A stored document and its posting as one write: the draft, its posting and
// the document's audit rows commit together, so a program killed between
// draft and post leaves nothing behind. A posting that fails keeps its draft
// in plain sight, together with an audit row "posting_failed" naming it;
// that row is what tells such a draft from one an older program left when
// it was killed (see UnfinishedDraftSweep).
class PostingFailureRecord {
public:
    static QString action() { return QStringLiteral("posting_failed"); }

    // Runs draftAndPost (the sync service's draft-and-post call) inside one
    // transaction; on a failed result records the failure for entityType
    // and documentId on that transaction before it commits.
    static PostingResult draftAndPost(DomainContext& context, const QString& entityType, const QString& documentId,
                                      const std::function<PostingResult()>& draftAndPost);

    // Whether a failed posting of that document was recorded.
    static bool isRecorded(QSqlDatabase& db, const QString& organizationId, const QString& entityType,
                           const QString& documentId);
};
