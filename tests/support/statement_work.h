#pragma once

#include <QSqlDatabase>
#include <QString>

// Counts the work SQLite does on one connection while it lives: the
// statements run (triggers included) and the virtual-machine steps they
// took, which grow with every row a statement reads. A check on work done,
// not on the clock.
class StatementWork {
public:
    explicit StatementWork(QSqlDatabase db);
    ~StatementWork();
    StatementWork(const StatementWork&) = delete;
    StatementWork& operator=(const StatementWork&) = delete;

    qint64 statements() const { return _statements; }
    qint64 steps() const { return _steps; }
    // "<statements> statements, <steps> steps".
    QString summary() const;

    // Forgets what was counted so far (statements kept prepared start from
    // zero too once they have run under the count).
    void reset() {
        _statements = 0;
        _steps = 0;
    }
    void add(qint64 steps) {
        ++_statements;
        _steps += steps;
    }

private:
    void* _handle = nullptr;
    qint64 _statements = 0;
    qint64 _steps = 0;
};
