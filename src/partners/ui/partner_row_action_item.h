#pragma once

#include <QColor>
#include <QString>

// One tile of the partner row-actions dialog: the id it answers with, a
// kit icon name, its label and an optional colour (icon and text).
struct PartnerRowActionItem {
    QString id;
    QString icon;
    QString label;
    QColor color;
};
