#include "reports/report_parts_reader.h"

#include "storage/concurrent_reads.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <sqlite3.h>

#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

void ReportPartsReader::run(QSqlDatabase& db, const std::vector<Read>& reads) {
    if (reads.size() > 1 && ConcurrentReads::possible(db)) {
        // A part's connection is its own: given room for every page it
        // reads, it reads each page of a large file once, not again after
        // the default 2 MB of pages pushed it out. The pages go back to the
        // heap once it is done.
        if (ConcurrentReads::run(db, reads, partCacheKiB(reads.size()))) {
            return;
        }
    }
    for (const Read& read : reads) {
        read(db);
    }
}

void ReportPartsReader::runInOne(QSqlDatabase& db, const std::vector<Read>& reads) {
    // A transaction the caller holds open already reads one state.
    sqlite3* handle = db.isOpen() ? Sql::sqliteHandle(db) : nullptr;
    std::optional<SqlTransaction> snapshot;
    if (handle != nullptr && sqlite3_get_autocommit(handle) != 0) {
        snapshot.emplace(db);
    }
    for (const Read& read : reads) {
        read(db);
    }
    if (snapshot) {
        snapshot->commit();
    }
}

bool ReportPartsReader::runAtOnce(QSqlDatabase& db, const std::vector<Read>& reads) {
    return ConcurrentReads::possible(db) && ConcurrentReads::run(db, reads, ConcurrentReads::kDefaultCacheKiB);
}

int ReportPartsReader::partCacheKiB(std::size_t parts) {
    return std::max(kPartCacheMinKiB, int(kPartsCacheKiB / std::max<std::size_t>(parts, 1)));
}

QList<ReportRow> ReportPartsReader::rows(QSqlDatabase& db, const std::vector<ReportStatement>& parts) {
    std::vector<QList<ReportRow>> read(parts.size());
    std::vector<Read> reads;
    reads.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        reads.push_back([&parts, &read, i](QSqlDatabase& on) { read[i] = rowsOf(on, parts[i]); });
    }
    run(db, reads);
    return joined(read);
}

QList<ReportRow> ReportPartsReader::rowsOf(QSqlDatabase& db, const ReportStatement& statement) {
    DirectStatement q(db, statement.sql);
    q.bind(statement.binds);
    const int columns = q.columnCount();
    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        names << q.columnName(i);
    }
    QList<ReportRow> out;
    // Each column's last value: a text that repeats is shared, not copied.
    std::vector<QVariant> last(std::size_t(std::max(columns, 0)));
    while (q.next()) {
        ReportRow row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            QVariant& previous = last[std::size_t(i)];
            previous = q.value(i, previous);
            row.append({names.at(i), previous});
        }
        out.append(std::move(row));
    }
    return out;
}
