#pragma once

#include "printing/report_row.h"
#include "reports/report_statement.h"
#include "storage/direct_statement.h"

#include <QList>
#include <QSqlDatabase>
#include <functional>
#include <type_traits>
#include <vector>

// Reads a long report list cut into parts whose rows, one part after the
// other, are the whole list: all parts at once, each on a read-only
// connection of its own thread (ConcurrentReads), or one after the other on
// the caller's connection when that connection cannot share its rows so (a
// transaction of its own open, a database in memory) or another connection
// committed while the parts ran. Rows are read in place (DirectStatement)
// with the values and keys QtSql would give them.
class ReportPartsReader {
public:
    using Read = std::function<void(QSqlDatabase&)>;

    // Runs the reads at once when there are several and db allows it, else
    // (or when they could not read one state) one after the other on db.
    // A read may so run twice: it sets what it reads whole each time.
    static void run(QSqlDatabase& db, const std::vector<Read>& reads);
    // The same reads one after the other on db, in one read transaction
    // (when none is open on it) so they read one state: for parts that end
    // sooner so than at once on connections of their own.
    static void runInOne(QSqlDatabase& db, const std::vector<Read>& reads);
    // The same reads at once, each on a kept connection of its own with
    // SQLite's default page cache (for parts that each pass over their
    // stretch of a table once): false, with nothing to be trusted from
    // them, when that was not possible or a commit came between.
    static bool runAtOnce(QSqlDatabase& db, const std::vector<Read>& reads);

    // The rows of every part's statement, the parts in the order given.
    static QList<ReportRow> rows(QSqlDatabase& db, const std::vector<ReportStatement>& parts);

    // The parts' rows one part after the other; the parts are emptied.
    template <class Row>
    static QList<Row> joined(std::vector<QList<Row>>& parts) {
        if (parts.size() == 1) {
            return std::move(parts.front());
        }
        qsizetype total = 0;
        for (const QList<Row>& part : parts) {
            total += part.size();
        }
        QList<Row> out;
        out.reserve(total);
        for (QList<Row>& part : parts) {
            for (Row& row : part) {
                out.append(std::move(row));
            }
            part = {};
        }
        return out;
    }

    // The rows of one statement on db: the columns in the statement's order,
    // each under its name.
    static QList<ReportRow> rowsOf(QSqlDatabase& db, const ReportStatement& statement);

    // The same reads as typed records, each made by `of` from the statement
    // standing on its row.
    template <class Record, class Of>
    static QList<Record> recordsOf(QSqlDatabase& db, const ReportStatement& statement, const Of& of) {
        DirectStatement q(db, statement.sql);
        q.bind(statement.binds);
        QList<Record> out;
        while (q.next()) {
            // A reader that takes the record before may share its texts.
            if constexpr (std::is_invocable_v<const Of&, const DirectStatement&, const Record*>) {
                out.append(of(q, out.isEmpty() ? nullptr : &out.constLast()));
            } else {
                out.append(of(q));
            }
        }
        return out;
    }
    template <class Record, class Of>
    static QList<Record> records(QSqlDatabase& db, const std::vector<ReportStatement>& parts, const Of& of) {
        if (parts.size() == 1) {
            return recordsOf<Record>(db, parts.front(), of);
        }
        std::vector<QList<Record>> read(parts.size());
        std::vector<Read> reads;
        reads.reserve(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            reads.push_back(
                [&parts, &read, &of, i](QSqlDatabase& on) { read[i] = recordsOf<Record>(on, parts[i], of); });
        }
        run(db, reads);
        return joined(read);
    }

    // The page cache of all parts of one read together, in KiB, shared out
    // equally (SQLite's default is 2 MB a connection): a part reads its own
    // stretch of the file, each page about once, so its share holds what it
    // comes back to; taken only as the part reads pages, and let go with its
    // connection. Eight parts of 64 MB each held half a gigabyte at once.
    static constexpr int kPartsCacheKiB = 64 * 1024;
    static constexpr int kPartCacheMinKiB = 8 * 1024;
    static int partCacheKiB(std::size_t parts);
};
