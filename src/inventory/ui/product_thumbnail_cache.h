#pragma once

#include <QPixmap>
#include <QString>

// Square product thumbnails for the browse lists, read once per stored path
// and size: the picture scaled to cover the square, a placeholder without a
// picture, a broken-picture mark when the file cannot be read.
class ProductThumbnailCache {
public:
    static QPixmap thumbnail(const QString& storedPath, int size, qreal devicePixelRatio);
    static void clear();
};
