#include "inventory/ui/warehouse_stock_table_view.h"

#include "inventory/ui/warehouse_stock_table_model.h"
#include "ui_kit/app_theme.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Paints the name with its tags and the distribution chips.
class WarehouseStockCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int col = index.column();
        const bool totals = index.data(WarehouseStockTableModel::kTotalsRole).toBool();
        if (totals || (col != WarehouseStockTableModel::NameColumn && col != WarehouseStockTableModel::WarehousesColumn)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        const bool rtl = option.direction == Qt::RightToLeft;
        const QRect area = option.rect.adjusted(8, 4, -8, -4);
        const AppStyleColors& c = AppTheme::instance().colors();
        if (col == WarehouseStockTableModel::NameColumn) {
            QFont bold = option.font;
            bold.setBold(true);
            const QString tags = index.data(WarehouseStockTableModel::kTagsRole).toString();
            const QFontMetrics fm(bold);
            QFont small = option.font;
            small.setPointSizeF(std::max(6.0, option.font.pointSizeF() - 1.5));
            const QFontMetrics sm(small);
            const int tagsHeight = tags.isEmpty() ? 0 : sm.height();
            QRect nameRect = area.adjusted(0, 0, 0, -tagsHeight);
            painter->setFont(bold);
            painter->setPen(c.invReportInk);
            const QString name = index.data(Qt::DisplayRole).toString();
            // At most two lines, the second cut with an ellipsis.
            QString shown = name;
            if (fm.horizontalAdvance(name) > nameRect.width() * 2) {
                shown = fm.elidedText(name, Qt::ElideRight, nameRect.width() * 2 - fm.averageCharWidth());
            }
            painter->drawText(nameRect, int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)) | Qt::TextWordWrap,
                              shown);
            if (!tags.isEmpty()) {
                painter->setFont(small);
                painter->setPen(index.data(WarehouseStockTableModel::kTagsAlertRole).toBool() ? c.invWhQtyNegative
                                                                                              : c.textMuted);
                painter->drawText(QRect(area.left(), area.bottom() - tagsHeight, area.width(), tagsHeight),
                                  int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)),
                                  sm.elidedText(tags, Qt::ElideRight, area.width()));
            }
            painter->restore();
            return;
        }
        const QStringList chips = index.data(WarehouseStockTableModel::kChipsRole).toStringList();
        if (index.data(WarehouseStockTableModel::kServiceRole).toBool() || chips.isEmpty()) {
            painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
            painter->drawText(area, int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)),
                              index.data(Qt::DisplayRole).toString());
            painter->restore();
            return;
        }
        QFont small = option.font;
        small.setPointSizeF(std::max(6.0, option.font.pointSizeF() - 1));
        painter->setFont(small);
        const QFontMetrics fm(small);
        const int h = fm.height() + 4;
        int x = 0;
        int y = area.top();
        painter->setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < chips.size(); ++i) {
            const int w = std::min(area.width(), fm.horizontalAdvance(chips[i]) + 12);
            if (x > 0 && x + w > area.width()) {
                x = 0;
                y += h + 4;
            }
            if (y + h > option.rect.bottom()) {
                break;
            }
            QRect chip(rtl ? area.right() - x - w + 1 : area.left() + x, y, w, h);
            const QColor colour = WarehouseStockTableModel::chipColor(i);
            QColor fill = colour;
            fill.setAlphaF(0.12);
            QColor border = colour;
            border.setAlphaF(0.35);
            QPainterPath path;
            path.addRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            painter->fillPath(path, fill);
            painter->setPen(border);
            painter->drawPath(path);
            painter->setPen(colour);
            painter->drawText(chip, Qt::AlignCenter, fm.elidedText(chips[i], Qt::ElideRight, w - 8));
            x += w + 4;
        }
        painter->restore();
    }
};

} // namespace

WarehouseStockTableView::WarehouseStockTableView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("warehouseStockTable"));
    setItemDelegate(new WarehouseStockCellDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(56);
    horizontalHeader()->setFixedHeight(40);
    horizontalHeader()->setMinimumSectionSize(90);
    horizontalHeader()->setDefaultSectionSize(120);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
}

QPoint WarehouseStockTableView::wheelAmounts(const QPoint& scrollDelta, bool shift) {
    int dx = scrollDelta.x();
    int dy = scrollDelta.y();
    if (shift && dy != 0 && dx == 0) {
        dx = dy;
        dy = 0;
    }
    return {dx, dy};
}

void WarehouseStockTableView::scrollTableBy(int dx, int dy) {
    for (auto [bar, amount] : {std::pair{horizontalScrollBar(), dx}, std::pair{verticalScrollBar(), dy}}) {
        if (!bar) {
            continue;
        }
        const int next = std::clamp(bar->value() + amount, 0, bar->maximum());
        if (next != bar->value()) {
            bar->setValue(next);
        }
    }
}

void WarehouseStockTableView::wheelEvent(QWheelEvent* event) {
    // The scroll delta in pixels, positive towards the end (a turn away from
    // the user scrolls up).
    QPoint delta = event->pixelDelta();
    if (delta.isNull()) {
        delta = event->angleDelta() / 2; // one notch: 60 pixels
    }
    QPoint amounts = wheelAmounts(QPoint(-delta.x(), -delta.y()), event->modifiers().testFlag(Qt::ShiftModifier));
    // The horizontal bar runs the other way in a right-to-left table.
    if (layoutDirection() == Qt::RightToLeft) {
        amounts.setX(-amounts.x());
    }
    scrollTableBy(amounts.x(), amounts.y());
    event->accept();
}

void WarehouseStockTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _dragging = true;
        _last = event->position().toPoint();
    }
    QTableView::mousePressEvent(event);
}

void WarehouseStockTableView::mouseMoveEvent(QMouseEvent* event) {
    if (_dragging) {
        const QPoint now = event->position().toPoint();
        const QPoint moved = now - _last;
        _last = now;
        scrollTableBy(layoutDirection() == Qt::RightToLeft ? moved.x() : -moved.x(), -moved.y());
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void WarehouseStockTableView::mouseReleaseEvent(QMouseEvent* event) {
    _dragging = false;
    QTableView::mouseReleaseEvent(event);
}
