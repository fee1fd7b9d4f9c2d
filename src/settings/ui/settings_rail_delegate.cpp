#include "settings/ui/settings_rail_delegate.h"

#include <QIcon>
#include <QPainter>
#include <algorithm>
#include <cmath>

SettingsRailDelegate::SettingsRailDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void SettingsRailDelegate::setHighlight(const QColor& selected, const QColor& hovered) {
    _selected = selected;
    _hovered = hovered;
}

QRectF SettingsRailDelegate::iconsOnlyHighlight(const QRect& row, const QSize& icon) {
    const double width = std::max(0, std::min(row.width() - 2 * kInset, icon.width() + 28));
    const double height = std::max(0, std::min(row.height() - 2 * kInset, icon.height() + 16));
    QRectF box(0, 0, width, height);
    box.moveCenter(QRectF(row).center());
    return box;
}

void SettingsRailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (!_iconsOnly) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const QRectF box = iconsOnlyHighlight(option.rect, option.decorationSize);
    if ((selected && _selected.isValid()) || (hovered && _hovered.isValid())) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? _selected : _hovered);
        painter->drawRoundedRect(box, 12, 12);
    }
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    const QSize side = option.decorationSize;
    const QRect iconRect(int(std::lround(box.center().x() - side.width() / 2.0)),
                         int(std::lround(box.center().y() - side.height() / 2.0)), side.width(), side.height());
    icon.paint(painter, iconRect);
    painter->restore();
}

QSize SettingsRailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!_iconsOnly) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    return QSize(option.decorationSize.width() + 2 * kInset, option.decorationSize.height() + 16 + 2 * kInset);
}
