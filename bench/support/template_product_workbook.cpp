/*
 * Starts a constant-memory workbook with one sheet and puts the six Arabic column headers in row
 * 0; destruction closes the workbook, which writes out the file.
 */
#include "support/template_product_workbook.h"

#include <QFile>
#include <xlsxwriter.h>

TemplateProductWorkbook::TemplateProductWorkbook(const QString& path) {
    lxw_workbook_options options = {};
    // Rows must then be written in ascending order, because starting a later row flushes the
    // earlier one.
    options.constant_memory = LXW_TRUE;
    _book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    _sheet = workbook_add_worksheet(_book, nullptr);
    const char* headers[] = {"اسم المنتج", "باركود", "سعر البيع", "سعر التكلفة", "الكمية", "الوحدة"};
    for (int c = 0; c < 6; ++c) {
        worksheet_write_string(_sheet, 0, lxw_col_t(c), headers[c], nullptr);
    }
}

TemplateProductWorkbook::~TemplateProductWorkbook() { workbook_close(_book); }
