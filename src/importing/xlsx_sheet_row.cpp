/*
 * Keeps a row's cells in one vector sorted by column, so lookup is a binary search and empty
 * columns take no storage.
 */
#include "importing/xlsx_sheet_row.h"

#include <algorithm>

namespace {
bool xlsxRowColumnBefore(const std::pair<int, XlsxCellValue>& cell, int column) { return cell.first < column; }
} // namespace

const XlsxCellValue* XlsxSheetRow::cell(int column) const {
    if (column < 0 || column >= _width) {
        return nullptr;
    }
    const auto it = std::lower_bound(_cells.begin(), _cells.end(), column, xlsxRowColumnBefore);
    return it != _cells.end() && it->first == column ? &it->second : nullptr;
}

void XlsxSheetRow::set(int column, XlsxCellValue value) {
    if (column < 0) {
        return;
    }
    // Cells come in column order in nearly every file: append at the end.
    if (_cells.empty() || _cells.back().first < column) {
        _cells.emplace_back(column, std::move(value));
    } else {
        const auto it = std::lower_bound(_cells.begin(), _cells.end(), column, xlsxRowColumnBefore);
        if (it != _cells.end() && it->first == column) {
            it->second = std::move(value);
        } else {
            // Inserting at the lower bound keeps the ascending order that cell() relies on.
            _cells.emplace(it, column, std::move(value));
        }
    }
    // The width only grows: filling column 2 of a row six wide leaves it at 6.
    _width = std::max(_width, column + 1);
}

void XlsxSheetRow::push_back(std::optional<XlsxCellValue> value) {
    if (value) {
        set(_width, std::move(*value));
    } else {
        // Widens the row without storing a cell, so cell() returns null there.
        ++_width;
    }
}
