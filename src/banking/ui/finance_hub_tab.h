#pragma once

#include <QColor>
#include <QString>
#include <functional>

// One entry of the finance hub's navigation strip. Only extra tabs carry
// their own action; the others report their index to the page's owner.
struct FinanceHubTab {
    QString label;
    QString icon;
    QColor color;
    std::function<void()> onTap;
};
