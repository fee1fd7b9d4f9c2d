#pragma once

#include <QSqlDatabase>

// The document tables of the small test kind that the posting tests post;
// they exist only in tests. Effects and outbox rows go to the real tables.
class PostingTestSchema {
public:
    static void ensure(QSqlDatabase& db);
};
