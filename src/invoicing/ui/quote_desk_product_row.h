#pragma once

#include "invoicing/editor_money_format.h"

#include <QStyledItemDelegate>

// One row of the desk's product panel: a 36 px thumbnail (a lettered
// placeholder without a picture), the name on one line and under it the
// cost, the stock (teal above 0, red otherwise) and the sale price.
class QuoteDeskProductRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;

    QuoteDeskProductRow(EditorMoneyFormat money, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // "التكلفة: x · مخزون: y · price" pieces, for the row and its tests.
    static QString stockText(double stock);

private:
    EditorMoneyFormat _money;
};
