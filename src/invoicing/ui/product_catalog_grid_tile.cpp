/*
 * Draws one product per cell straight from the model's roles and answers clicks and tooltips on
 * it. Painting, clicks and tooltips shrink the option rect by the same pixel on each side and ask
 * badgeRect for the star's place, so what is drawn and what reacts coincide. The dense flag picks
 * the sizes; the badge flag decides whether there is a star to draw or hit. A click changes no
 * data here: it leaves as a signal with the row number.
 */
#include "invoicing/ui/product_catalog_grid_tile.h"

#include "invoicing/ui/product_browse_model.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/delegate_tooltip.h"

#include <QMouseEvent>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <algorithm>

ProductCatalogGridTile::ProductCatalogGridTile(QObject* parent) : QStyledItemDelegate(parent) {}

QSize ProductCatalogGridTile::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return tileSize(); }

// Repeats the picture's placement from paint, so a change of margin or centring has to be made in
// both. The 26 px badge stands 4 px out of the picture's top corner on either side; the right-hand
// case adds 5 because QRect::right() is left + width - 1.
QRect ProductCatalogGridTile::badgeRect(const QRect& tile, bool rightToLeft) const {
    const int margin = _dense ? 6 : 8;
    const int img = imageSize();
    const QRect image(tile.center().x() - img / 2, tile.top() + margin, img, img);
    const int b = 26;
    return rightToLeft ? QRect(image.left() - 4, image.top() - 4, b, b)
                       : QRect(image.right() - b + 5, image.top() - 4, b, b);
}

QString ProductCatalogGridTile::tooltipAt(const QRect& optionRect, const QPoint& pos, bool rightToLeft) const {
    const QRect tile = optionRect.adjusted(1, 1, -1, -1);
    return _showBadge && badgeRect(tile, rightToLeft).contains(pos) ? AppLocalizations::txFavoriteProductToggleTooltip()
                                                                    : QString();
}

bool ProductCatalogGridTile::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // Off the star the text is empty; unless the helper reports the event as handled, the base
    // delegate gets its turn.
    if (event && DelegateTooltip::show(event, view, tooltipAt(option.rect, event->pos(), option.direction == Qt::RightToLeft))) {
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void ProductCatalogGridTile::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // The painter is shared with the view's other items, so the pens, brushes, fonts and render
    // hint set below are undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect tile = option.rect.adjusted(1, 1, -1, -1);
    const bool hover = option.state & QStyle::State_MouseOver;
    painter->setPen(colors.chipLine);
    painter->setBrush(hover ? colors.surfaceSubtle : colors.surfaceCard);
    painter->drawRoundedRect(tile, 12, 12);
    const int margin = _dense ? 6 : 8;
    const int img = imageSize();
    const QRect image(tile.center().x() - img / 2, tile.top() + margin, img, img);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colors.pictureBackdrop);
    painter->drawRoundedRect(image, 8, 8);
    // The placeholder of a product without a picture: a closed box.
    QPen line(colors.textFaint, 2);
    painter->setPen(line);
    painter->setBrush(Qt::NoBrush);
    const QRect box = QRect(0, 0, img / 2, img * 2 / 5);
    QRect pack = box;
    pack.moveCenter(image.center());
    painter->drawRoundedRect(pack, 3, 3);
    painter->drawLine(pack.left(), pack.top() + pack.height() / 3, pack.right(), pack.top() + pack.height() / 3);
    painter->drawLine(pack.center().x(), pack.top(), pack.center().x(), pack.top() + pack.height() / 3);
    const bool rtl = option.direction == Qt::RightToLeft;
    if (_showBadge) {
        const QRect badge = badgeRect(tile, rtl);
        const bool fav = index.data(ProductBrowseModel::FavoriteRole).toBool();
        painter->setPen(colors.favouriteStar);
        painter->setBrush(fav ? colors.favouriteFill : colors.surfaceCard);
        painter->drawEllipse(badge);
        QFont star = option.font;
        star.setPointSizeF(star.pointSizeF() + 1);
        painter->setFont(star);
        painter->drawText(badge, Qt::AlignCenter, fav ? QStringLiteral("★") : QStringLiteral("☆"));
    }
    // From the bottom up: the subtitle, the price, then the name in the room
    // left under the picture.
    const QString subtitle = index.data(ProductBrowseModel::SubtitleRole).toString().trimmed();
    QFont subFont = option.font;
    subFont.setPixelSize(_dense ? 10 : 11);
    const QFontMetrics sm(subFont);
    QFont priceFont = option.font;
    priceFont.setWeight(QFont::ExtraBold);
    priceFont.setPixelSize(_dense ? 12 : 13);
    const QFontMetrics pm(priceFont);
    const int inner = tile.width() - 2 * margin;
    int bottom = tile.bottom() - margin;
    if (!subtitle.isEmpty()) {
        const QRect sub(tile.left() + margin, bottom - sm.height(), inner, sm.height());
        painter->setFont(subFont);
        painter->setPen(colors.textMuted);
        painter->drawText(sub, Qt::AlignCenter, sm.elidedText(subtitle, Qt::ElideRight, inner));
        // Moves the price up above the subtitle. Without a subtitle the price sits on the bottom
        // margin and the name gains the height.
        bottom = sub.top() - (_dense ? 1 : 2);
    }
    const QRect priceRect(tile.left() + margin, bottom - pm.height(), inner, pm.height());
    painter->setFont(priceFont);
    painter->setPen(option.palette.color(QPalette::Highlight));
    painter->drawText(priceRect, Qt::AlignCenter,
                      pm.elidedText(index.data(ProductBrowseModel::PriceLabelRole).toString(), Qt::ElideRight, inner));
    QFont nameFont = option.font;
    nameFont.setBold(true);
    nameFont.setPixelSize(_dense ? 11 : 12);
    const QFontMetrics nm(nameFont);
    const int top = image.bottom() + (_dense ? 4 : 6);
    const int room = priceRect.top() - (_dense ? 2 : 4) - top;
    // Two lines only where they fit: with a line spacing of 15, a room of 40 gives two and a room
    // of 20 gives one. The inner max guards the division; the outer one keeps one line even when
    // the room is too low or negative.
    const int lines = std::max(1, std::min(_dense ? 1 : 2, room / std::max(1, nm.lineSpacing())));
    const QRect nameRect(tile.left() + margin, top, inner, room);
    QString name = index.data(Qt::DisplayRole).toString();
    // The name is cut as if its lines were one long strip. An inner width of 134 on two lines
    // gives 2 * 134 - 12 = 256 px, the 12 being some slack for the word wrap.
    name = nm.elidedText(name, Qt::ElideRight, inner * lines - (lines > 1 ? 12 : 0));
    painter->setFont(nameFont);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter | (lines > 1 ? Qt::TextWordWrap : 0), name);
    painter->restore();
}

bool ProductCatalogGridTile::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    // Only the release of the left button counts; other events return false and stay with the
    // view.
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const QRect tile = option.rect.adjusted(1, 1, -1, -1);
    // The star is tested first, so one click emits one signal, never both. With the badge off, its
    // corner is an ordinary tap.
    if (_showBadge && badgeRect(tile, option.direction == Qt::RightToLeft).contains(mouse->position().toPoint())) {
        Q_EMIT favoriteClicked(index.row());
    } else {
        Q_EMIT tapped(index.row());
    }
    return true;
}
