#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a drop-down, a number field or a
// slider that the user is only scrolling past: unless the field has the
// keyboard focus, its wheel turns go to the scroll area around it. Fields also
// stop taking the focus from a wheel turn, so a click (or Tab) is what
// makes the wheel change them. Installed once on the application; it then
// covers every screen.
class FieldWheelGuard : public QObject {
    Q_OBJECT
public:
    // Installs the guard on the running application (once).
    static void install();
    static bool installed();
    // The fields the guard protects.
    static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
