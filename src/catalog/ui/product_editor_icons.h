#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The product editor's own line icons (add, edit, expand, barcode, scan, auto,
// category, units, calendar, photo, add_photo, tune, price, inventory,
// close, delete, check), drawn from small vector shapes in one colour.
class ProductEditorIcons {
public:
    static QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& name, const QColor& color, int size = 20);
    // The icon written once as a PNG file (for style sheets, which take
    // pictures only by path); empty when it cannot be written.
    static QString filePath(const QString& name, const QColor& color, int size);
};
