#pragma once

#include <QLayout>

// A layout that wraps its items onto lines: a fixed gap within and between
// lines, each line aligned as given (in the layout direction), items
// centred vertically on their line.
class KitFlowLayout : public QLayout {
public:
    KitFlowLayout(int gap, Qt::Alignment lineAlignment, QWidget* parent = nullptr);
    ~KitFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // Item rectangles for the given sizes in a box of the given width.
    static QList<QRect> positions(const QList<QSize>& sizes, int width, int gap, Qt::Alignment alignment,
                                  Qt::LayoutDirection direction);

private:
    QList<QLayoutItem*> _items;
    int _gap;
    Qt::Alignment _alignment;
};
