#pragma once

// What the tests of "opens without a loop of its own" share. Header only.
#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace ModalOpening {

// Whether the widget's chain of parents (across windows) reaches `owner`.
inline bool ownedBy(const QWidget* w, const QWidget* owner) {
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (p == owner) {
            return true;
        }
    }
    return false;
}

// The dialog open over everything, when it has that object name.
inline QDialog* shown(const QString& name) {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() && d->objectName() == name ? d : nullptr;
}

// A dialog in a loop of its own would hold the call that opens it; this
// closes whatever is open after a while, so that the test fails rather than
// hangs. `held()` tells whether it had to.
class Rescue {
public:
    explicit Rescue(int ms = 15000) {
        _timer.setSingleShot(true);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            _held = true;
            if (QWidget* open = QApplication::activeModalWidget()) {
                open->close();
            }
        });
        _timer.start(ms);
    }
    // Call right after the opening call returned.
    bool held() {
        _timer.stop();
        return _held;
    }

private:
    QTimer _timer;
    bool _held = false;
};

} // namespace ModalOpening
