#pragma once

#include <QObject>
#include <QRect>

class QMenu;
class QWidget;

// Keeps a drop-down menu inside the window it opens from: Qt keeps a menu
// on the screen, but a window smaller than the screen (or a button at the
// window's edge) still lets it hang past the window's side.
class MenuPlacement : public QObject {
public:
    // From now on, each time menu opens it is moved inside anchor's window
    // (as far as it fits). The placement object belongs to menu.
    static void keepInsideWindow(QMenu* menu, QWidget* anchor);

    // menu moved the least so that it lies inside bounds; a menu wider or
    // taller than bounds keeps bounds' leading (left or top) edge.
    static QRect inside(const QRect& menu, const QRect& bounds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuPlacement(QMenu* menu, QWidget* anchor);
    QWidget* _anchor;
};
