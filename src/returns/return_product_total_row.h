#pragma once

#include <QString>
#include <optional>

// One product's returned lines over a period.
struct ReturnProductTotalRow {
    QString id;
    std::optional<QString> name; // none when the product is gone
    double qty = 0;
    double amount = 0;
    qint64 returnsCount = 0; // distinct returns
};
