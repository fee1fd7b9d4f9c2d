/*
 * Builds the shown rows afresh on each call, looking every column's key up in every stored row.
 */
#include "reports/query_report_spec.h"

#include "reports/report_sql.h"

QList<ReportRow> QueryReportSpec::shownRows() const {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ReportRow shown;
        shown.reserve(columns.size());
        for (const QueryReportColumn& c : columns) {
            shown.append({c.key, rows.value(i, c.key)});
        }
        // With no columns an empty row still goes in, so the row count always matches.
        out.append(std::move(shown));
    }
    return out;
}
