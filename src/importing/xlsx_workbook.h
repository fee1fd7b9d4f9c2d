#pragma once

#include "importing/xlsx_sheet.h"

#include <vector>

// A decoded workbook: its worksheets in workbook order.
struct XlsxWorkbook {
    std::vector<XlsxSheet> sheets;
};
