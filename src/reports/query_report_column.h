#pragma once

#include <QString>

// A column of a ready report: the row key it shows and its Arabic header.
struct QueryReportColumn {
    QString key;
    QString label;
    bool operator==(const QueryReportColumn&) const = default;
};
