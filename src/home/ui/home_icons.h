#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The pictograms of the home screen (tiles, app bar, figures, hub), drawn
// from small vector shapes in one colour; names the home does not know fall
// back to the shared kit icons, then to an outward arrow.
class HomeIcons {
public:
    static QPixmap pixmap(const QString& name, const QColor& color, int size);
    static QIcon icon(const QString& name, const QColor& color, int size = 24);
    // The pictogram of a tile key, a shortcut key or a quick-search hit type.
    static QString forTile(const QString& tileKey);
    static QString forShortcut(const QString& shortcutKey);
    static QString forHit(const QString& hitType);
};
