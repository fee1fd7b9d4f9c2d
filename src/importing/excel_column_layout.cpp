/*
 * Finds which column of a sheet holds which import field by scoring the cells of its first row
 * against the aliases of the fields. Columns are visited from left to right and each takes at most
 * one field. When too little is recognised, the result is the template layout with no header row.
 */
#include "importing/excel_column_layout.h"

#include "importing/excel_cell_reading.h"

#include <QSet>

ExcelColumnLayout ExcelColumnLayout::detect(const XlsxSheet& sheet, const std::vector<ExcelImportField>& fields) {
    ExcelColumnLayout defaults;
    for (const ExcelImportField& f : fields) {
        defaults.columns.insert(f.key, f.defaultColumn);
    }
    if (sheet.rows.empty()) {
        return defaults;
    }
    const XlsxSheet::Row& header = sheet.rows.front();
    QHash<QString, int> found;
    for (int col = 0; col < int(header.size()); ++col) {
        const QString cell = ExcelCellReading::cellText(header, col).toLower();
        if (cell.isEmpty()) {
            continue;
        }
        int bestScore = 0;
        const ExcelImportField* best = nullptr;
        for (const ExcelImportField& f : fields) {
            // The first column to claim a field keeps it, even if a later header would score
            // higher.
            if (found.contains(f.key)) {
                continue;
            }
            for (const QString& alias : f.aliases) {
                int score = 0;
                if (alias == cell) {
                    score = 1000 + int(alias.size());
                } else if (alias.size() >= 3 && cell.contains(alias)) {
                    // "product name" on a products sheet scores 7 for the name field through
                    // "product".
                    score = int(alias.size());
                }
                if (score > bestScore) {
                    bestScore = score;
                    best = &f;
                }
            }
        }
        if (best) {
            found.insert(best->key, col);
        }
    }
    // A lone match may be plain data, such as a product called "item 5", so the first row then
    // stays a data row.
    if (found.size() < 2) {
        return defaults;
    }
    ExcelColumnLayout layout;
    layout.hasHeaderRow = true;
    for (const ExcelImportField& f : fields) {
        layout.columns.insert(f.key, found.value(f.key, f.defaultColumn));
    }
    return layout;
}
