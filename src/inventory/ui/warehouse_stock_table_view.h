#pragma once

#include <QPoint>
#include <QTableView>

// The full inventory report's table view: the name cell with its tags
// under it and the distribution as coloured chips, every warehouse of a
// product (the row grows to hold them all, one below zero in the alert
// colour); the columns fit the sheet on a wide window; the wheel scrolls
// (with Shift a vertical turn goes sideways) and a drag moves the content
// with the pointer.
class WarehouseStockTableView : public QTableView {
    Q_OBJECT
public:
    explicit WarehouseStockTableView(QWidget* parent = nullptr);

    // The horizontal and vertical amounts of a wheel turn (pixels, positive
    // towards the end): a vertical turn with Shift and no sideways part goes
    // sideways.
    static QPoint wheelAmounts(const QPoint& scrollDelta, bool shift);
    // Moves both scroll bars by the amounts, each kept within its range; a
    // bar whose position would not change is left alone.
    void scrollTableBy(int dx, int dy);

    // The columns' widths for a room: quantities, amounts and barcodes as
    // wide as their widest value; the name, category and distribution share
    // what is left (at least a readable width each) and wrap; none under
    // `least`.
    static QList<int> columnWidthsFor(const QAbstractItemModel& model, const QFont& font, int room, int least);
    void setModel(QAbstractItemModel* model) override;
    // Every warehouse of a product's row, one a line: what a hover or a
    // tap on its "+N" mark shows.
    static QString distributionText(const QModelIndex& index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Columns to the room and each row as tall as its wrapped name and all
    // its warehouse chips.
    void fitToContents();
    int sizeHintForRowAt(int row) const;

    bool _dragging = false;
    QPoint _pressedAt;
    QPoint _last;
};
