#include "reports/report_day_runs.h"
#include "foundation/local_timestamp.h"

#include <algorithm>

QString ReportDayRuns::Run::condition(const QString& column) const {
    return QStringLiteral("%1 >= ? AND %1 %2 ?").arg(column, endIncluded ? QStringLiteral("<=") : QStringLiteral("<"));
}

std::vector<ReportDayRuns::Run> ReportDayRuns::newestFirst(const ReportPeriod& period, int runs,
                                                            const std::optional<ReportPeriod>& held) {
    if (!period.from().isValid() || !period.to().isValid() || runs <= 1) {
        return {Run{period.start(), period.end(), true}};
    }
    // The days cut: the period's, or those of it that hold rows.
    QDate first = period.from();
    QDate last = period.to();
    if (held && held->from().isValid() && held->to().isValid()) {
        first = std::max(first, held->from());
        last = std::min(last, held->to());
    }
    const qint64 days = first.daysTo(last) + 1;
    if (days <= 1) {
        return {Run{period.start(), period.end(), true}};
    }
    const qint64 count = std::min<qint64>(runs, days);
    std::vector<Run> out;
    out.reserve(std::size_t(count));
    // Run k holds the days from the (k * days / count)-th before the last
    // day back to the day after the ((k + 1) * days / count)-th.
    QString end = period.end();
    bool endIncluded = true;
    for (qint64 k = 0; k < count; ++k) {
        const bool oldest = k == count - 1;
        const QDate day = last.addDays(-((k + 1) * days / count) + 1);
        const QString start = oldest ? period.start() : LocalTimestamp::dayStart(day);
        out.push_back({start, end, endIncluded});
        end = start;
        endIncluded = false;
    }
    return out;
}
