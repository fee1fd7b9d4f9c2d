/*
 * Projects the stored rows onto the report's columns, looking up values by key, so a row's own key
 * order does not matter.
 */
#include "reports/query_report_spec.h"

#include "reports/report_sql.h"

QList<ReportRow> QueryReportSpec::shownRows() const {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const ReportRow& r : rows) {
        ReportRow shown;
        shown.reserve(columns.size());
        for (const QueryReportColumn& c : columns) {
            shown.append({c.key, ReportSql::value(r, c.key)});
        }
        out.append(std::move(shown));
    }
    return out;
}
