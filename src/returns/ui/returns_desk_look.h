#pragma once

#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The small pieces the returns desk's parts share: its hairlines and its
// muted centred texts (its icon buttons are the kit's KitIconButton, 38 ×
// 38). None keeps state.
class ReturnsDeskLook {
public:
    // One pixel in the soft line colour, upright or lying.
    static QFrame* hairline(QWidget* parent, bool vertical);
    // Centred, wrapped, in the muted text colour.
    static QLabel* mutedLabel(const QString& text, QWidget* parent);
};
