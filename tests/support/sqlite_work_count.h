#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Counts the work SQLite does on one connection while it lives: statements
// started (a trigger's counted with the statement that fires it) and rows
// handed back. A check that an operation does not grow with the data
// compares these on a small and a large database instead of timing it.
class SqliteWorkCount {
public:
    explicit SqliteWorkCount(QSqlDatabase db);
    ~SqliteWorkCount();
    SqliteWorkCount(const SqliteWorkCount&) = delete;
    SqliteWorkCount& operator=(const SqliteWorkCount&) = delete;

    qint64 statements() const { return _statements; }
    qint64 rows() const { return _rows; }
    // Virtual-machine steps of the finished statements: the rows SQLite
    // visited, in index and table, not only those it handed back.
    qint64 steps() const { return _steps; }
    // The text of each statement started, in order.
    const QStringList& statementTexts() const { return _texts; }
    void reset() {
        _statements = 0;
        _rows = 0;
        _steps = 0;
        _texts.clear();
    }

    // Called by SQLite.
    void countStatement(const char* text) {
        ++_statements;
        _texts << QString::fromUtf8(text);
    }
    void countRow() { ++_rows; }
    void countSteps(qint64 steps) { _steps += steps; }

private:
    void* _handle = nullptr;
    qint64 _statements = 0;
    qint64 _rows = 0;
    qint64 _steps = 0;
    QStringList _texts;
};
