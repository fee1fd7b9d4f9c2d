#pragma once

#include <QSqlDatabase>
#include <QString>

// RAII transaction: commits when commit() is called, rolls back when the
// guard goes out of scope without it (e.g. through an exception). Nested
// guards on the same connection use savepoints. The statements that begin,
// commit and roll back (and each depth's savepoint) are prepared once per
// connection and run again by every later guard.
class SqlTransaction {
public:
    explicit SqlTransaction(QSqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void commit();
    void rollback();
    bool isNested() const { return _depth > 0; }
    // Whether a guard is open on the connection of that name (on this
    // connection nothing else can change the schema under it).
    static bool isOpenOn(const QString& connectionName);

private:
    QSqlDatabase& _db;
    int _depth = 0; // the savepoint's depth; 0 for the outer transaction
    bool _done = false;
};
