#pragma once

#include "importing/xlsx_sheet_row.h"

#include <QString>
#include <vector>

// One worksheet: its name and its rows at their absolute positions (row 0 is
// the sheet's first row). A row holds its cells by column, sparsely; a cell
// that is absent or holds no value is empty.
struct XlsxSheet {
    using Row = XlsxSheetRow;

    QString name;
    std::vector<Row> rows;

    int rowCount() const { return int(rows.size()); }
};
