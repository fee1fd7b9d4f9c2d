/*
 * Builds the payment-type groups of a period from two sources: day rows summed ahead of time, and
 * the invoices themselves for the stretches at the period's edges. Both feed one PaymentSums, so a
 * type found in both ends up as a single group, with invoices and splits kept apart throughout. A
 * period with an invalid or reversed range skips the day rows and is read from the invoices alone.
 */
#include "reports/period_payment_totals.h"

#include "reports/kept_day_edges.h"
#include "reports/period_figures_reader.h"
#include "storage/schema/payment_daily_totals_schema.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace {
using Group = PeriodPaymentTotals::Group;

// Groups summed under their stored type, in the order each type was first
// met.
class PaymentGroupSums {
public:
    // Adds onto the type's group, opening it at zero first if needed. With 3 invoices of 120.0
    // from the kept days and 1 of 30.0 from an edge, the type ends as one group of 4 invoices and
    // 150.0.
    void add(const QString& type, qint64 invoices, double total, double discount) {
        auto at = _index.constFind(type);
        if (at == _index.constEnd()) {
            // The size before the append is the position the new group is about to take, so the
            // index has to be set first.
            at = _index.insert(type, _groups.size());
            _groups.append(Group{type, 0, 0.0, 0.0});
        }
        // The reference is taken only after the append, which may move the list's elements.
        Group& g = _groups[*at];
        g.invoices += invoices;
        g.total += total;
        g.discount += discount;
    }
    QList<Group> groups() const { return _groups; }

private:
    QList<Group> _groups;
    QHash<QString, qsizetype> _index;
};

// Two sums, because the same type text can name both an invoice's own type and a split's type, and
// the two must not add up together.
struct PaymentSums {
    PaymentGroupSums invoices;
    PaymentGroupSums splits;
};

QString paymentTableOf(bool sales) { return sales ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices"); }

// The condition is written for the alias i, which both statements of addPaymentRows give to the
// invoice table.
QString paymentCountedOf(bool sales) {
    return sales ? PeriodFiguresReader::reportableSale(QStringLiteral("i"))
                 : PeriodFiguresReader::countedPurchase(QStringLiteral("i"));
}

// The invoices (and, when asked, the splits) whose stamps meet `range` on
// i.invoiceDate, bound to `stamps`.
void addPaymentRows(QSqlDatabase& db, const QString& org, const QString& branch, bool sales, bool withSplits,
             const QString& range, const QVariantList& stamps, PaymentSums& out) {
    // The placeholders of the range come straight after the organization and branch in both
    // statements, so the stamps must follow them here.
    const QVariantList binds = QVariantList{org, branch} + stamps;
    Sql::read(db,
              QStringLiteral("SELECT i.paymentType, COUNT(*), COALESCE(SUM(i.total), 0), "
                             "COALESCE(SUM(COALESCE(i.discountAmount, 0)), 0) FROM %1 i WHERE i.organizationId = ? AND "
                             "i.branchId = ? AND %2 AND %3 GROUP BY i.paymentType")
                  .arg(paymentTableOf(sales), range, paymentCountedOf(sales)),
              binds, [&out](QSqlQuery& q) {
                  while (q.next()) {
                      // A null type reads as an empty text. SQL groups null and empty apart, and
                      // add folds the two into one group.
                      out.invoices.add(q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toDouble(),
                                       q.value(3).toDouble());
                  }
              });
    if (!withSplits) {
        return;
    }
    // The kind an invoice is listed under is "split" exactly when its
    // normalised type is, and that kind's index reads only the stretch's
    // split invoices (the invoices first: SQLite cannot know how few of them
    // are split). Splits left on an invoice no longer paid by splits count
    // for nothing.
    Sql::read(db,
              QStringLiteral("SELECT sp.paymentType, COUNT(*), COALESCE(SUM(sp.amount), 0) FROM %1 i CROSS JOIN "
                             "invoice_payment_splits sp ON i.id = sp.invoiceId AND i.organizationId = sp.organizationId "
                             "AND i.branchId = sp.branchId WHERE i.organizationId = ? AND i.branchId = ? AND %2 AND "
                             "sp.invoiceKind = ? AND %3 = 'split' AND %4 GROUP BY sp.paymentType")
                  .arg(paymentTableOf(sales), range, PaymentKindSql::of(QStringLiteral("i.paymentType")), paymentCountedOf(sales)),
              binds + QVariantList{sales ? QStringLiteral("sale") : QStringLiteral("purchase")}, [&out](QSqlQuery& q) {
                  while (q.next()) {
                      // The count is of split rows, so an invoice paid in two splits of different
                      // types adds 1 to each type. A split carries no discount of its own, hence
                      // the 0.0.
                      out.splits.add(q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toDouble(), 0.0);
                  }
              });
}

PeriodPaymentTotals::Totals paymentTotalsOf(const PaymentSums& sums, bool withSplits) {
    PeriodPaymentTotals::Totals out;
    out.invoices = sums.invoices.groups();
    if (withSplits) {
        out.splits = sums.splits.groups();
    }
    return out;
}
} // namespace

PeriodPaymentTotals::Totals PeriodPaymentTotals::read(QSqlDatabase& db, const QString& org, const QString& branch,
                                                      const ReportPeriod& period, bool sales, bool withSplits) {
    // Day bounds cannot be drawn from such a period, so it goes to the plain stamp comparison. A
    // period of a single day is not reversed and passes on.
    if (!period.from().isValid() || !period.to().isValid() || period.to() < period.from()) {
        return grouped(db, org, branch, period, sales, withSplits);
    }
    PaymentSums sums;
    const KeptDayEdges kept(period);
    // Both day bounds are exclusive, as the days at the ends come from the invoices below. Types
    // whose invoice counts sum to zero are dropped, since the invoices themselves would give no
    // group for them. Without splits asked for, only the invoice rows are read.
    Sql::read(db,
              QStringLiteral("SELECT source, paymentType, SUM(invoices), SUM(totalMicros), SUM(discountMicros) FROM "
                             "paymentDailyTotals WHERE organizationId = ? AND branchId = ? AND invoiceKind = ? AND day > "
                             "? AND day < ?%1 GROUP BY source, paymentType HAVING SUM(invoices) <> 0")
                  .arg(withSplits ? QString() : QStringLiteral(" AND source = 'invoice'")),
              QVariantList{org, branch, sales ? QStringLiteral("sale") : QStringLiteral("purchase")} + kept.innerBinds,
              [&sums](QSqlQuery& q) {
                  while (q.next()) {
                      PaymentGroupSums& into = q.value(0).toString() == QLatin1String("split") ? sums.splits : sums.invoices;
                      // Amounts are summed in SQL as micros and turned into units once per group,
                      // so rounding does not build up day by day.
                      into.add(q.value(1).toString(), q.value(2).toLongLong(),
                               double(q.value(3).toLongLong()) / PaymentDailyTotalsSchema::kMicrosPerUnit,
                               double(q.value(4).toLongLong()) / PaymentDailyTotalsSchema::kMicrosPerUnit);
                  }
              });
    // Each edge adds to the same sums as the kept days. An edge reaching into a day already read
    // above would count that day's invoices twice.
    for (int i = 0; i < kept.edges.size(); ++i) {
        addPaymentRows(db, org, branch, sales, withSplits, kept.edge(i, QStringLiteral("i.invoiceDate")),
                {kept.edges[i].first, kept.edges[i].second}, sums);
    }
    return paymentTotalsOf(sums, withSplits);
}

PeriodPaymentTotals::Totals PeriodPaymentTotals::grouped(QSqlDatabase& db, const QString& org, const QString& branch,
                                                         const ReportPeriod& period, bool sales, bool withSplits) {
    // Both end stamps are inclusive, and the cost grows with the invoices of the period. Groups
    // may come in another order than from read, which meets the types of the kept days first.
    PaymentSums sums;
    addPaymentRows(db, org, branch, sales, withSplits, QStringLiteral("i.invoiceDate >= ? AND i.invoiceDate <= ?"),
            {period.start(), period.end()}, sums);
    return paymentTotalsOf(sums, withSplits);
}
