#pragma once

#include <QVariant>
#include <vector>

class HeldRows;

// Makes the values of held rows (HeldRows), each as DirectStatement::value
// would have read it, for rows made down a list in its order. One maker
// lives on one thread: it keeps each column's last value, so a text that
// repeats down a column is shared, touched by that thread alone.
class HeldValueMaker {
public:
    // Every held row given must have this many columns.
    explicit HeldValueMaker(int columns);

    // The value of a row's column; a text held earlier down the column is
    // handed back shared.
    QVariant value(const HeldRows& held, qsizetype row, int column);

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

    std::vector<QVariant> _last;
    std::vector<Recent> _recent;
};
