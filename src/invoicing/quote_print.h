#pragma once

#include "invoicing/quote_desk_figures.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the quote PDF prints: the quote's display number, the customer it
// names (none for a walk-in quote), one row of five texts per line
// (product, unit, quantity, unit price, line total) and its figures.
struct QuotePrint {
    QString number;
    std::optional<QString> customerName;
    QList<QStringList> rows;
    QuoteDeskFigures figures;
};
