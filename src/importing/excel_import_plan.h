#pragma once

#include "importing/excel_import_item.h"
#include "importing/excel_import_kind.h"
#include "importing/xlsx_workbook.h"

#include <QDateTime>
#include <vector>

// Reads a decoded workbook into the steps of an import of one kind, in the
// order a run meets them: sheets in workbook order, rows in order, and for
// invoices each sheet's rows first, then its invoices in the order their
// first rows came. Nothing is written here.
class ExcelImportPlan {
public:
    // now dates the invoice rows without a readable date.
    static std::vector<ExcelImportItem> build(const XlsxWorkbook& workbook, ExcelImportKind kind,
                                              const QDateTime& now = QDateTime::currentDateTime());
};
