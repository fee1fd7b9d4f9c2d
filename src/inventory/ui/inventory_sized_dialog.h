#pragma once

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <functional>

class QFrame;

// The module's modal sub-page dialog: a panel with 14-pixel rounded
// corners over the window it opens from, sized by a fixed rule from that
// window's size when it opens; a click beside the panel closes it. The
// window behind shows dimmed.
class InventorySizedDialog : public QDialog {
    Q_OBJECT
public:
    struct Rule {
        double widthFraction = 0.88;
        int minWidth = 560;
        int maxWidth = 1040;
        double heightFraction = 0.88;
        int minHeight = 440;
        int maxHeight = 820;
    };
    static Rule subPageRule() { return {}; }
    static Rule multiPickRule() { return {0.88, 480, 720, 0.86, 420, 760}; }
    // A report whose table has many columns: as wide as a large window
    // allows, so its last column shows without sideways scrolling.
    static Rule wideReportRule() { return {0.92, 560, 1480, 0.9, 440, 900}; }

    // The panel inside a window of that size: on a compact window (narrower
    // than 900) the window's width less 10 on each side, 14 above and below;
    // otherwise the rule's share of the width, 28 at the sides and 24 above
    // and below. The margins win over the rule on a small window.
    static QRect panelGeometry(const QSize& window, const Rule& rule);

    // The builder makes the content and may call done() on the dialog.
    InventorySizedDialog(QWidget* host, const Rule& rule, QWidget* parent = nullptr);
    void setContent(QWidget* content);
    QFrame* panel() const { return _panel; }

    // Shows the content in the module's sized dialog over the host and
    // returns at once; the dialog deletes itself once closed and `closed`
    // gets its result after it closed. Does nothing (null) when the host is
    // no longer on screen.
    static InventorySizedDialog* run(QWidget* host, const std::function<QWidget*(InventorySizedDialog&)>& builder,
                                     std::function<void(int result)> closed = {},
                                     const Rule& rule = subPageRule());

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap _backdrop;
    QRect _area;
    QFrame* _panel = nullptr;
};
