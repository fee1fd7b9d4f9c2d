/*
 * Records a live widget tree as plain values and builds a new tree of stock Qt widgets from them.
 * take walks down through takeWidget and takeLayout, which call each other, and build retraces the
 * walk with buildWidget and buildLayout. Records refer to one another by index into _nodes and
 * _layouts, so building does not touch the source widgets. Children are reached through layouts, a
 * scroll area's widget or a stack's current page; a child placed by hand is not copied.
 */
#include "support/bare_widget_copy.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

BareWidgetCopy BareWidgetCopy::take(const QWidget* root) {
    BareWidgetCopy copy;
    copy._size = root->size();
    copy._direction = int(root->layoutDirection());
    copy._root = copy.takeWidget(root);
    return copy;
}

int BareWidgetCopy::takeWidget(const QWidget* w) {
    const int index = int(_nodes.size());
    // The slot is taken before any recursion, so a parent's index comes before its children's: the
    // root is 0, the first widget inside it 1. The values gather in a local and are stored by
    // index at the end, because nested calls append to _nodes meanwhile.
    _nodes.emplace_back();
    ++_widgets;
    Node n;
    // The order of the casts matters: QLabel, QScrollArea and QStackedWidget all derive from
    // QFrame, so testing for a frame earlier would swallow them. A widget that matches nothing
    // keeps the node's default kind.
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        n.kind = Node::Kind::Label;
        n.text = label->text();
        n.wordWrap = label->wordWrap();
        n.alignment = int(label->alignment());
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        n.kind = Node::Kind::Button;
        n.text = button->text();
        n.checkable = button->isCheckable();
        n.checked = button->isChecked();
    } else if (auto* scroll = qobject_cast<const QScrollArea*>(w)) {
        n.kind = Node::Kind::Scroll;
        n.resizable = scroll->widgetResizable();
        n.frameShape = int(scroll->frameShape());
        if (scroll->widget()) {
            n.loose.push_back(takeWidget(scroll->widget()));
        }
    } else if (auto* stack = qobject_cast<const QStackedWidget*>(w)) {
        n.kind = Node::Kind::Stack;
        if (stack->currentWidget()) {
            n.loose.push_back(takeWidget(stack->currentWidget()));
        }
    } else if (auto* frame = qobject_cast<const QFrame*>(w)) {
        n.kind = Node::Kind::Frame;
        n.frameShape = int(frame->frameShape());
    }
    // Set only when the widget was given a font of its own; otherwise the copy inherits from its
    // parent as the source did.
    n.ownFont = w->testAttribute(Qt::WA_SetFont);
    n.font = w->font();
    // A window's minimum is normally set by its layout, so it is not recorded as the widget's own.
    // QSize() is -1 by -1, which buildWidget skips.
    n.minimum = w->isWindow() ? QSize() : w->minimumSize();
    n.maximum = w->maximumSize();
    n.policy = w->sizePolicy();
    // A scroll area's or stack's content is already in loose. Taking the stack's internal layout
    // too would record its pages again.
    if (w->layout() && n.kind != Node::Kind::Scroll && n.kind != Node::Kind::Stack) {
        n.layout = takeLayout(w->layout());
    }
    _nodes[size_t(index)] = std::move(n);
    return index;
}

int BareWidgetCopy::takeLayout(const QLayout* layout) {
    LayoutNode l;
    l.margins = layout->contentsMargins();
    l.spacing = layout->spacing();
    auto* grid = qobject_cast<const QGridLayout*>(layout);
    auto* box = qobject_cast<const QBoxLayout*>(layout);
    if (grid) {
        l.kind = LayoutNode::Kind::Grid;
        l.horizontalSpacing = grid->horizontalSpacing();
        l.verticalSpacing = grid->verticalSpacing();
    } else if (box) {
        l.direction = int(box->direction());
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        Item it;
        it.alignment = int(item->alignment());
        if (box) {
            it.stretch = box->stretch(i);
        }
        if (grid) {
            grid->getItemPosition(i, &it.row, &it.column, &it.rowSpan, &it.columnSpan);
        }
        if (QWidget* w = item->widget()) {
            // isHidden, unlike a test for not visible, leaves in widgets that are unseen only
            // because an ancestor is not shown. Skipping one does not shift the rest, since
            // stretch and grid position are read by the source index.
            if (w->isHidden()) {
                continue;
            }
            it.kind = Item::Kind::Widget;
            it.index = takeWidget(w);
        } else if (QLayout* inner = item->layout()) {
            it.kind = Item::Kind::Layout;
            it.index = takeLayout(inner);
        } else if (QSpacerItem* space = item->spacerItem()) {
            it.kind = Item::Kind::Space;
            it.spaceHint = space->sizeHint();
            it.spacePolicy = space->sizePolicy();
        } else {
            continue;
        }
        l.items.push_back(it);
    }
    // Stored after its items, so an inner layout has a lower index than the one around it.
    _layouts.push_back(std::move(l));
    return int(_layouts.size()) - 1;
}

// The root becomes a QDialog whatever it was, with only its direction, layout and size carried
// over. The caller owns the result, which is not shown yet. Needs a copy filled by take, as the
// root node is read unconditionally.
std::unique_ptr<QWidget> BareWidgetCopy::build() const {
    auto root = std::make_unique<QDialog>();
    root->setLayoutDirection(Qt::LayoutDirection(_direction));
    const Node& n = _nodes[size_t(_root)];
    if (n.layout >= 0) {
        buildLayout(n.layout, root.get(), true);
    }
    root->resize(_size);
    return root;
}

QWidget* BareWidgetCopy::buildWidget(int index, QWidget* parent) const {
    const Node& n = _nodes[size_t(index)];
    QWidget* w = nullptr;
    switch (n.kind) {
    case Node::Kind::Label: {
        auto* label = new QLabel(n.text, parent);
        label->setWordWrap(n.wordWrap);
        label->setAlignment(Qt::Alignment(n.alignment));
        w = label;
        break;
    }
    case Node::Kind::Button: {
        auto* button = new QPushButton(n.text, parent);
        // Must come before setChecked, which has no effect on a button that is not checkable.
        button->setCheckable(n.checkable);
        button->setChecked(n.checked);
        w = button;
        break;
    }
    case Node::Kind::Scroll: {
        auto* scroll = new QScrollArea(parent);
        scroll->setWidgetResizable(n.resizable);
        scroll->setFrameShape(QFrame::Shape(n.frameShape));
        if (!n.loose.empty()) {
            // Built without a parent because setWidget takes ownership. Its layout is already in
            // place by then, as QScrollArea requires.
            scroll->setWidget(buildWidget(n.loose.front(), nullptr));
        }
        w = scroll;
        break;
    }
    case Node::Kind::Stack: {
        auto* stack = new QStackedWidget(parent);
        if (!n.loose.empty()) {
            stack->addWidget(buildWidget(n.loose.front(), stack));
        }
        w = stack;
        break;
    }
    case Node::Kind::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::Shape(n.frameShape));
        w = frame;
        break;
    }
    case Node::Kind::Widget:
        w = new QWidget(parent);
        break;
    }
    if (n.ownFont) {
        w->setFont(n.font);
    }
    if (n.minimum.width() > 0 || n.minimum.height() > 0) {
        w->setMinimumSize(n.minimum);
    }
    if (n.maximum != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        w->setMaximumSize(n.maximum);
    }
    w->setSizePolicy(n.policy);
    if (n.layout >= 0) {
        buildLayout(n.layout, w, true);
    }
    return w;
}

// With own true the layout is installed on host. An inner layout is made without a parent, since a
// widget holds one top-level layout, and the outer layout adopts it. Widgets at any depth still
// get host as parent, because a layout cannot be a widget's parent.
QLayout* BareWidgetCopy::buildLayout(int index, QWidget* host, bool own) const {
    const LayoutNode& l = _layouts[size_t(index)];
    QLayout* layout = nullptr;
    QGridLayout* grid = nullptr;
    QBoxLayout* box = nullptr;
    if (l.kind == LayoutNode::Kind::Grid) {
        grid = new QGridLayout(own ? host : nullptr);
        grid->setHorizontalSpacing(l.horizontalSpacing);
        grid->setVerticalSpacing(l.verticalSpacing);
        layout = grid;
    } else {
        box = new QBoxLayout(QBoxLayout::Direction(l.direction), own ? host : nullptr);
        box->setSpacing(l.spacing);
        layout = box;
    }
    layout->setContentsMargins(l.margins);
    for (const Item& it : l.items) {
        const auto align = Qt::Alignment(it.alignment);
        if (it.kind == Item::Kind::Widget) {
            QWidget* w = buildWidget(it.index, host);
            if (grid) {
                grid->addWidget(w, it.row, it.column, it.rowSpan, it.columnSpan, align);
            } else {
                box->addWidget(w, it.stretch, align);
            }
        } else if (it.kind == Item::Kind::Layout) {
            QLayout* inner = buildLayout(it.index, host, false);
            if (grid) {
                grid->addLayout(inner, it.row, it.column, it.rowSpan, it.columnSpan, align);
            } else {
                // A box's addLayout takes no alignment, so the recorded one is used only in a
                // grid.
                box->addLayout(inner, it.stretch);
            }
        } else {
            auto* space = new QSpacerItem(it.spaceHint.width(), it.spaceHint.height(), it.spacePolicy.horizontalPolicy(),
                                          it.spacePolicy.verticalPolicy());
            if (grid) {
                grid->addItem(space, it.row, it.column, it.rowSpan, it.columnSpan, align);
            } else {
                box->addItem(space);
                // addItem has no stretch argument, so the stretch goes to the entry just added:
                // with two items before it, count is 3 and the index 2.
                box->setStretch(box->count() - 1, it.stretch);
            }
        }
    }
    return layout;
}
