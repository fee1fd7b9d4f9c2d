#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The product editor's own line icons (add, edit, barcode, scan, auto,
// category, units, calendar, photo, add_photo, tune, price, inventory,
// close, delete, check), drawn from small vector shapes in one colour.
class ProductEditorIcons {
public:
    static QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& name, const QColor& color, int size = 20);
};
