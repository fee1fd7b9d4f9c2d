/*
 * Keeps the wheel from changing a field that lacks the focus while a page is scrolled. One filter
 * on the application sees the events of all its objects: polishing adjusts a field's focus policy,
 * and a wheel turn over an unfocused field is sent to the surrounding scroll area instead.
 */
#include "ui_kit/field_wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
QPointer<FieldWheelGuard>& wheelGuardInstance() {
    // The application owns the guard; the QPointer turns null when it is deleted, so install() can
    // then make a new one.
    static QPointer<FieldWheelGuard> guard;
    return guard;
}
} // namespace

// Needs an existing application object and does nothing without one; repeated calls add no second
// filter.
void FieldWheelGuard::install() {
    if (wheelGuardInstance() || !qApp) {
        return;
    }
    auto* guard = new FieldWheelGuard(qApp);
    qApp->installEventFilter(guard);
    wheelGuardInstance() = guard;
}

bool FieldWheelGuard::installed() { return !wheelGuardInstance().isNull(); }

bool FieldWheelGuard::guards(const QWidget* widget) {
    if (!widget) {
        return false;
    }
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) {
        return true;
    }
    // A scroll bar is a slider too, but turning the wheel over it is meant to scroll.
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

bool FieldWheelGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!guards(widget)) {
        return false;
    }
    if (type == QEvent::Polish) {
        // With WheelFocus the turn itself would focus the field and so get past the focus check
        // below.
        if (widget->focusPolicy() == Qt::WheelFocus) {
            widget->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    }
    if (widget->hasFocus()) {
        return false;
    }
    // The turn goes to the page that holds the field: the viewport of the
    // nearest scroll area around it.
    auto* wheel = static_cast<QWheelEvent*>(event);
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(up);
        // Skips an area whose viewport does not hold the field, such as when the field sits beside
        // the viewport.
        if (!area || !area->viewport()->isAncestorOf(widget)) {
            continue;
        }
        QWidget* viewport = area->viewport();
        // The local position has to be given in the viewport's coordinates, so a new event is
        // built; the rest is copied.
        QWheelEvent forwarded(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                              wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                              wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
        QCoreApplication::sendEvent(viewport, &forwarded);
        event->accept();
        return true;
    }
    // No page around it: the field leaves the turn alone.
    event->ignore();
    return true;
}
