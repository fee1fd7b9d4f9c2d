#include "reports/cash_movement_report.h"

#include "reports/query_report_formatters.h"
#include "storage/direct_statement.h"
#include "storage/repeated_texts.h"
#include "storage/sql.h"

#include <QSqlQuery>

CashMovementReport CashMovementReport::readOn(QSqlDatabase& db, const QString& org, const QString& branch,
                                              const ReportPeriod& period) {
    using F = QueryReportFormatters;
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
    // The rows stepped in place and made in their shown form from the
    // stored bytes: the day and time and the reference's short code held in
    // the cell itself, the kinds and descriptions (a few texts over tens of
    // thousands of rows) worked out once each and shared.
    DirectStatement q(db, QStringLiteral("SELECT transactionDate, transactionType, amount, description, referenceType, "
                                         "referenceId") +
                              where + QStringLiteral(" ORDER BY transactionDate DESC"));
    q.bind(binds);
    RepeatedTexts types, descriptions, references;
    while (q.next()) {
        out.rows.append({{QStringLiteral("transactionDate"), F::dateTimeCell(q, 0)},
                         {QStringLiteral("transactionType"), types.of(q, 1, &F::cashTransactionTypeAr)},
                         {QStringLiteral("amount"), q.value(2)},
                         {QStringLiteral("description"), descriptions.of(q, 3, &F::cashDescriptionAr)},
                         {QStringLiteral("referenceType"), references.of(q, 4, &F::referenceTypeAr)},
                         {QStringLiteral("referenceId"), F::shortIdCell(q, 5)}});
    }
    return out;
}
