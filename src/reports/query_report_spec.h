#pragma once

#include "foundation/report_id.h"
#include "printing/report_row.h"
#include "reports/query_report_column.h"
#include "reports/report_rows.h"

#include <QList>
#include <QString>
#include <optional>

// A ready tabular report, built once from one query and never changed: its
// title, its columns, its rows, one line under the title (mostly the
// period) and, for some reports, summary lines (label to ready text). A
// view shows and prints only the columns' keys; other keys of a row are
// carried along unseen.
struct QueryReportSpec {
    QString title;
    QList<QueryReportColumn> columns;
    ReportRows rows;
    QString subtitle;
    std::optional<ReportRow> summary;
    // The catalogue report it answers, when it answers one.
    std::optional<ReportId> report;

    // The rows cut down to the columns, in column order (a key a row lacks
    // reads as no value).
    QList<ReportRow> shownRows() const;
};
