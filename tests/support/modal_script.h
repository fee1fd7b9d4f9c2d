#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the next modal dialogs in order: each step waits for the modal
// widget with its object name and then acts on it.
//
// Fail-safe: a modal widget that stays open for kStuckMs without the script
// making progress (wrong dialog, a failed check inside a step, a button that
// was not found) is closed, so the blocked exec() returns and the test fails
// at once instead of hanging until the test runner's timeout.
class ModalScript : public QObject {
public:
    using Act = std::function<void(QWidget*)>;
    static constexpr int kStuckMs = 4000;
    ModalScript() {
        connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
        _timer.start(5);
        _sinceProgress.start();
    }
    void then(const QString& name, Act act) { _steps.append({name, std::move(act)}); }
    // Every step taken and its act run (an act runs just after its step is
    // taken, once the dialog's opening has returned).
    bool finished() const { return _steps.isEmpty() && _pending == 0 && !_closedStuck; }
    // True when the fail-safe had to close a dialog the script did not handle.
    bool closedStuckDialog() const { return _closedStuck; }

private:
    struct Step {
        QString name;
        Act act;
    };
    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            _stuck = nullptr;
            return;
        }
        if (_steps.isEmpty() || w->objectName() != _steps.first().name) {
            closeIfStuck(w);
            return;
        }
        _stuck = nullptr;
        _sinceProgress.restart();
        const Step step = _steps.takeFirst();
        QPointer<QWidget> target(w);
        ++_pending;
        QTimer::singleShot(0, this, [this, step, target] {
            if (target)
                step.act(target);
            --_pending;
        });
    }
    void closeIfStuck(QWidget* w) {
        if (_stuck != w) {
            _stuck = w;
            _sinceProgress.restart();
            return;
        }
        if (_sinceProgress.elapsed() < kStuckMs)
            return;
        qWarning("ModalScript: closing the stuck modal widget \"%s\" (next step: \"%s\")",
                 qPrintable(w->objectName()),
                 qPrintable(_steps.isEmpty() ? QStringLiteral("none") : _steps.first().name));
        _closedStuck = true;
        _stuck = nullptr;
        _sinceProgress.restart();
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
    QList<Step> _steps;
    QTimer _timer;
    QElapsedTimer _sinceProgress;
    QPointer<QWidget> _stuck;
    bool _closedStuck = false;
    int _pending = 0;
};
