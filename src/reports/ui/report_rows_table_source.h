#pragma once

#include "printing/report_row.h"
#include "reports/report_rows.h"
#include "ui_kit/adaptive_table_model.h"

// A report's rows as an adaptive table reads them: in place, a cell at a
// time as it comes into view, sharing the list the screen keeps for its
// PDF (no second copy of a long report as table rows; a compact list's
// cells made as they are read).
class ReportRowsTableSource : public AdaptiveTableSource {
public:
    explicit ReportRowsTableSource(ReportRows rows) : _rows(std::move(rows)) {}
    int rowCount() const override { return int(_rows.size()); }
    QVariant value(int row, const QString& key) const override;

private:
    ReportRows _rows;
};
