#pragma once

#include <QLayout>
#include <functional>

// Lays its items out in equal columns, the number of columns chosen from
// the available width by the given rule, with one gap across and down;
// each line is as high as its tallest item. Right to left, the first item
// stands at the right.
class StoreMovementTileLayout : public QLayout {
public:
    using ColumnRule = std::function<int(int width)>;

    StoreMovementTileLayout(ColumnRule columns, int gap, QWidget* parent = nullptr);
    ~StoreMovementTileLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    int columnsFor(int width) const;

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    ColumnRule _columns;
    int _gap;
};
