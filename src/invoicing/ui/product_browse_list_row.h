#pragma once

#include <QStyledItemDelegate>

// One dense row of the browse list: the name on up to two lines, the price
// and details under it, and an add button at the end. A click anywhere on
// the row adds the product.
class ProductBrowseListRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 58;
    explicit ProductBrowseListRow(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The round add button of a row drawn in `rowRect`.
    static QRect addButtonRect(const QRect& rowRect, bool rightToLeft);
    // What a pointer resting at `pos` of the row is told: the add button's
    // tooltip on the button, nothing elsewhere.
    static QString tooltipAt(const QRect& rowRect, const QPoint& pos, bool rightToLeft);
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void tapped(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
