#pragma once

#include "printing/report_row.h"

#include <QList>
#include <QString>

// Compares report rows read two ways (kept figures against a grouped read of
// the stored rows): the same keys in the same order, texts equal, numbers
// within a millionth of their size.
class ReportRowsMatch {
public:
    static bool same(const QList<ReportRow>& a, const QList<ReportRow>& b);
    // The rows one a line, numbers with six decimals, for a failure message.
    static QString text(const QList<ReportRow>& rows);
};
