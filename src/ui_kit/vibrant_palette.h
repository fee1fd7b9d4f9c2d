#pragma once

#include <QColor>
#include <QString>

// Colours and icon of one option tile of the vibrant picker.
struct VibrantPalette {
    QColor background;
    QColor foreground;
    QColor accent;
    QString icon;
};
