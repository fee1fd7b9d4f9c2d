/*
 * Finds a cell by scanning its row's key-value pairs; a missing key gives an invalid QVariant.
 */
#include "reports/ui/report_rows_table_source.h"

QVariant ReportRowsTableSource::value(int row, const QString& key) const {
    for (const auto& [k, v] : _rows.at(row)) {
        if (k == key) {
            return v;
        }
    }
    return {};
}
