#pragma once

#include "reports/report_period.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

// A report period cut into runs of whole calendar days, newest first, for a
// list ordered by date newest first that is read in parts. Each run is a
// pair of texts compared with the stored dates: the newest run ends at the
// period's end, included; every other run ends just before the first
// midnight of the run after it in time, and the oldest starts at the
// period's start. So every stored text of the period, whatever its form
// ("2026-03-02", "2026-03-01T23:59:59.9995"), lies in exactly one run.
class ReportDayRuns {
public:
    struct Run {
        QString start;
        QString end;
        // Whether a date equal to `end` is in the run (only the period's own
        // end is).
        bool endIncluded = true;

        // "column >= ? AND column <= ?" (or "< ?"), bound by binds().
        QString condition(const QString& column) const;
        QVariantList binds() const { return {start, end}; }
    };

    // Up to `runs` runs of about as many days each, newest first; one run,
    // the whole period, when the period has no valid days to cut. With the
    // days that hold rows (`held`, the first and last stored day), the cuts
    // fall among those days alone, so no run is left with none; the runs
    // still start and end with the period.
    static std::vector<Run> newestFirst(const ReportPeriod& period, int runs,
                                        const std::optional<ReportPeriod>& held = std::nullopt);
};
