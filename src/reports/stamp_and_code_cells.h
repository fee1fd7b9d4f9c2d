#pragma once

#include "reports/report_code.h"
#include "reports/report_stamp.h"

#include <QList>
#include <QVariant>

class DirectStatement;

// The day and time and the short code of each row of a compact report
// table: their figures where the stored values give them; where not, the
// cell as the cell makers write it out (dateTimeCell, shortIdCell), kept
// apart among the table's few odd cells.
class StampAndCodeCells {
public:
    struct Row {
        ReportStamp date;
        ReportCode id;
        // Places + 1 among the odd cells; 0: the figures.
        quint32 oddDate = 0;
        quint32 oddId = 0;
    };
    // Reads the row's stamp and code from the statement's current row.
    void read(const DirectStatement& q, int dateColumn, int idColumn, Row& row);
    QVariant date(const Row& row) const { return row.oddDate != 0 ? _odd.at(row.oddDate - 1) : row.date.cell(); }
    QVariant id(const Row& row) const { return row.oddId != 0 ? _odd.at(row.oddId - 1) : row.id.cell(); }

private:
    QList<QVariant> _odd;
};
