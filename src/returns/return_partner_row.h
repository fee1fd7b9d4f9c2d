#pragma once

#include <QString>
#include <optional>

// A customer or supplier as the returns desk's partner picker lists it.
struct ReturnPartnerRow {
    QString id;
    QString name;
    QString phone;
    // The partner's invoices that may take returns, when the listing counts
    // them (the picker without a search text).
    std::optional<qint64> invoicesCount;
};
