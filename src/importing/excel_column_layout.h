#pragma once

#include "importing/excel_import_kind.h"
#include "importing/xlsx_sheet.h"

#include <QHash>
#include <QString>

// Where a sheet keeps each field, found from its first row. A first row in
// which at least two fields are recognised is a header row: recognised
// fields take their columns, the others their template columns, and the
// data starts at the second row. Otherwise the first row is data and every
// field takes its template column.
struct ExcelColumnLayout {
    QHash<QString, int> columns;
    bool hasHeaderRow = false;

    int column(const QString& key) const { return columns.value(key, -1); }
    int firstDataRow() const { return hasHeaderRow ? 1 : 0; }

    // An exact header scores 1000 plus the alias length; a header that
    // contains an alias of 3 or more characters scores the alias length. The
    // best score strictly above the others wins the column, so on a tie the
    // earlier field (and the earlier alias) keeps it; a field placed once is
    // not placed again.
    static ExcelColumnLayout detect(const XlsxSheet& sheet, const std::vector<ExcelImportField>& fields);
};
