/*
 * Paints one product of the quote desk's browse list straight onto the view's painter, without
 * child widgets. The view asks sizeHint() for the height and then paint() for the picture, which
 * reads the product from ProductBrowseModel by row number rather than through item roles. Both
 * derive the same bold and 0.88-scaled fonts from the view's font, so a font or spacing change in
 * one has to be made in the other. Every horizontal position is worked out twice, once for each
 * reading direction.
 */
#include "invoicing/ui/quote_desk_product_row.h"

#include "invoicing/quote_desk_line_book.h"
#include "invoicing/ui/product_browse_model.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>

using L = AppLocalizations;

QuoteDeskProductRow::QuoteDeskProductRow(EditorMoneyFormat money, QObject* parent)
    : QStyledItemDelegate(parent), _money(std::move(money)) {}

QString QuoteDeskProductRow::stockText(double stock) { return QuoteDeskLineBook::fmtQty(stock); }

QSize QuoteDeskProductRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // A list view in list mode draws its rows as wide as itself; the hint
    // only gives the height (two text lines and the margins).
    QFont bold = option.font;
    bold.setBold(true);
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.88);
    // The 18 is 8 px above the name, 1 px between the lines and 9 px below. Font heights of 15 and
    // 13 give 46, so kHeight (52) wins; 20 and 18 give 56 and the row grows.
    const int text = QFontMetrics(bold).height() + QFontMetrics(small).height() + 18;
    return QSize(120, std::max(kHeight, text));
}

void QuoteDeskProductRow::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cast needs ProductBrowseModel to be the view's direct model; behind a proxy it gives
    // null and the row stays blank.
    const auto* model = qobject_cast<const ProductBrowseModel*>(index.model());
    const ProductRow* row = model ? model->rowAt(index.row()) : nullptr;
    if (!row) {
        return;
    }
    const AppStyleColors& colors = AppTheme::instance().colors();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Mixed Arabic and Latin pieces read in the row's direction.
    p->setLayoutDirection(option.direction);
    const QRect r = option.rect.adjusted(4, 2, -4, -2);
    const bool hover = option.state & QStyle::State_MouseOver;
    QPainterPath card;
    card.addRoundedRect(r, 10, 10);
    p->fillPath(card, hover ? colors.chipHover : colors.surfaceCard);
    const bool rtl = option.direction == Qt::RightToLeft;
    const int thumb = 36;
    QRect image(rtl ? r.right() - 8 - thumb : r.left() + 8, r.center().y() - thumb / 2, thumb, thumb);
    QPainterPath clip;
    clip.addRoundedRect(image, 8, 8);
    const QString path = row->imagePath.value_or(QString()).trimmed();
    QPixmap pix;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        // QPixmapCache is shared by the whole application, so the prefix keeps these thumbnails
        // apart from other entries for the same path.
        const QString cacheKey = QStringLiteral("quoteDeskThumb:") + path;
        if (!QPixmapCache::find(cacheKey, &pix)) {
            pix = QPixmap(path).scaled(thumb, thumb, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            QPixmapCache::insert(cacheKey, pix);
        }
    }
    // The inner save and restore limit the rounded clip to the picture; left in place it would cut
    // away the texts drawn next.
    p->save();
    p->setClipPath(clip);
    // A file that exists but can't be read as a picture also leaves pix null and gets the lettered
    // placeholder.
    if (!pix.isNull()) {
        p->drawPixmap(image, pix);
    } else {
        p->fillRect(image, colors.surfaceSubtle);
        p->setPen(colors.textMuted);
        QFont f = option.font;
        f.setBold(true);
        p->setFont(f);
        p->drawText(image, Qt::AlignCenter, row->name.left(1));
    }
    p->restore();
    // In a 300 px row read left to right the card spans x 4 to 295 and the picture 12 to 47, so
    // the texts start at 55 with 232 px.
    QRect text = rtl ? QRect(r.left() + 8, r.top() + 6, image.left() - 8 - r.left() - 8, r.height() - 10)
                     : QRect(image.right() + 8, r.top() + 6, r.right() - 8 - image.right() - 8, r.height() - 10);
    QFont nameFont = option.font;
    nameFont.setBold(true);
    p->setFont(nameFont);
    p->setPen(colors.textStrong);
    const QFontMetrics nm(nameFont);
    const QRect nameRect(text.left(), text.top(), text.width(), nm.height());
    p->drawText(nameRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                nm.elidedText(row->name, Qt::ElideRight, text.width()));
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.88);
    p->setFont(small);
    const QFontMetrics sm(small);
    const QString sep = QStringLiteral(" · ");
    // The separators are pieces of their own, which puts the stock at index 2; the colour choice
    // below depends on that position.
    const QStringList parts{L::qdRowCost(_money.format(row->costPrice)), sep, L::qdRowStock(stockText(row->stockQty)),
                            sep, _money.format(row->salePrice)};
    int x = rtl ? text.right() : text.left();
    const int y = nameRect.bottom() + 2;
    for (int i = 0; i < parts.size(); ++i) {
        const int w = sm.horizontalAdvance(parts[i]);
        QColor c = colors.textMuted;
        if (i == 2) {
            c = row->stockQty > 0 ? colors.stockAvailable : colors.errorText;
        }
        p->setPen(c);
        const QRect cell = rtl ? QRect(x - w, y, w, sm.height()) : QRect(x, y, w, sm.height());
        // Pieces are drawn whole or not at all, and the first one that doesn't fit ends the line,
        // so the sale price is the first to go in a narrow panel.
        if ((rtl && cell.left() < text.left()) || (!rtl && cell.right() > text.right())) {
            break;
        }
        p->drawText(cell, Qt::AlignVCenter | Qt::AlignHCenter, parts[i]);
        x = rtl ? x - w : x + w;
    }
    p->restore();
}
