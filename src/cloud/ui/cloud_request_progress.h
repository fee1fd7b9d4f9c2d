#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress line of a screen's call to the cloud account's server: a
// running bar, what is being done and a Cancel button. begin() hands out the
// owner of the call's requests; Cancel (or the screen closing) deletes that
// owner, which aborts the requests and drops their answer. Hidden while
// nothing runs.
class CloudRequestProgress : public QWidget {
    Q_OBJECT
public:
    explicit CloudRequestProgress(QWidget* parent = nullptr);

    // A new owner for the call's requests; a call still running is
    // cancelled first.
    QObject* begin(const QString& text);
    // The call answered: the line goes.
    void end();
    bool running() const { return !_call.isNull(); }
    void cancel();

Q_SIGNALS:
    // The user pressed Cancel; the call's answer will not come.
    void cancelled();

private:
    QPointer<QObject> _call;
    QProgressBar* _bar = nullptr;
    QLabel* _text = nullptr;
    QPushButton* _cancel = nullptr;
};
