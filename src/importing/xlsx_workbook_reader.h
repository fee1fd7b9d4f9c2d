#pragma once

#include "importing/xlsx_workbook.h"

#include <QByteArray>
#include <QString>

// Reads an XLSX workbook: its sheets in workbook order with their names and
// rows, shared and inline strings, numbers, booleans, formula results (the
// cached value) and dates (number cells with a date style, in the 1900 or the
// 1904 system). A file that is not an XLSX workbook, or a damaged one, is
// refused with a ServiceException carrying a clear message. Parts are
// inflated and parsed as streams; a workbook past the reader's bounds (its
// inflated size, cells, text, rows, columns, nesting) is refused as too
// large, and a sheet part named by several sheet entries is read once.
class XlsxWorkbookReader {
public:
    static XlsxWorkbook readFile(const QString& path);
    static XlsxWorkbook readBytes(const QByteArray& bytes);
};
