#pragma once

#include <QScrollArea>

// A two-way scrolling frame for a wide table: both scroll bars always shown
// and draggable. A child narrower than the view is stretched to the view's
// width. With the reversed flag the horizontal direction runs right to left,
// so the view opens showing the child's right edge.
class DualAxisScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit DualAxisScrollView(QWidget* child, bool reverseHorizontal = false, QWidget* parent = nullptr);
    bool reverseHorizontal() const { return _reverse; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitChild();
    bool _reverse;
};
