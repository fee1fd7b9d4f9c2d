#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the next modal dialogs in order: each step waits for the modal
// widget with its object name and then acts on it.
class ModalScript : public QObject {
public:
    using Act = std::function<void(QWidget*)>;
    ModalScript() {
        connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
        _timer.start(5);
    }
    void then(const QString& name, Act act) { _steps.append({name, std::move(act)}); }
    bool finished() const { return _steps.isEmpty(); }

private:
    struct Step {
        QString name;
        Act act;
    };
    void tick() {
        if (_steps.isEmpty())
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->objectName() != _steps.first().name)
            return;
        const Step step = _steps.takeFirst();
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, this, [step, target] {
            if (target)
                step.act(target);
        });
    }
    QList<Step> _steps;
    QTimer _timer;
};
