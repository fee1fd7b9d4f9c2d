#pragma once

#include <QFont>
#include <QMargins>
#include <QSize>
#include <QSizePolicy>
#include <QString>
#include <memory>
#include <vector>

class QLayout;
class QWidget;

// The floor of a screen's open: what it shows, built again out of plain Qt
// widgets and layouts (labels, push buttons, frames, a scroll area) with the
// same texts, fonts, size limits and layout, and no style sheet, event filter
// or program class. `take` reads the visible widgets of a shown (or laid
// out) screen once; `build` makes the plain copy, as many times as needed,
// from that description alone, so timing it measures only Qt's own work.
class BareWidgetCopy {
public:
    // Reads what `root` shows: hidden widgets, and the pages of a stack
    // other than the current one, are left out.
    static BareWidgetCopy take(const QWidget* root);

    // A new top-level widget showing the same content, sized as the root was.
    std::unique_ptr<QWidget> build() const;

    // How many widgets the copy holds (for the benchmark's counters).
    int widgetCount() const { return _widgets; }

private:
    struct Node;
    struct Item {
        enum class Kind { Widget, Layout, Space } kind = Kind::Space;
        int index = -1; // into nodes (widget) or layouts (layout)
        int stretch = 0;
        int alignment = 0;
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        QSize spaceHint;
        QSizePolicy spacePolicy;
    };
    struct LayoutNode {
        enum class Kind { Box, Grid } kind = Kind::Box;
        int direction = 0; // QBoxLayout::Direction
        QMargins margins;
        int spacing = -1;
        int horizontalSpacing = -1, verticalSpacing = -1;
        std::vector<Item> items;
    };
    struct Node {
        enum class Kind { Widget, Frame, Label, Button, Scroll, Stack } kind = Kind::Widget;
        QString text;
        QFont font;
        bool ownFont = false;
        bool wordWrap = false;
        int alignment = 0;
        int frameShape = 0;
        bool checkable = false;
        bool checked = false;
        bool resizable = false;
        QSize minimum;
        QSize maximum;
        QSizePolicy policy;
        int layout = -1;               // the widget's own layout
        std::vector<int> loose;        // children outside a layout (a scroll area's body, a stack's page)
    };

    int takeWidget(const QWidget* w);
    int takeLayout(const QLayout* layout);
    QWidget* buildWidget(int index, QWidget* parent) const;
    // The layout of `host` (set on it when `own`, else nested in another).
    QLayout* buildLayout(int index, QWidget* host, bool own) const;

    std::vector<Node> _nodes;
    std::vector<LayoutNode> _layouts;
    int _root = -1;
    QSize _size;
    int _direction = 0;
    int _widgets = 0;
};
