#pragma once

#include "foundation/report_id.h"

#include <QList>
#include <QString>
#include <functional>
#include <variant>

class QMenu;
class QWidget;

// The supplier screen's "Pick report" menu: the outstanding suppliers and
// the balances check (each toggles its panel), a divider, then the detailed
// statement and the two payment reports of all suppliers, each with its
// label and, small under it, its Arabic title.
class SupplierReportMenu {
public:
    // The two items that toggle a panel rather than open a report.
    enum class Panel { outstanding, balancesCheck };
    // What an item stands for: a panel, or the report it opens.
    using Choice = std::variant<Panel, ReportId>;
    struct Entry {
        Choice choice;
        QString icon;
        QString label;
        QString title; // shown under the label; empty for the panel items
    };
    // The entries after the divider, in order; the statement only when it
    // can be opened.
    static QList<Entry> reports(bool withStatement = true);
    static QList<Entry> panels();
    // The menu; choosing an item hands its choice to `chosen`.
    static QMenu* build(QWidget* parent, const std::function<void(const Choice&)>& chosen, bool withStatement = true);
};
