#pragma once

#include "foundation/report_id.h"

#include <QString>
#include <optional>

// How loud an alert of the store-movement summary is.
enum class StoreMovementAlertSeverity { info, warning, danger };

// One alert of the store-movement summary, with the report that tapping it
// opens, when there is one.
struct StoreMovementAlert {
    QString message;
    StoreMovementAlertSeverity severity = StoreMovementAlertSeverity::info;
    std::optional<ReportId> report;
    bool operator==(const StoreMovementAlert&) const = default;
};
