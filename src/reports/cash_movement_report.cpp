#include "reports/cash_movement_report.h"

#include "reports/query_report_formatters.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <QSqlQuery>

CashMovementReport CashMovementReport::readOn(QSqlDatabase& db, const QString& org, const QString& branch,
                                              const ReportPeriod& period) {
    const QVariantList binds{org, branch, period.start(), period.end()};
    const QString where = QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
                                         "transactionDate >= ? AND transactionDate <= ?");
    CashMovementReport out;
    Sql::read(db,
              QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount END), 0), "
                             "COALESCE(SUM(CASE WHEN transactionType = 'out' THEN amount END), 0)") +
                  where,
              binds, [&out](QSqlQuery& q) {
                  if (q.next()) {
                      out.totals = QueryReportFormatters::cashMovementTotals(q.value(0).toLongLong(),
                                                                             q.value(1).toDouble(), q.value(2).toDouble());
                      out.rows.reserve(q.value(0).toLongLong());
                  }
              });
    // The rows stepped in place: each value as QtSql would hand it out,
    // without its per-value work over tens of thousands of rows.
    DirectStatement q(db, QStringLiteral("SELECT transactionDate, transactionType, amount, description, referenceType, "
                                         "referenceId") +
                              where + QStringLiteral(" ORDER BY transactionDate DESC"));
    q.bind(binds);
    while (q.next()) {
        out.rows.append(QueryReportFormatters::localizeCashMovement(q.value(0), RowColumns::text(q, 1), q.value(2),
                                                                    RowColumns::text(q, 3), RowColumns::text(q, 4),
                                                                    q.value(5)));
    }
    return out;
}
