#pragma once

#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

// A flat square button that shows one of the kit's icons (22 pixels, in
// the given colour) and is raised on hover: the header and bar buttons of
// the desks and the partner picker. It keeps no state of its own.
class KitIconButton {
public:
    static constexpr int kIconSize = 22;

    static QToolButton* make(QWidget* parent, const QString& icon, const QString& tip, const QString& name,
                             const QColor& color, int side);
};
