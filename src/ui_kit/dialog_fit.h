#pragma once

#include <QSize>

class QWidget;

// Sizes a dialog to what it shows and to the room it has: the window it
// opens over (when it has one) within the screen's free area.
class DialogFit {
public:
    // The room for a dialog opened over parent: its window's size, bounded
    // by the available area of its screen; the screen's area without a parent.
    static QSize room(const QWidget* parent);
    // Resizes the dialog to preferred, at least its size hint, never more
    // than the room; its minimum size gives way to the room.
    static void fit(QWidget* dialog, QSize preferred = QSize());
    // After the content changed (rows loaded): grows the dialog to its new
    // size hint within the room.
    static void refit(QWidget* dialog);

private:
    // Preferred, at least the size hint and the minimum, within the maximum
    // and the room.
    static QSize wanted(const QWidget* dialog, QSize preferred, QSize room);
    // The size made tall enough for the wrapped texts at its width, within
    // the room.
    static QSize withWrappedText(const QWidget* dialog, QSize size, QSize room);
};
