#pragma once

#include "printing/report_row.h"
#include "reports/report_period.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The cash-box movement report of a period as its table shows it, newest
// first: each row made in its shown form as it is read (the rows are not
// held a second time as read), and its totals (movements, in, out, net)
// summed by SQL.
struct CashMovementReport {
    QList<ReportRow> rows;
    ReportRow totals;

    static CashMovementReport readOn(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                     const ReportPeriod& period);
};
