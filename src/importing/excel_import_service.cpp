/*
 * Turns a workbook file into an import run and builds the empty template. importFromPath shows the
 * full path: check the right and the file, decode, plan the steps, attach a journal keyed by the
 * file's digest, run all groups and return the result. The same stages can be called one by one,
 * with the caller driving the run. Refusals before the run are thrown as ServiceException, while
 * problems with single rows end up in the result.
 */
#include "importing/excel_import_service.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "importing/excel_import_plan.h"
#include "importing/importing_messages.h"
#include "importing/xlsx_workbook_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <xlsxwriter.h>

ExcelImportService::ExcelImportService(AccountingService& service) : _service(service) {}

QStringList ExcelImportService::templateHeaders(ExcelImportKind kind) { return ExcelImportKinds::templateHeaders(kind); }

// The workbook is written to a temporary directory and read back as bytes. The directory is
// declared first and so destroyed last, after the file in it is closed.
QByteArray ExcelImportService::buildTemplateBytes(ExcelImportKind kind) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        throw ServiceException(ImportingMessages::templateFailed());
    }
    const QString path = dir.filePath(ExcelImportKinds::templateFileName(kind));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        throw ServiceException(ImportingMessages::templateFailed());
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    if (!sheet) {
        // Closing also frees the book, which would otherwise leak on this early exit.
        workbook_close(book);
        throw ServiceException(ImportingMessages::templateFailed());
    }
    const QStringList headers = templateHeaders(kind);
    for (int c = 0; c < headers.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c].toUtf8().constData(), nullptr);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 18, nullptr);
    }
    // The library writes the file only on closing, so this must succeed before the bytes are read.
    if (workbook_close(book) != LXW_NO_ERROR) {
        throw ServiceException(ImportingMessages::templateFailed());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ServiceException(ImportingMessages::templateFailed());
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        throw ServiceException(ImportingMessages::templateFailed());
    }
    return bytes;
}

XlsxWorkbook ExcelImportService::openWorkbook(const QString& path) const {
    requireReadable(path);
    return XlsxWorkbookReader::readFile(path);
}

// The right is checked before the path, so a user without it gets the permission message even when
// the file is missing.
void ExcelImportService::requireReadable(const QString& path) const {
    if (!_service.context().permissions().canBulkImportProducts()) {
        throw ServiceException(ImportingMessages::noImportPermission());
    }
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        throw ServiceException(ImportingMessages::fileMissing());
    }
}

// No journal is attached, so this run starts at the first step and leaves no progress behind.
std::unique_ptr<ExcelImportRun> ExcelImportService::startRun(const XlsxWorkbook& workbook, ExcelImportKind kind) const {
    return std::make_unique<ExcelImportRun>(_service, kind, ExcelImportPlan::build(workbook, kind));
}

std::unique_ptr<ExcelImportRun> ExcelImportService::startRun(std::vector<ExcelImportItem> items,
                                                             ExcelImportKind kind, const QString& fileDigest,
                                                             const QString& fileName) const {
    auto run = std::make_unique<ExcelImportRun>(_service, kind, std::move(items));
    if (!fileDigest.isEmpty()) {
        // Attached before the run is handed out, because earlier progress is taken up only while
        // no step has run.
        run->keepProgressIn(std::make_unique<ExcelImportJournal>(_service.context(), kind, fileDigest, fileName));
    }
    return run;
}

QString ExcelImportService::fileDigest(const QString& path) { return ExcelImportJournal::digestOf(path); }

ExcelImportResult ExcelImportService::importFromPath(const QString& path, ExcelImportKind kind) {
    const XlsxWorkbook workbook = openWorkbook(path);
    // The digest comes from the file's bytes, not its name, so a renamed copy has the same digest.
    auto run = startRun(ExcelImportPlan::build(workbook, kind), kind, fileDigest(path), QFileInfo(path).fileName());
    run->runAll();
    return run->result();
}
