#include "support/statement_profile.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {
int onTrace(unsigned type, void* context, void* statement, void* elapsed) {
    if (type != SQLITE_TRACE_PROFILE) {
        return 0;
    }
    auto* profile = static_cast<StatementProfile*>(context);
    const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    profile->add(QString::fromUtf8(text ? text : "?"), static_cast<qint64>(*static_cast<sqlite3_int64*>(elapsed)));
    return 0;
}

int onExpanded(unsigned type, void* context, void* statement, void*) {
    if (type != SQLITE_TRACE_PROFILE) {
        return 0;
    }
    if (char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        static_cast<QStringList*>(context)->append(QString::fromUtf8(text));
        sqlite3_free(text);
    }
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
    sqlite3* handle = handleOf(db);
    _handle = handle;
    if (handle) {
        sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, &onTrace, this);
    }
}

StatementProfile::~StatementProfile() {
    if (_handle) {
        sqlite3_trace_v2(static_cast<sqlite3*>(_handle), 0, nullptr, nullptr);
    }
}

void StatementProfile::add(const QString& sql, qint64 ns) {
    Entry& e = _entries[sql];
    e.sql = sql;
    ++e.calls;
    e.totalNs += ns;
}

std::vector<StatementProfile::Entry> StatementProfile::entries() const {
    std::vector<Entry> out(_entries.begin(), _entries.end());
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.totalNs > b.totalNs; });
    return out;
}

QString StatementProfile::report(int top) const {
    QString out;
    int n = 0;
    for (const Entry& e : entries()) {
        if (n++ >= top) {
            break;
        }
        out += QStringLiteral("%1 ms  %2 calls  %3 ms each  %4\n")
                   .arg(static_cast<double>(e.totalNs) / 1e6, 9, 'f', 2)
                   .arg(e.calls, 7)
                   .arg(static_cast<double>(e.totalNs) / 1e6 / static_cast<double>(e.calls), 8, 'f', 3)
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

QStringList StatementProfile::expandedStatements(QSqlDatabase db, const std::function<void()>& call) {
    QStringList out;
    sqlite3* handle = handleOf(db);
    if (!handle) {
        call();
        return out;
    }
    sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, &onExpanded, &out);
    try {
        call();
    } catch (...) {
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return out;
}
