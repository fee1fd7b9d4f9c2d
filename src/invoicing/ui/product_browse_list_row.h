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

Q_SIGNALS:
    void tapped(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
