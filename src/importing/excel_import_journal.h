#pragma once

#include "importing/excel_import_kind.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DomainContext;

// How far an import of one file got: the steps written (whole committed
// groups only), the sheet row of the last of them when it has one, and the
// counts so far.
struct ExcelImportProgress {
    int stepsDone = 0;
    int totalSteps = 0;
    int lastRow = 0;
    int imported = 0;
    int skipped = 0;
};

// The record of an unfinished import of a file (its content digest, its
// kind, the working branch), so that the same file imported again goes on
// after the last group the interrupted run committed instead of writing
// those rows a second time. The progress is written inside each group's
// own transaction: a kill never leaves the rows without their record, nor
// the record ahead of the rows. A run that ends clears it.
class ExcelImportJournal {
public:
    ExcelImportJournal(DomainContext& context, ExcelImportKind kind, QString fileDigest, QString fileName);

    // The digest a file is known by: SHA-256 of its bytes, in hex. Empty
    // when the file cannot be read.
    static QString digestOf(const QString& path);

    // What an earlier, interrupted run of this file in this branch left.
    std::optional<ExcelImportProgress> interrupted();
    // Inside the group's transaction, on its connection.
    void record(QSqlDatabase& db, const ExcelImportProgress& progress);
    // The run is done: inside its last group's transaction.
    void clear(QSqlDatabase& db);

private:
    DomainContext& _context;
    QString _kind;
    QString _digest;
    QString _fileName;
    QString _startedAt;
};
