#pragma once

#include <QString>
#include <QVariantList>

// A report's statement with its values, bound in order.
struct ReportStatement {
    QString sql;
    QVariantList binds;
};
