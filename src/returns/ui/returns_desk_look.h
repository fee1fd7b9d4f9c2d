#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// The small pieces the returns desk's parts share: its round icon
// buttons, its hairlines and its muted centred texts. None keeps state.
class ReturnsDeskLook {
public:
    // 38 × 38, the icon 22 in the given colour, raised on hover.
    static QToolButton* iconButton(QWidget* parent, const QString& icon, const QString& tip, const QString& name,
                                   const QColor& color);
    // One pixel in the soft line colour, upright or lying.
    static QFrame* hairline(QWidget* parent, bool vertical);
    // Centred, wrapped, in the muted text colour.
    static QLabel* mutedLabel(const QString& text, QWidget* parent);
};
