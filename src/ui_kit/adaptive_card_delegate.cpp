/*
 * Draws a table row as a rounded card and tells the view how tall that card is. sizeHint asks
 * cardHeight for the height and adds kGap, and paint then leaves that gap free under the card.
 * cardHeight and paint walk the same model columns with the same fonts and spacings, so a change
 * to one must be made in the other, or the text will no longer fit its card.
 */
#include "ui_kit/adaptive_card_delegate.h"

#include "ui_kit/adaptive_table_model.h"

#include <QPainter>
#include <QPainterPath>

// The model is only pointed to, not owned, so it must outlive the painting done by this delegate.
AdaptiveCardDelegate::AdaptiveCardDelegate(const AdaptiveTableModel* model, QString titleKey, QColor borderColor,
                                           QColor mutedColor, QObject* parent)
    : QStyledItemDelegate(parent), _model(model), _titleKey(std::move(titleKey)), _border(borderColor),
      _muted(mutedColor) {}

// Depends on the font and the columns but not on the row, so cards of one list are equally tall.
// With text lines of 16, a bold title line of 18 and three other columns: 20 padding + 18 + 6 + 3
// * 16 + 2 * 3 = 98.
int AdaptiveCardDelegate::cardHeight(const QFont& font) const {
    QFont bold = font;
    bold.setBold(true);
    bold.setPointSizeF(font.pointSizeF() * 1.1);
    const int line = QFontMetrics(font).height();
    int lines = 0;
    for (const auto& c : _model->columns()) {
        if (c.key != _titleKey) {
            ++lines;
        }
    }
    int h = 10 + 10;
    if (!_titleKey.isEmpty()) {
        h += QFontMetrics(bold).height() + 6;
    }
    // Gaps lie only between lines; max keeps a card with just a title from losing 3 pixels.
    h += lines * line + std::max(0, lines - 1) * 3;
    return h;
}

QSize AdaptiveCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), cardHeight(option.font) + kGap);
}

void AdaptiveCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels, so it is drawn sharp and
    // inside the row.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kGap - 0.5);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    p->fillPath(path, option.palette.base());
    p->setPen(QPen(_border, 1));
    p->drawPath(path);

    QFont bold = option.font;
    bold.setBold(true);
    bold.setPointSizeF(option.font.pointSizeF() * 1.1);
    const int row = index.row();
    const QRect inner = option.rect.adjusted(12, 10, -12, -kGap - 10);
    int y = inner.top();
    const QColor text = option.palette.color(QPalette::Text);
    if (!_titleKey.isEmpty()) {
        const QFontMetrics fm(bold);
        p->setFont(bold);
        p->setPen(text);
        const QRect r(inner.left(), y, inner.width(), fm.height());
        p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, fm.elidedText(_model->cellText(row, _titleKey), Qt::ElideRight, r.width()));
        y += fm.height() + 6;
    }
    QFont labelFont = option.font;
    labelFont.setWeight(QFont::DemiBold);
    labelFont.setPointSizeF(option.font.pointSizeF() * 0.92);
    const QFontMetrics fm(option.font);
    // An inner width of 300 gives the label 120 and the value 180, of which valueRect uses 174 to
    // keep 6 pixels clear between them.
    const int labelWidth = inner.width() * 2 / 5;
    const int valueWidth = inner.width() - labelWidth;
    for (const auto& c : _model->columns()) {
        if (c.key == _titleKey) {
            continue;
        }
        // Right to left: the label takes the right two fifths, the text the rest.
        const QRect labelRect(inner.right() - labelWidth + 1, y, labelWidth, fm.height());
        const QRect valueRect(inner.left(), y, valueWidth - 6, fm.height());
        p->setFont(labelFont);
        p->setPen(_muted);
        p->drawText(labelRect, Qt::AlignRight | Qt::AlignTop, QFontMetrics(labelFont).elidedText(c.label, Qt::ElideRight, labelWidth));
        p->setFont(option.font);
        p->setPen(text);
        p->drawText(valueRect, Qt::AlignRight | Qt::AlignTop, fm.elidedText(_model->cellText(row, c.key), Qt::ElideRight, valueRect.width()));
        y += fm.height() + 3;
    }
    p->restore();
}
