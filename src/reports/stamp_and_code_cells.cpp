/*
 * Reads a row's stamp and code as compact figures, or appends the written-out cell to the table's
 * shared odd cells.
 */
#include "reports/stamp_and_code_cells.h"

#include "reports/query_report_formatters.h"
#include "storage/direct_statement.h"

void StampAndCodeCells::read(const DirectStatement& q, int dateColumn, int idColumn, Row& row) {
    using F = QueryReportFormatters;
    if (const std::optional<ReportStamp> date = F::storedStamp(q, dateColumn)) {
        // The odd places are not reset, so the row must come in with them at 0.
        row.date = *date;
    } else {
        _odd.append(F::dateTimeCell(q, dateColumn));
        // The size after appending is the place plus 1: the first odd cell gives 1.
        row.oddDate = quint32(_odd.size());
    }
    if (const std::optional<ReportCode> id = F::storedShortId(q, idColumn)) {
        row.id = *id;
    } else {
        _odd.append(F::shortIdCell(q, idColumn));
        row.oddId = quint32(_odd.size());
    }
}
