#pragma once

#include "importing/xlsx_cell_value.h"

#include <optional>
#include <utility>
#include <vector>

// The cells of one worksheet row by column, held sparsely: only cells with
// a value take room, so a single cell far to the right costs no more than
// one at the left. size() is one past the last column a cell was given.
class XlsxSheetRow {
public:
    int size() const { return _width; }
    bool empty() const { return _width == 0; }
    int cellCount() const { return int(_cells.size()); }

    // The cell at a column, or null when it is empty or out of range.
    const XlsxCellValue* cell(int column) const;
    // Sets the cell of a column (replacing one already there).
    void set(int column, XlsxCellValue value);
    // Adds a cell (or an empty one) after the last column.
    void push_back(std::optional<XlsxCellValue> value);
    void shrinkToFit() { _cells.shrink_to_fit(); }

private:
    std::vector<std::pair<int, XlsxCellValue>> _cells; // by ascending column
    int _width = 0;
};
