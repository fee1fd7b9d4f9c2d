#include "support/statement_profile.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
int onTrace(unsigned type, void* context, void* statement, void* elapsed) {
    auto* profile = static_cast<StatementProfile*>(context);
    if (type == SQLITE_TRACE_STMT) {
        // A trigger's program starts with a comment that names it.
        const char* text = static_cast<const char*>(elapsed);
        if (text && std::strncmp(text, "-- TRIGGER ", 11) == 0) {
            profile->addTrigger(QString::fromUtf8(text + 11));
        } else {
            profile->started(statement);
        }
        return 0;
    }
    if (type != SQLITE_TRACE_PROFILE) {
        return 0;
    }
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    // SQLite's own figure is in whole milliseconds on this platform: the
    // statement's time is taken from its start on a clock of nanoseconds.
    const qint64 ns = profile->elapsedSinceStart(statement);
    int misses = 0;
    int highest = 0;
    sqlite3_db_status(sqlite3_db_handle(stmt), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
    const char* text = sqlite3_sql(stmt);
    profile->add(QString::fromUtf8(text ? text : "?"),
                 ns >= 0 ? ns : static_cast<qint64>(*static_cast<sqlite3_int64*>(elapsed)), misses);
    return 0;
}

// The values bound into a statement, read off its expanded text against
// its text with the placeholders: where the one has a placeholder the other
// has the value written as an SQL literal (a quoted text, a number, NULL or
// a blob).
bool boundValues(const QByteArray& sql, const QByteArray& expanded, QVariantList& values) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < sql.size()) {
        const char c = sql.at(i);
        if (c == '\'' || c == '"') {
            // A literal or a quoted name of the statement itself: copied alike.
            const qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0) {
                return false;
            }
            const qsizetype n = end + 1 - i;
            if (expanded.mid(j, n) != sql.mid(i, n)) {
                return false;
            }
            i += n;
            j += n;
            continue;
        }
        if (c == '?' || c == ':' || c == '@' || c == '$') {
            qsizetype k = i + 1;
            while (k < sql.size() && (std::isalnum(static_cast<unsigned char>(sql.at(k))) || sql.at(k) == '_')) {
                ++k;
            }
            i = k;
            if (j >= expanded.size()) {
                return false;
            }
            if (expanded.at(j) == '\'') {
                QByteArray text;
                ++j;
                while (j < expanded.size()) {
                    if (expanded.at(j) == '\'') {
                        if (j + 1 < expanded.size() && expanded.at(j + 1) == '\'') {
                            text += '\'';
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    text += expanded.at(j++);
                }
                ++j;
                values << QString::fromUtf8(text);
            } else if (expanded.mid(j, 4) == "NULL") {
                values << QVariant();
                j += 4;
            } else if (expanded.at(j) == 'x' || expanded.at(j) == 'X') {
                const qsizetype end = expanded.indexOf('\'', j + 2);
                if (end < 0) {
                    return false;
                }
                values << QByteArray::fromHex(expanded.mid(j + 2, end - j - 2));
                j = end + 1;
            } else {
                qsizetype k2 = j;
                while (k2 < expanded.size() && (std::isdigit(static_cast<unsigned char>(expanded.at(k2))) ||
                                                std::strchr("+-.eE", expanded.at(k2)))) {
                    ++k2;
                }
                const QByteArray number = expanded.mid(j, k2 - j);
                if (number.isEmpty()) {
                    return false;
                }
                bool ok = false;
                if (number.contains('.') || number.contains('e') || number.contains('E')) {
                    values << number.toDouble(&ok);
                } else {
                    values << number.toLongLong(&ok);
                }
                if (!ok) {
                    return false;
                }
                j = k2;
            }
            continue;
        }
        if (j >= expanded.size() || expanded.at(j) != c) {
            return false;
        }
        ++i;
        ++j;
    }
    return j == expanded.size();
}

struct Recording {
    std::atomic<bool> active{true}; // a connection left open after a call stops recording
    std::vector<StatementProfile::Ran> ran;
    QHash<void*, qint64> rows; // rows handed out so far, per running statement
};

int onExpanded(unsigned type, void* context, void* statement, void*) {
    auto* recording = static_cast<Recording*>(context);
    if (!recording->active) {
        return 0;
    }
    if (type == SQLITE_TRACE_ROW) {
        ++recording->rows[statement];
        return 0;
    }
    if (type != SQLITE_TRACE_PROFILE) {
        return 0;
    }
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    StatementProfile::Ran ran;
    ran.rows = recording->rows.take(statement);
    // The profile event of a statement stepped to its end comes from that
    // last step, once it has halted; one put back before its end is still
    // running when its reset reports it.
    ran.finished = sqlite3_stmt_busy(stmt) == 0;
    ran.sql = QString::fromUtf8(sqlite3_sql(stmt));
    if (char* text = sqlite3_expanded_sql(stmt)) {
        ran.bound = boundValues(QByteArray(sqlite3_sql(stmt)), QByteArray(text), ran.values);
        if (!ran.bound) {
            ran.sql = QString::fromUtf8(text); // run as written out
            ran.values.clear();
        }
        sqlite3_free(text);
    }
    recording->ran.push_back(ran);
    return 0;
}

sqlite3* handleOf(QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(v.data());
}
} // namespace

StatementProfile::StatementProfile(QSqlDatabase db) {
    _clock.start();
    sqlite3* handle = handleOf(db);
    _handle = handle;
    if (handle) {
        int misses = 0;
        int highest = 0;
        sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
        _misses = misses;
        sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE | SQLITE_TRACE_STMT, &onTrace, this);
    }
}

StatementProfile::~StatementProfile() {
    if (_handle) {
        sqlite3_trace_v2(static_cast<sqlite3*>(_handle), 0, nullptr, nullptr);
    }
}

void StatementProfile::add(const QString& sql, qint64 ns, qint64 misses) {
    Entry& e = _entries[sql];
    e.sql = sql;
    ++e.calls;
    e.totalNs += ns;
    // The count only grows between two takes (takePages resets it).
    if (misses >= _misses) {
        e.pagesRead += misses - _misses;
    }
    _misses = misses;
}

qint64 StatementProfile::statementCalls() const {
    qint64 n = 0;
    for (const Entry& e : _entries) {
        n += e.calls;
    }
    return n;
}

qint64 StatementProfile::triggerCalls() const {
    qint64 n = 0;
    for (const qint64 calls : _triggers) {
        n += calls;
    }
    return n;
}

QString StatementProfile::triggerReport() const {
    std::vector<std::pair<QString, qint64>> fired(_triggers.keyValueBegin(), _triggers.keyValueEnd());
    std::sort(fired.begin(), fired.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QString out;
    for (const auto& [name, calls] : fired) {
        out += QStringLiteral("%1  %2\n").arg(calls, 7).arg(name);
    }
    return out;
}

StatementProfile::Pages StatementProfile::takePages(QSqlDatabase db) {
    Pages pages;
    sqlite3* handle = handleOf(db);
    if (!handle) {
        return pages;
    }
    const auto take = [handle](int what) {
        int current = 0;
        int highest = 0;
        sqlite3_db_status(handle, what, &current, &highest, 1);
        return static_cast<qint64>(current);
    };
    pages.hits = take(SQLITE_DBSTATUS_CACHE_HIT);
    pages.misses = take(SQLITE_DBSTATUS_CACHE_MISS);
    pages.writes = take(SQLITE_DBSTATUS_CACHE_WRITE);
    return pages;
}

std::vector<StatementProfile::Entry> StatementProfile::entries() const {
    std::vector<Entry> out(_entries.begin(), _entries.end());
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.totalNs > b.totalNs; });
    return out;
}

qint64 StatementProfile::statementNs() const {
    qint64 ns = 0;
    for (const Entry& e : _entries) {
        ns += e.totalNs;
    }
    return ns;
}

QString StatementProfile::report(int top) const {
    QString out;
    int n = 0;
    for (const Entry& e : entries()) {
        if (n++ >= top) {
            break;
        }
        out += QStringLiteral("%1 ms  %2 calls  %3 ms each  %4 pages read  %5\n")
                   .arg(static_cast<double>(e.totalNs) / 1e6, 9, 'f', 2)
                   .arg(e.calls, 7)
                   .arg(static_cast<double>(e.totalNs) / 1e6 / static_cast<double>(e.calls), 8, 'f', 3)
                   .arg(e.pagesRead, 5)
                   .arg(e.sql.simplified().left(220));
    }
    return out;
}

void StatementProfile::printPlans(QSqlDatabase db, const char* title, const std::function<void()>& call, int most) {
    std::vector<Entry> entries;
    {
        StatementProfile profile(db);
        call();
        entries = profile.entries();
    }
    std::fprintf(stderr, "-- %s\n", title);
    sqlite3* handle = handleOf(db);
    int shown = 0;
    for (const Entry& e : entries) {
        if (most >= 0 && ++shown > most) {
            break;
        }
        std::fprintf(stderr, "%9.2f ms  %s\n", static_cast<double>(e.totalNs) / 1e6, qPrintable(e.sql.simplified()));
        const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + e.sql).toUtf8();
        sqlite3_stmt* plan = nullptr;
        if (!handle || sqlite3_prepare_v2(handle, text.constData(), -1, &plan, nullptr) != SQLITE_OK) {
            sqlite3_finalize(plan);
            continue;
        }
        while (sqlite3_step(plan) == SQLITE_ROW) {
            std::fprintf(stderr, "      %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        }
        sqlite3_finalize(plan);
    }
}

std::vector<StatementProfile::Ran> StatementProfile::statementsRun(QSqlDatabase db, const std::function<void()>& call) {
    Recording recording;
    sqlite3* handle = handleOf(db);
    if (!handle) {
        call();
        return {};
    }
    sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE | SQLITE_TRACE_ROW, &onExpanded, &recording);
    try {
        call();
    } catch (...) {
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return recording.ran;
}

namespace {
// The recordings of the connections opened while statementsRunOnEveryConnection
// runs; kept for the life of the process, as a connection may outlive the call
// (it then records nothing more).
std::mutex g_everyLock;
std::vector<std::unique_ptr<Recording>> g_every;
bool g_recordingEvery = false;

int traceNewConnection(sqlite3* handle, char**, const sqlite3_api_routines*) {
    const std::lock_guard<std::mutex> hold(g_everyLock);
    if (g_recordingEvery) {
        g_every.push_back(std::make_unique<Recording>());
        sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE | SQLITE_TRACE_ROW, &onExpanded, g_every.back().get());
    }
    return SQLITE_OK;
}
} // namespace

std::vector<std::vector<StatementProfile::Ran>>
StatementProfile::statementsRunOnEveryConnection(QSqlDatabase db, const std::function<void()>& call) {
    std::size_t first = 0;
    {
        const std::lock_guard<std::mutex> hold(g_everyLock);
        first = g_every.size();
        g_recordingEvery = true;
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceNewConnection));
    const auto stop = [&] {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&traceNewConnection));
        const std::lock_guard<std::mutex> hold(g_everyLock);
        g_recordingEvery = false;
    };
    std::vector<std::vector<Ran>> out;
    try {
        out.push_back(statementsRun(db, call));
    } catch (...) {
        stop();
        throw;
    }
    stop();
    const std::lock_guard<std::mutex> hold(g_everyLock);
    for (std::size_t i = first; i < g_every.size(); ++i) {
        g_every[i]->active = false;
        out.push_back(std::move(g_every[i]->ran));
        g_every[i]->ran.clear();
    }
    return out;
}

namespace {
// Where the values read are put, so that reading them is not left out:
// once a run, from a sum of its own. Parts run at once on several threads
// each wrote every value here, and the one line of memory went back and
// forth between their processors at every value.
volatile std::uintptr_t g_readSink = 0;
std::atomic<qint64> g_rowsGiven{0};
std::atomic<qint64> g_machineSteps{0};
std::atomic<qint64> g_fullScanSteps{0};
} // namespace

RawStatement::RawStatement(QSqlDatabase db, const QString& sql) {
    sqlite3* handle = handleOf(db);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (!handle || sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw std::runtime_error("cannot prepare " + text.toStdString());
    }
    _statement = statement;
}

RawStatement::~RawStatement() { sqlite3_finalize(static_cast<sqlite3_stmt*>(_statement)); }

void RawStatement::run(const QVariantList& values, qint64 rows) {
    auto* q = static_cast<sqlite3_stmt*>(_statement);
    sqlite3_reset(q);
    sqlite3_clear_bindings(q);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.isNull()) {
            sqlite3_bind_null(q, i + 1);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(q, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(q, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(q, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(q, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    // Each column is read once a row, by the kind of value it holds, as a
    // reader that knows its columns reads them (a number with one call,
    // a text with its bytes and length). Asking each value's kind first, a
    // second call into SQLite per value (each takes the connection's
    // lock), made a read of 300,000 rows of four columns some 35 ms slower
    // than the program's own read of them. A column's kind is asked until
    // it holds a value that is not null.
    const int columns = sqlite3_column_count(q);
    _kinds.assign(std::size_t(std::max(columns, 0)), SQLITE_NULL);
    int* kinds = _kinds.data();
    std::uintptr_t sink = 0;
    int rc = SQLITE_ROW;
    qint64 read = 0;
    while ((rows < 0 || read < rows) && (rc = sqlite3_step(q)) == SQLITE_ROW) {
        ++read;
        for (int c = 0; c < columns; ++c) {
            if (kinds[c] == SQLITE_NULL) {
                kinds[c] = sqlite3_column_type(q, c);
            }
            switch (kinds[c]) {
            case SQLITE_INTEGER:
                sink += std::uintptr_t(sqlite3_column_int64(q, c));
                break;
            case SQLITE_FLOAT:
                sink += std::uintptr_t(sqlite3_column_double(q, c) != 0.0);
                break;
            case SQLITE_NULL:
                break;
            case SQLITE_BLOB:
                sink += reinterpret_cast<std::uintptr_t>(sqlite3_column_blob(q, c)) +
                        std::uintptr_t(sqlite3_column_bytes(q, c));
                break;
            default:
                sink += reinterpret_cast<std::uintptr_t>(sqlite3_column_text(q, c)) +
                        std::uintptr_t(sqlite3_column_bytes(q, c));
                break;
            }
        }
    }
    g_readSink = g_readSink + sink;
    g_rowsGiven += read;
    g_machineSteps += sqlite3_stmt_status(q, SQLITE_STMTSTATUS_VM_STEP, 1);
    g_fullScanSteps += sqlite3_stmt_status(q, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(q)));
    }
    sqlite3_reset(q);
}

RawStatement::Work RawStatement::takeWork() {
    return Work{g_rowsGiven.exchange(0), g_machineSteps.exchange(0), g_fullScanSteps.exchange(0)};
}
