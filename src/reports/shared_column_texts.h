#pragma once

#include <QString>
#include <vector>

class DirectStatement;

// The texts of a statement's columns down its rows, each as
// DirectStatement::value(column).toString() gives it, with a text met again
// down its column handed back shared rather than copied: the one just
// before, or one of the last few. A text of a short list (a unit, a
// category) comes back all down a list though seldom on the next row, and
// each copy is one allocation to make and one to free. A column whose texts
// do not come back (ids, names) stops being compared after a trial.
// Lives on the statement's thread.
class SharedColumnTexts {
public:
    explicit SharedColumnTexts(int columns);

    QString text(const DirectStatement& q, int column);

private:
    static constexpr std::size_t kKept = 16;
    static constexpr int kTrial = 512;
    struct Column {
        QString last;
        std::vector<QString> kept;
        // Texts seen, and how many were the one just before.
        int seen = 0;
        int nextFound = 0;
        bool nextOn = true;
        // Looks through the kept texts, and how many were found there.
        int tried = 0;
        int found = 0;
        bool on = true;
    };
    std::vector<Column> _columns;
    // A stored text that is not plain ASCII, as UTF-16, to compare.
    std::vector<char16_t> _wide;
};
