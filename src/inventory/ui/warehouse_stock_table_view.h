#pragma once

#include <QPoint>
#include <QTableView>

// The full inventory report's table view: the name cell with its tags
// under it and the distribution as coloured chips; both scroll bars always
// shown; the wheel scrolls (with Shift a vertical turn goes sideways) and a
// drag moves the content with the pointer.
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

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _dragging = false;
    QPoint _last;
};
