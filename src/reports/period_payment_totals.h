#pragma once

#include "reports/report_period.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// A period's counted sales or purchases grouped by their stored payment
// type (how many invoices, the sum of their totals and discounts) and the
// split payments of its invoices paid by splits grouped by the split's
// type (the sum of their amounts; the count is of split rows). Read from
// the branch's kept day totals by payment type for the days inside the
// period and from the invoices of its first and last day; `grouped` reads
// the same from the rows alone.
class PeriodPaymentTotals {
public:
    struct Group {
        QString paymentType; // as stored; a missing type reads as empty
        qint64 invoices = 0;
        double total = 0.0;
        double discount = 0.0;
        bool operator==(const Group&) const = default;
    };
    struct Totals {
        QList<Group> invoices;
        QList<Group> splits; // left empty unless asked for
    };

    static Totals read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                       const ReportPeriod& period, bool sales, bool withSplits);
    static Totals grouped(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                          const ReportPeriod& period, bool sales, bool withSplits);
};
