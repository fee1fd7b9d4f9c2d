#pragma once

#include "support/statement_profile.h"

#include "reports/store_movement_summary_reader.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"
#include "storage/kept_read_connections.h"
#include "storage/text_set_function.h"

#include <QSqlDatabase>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// A call that reads in parts, its statements recorded part by part and run
// again alone through SQLite's interface: the least work its reads cost.
// The statements each part of a report read in parts ran on its own
// connection, as the program's call ran them (recorded on every connection
// it opened); empty when it read on one connection alone or wrote anything.
// The connections the parts keep open are closed first, so the call opens
// (and records) them again, and after, so none goes on with the recording's
// hook.
inline std::vector<std::vector<StatementProfile::Ran>> partsRun(QSqlDatabase d, const std::function<void()>& call) {
    KeptReadConnections::closeFile(d.databaseName());
    std::vector<std::vector<StatementProfile::Ran>> every = StatementProfile::statementsRunOnEveryConnection(d, call);
    KeptReadConnections::closeFile(d.databaseName());
    std::vector<std::vector<StatementProfile::Ran>> parts;
    for (std::size_t i = 1; i < every.size(); ++i) {
        std::vector<StatementProfile::Ran> reads;
        for (const StatementProfile::Ran& r : every[i]) {
            const QString head = r.sql.trimmed().left(6).toUpper();
            if (head == QLatin1String("PRAGMA")) {
                continue;
            }
            // A part may hold its reads in one read transaction.
            const bool transaction = head.startsWith(QLatin1String("BEGIN")) ||
                                     head.startsWith(QLatin1String("COMMIT")) || head.startsWith(QLatin1String("END")) ||
                                     head.startsWith(QLatin1String("ROLLBA"));
            if (!transaction && head != QLatin1String("SELECT") && !head.startsWith(QLatin1String("WITH"))) {
                return {};
            }
            reads.push_back(r);
        }
        if (!reads.empty()) {
            parts.push_back(std::move(reads));
        }
    }
    if (parts.size() < 2) {
        return {};
    }
    // Handed out the part that read the most rows first, as the program
    // hands out its longest part (a period's product sums) first: the
    // connections open in no set order, and a long part handed out last
    // started some milliseconds after the first.
    const auto rowsOf = [](const std::vector<StatementProfile::Ran>& part) {
        qint64 n = 0;
        for (const StatementProfile::Ran& r : part) {
            n += r.rows;
        }
        return n;
    };
    std::stable_sort(parts.begin(), parts.end(),
                     [&rowsOf](const auto& a, const auto& b) { return rowsOf(a) > rowsOf(b); });
    // What the caller's connection read between and around the parts comes
    // first, as a part of its own run on that connection.
    std::vector<StatementProfile::Ran> own;
    for (const StatementProfile::Ran& r : every.front()) {
        const QString head = r.sql.trimmed().left(6).toUpper();
        if (head == QLatin1String("SELECT") || head.startsWith(QLatin1String("WITH"))) {
            own.push_back(r);
        }
    }
    parts.insert(parts.begin(), std::move(own));
    return parts;
}

// One part's statements run on c, one after the other through SQLite's
// interface, each prepared once (as the parts keep theirs). A statement
// asking a set function of the part's own ("ruzidov_...(x)", a
// TextSetFunction) has the set made again from the rows of the statement
// before it (the values and whether each is bytes), as the part made it.
inline void runPartOn(QSqlDatabase& c, const std::vector<StatementProfile::Ran>& part) {
    std::unordered_map<QString, std::unique_ptr<RawStatement>> prepared;
    std::vector<std::unique_ptr<TextSetFunction>> sets;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const StatementProfile::Ran& r = part[i];
        const QString next = i + 1 < part.size() ? part[i + 1].sql : QString();
        const qsizetype f = next.indexOf(QLatin1String("ruzidov_"));
        if (f < 0) {
            std::unique_ptr<RawStatement>& s = prepared[r.sql];
            if (!s) {
                s = std::make_unique<RawStatement>(c, r.sql);
            }
            s->run(r.values, r.rowsToRead());
            continue;
        }
        const QString name = next.mid(f, next.indexOf(QLatin1Char('('), f) - f);
        sets.push_back(std::make_unique<TextSetFunction>(c, name));
        DirectStatement q(c, r.sql);
        q.bind(r.values);
        while (q.next()) {
            if (q.isNull(0)) {
                continue;
            }
            if (q.whole(1) != 0) {
                sets.back()->insertBytes(q.utf8(0));
            } else {
                sets.back()->insertText(q.utf8(0));
            }
        }
    }
    prepared.clear(); // before the sets they may ask
}

// The caller's own reads on its connection, then the parts' own statements,
// each part on a read-only connection of its own and all at once (the parts
// of every round of the call together), through SQLite's interface alone
// (runPartOn). With a group, the parts
// run on kept connections of that group (as a read on kept connections
// runs), with the page cache the store-movement summary's parts keep.
inline void runParts(QSqlDatabase d, const std::vector<std::vector<StatementProfile::Ran>>& parts,
                     const QString& keptGroup = {}) {
    const auto runAll = [](QSqlDatabase& c, const std::vector<StatementProfile::Ran>& part) { runPartOn(c, part); };
    runAll(d, parts.front());
    std::vector<ConcurrentReads::Work> works;
    for (std::size_t k = 1; k < parts.size(); ++k) {
        works.push_back([&runAll, &part = parts[k]](QSqlDatabase& c) { runAll(c, part); });
    }
    if (keptGroup.isEmpty()) {
        ConcurrentReads::run(d, works);
    } else {
        ConcurrentReads::runKept(d, keptGroup, StoreMovementSummaryReader::kPartCacheKiB, works);
    }
}

// Every part's statements, the caller's first, one after the other on the
// caller's warm connection: the same reads without a connection of their
// own each.
inline void runPartsOnOne(QSqlDatabase d, const std::vector<std::vector<StatementProfile::Ran>>& parts) {
    for (const std::vector<StatementProfile::Ran>& part : parts) {
        runPartOn(d, part);
    }
}
