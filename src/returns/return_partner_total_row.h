#pragma once

#include <QString>
#include <optional>

// One partner's returns over a period.
struct ReturnPartnerTotalRow {
    QString id;
    std::optional<QString> name;
    qint64 returnsCount = 0;
    double amount = 0;
};
