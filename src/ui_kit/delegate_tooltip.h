#pragma once

#include <QString>

class QAbstractItemView;
class QHelpEvent;

// A tooltip that an item delegate gives for one part of its cell (a button it
// paints): shown at the pointer for a tooltip event when the text is not
// empty. Answers whether it was shown; the delegate's own handling follows
// when not.
class DelegateTooltip {
public:
    static bool show(QHelpEvent* event, QAbstractItemView* view, const QString& text);
};
