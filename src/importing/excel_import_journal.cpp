/*
 * Stores the progress of an import as a row of importRuns, looked up by organization, branch, kind
 * and file digest. A run asks interrupted() first, which also takes over the earlier start time,
 * then calls record() as groups are written and clear() at the end. The organization and branch
 * come from the session at each call, so the session has to stay the same throughout, or another
 * row is addressed.
 */
#include "importing/excel_import_journal.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "storage/sql.h"

#include <QCryptographicHash>
#include <QFile>

ExcelImportJournal::ExcelImportJournal(DomainContext& context, ExcelImportKind kind, QString fileDigest,
                                       QString fileName)
    : _context(context), _kind(ExcelImportKinds::name(kind)), _digest(std::move(fileDigest)),
      _fileName(std::move(fileName)), _startedAt(LocalTimestamp::now()) {}

// Hashes from the open file, so the content need not be held in memory at once. A file with no
// bytes still has a digest; the empty result stands for a failed open or read.
QString ExcelImportJournal::digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<ExcelImportProgress> ExcelImportJournal::interrupted() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto row = Sql::row(db,
                              QStringLiteral("SELECT stepsDone, totalSteps, lastRow, imported, skipped, startedAt "
                                             "FROM importRuns WHERE organizationId = ? AND branchId = ? AND kind = ? "
                                             "AND fileDigest = ?"),
                              {s.organizationId, s.branchId, _kind, _digest});
    if (!row) {
        return std::nullopt;
    }
    ExcelImportProgress p;
    p.stepsDone = row->value(QStringLiteral("stepsDone")).toInt();
    p.totalSteps = row->value(QStringLiteral("totalSteps")).toInt();
    p.lastRow = row->value(QStringLiteral("lastRow")).toInt();
    p.imported = row->value(QStringLiteral("imported")).toInt();
    p.skipped = row->value(QStringLiteral("skipped")).toInt();
    // Kept so that later record() calls write the start of the first run, not of this one.
    _startedAt = row->value(QStringLiteral("startedAt")).toString();
    return p;
}

// REPLACE swaps out the whole row when a unique key matches, so all columns are given again, the
// unchanged start time included.
void ExcelImportJournal::record(QSqlDatabase& db, const ExcelImportProgress& p) {
    const AppUserSession s = _context.requireSession();
    Sql::exec(db,
              QStringLiteral("INSERT OR REPLACE INTO importRuns (organizationId, branchId, kind, fileDigest, fileName, "
                             "totalSteps, stepsDone, lastRow, imported, skipped, startedAt, updatedAt) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {s.organizationId, s.branchId, _kind, _digest, _fileName, p.totalSteps, p.stepsDone, p.lastRow,
               p.imported, p.skipped, _startedAt, LocalTimestamp::now()});
}

// Deleting when no row is stored changes nothing.
void ExcelImportJournal::clear(QSqlDatabase& db) {
    const AppUserSession s = _context.requireSession();
    Sql::exec(db,
              QStringLiteral("DELETE FROM importRuns WHERE organizationId = ? AND branchId = ? AND kind = ? AND "
                             "fileDigest = ?"),
              {s.organizationId, s.branchId, _kind, _digest});
}
