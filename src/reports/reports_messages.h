#pragma once

#include <QString>

// The refusal texts of the report queries.
class ReportsMessages {
public:
    // In the interface language.
    static QString financialReportsRefused();
};
