#pragma once

#include "reports/product_sales_period_plan.h"
#include "reports/report_period.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The pieces a period's sales are read as from the kept sales of whole
// years and months (product sales, customer sales) and the invoices of the
// days around them: the plan of ProductSalesPeriodPlan weighed by the
// branch's kept day totals, less every stretch of stamps that can hold no
// counted sale (no kept day total in it, or no invoice stamped in it at
// all), which is then not read. The period's days must be valid.
class KeptSalesPieces {
public:
    static QList<ProductSalesPeriodPlan::Piece> of(QSqlDatabase& db, const QString& organizationId,
                                                   const QString& branchId, const ReportPeriod& period);
    // "-(value)" for a piece taken away, the value itself for one added.
    static QString share(const ProductSalesPeriodPlan::Piece& piece, const QString& value);
    // The stamp comparison of a stretch on `column`, bound to its two
    // stamps in order.
    static QString stampRange(const ProductSalesPeriodPlan::Piece& piece, const QString& column);
};
