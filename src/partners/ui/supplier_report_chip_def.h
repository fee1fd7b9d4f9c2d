#pragma once

#include "foundation/report_id.h"

#include <QList>
#include <QString>
#include <optional>

// One supplier report as the screens offer it: the report it opens, its
// Arabic title and the label shown in the interface language (both only
// shown), and a kit icon.
struct SupplierReportChipDef {
    ReportId report;
    QString title;
    QString label;
    QString icon;

    // The seven reports of one supplier, in the order they are offered.
    static QList<SupplierReportChipDef> perSupplierReports();
    // The key of a report tile, and the report back from such a key (none
    // for any other key or a report that is not offered).
    static QString tileKey(ReportId report);
    static std::optional<ReportId> reportOfTileKey(const QString& key);
};
