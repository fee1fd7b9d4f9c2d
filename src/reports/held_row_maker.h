#pragma once

#include "printing/report_row.h"

#include <QStringList>
#include <vector>

class HeldRows;

// Makes report rows from held rows (HeldRows), each with the values and
// keys ReportPartsReader::rowsOf would have read. One maker lives on one
// thread: it keeps its own copy of the column names, so the counts of the
// keys that every row shares are touched by that thread alone, not by every
// thread making rows of one list at once; and each column's last value, so
// a text that repeats down a column is shared.
class HeldRowMaker {
public:
    // The rows it makes carry these keys; every held row given must have
    // as many columns.
    explicit HeldRowMaker(const QStringList& names);

    ReportRow make(const HeldRows& held, qsizetype row);

private:
    QStringList _names;
    std::vector<QVariant> _last;
};
