#include "reports/ui/report_rows_table_source.h"

QVariant ReportRowsTableSource::value(int row, const QString& key) const { return _rows.value(row, key); }
