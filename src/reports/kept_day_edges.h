#pragma once

#include "reports/report_period.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <utility>

// A period read as kept day totals of the days strictly inside it and the
// stored rows of its first and last day: a row whose stamp starts with an
// inner day is in the period whatever follows the day in its stamp, while
// on the edge days the period's own stamp range decides (a stamp without
// its time sorts before the first day's midnight and is left out there, as
// the period's bounds leave it out). The two stretches of rows: from the
// period's start to the second day (as "yyyy-MM-dd", left out), and from
// the last day (included) to the period's end; one stretch, the whole
// period, for a single day. The period's days must be valid, the last not
// before the first.
struct KeptDayEdges {
    QVariantList innerBinds; // day > ? AND day < ?
    QList<std::pair<QString, QString>> edges;

    explicit KeptDayEdges(const ReportPeriod& period) {
        innerBinds << period.from().toString(Qt::ISODate) << period.to().toString(Qt::ISODate);
        if (period.from() >= period.to()) {
            edges.append({period.start(), period.end()});
        } else {
            edges.append({period.start(), period.from().addDays(1).toString(Qt::ISODate)});
            edges.append({period.to().toString(Qt::ISODate), period.end()});
        }
    }
    // The stamp condition of edge i on `column` (the first half-open, the
    // last closed).
    QString edge(int i, const QString& column) const {
        return i == 0 && edges.size() > 1 ? QStringLiteral("%1 >= ? AND %1 < ?").arg(column)
                                          : QStringLiteral("%1 >= ? AND %1 <= ?").arg(column);
    }
};
