#include "reports/product_sales_period_plan.h"
#include "foundation/local_timestamp.h"

#include "reports/report_period.h"

namespace {
using Piece = ProductSalesPeriodPlan::Piece;

// A kept month holds fewer rows than its item lines (a product sold twice
// in the month is one row, and no invoice is looked up), a kept year fewer
// still; the factors weigh a kept period against reading its days.
constexpr double kKeptMonthFactor = 0.4;
constexpr double kKeptYearFactor = 0.15;

struct PlanDraft {
    QList<Piece> pieces;
    double cost = 0;

    void add(const PlanDraft& other) {
        pieces += other.pieces;
        cost += other.cost;
    }
    // The cheaper draft; on equal cost the one with fewer pieces.
    static const PlanDraft& cheaper(const PlanDraft& a, const PlanDraft& b) {
        if (a.cost != b.cost) {
            return a.cost < b.cost ? a : b;
        }
        return a.pieces.size() <= b.pieces.size() ? a : b;
    }
};

class PeriodPlanner {
public:
    explicit PeriodPlanner(const QHash<QDate, double>& weights) : _weights(weights) {}

    double weight(const QDate& first, const QDate& last) const {
        double sum = 0;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            sum += _weights.value(d, 0.0);
        }
        return sum;
    }

    // The stamps of the days, from the first day's midnight up to the next
    // day's.
    PlanDraft days(const QDate& first, const QDate& last, int sign) const {
        PlanDraft d;
        if (first > last) {
            return d;
        }
        Piece p;
        p.kind = Piece::Kind::stamps;
        p.sign = sign;
        p.from = LocalTimestamp::dayStart(first);
        p.fromIncluded = true;
        p.to = LocalTimestamp::dayStart(last.addDays(1));
        p.toIncluded = false;
        d.pieces << p;
        d.cost = weight(first, last);
        return d;
    }

    PlanDraft kept(Piece::Kind kind, const QString& period, double rowsWeight, int sign) const {
        Piece p;
        p.kind = kind;
        p.sign = sign;
        p.period = period;
        PlanDraft d;
        d.pieces << p;
        d.cost = rowsWeight;
        return d;
    }

    // Days first..last of one month.
    PlanDraft month(const QDate& first, const QDate& last, int sign) const {
        const QDate start(first.year(), first.month(), 1);
        const QDate end = start.addMonths(1).addDays(-1);
        const PlanDraft whole = kept(Piece::Kind::keptMonth, start.toString(QStringLiteral("yyyy-MM")),
                                 kKeptMonthFactor * weight(start, end), sign);
        if (first == start && last == end) {
            return whole;
        }
        PlanDraft less = whole;
        less.add(days(start, first.addDays(-1), -sign));
        less.add(days(last.addDays(1), end, -sign));
        return PlanDraft::cheaper(days(first, last, sign), less);
    }

    // Days first..last of one year, month by month.
    PlanDraft months(const QDate& first, const QDate& last, int sign) const {
        PlanDraft d;
        for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1)) {
            const QDate end = m.addMonths(1).addDays(-1);
            d.add(month(qMax(first, m), qMin(last, end), sign));
        }
        return d;
    }

    // Days first..last of one year.
    PlanDraft year(const QDate& first, const QDate& last) const {
        const QDate start(first.year(), 1, 1);
        const QDate end(first.year(), 12, 31);
        const PlanDraft whole =
            kept(Piece::Kind::keptYear, QString::number(first.year()), kKeptYearFactor * weight(start, end), 1);
        if (first == start && last == end) {
            return whole;
        }
        PlanDraft less = whole;
        if (first > start) {
            less.add(months(start, first.addDays(-1), -1));
        }
        if (last < end) {
            less.add(months(last.addDays(1), end, -1));
        }
        return PlanDraft::cheaper(months(first, last, 1), less);
    }

private:
    const QHash<QDate, double>& _weights;
};
} // namespace

QList<ProductSalesPeriodPlan::Piece> ProductSalesPeriodPlan::of(const QDate& first, const QDate& last,
                                                                const QHash<QDate, double>& dayWeights) {
    if (!first.isValid() || !last.isValid() || first > last) {
        return {};
    }
    const PeriodPlanner planner(dayWeights);
    PlanDraft all;
    for (int y = first.year(); y <= last.year(); ++y) {
        all.add(planner.year(qMax(first, QDate(y, 1, 1)), qMin(last, QDate(y, 12, 31))));
    }
    // The pieces end at the midnight after the last day; the period ends at
    // its 23:59:59.999, so what sorts between the two is taken back.
    Piece tail;
    tail.kind = Piece::Kind::stamps;
    tail.sign = -1;
    tail.from = LocalTimestamp::dayEnd(last);
    tail.fromIncluded = false;
    tail.to = LocalTimestamp::dayStart(last.addDays(1));
    tail.toIncluded = false;
    all.pieces << tail;
    return all.pieces;
}
