#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

// Times every statement SQLite runs on one connection (sqlite3_trace_v2
// profile events), grouped by the statement's text, triggers included.
// While it lives, the connection reports to it.
class StatementProfile {
public:
    explicit StatementProfile(QSqlDatabase db);
    ~StatementProfile();
    StatementProfile(const StatementProfile&) = delete;
    StatementProfile& operator=(const StatementProfile&) = delete;

    struct Entry {
        QString sql;
        qint64 calls = 0;
        qint64 totalNs = 0;
        qint64 pagesRead = 0; // from the file or the log, its triggers' included
    };
    // The heaviest statements first.
    std::vector<Entry> entries() const;
    // "total ms, calls, mean ms, statement" lines for the top ones.
    QString report(int top = 25) const;
    void clear() {
        _entries.clear();
        _triggers.clear();
    }
    // The statements run (each call of each text, triggers' own not
    // counted) and the triggers fired, by name.
    qint64 statementCalls() const;
    // The time of every statement run, added up.
    qint64 statementNs() const;
    const QHash<QString, qint64>& triggers() const { return _triggers; }
    qint64 triggerCalls() const;
    // "calls  name" lines, most fired first.
    QString triggerReport() const;

    void add(const QString& sql, qint64 ns, qint64 pagesRead = 0);
    void addTrigger(const QString& name) { ++_triggers[name]; }
    // A statement's start (its first step) and the nanoseconds since then,
    // -1 when its start was not seen.
    void started(const void* statement) { _starts[statement] = _clock.nsecsElapsed(); }
    qint64 elapsedSinceStart(const void* statement) {
        const auto it = _starts.constFind(statement);
        if (it == _starts.constEnd()) {
            return -1;
        }
        const qint64 ns = _clock.nsecsElapsed() - *it;
        _starts.erase(it);
        return ns;
    }

    // The connection's page cache since the last take: pages found in the
    // cache, pages read from the file or the write-ahead log, and pages
    // written (in WAL mode, the frames its commits appended).
    struct Pages {
        qint64 hits = 0;
        qint64 misses = 0;
        qint64 writes = 0;
    };
    static Pages takePages(QSqlDatabase db);

    // Runs call under a profile and prints to stderr, under title, the
    // heaviest statements (at most `most`, all when negative) with their
    // query plans. The plans are asked of SQLite itself with the
    // placeholders left unbound (they read as NULL; the plan does not
    // depend on them): the driver refuses a statement left unbound.
    static void printPlans(QSqlDatabase db, const char* title, const std::function<void()>& call, int most = -1);

    // The statements call ran, in order, each with the values it was bound
    // to (read off its text with the values written in), so they can be run
    // again alone as they ran; one whose values cannot be read off has its
    // text with the values written in and none to bind.
    struct Ran {
        QString sql;
        QVariantList values;
        bool bound = false;
        qint64 rows = 0; // the rows the call read of it (it may stop early)
        bool finished = false; // stepped until it ended, past its last row
        // The rows to read again as the call read them: every one and the
        // step that ends the statement when the call ran it to its end (a
        // statement that gave no row was still run), else as many as it read.
        qint64 rowsToRead() const { return finished ? -1 : rows; }
    };
    static std::vector<Ran> statementsRun(QSqlDatabase db, const std::function<void()>& call);
    // The same for db and for every connection the call opened meanwhile
    // (the parts of a report read in parts): db's statements first, then
    // each other connection's, in the order they were opened.
    static std::vector<std::vector<Ran>> statementsRunOnEveryConnection(QSqlDatabase db,
                                                                        const std::function<void()>& call);

private:
    void* _handle = nullptr;
    QHash<QString, Entry> _entries;
    QHash<QString, qint64> _triggers;
    qint64 _misses = 0; // the connection's page cache misses at the last statement's end
    QElapsedTimer _clock;
    QHash<const void*, qint64> _starts;
};

// A statement prepared once on the connection's own SQLite handle and run
// through SQLite's interface alone: bound, stepped through, every column of
// every row read once, by the kind of value the column holds (one call into
// SQLite a number, two a text or bytes: its data and length). The least a
// read of those rows costs in this process (no driver, no QVariant per
// value, no asking each value's kind).
class RawStatement {
public:
    RawStatement(QSqlDatabase db, const QString& sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    // At most `rows` rows (all when negative), as the call read them.
    void run(const QVariantList& values, qint64 rows = -1);

    // What every run of every raw statement did since the last take, on any
    // thread: the rows it gave, the steps of SQLite's machine it took (the
    // work of the rows it looked at, index and table alike) and the rows it
    // stepped over in a full scan of a table or an index.
    struct Work {
        qint64 rowsGiven = 0;
        qint64 machineSteps = 0;
        qint64 fullScanSteps = 0;
    };
    static Work takeWork();

private:
    void* _statement = nullptr;
    std::vector<int> _kinds; // each column's kind of value, found on the first row it is not null
};
