#pragma once

#include <QColor>
#include <QString>

struct AppStyleColors;

// The look the parts of the store settings screen share: the theme's named
// colours as css, and the soft tint with its accent that each section and
// each panel wears.
namespace StoreSettingsStyles {
const AppStyleColors& colors();
QString css(const QColor& color);
QString rgba(const QColor& color, double opacity);

struct Pair {
    QColor background;
    QColor accent;
};
// The section palette, by section index modulo 9.
Pair sectionPair(int index);
// A panel's pair by its icon name; an icon without its own pair takes a
// section pair by the icon's hash.
Pair accentForIcon(const QString& icon);
} // namespace StoreSettingsStyles
