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
    // The last few texts of a column that were not the one just before: a
    // text of a short list (a unit, a category) comes back all down a list
    // in name order though seldom on the next row, and each copy of it is
    // one allocation to make and one to free. A column whose texts do not
    // come back (ids, names) stops being looked in after a trial.
    struct Recent {
        static constexpr std::size_t kKept = 16;
        static constexpr int kTrial = 512;
        std::vector<QVariant> kept;
        int tried = 0;
        int found = 0;
        bool on = true;
    };
    QVariant valueOf(const HeldRows& held, qsizetype row, int column);

    QStringList _names;
    std::vector<QVariant> _last;
    std::vector<Recent> _recent;
};
