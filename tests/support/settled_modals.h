#pragma once

// Watches the application's modal windows while a test presses something
// that opens them: each one is handed over once it has stood still for a
// while (its first load done, a form it opens over itself come up first),
// and then closed, so the press's own exec() returns. Header only.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

class SettledModals : public QObject {
public:
    SettledModals(int settleMs, std::function<void(QWidget*)> onSettled)
        : _settleMs(settleMs), _onSettled(std::move(onSettled)) {
        connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
        _timer.start(20);
    }

    // The window's object name, else its class.
    static QString nameOf(const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

private:
    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            _current = nullptr;
            return;
        }
        if (w != _current) {
            _current = w;
            _since.start();
            return;
        }
        if (_since.elapsed() < _settleMs) {
            return;
        }
        _current = nullptr;
        _onSettled(w);
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            dialog->reject();
        } else {
            w->close();
        }
    }

    int _settleMs;
    std::function<void(QWidget*)> _onSettled;
    QTimer _timer;
    QPointer<QWidget> _current;
    QElapsedTimer _since;
};
