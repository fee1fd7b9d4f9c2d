#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

// One row of a report table: column keys with their values, in column
// order. Every row of a report carries the same keys in the same order.
using ReportRow = QList<std::pair<QString, QVariant>>;

// Turns a value into the text printed in its cell.
using ReportCellFormatter = std::function<QString(const QVariant&)>;
