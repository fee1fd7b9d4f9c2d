#pragma once

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

// A products workbook as a user fills the import template: the template's
// header row on its one sheet, the rows written by the caller from row 1
// on. Written in libxlsxwriter's constant-memory mode, so a sheet of a few
// hundred thousand rows stays small while it is written; the file is
// finished when the object goes.
class TemplateProductWorkbook {
public:
    explicit TemplateProductWorkbook(const QString& path);
    ~TemplateProductWorkbook();
    TemplateProductWorkbook(const TemplateProductWorkbook&) = delete;
    TemplateProductWorkbook& operator=(const TemplateProductWorkbook&) = delete;

    lxw_worksheet* sheet() const { return _sheet; }

private:
    lxw_workbook* _book = nullptr;
    lxw_worksheet* _sheet = nullptr;
};
