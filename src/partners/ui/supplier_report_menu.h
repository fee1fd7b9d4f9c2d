#pragma once

#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

// The supplier screen's "Pick report" menu: the outstanding suppliers and
// the balances check (each toggles its panel), a divider, then the detailed
// statement and the two payment reports of all suppliers, each with its
// label and, small under it, its Arabic title.
class SupplierReportMenu {
public:
    static inline const QString kOutstanding = QStringLiteral("__outstanding__");
    static inline const QString kBalancesCheck = QStringLiteral("__balances_check__");
    struct Entry {
        QString value; // a key above, or the report's Arabic title
        QString icon;
        QString label;
        QString title; // shown under the label; empty for the panel items
    };
    // The entries after the divider, in order.
    static QList<Entry> reports();
    static QList<Entry> panels();
    // The menu; choosing an item hands its value to `chosen`.
    static QMenu* build(QWidget* parent, const std::function<void(const QString&)>& chosen);
};
