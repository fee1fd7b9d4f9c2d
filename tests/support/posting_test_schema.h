#pragma once

#include <QSqlDatabase>

// Tables the posting tests need. The document tables of the small test kind
// exist only here; the effect and outbox tables are created only when the
// database does not have them already.
class PostingTestSchema {
public:
    static void ensure(QSqlDatabase& db);
};
