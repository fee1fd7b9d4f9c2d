/*
 * Paints the rows of the browse list by hand and reports a left click on one as tapped(). The
 * name, price label and subtitle come from the ProductBrowseModel roles. paint() and tooltipAt()
 * both take the button's place from addButtonRect(), so the tooltip appears where the circle is
 * drawn. The button is only a picture, as editorEvent() doesn't look at where in the row the click
 * fell.
 */
#include "invoicing/ui/product_browse_list_row.h"

#include "invoicing/ui/product_browse_model.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/delegate_tooltip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

ProductBrowseListRow::ProductBrowseListRow(QObject* parent) : QStyledItemDelegate(parent) {}

QSize ProductBrowseListRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    QFont name = option.font;
    name.setBold(true);
    // Two text lines and their padding; the list gives every row its width.
    const int h = QFontMetrics(name).height() + option.fontMetrics.height() + 26;
    // The last 6 are the 3 pixels that paint() leaves free above and below the card. Font heights
    // of 15 and 14 give 55, so kHeight wins and the row is 58 + 6 = 64; heights of 17 and 16 give
    // 59 and a row of 65. The index plays no part, so every row has the same height.
    return QSize(1, std::max(kHeight, h) + 6);
}

void ProductBrowseListRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The same inset as in addButtonRect(); the two must change together or the button leaves its
    // place in the card.
    const QRect row = option.rect.adjusted(4, 3, -4, -3);
    const bool hover = option.state & QStyle::State_MouseOver;
    painter->setPen(colors.lineSoft);
    painter->setBrush(hover ? colors.surfaceSubtle : colors.surfaceCard);
    painter->drawRoundedRect(row, 10, 10);
    const bool rtl = option.direction == Qt::RightToLeft;
    const QRect add = addButtonRect(option.rect, rtl);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.palette.color(QPalette::Highlight));
    painter->drawEllipse(add);
    painter->setPen(colors.onAccent);
    QFont plus = option.font;
    plus.setBold(true);
    plus.setPointSizeF(plus.pointSizeF() + 3);
    painter->setFont(plus);
    painter->drawText(add, Qt::AlignCenter, QStringLiteral("+"));
    // The text takes what the button leaves over, on the other side for right to left. In a
    // left-to-right row 300 wide starting at 0, the card spans 4 to 295 and the button starts at
    // 257, so the text starts at 16 and is 257 - 4 - 22 = 231 wide, ending 10 pixels before the
    // button.
    const QRect text = rtl ? QRect(add.right() + 10, row.top() + 8, row.right() - add.right() - 20, row.height() - 16)
                           : QRect(row.left() + 12, row.top() + 8, add.left() - row.left() - 22, row.height() - 16);
    QFont name = option.font;
    name.setBold(true);
    painter->setFont(name);
    painter->setPen(option.palette.color(QPalette::Text));
    const QFontMetrics nm(name);
    const QRect nameRect(text.left(), text.top(), text.width(), nm.height());
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeading,
                      nm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameRect.width()));
    painter->setFont(option.font);
    painter->setPen(colors.textSecondary);
    QString meta = index.data(ProductBrowseModel::PriceLabelRole).toString();
    const QString sub = index.data(ProductBrowseModel::SubtitleRole).toString();
    // Without a subtitle the price stands alone, with no separator trailing after it.
    if (!sub.trimmed().isEmpty()) {
        meta += QStringLiteral(" · ") + sub;
    }
    const QRect metaRect(text.left(), nameRect.bottom() + 3, text.width(), option.fontMetrics.height());
    painter->drawText(metaRect, Qt::AlignVCenter | Qt::AlignLeading,
                      option.fontMetrics.elidedText(meta, Qt::ElideRight, metaRect.width()));
    painter->restore();
}

// Takes the full item rectangle, not the card, and applies the card's inset itself. The button
// sits near the card's right edge, or its left edge for right to left, centred in height.
QRect ProductBrowseListRow::addButtonRect(const QRect& rowRect, bool rightToLeft) {
    const QRect row = rowRect.adjusted(4, 3, -4, -3);
    const int button = 30;
    return rightToLeft ? QRect(row.left() + 8, row.center().y() - button / 2, button, button)
                       : QRect(row.right() - 8 - button, row.center().y() - button / 2, button, button);
}

QString ProductBrowseListRow::tooltipAt(const QRect& rowRect, const QPoint& pos, bool rightToLeft) {
    return addButtonRect(rowRect, rightToLeft).contains(pos) ? AppLocalizations::txFavoriteProductAddTooltip() : QString();
}

bool ProductBrowseListRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // Away from the button the text is empty; whenever show() reports false, the base class
    // handles the event.
    if (event && DelegateTooltip::show(event, view, tooltipAt(option.rect, event->pos(), option.direction == Qt::RightToLeft))) {
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool ProductBrowseListRow::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem&,
                                       const QModelIndex& index) {
    // The type is tested first because the cast to QMouseEvent holds for mouse events alone. Other
    // events return false and are left to the view.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT tapped(index.row());
        return true;
    }
    return false;
}
