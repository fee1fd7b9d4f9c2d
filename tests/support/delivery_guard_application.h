#pragma once

// An application object for screen tests that notices a widget destroyed
// while an input event it received is still being delivered to it (its
// handler is still on the stack, often under a nested dialog loop). Such a
// widget is used again when the handler returns: the crash seen after
// closing a dialog opened from a row or tile that a reload replaced.

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QStringList>
#include <QWidget>

class DeliveryGuardApplication : public QApplication {
public:
    DeliveryGuardApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    static DeliveryGuardApplication* guard() { return dynamic_cast<DeliveryGuardApplication*>(instance()); }

    // "ClassName objectName" of each widget destroyed in the middle of its
    // own input event, since the last call.
    QStringList takeViolations() {
        QStringList out = _violations;
        _violations.clear();
        return out;
    }

    bool notify(QObject* receiver, QEvent* event) override {
        if (!isInput(event->type()) || !receiver->isWidgetType()) {
            return QApplication::notify(receiver, event);
        }
        const bool first = !_inDelivery.contains(receiver);
        if (first) {
            const QString name = QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(' ') +
                                 receiver->objectName();
            _inDelivery.insert(receiver, name);
            connect(receiver, &QObject::destroyed, this, [this](QObject* gone) {
                const auto it = _inDelivery.find(gone);
                if (it != _inDelivery.end()) {
                    _violations << it.value();
                    _inDelivery.erase(it);
                }
            });
        }
        const bool result = QApplication::notify(receiver, event);
        if (first) {
            // Still alive: forget it (the destroyed connection stays harmless).
            if (_inDelivery.remove(receiver) > 0) {
                disconnect(receiver, &QObject::destroyed, this, nullptr);
            }
        }
        return result;
    }

private:
    static bool isInput(QEvent::Type t) {
        switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }

    QHash<QObject*, QString> _inDelivery;
    QStringList _violations;
};

// Qt Test's main, with the guarding application object.
#define DELIVERY_GUARD_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv) {                                                                                  \
        DeliveryGuardApplication app(argc, argv);                                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
