/*
 * Draws an edit button over the end of the rows marked with kEditableRole and leaves other rows to
 * the standard delegate. The button is only painted, not a widget, so editButtonRect() is the one
 * source of its place for both painting and the tooltip. paint() and sizeHint() reserve the same
 * width for it, and a change to the button's size or margin must keep them in step.
 */
#include "partners/ui/partner_invoice_row_delegate.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/delegate_tooltip.h"
#include "ui_kit/kit_icons.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <algorithm>

PartnerInvoiceRowDelegate::PartnerInvoiceRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Sits 8 pixels in from the row's end, which is the left edge in right-to-left layouts. For a row
// at 0,0 of 400 by 42, center y is 20, so top is 20 - 15 = 5; x is 8 right-to-left and 399 - 8 -
// 30 = 361 left-to-right, as QRect::right() is one less than the width here.
QRect PartnerInvoiceRowDelegate::editButtonRect(const QRect& rowRect, bool rightToLeft) {
    const int top = rowRect.center().y() - kButtonSize / 2;
    return rightToLeft ? QRect(rowRect.left() + 8, top, kButtonSize, kButtonSize)
                       : QRect(rowRect.right() - 8 - kButtonSize, top, kButtonSize, kButtonSize);
}

void PartnerInvoiceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    if (!index.data(kEditableRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The text keeps clear of the button.
    QStyleOptionViewItem text = option;
    // 30 + 16 = 46: the button with 8 pixels on either side.
    const int room = kButtonSize + 16;
    text.rect = option.direction == Qt::RightToLeft ? option.rect.adjusted(room, 0, 0, 0)
                                                    : option.rect.adjusted(0, 0, -room, 0);
    QStyledItemDelegate::paint(painter, text, index);
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Uses the full row rectangle, not the narrowed text one, or the button would land on the
    // text.
    const QRect button = editButtonRect(option.rect, option.direction == Qt::RightToLeft);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(colors.lineSoft);
    painter->setBrush((option.state & QStyle::State_MouseOver) ? colors.surfaceSubtle : colors.surfaceCard);
    // The half-pixel inset puts the one-pixel outline on whole pixels, which keeps it sharp under
    // antialiasing.
    painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QIcon icon = KitIcons::icon(QStringLiteral("edit"), colors.textBody, 18);
    // Six pixels off each side leave 30 - 12 = 18, the size the icon was asked for.
    icon.paint(painter, button.adjusted(6, 6, -6, -6));
    painter->restore();
}

QSize PartnerInvoiceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(kEditableRole).toBool()) {
        // At least 30 + 12 = 42 high, so the button keeps about 6 pixels above and below even when
        // the text is short.
        size.setHeight(std::max(size.height(), kButtonSize + 12));
        size.setWidth(size.width() + kButtonSize + 16);
    }
    return size;
}

// The button's tooltip applies just when the pointer is inside its rectangle on an editable row;
// in other cases, or when show() returns false, the standard item tooltip gets its turn.
bool PartnerInvoiceRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                          const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event && index.data(kEditableRole).toBool() &&
        editButtonRect(option.rect, option.direction == Qt::RightToLeft).contains(event->pos()) &&
        DelegateTooltip::show(event, view, AppLocalizations::partnerInvoicesOpen())) {
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
