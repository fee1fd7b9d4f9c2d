#pragma once

#include <QString>

// The title a cash-book row shows in a list: what the user typed stays as it
// is; the texts the program itself stored (in English on older rows, such as
// "Sales invoice payment") read in the interface language.
class CashRowTitle {
public:
    static QString of(const QString& description, const QString& referenceType, bool english);
};
