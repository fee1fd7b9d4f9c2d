#pragma once

#include "importing/excel_import_kind.h"
#include "importing/excel_import_result.h"
#include "importing/excel_import_run.h"
#include "importing/xlsx_workbook.h"

#include <QByteArray>
#include <QString>
#include <memory>

class AccountingService;

// Imports products, customers, suppliers, purchase and sales invoices and
// expenses of the working branch from an XLSX workbook, and writes the empty
// template a user fills in. Imports are history: they never move the cash
// box. Each record is written by itself; row problems become error texts.
class ExcelImportService {
public:
    explicit ExcelImportService(AccountingService& service);

    static QStringList templateHeaders(ExcelImportKind kind);
    // The bytes of a workbook whose first sheet holds the kind's headers in
    // its first row. Needs no data.
    static QByteArray buildTemplateBytes(ExcelImportKind kind);

    // Checks the import right and the file, then decodes it. Refusals carry
    // their message; nothing is written.
    XlsxWorkbook openWorkbook(const QString& path) const;
    // The checks openWorkbook makes before it reads: the right and the file.
    void requireReadable(const QString& path) const;
    // The planned run over a decoded workbook; the screen runs it step by step.
    std::unique_ptr<ExcelImportRun> startRun(const XlsxWorkbook& workbook, ExcelImportKind kind) const;
    // The planned steps of a file known by its digest (fileDigest): the run
    // keeps its progress and goes on where an interrupted run of the same
    // file in this branch stopped (ExcelImportRun::resumedFrom). An empty
    // digest gives a run that keeps nothing.
    std::unique_ptr<ExcelImportRun> startRun(std::vector<ExcelImportItem> items, ExcelImportKind kind,
                                             const QString& fileDigest, const QString& fileName) const;
    // SHA-256 of the file's bytes (empty when it cannot be read); reads no
    // rows, so a worker may call it.
    static QString fileDigest(const QString& path);
    // The whole import at once, going on after an interrupted run of the
    // same file.
    ExcelImportResult importFromPath(const QString& path, ExcelImportKind kind);

private:
    AccountingService& _service;
};
