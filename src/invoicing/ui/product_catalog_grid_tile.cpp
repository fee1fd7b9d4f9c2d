#include "invoicing/ui/product_catalog_grid_tile.h"

#include "invoicing/ui/product_browse_model.h"

#include <QMouseEvent>
#include <QPainter>

ProductCatalogGridTile::ProductCatalogGridTile(QObject* parent) : QStyledItemDelegate(parent) {}

QSize ProductCatalogGridTile::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return tileSize(); }

QRect ProductCatalogGridTile::badgeRect(const QRect& tile, bool rightToLeft) const {
    const int margin = _dense ? 6 : 8;
    const int img = imageSize();
    const QRect image(tile.center().x() - img / 2, tile.top() + margin, img, img);
    const int b = 26;
    return rightToLeft ? QRect(image.left() - 4, image.top() - 4, b, b)
                       : QRect(image.right() - b + 5, image.top() - 4, b, b);
}

void ProductCatalogGridTile::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect tile = option.rect.adjusted(1, 1, -1, -1);
    const bool hover = option.state & QStyle::State_MouseOver;
    painter->setPen(QColor(0xD0, 0xD7, 0xE2));
    painter->setBrush(hover ? QColor(0xF1, 0xF5, 0xF9) : QColor(Qt::white));
    painter->drawRoundedRect(tile, 12, 12);
    const int margin = _dense ? 6 : 8;
    const int img = imageSize();
    const QRect image(tile.center().x() - img / 2, tile.top() + margin, img, img);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xE8, 0xEE, 0xF6));
    painter->drawRoundedRect(image, 8, 8);
    painter->setPen(QColor(0x94, 0xA3, 0xB8));
    QFont icon = option.font;
    icon.setPointSizeF(icon.pointSizeF() * (_dense ? 2.0 : 2.6));
    painter->setFont(icon);
    painter->drawText(image, Qt::AlignCenter, QStringLiteral("📦"));
    const bool rtl = option.direction == Qt::RightToLeft;
    if (_showBadge) {
        const QRect badge = badgeRect(tile, rtl);
        const bool fav = index.data(ProductBrowseModel::FavoriteRole).toBool();
        painter->setPen(QColor(0xF5, 0x9E, 0x0B));
        painter->setBrush(fav ? QColor(0xFE, 0xF3, 0xC7) : QColor(Qt::white));
        painter->drawEllipse(badge);
        QFont star = option.font;
        star.setPointSizeF(star.pointSizeF() + 1);
        painter->setFont(star);
        painter->drawText(badge, Qt::AlignCenter, fav ? QStringLiteral("★") : QStringLiteral("☆"));
    }
    int y = image.bottom() + (_dense ? 4 : 8);
    QFont nameFont = option.font;
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(option.palette.color(QPalette::Text));
    const QFontMetrics nm(nameFont);
    const int lines = _dense ? 1 : 2;
    const QRect nameRect(tile.left() + margin, y, tile.width() - 2 * margin, nm.height() * lines);
    QString name = index.data(Qt::DisplayRole).toString();
    if (lines == 1) {
        name = nm.elidedText(name, Qt::ElideRight, nameRect.width());
    } else if (nm.horizontalAdvance(name) > nameRect.width() * 2 - 8) {
        name = nm.elidedText(name, Qt::ElideRight, nameRect.width() * 2 - 8);
    }
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
    y = nameRect.bottom() + (_dense ? 2 : 4);
    QFont priceFont = option.font;
    priceFont.setWeight(QFont::ExtraBold);
    painter->setFont(priceFont);
    painter->setPen(option.palette.color(QPalette::Highlight));
    const QFontMetrics pm(priceFont);
    const QRect priceRect(tile.left() + margin, y, tile.width() - 2 * margin, pm.height());
    painter->drawText(priceRect, Qt::AlignCenter,
                      pm.elidedText(index.data(ProductBrowseModel::PriceLabelRole).toString(), Qt::ElideRight,
                                    priceRect.width()));
    const QString subtitle = index.data(ProductBrowseModel::SubtitleRole).toString().trimmed();
    if (!subtitle.isEmpty()) {
        painter->setFont(option.font);
        painter->setPen(QColor(0x64, 0x74, 0x8B));
        const QRect sub(tile.left() + margin, priceRect.bottom() + (_dense ? 1 : 2), tile.width() - 2 * margin,
                        option.fontMetrics.height());
        painter->drawText(sub, Qt::AlignCenter, option.fontMetrics.elidedText(subtitle, Qt::ElideRight, sub.width()));
    }
    painter->restore();
}

bool ProductCatalogGridTile::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const QRect tile = option.rect.adjusted(1, 1, -1, -1);
    if (_showBadge && badgeRect(tile, option.direction == Qt::RightToLeft).contains(mouse->position().toPoint())) {
        Q_EMIT favoriteClicked(index.row());
    } else {
        Q_EMIT tapped(index.row());
    }
    return true;
}
