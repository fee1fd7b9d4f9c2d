#include "ui_kit/background_task.h"

#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"

#include <QDebug>
#include <QEvent>
#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent>

#include <climits>

// Owned jointly by the task and the worker's Control, so neither has to outlive the other. The
// mutex guards the fields below it; cancel is atomic and is read without it.
struct BackgroundTask::Control::Shared {
    std::atomic_bool cancel = false;
    QMutex mutex;
    qint64 done = 0;
    qint64 total = 0;
    QString label;
    bool fresh = false;
    QString failure;
    bool threw = false;
};

bool BackgroundTask::Control::cancelled() const { return _shared->cancel.load(); }

const std::atomic_bool& BackgroundTask::Control::cancelFlag() const { return _shared->cancel; }

void BackgroundTask::Control::report(qint64 done, qint64 total, const QString& label) const {
    QMutexLocker lock(&_shared->mutex);
    _shared->done = done;
    _shared->total = total;
    if (!label.isEmpty()) {
        _shared->label = label;
    }
    _shared->fresh = true;
}

BackgroundTask::Window BackgroundTask::Window::reading(const QString& objectName) {
    Window window;
    window.label = AppLocalizations::customersLoadingShort();
    window.cancelText = AppLocalizations::cancel();
    window.objectName = objectName;
    window.showAfterMs = 300;
    return window;
}

BackgroundTask::BackgroundTask(QObject* owner, std::shared_ptr<Control::Shared> shared)
    : QObject(owner), _shared(std::move(shared)) {
    setObjectName(QStringLiteral("backgroundTask"));
}

BackgroundTask::~BackgroundTask() {
    // The owner is going (or the work ended): a work still running stops
    // at its next look and its answer has nobody to go to.
    _shared->cancel.store(true);
    // The dialog is a child of the owner widget, or has no parent, so it does not go with the task
    // by itself. If the owner has already deleted it, the QPointer is null and this does nothing.
    delete _dialog.data();
}

QProgressDialog* BackgroundTask::dialog() const { return _dialog.data(); }

QList<BackgroundTask*> BackgroundTask::runningOf(QObject* owner) {
    QList<BackgroundTask*> running;
    if (owner) {
        for (BackgroundTask* task : owner->findChildren<BackgroundTask*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!task->_dropped) {
                running << task;
            }
        }
    }
    return running;
}

void BackgroundTask::drop() {
    if (_dropped) {
        return;
    }
    _dropped = true;
    _shared->cancel.store(true);
    if (_poll) {
        _poll->stop();
    }
    delete _dialog.data();
    // Safe inside finish() too: it moved out what it is calling.
    _finished = nullptr;
    _ends = Ends{};
    deleteLater();
}

BackgroundTask* BackgroundTask::startErased(QObject* owner, const Window& window,
                                            std::function<void(const Control&)> work, std::function<void()> finished,
                                            Ends ends) {
    if (!owner) {
        return nullptr;
    }
    auto shared = std::make_shared<Control::Shared>();
    auto* task = new BackgroundTask(owner, shared);
    task->_finished = std::move(finished);
    task->_ends = std::move(ends);
    if (!window.label.isEmpty()) {
        task->openWindow(window);
    }
    auto* watcher = new QFutureWatcher<void>(task);
    // Connected before setFuture(), so that work which ends at once is not missed.
    connect(watcher, &QFutureWatcher<void>::finished, task, &BackgroundTask::finish);
    // The worker holds the shared state and the work, never the task.
    watcher->setFuture(QtConcurrent::run([shared, work = std::move(work)] {
        try {
            work(Control(shared));
        } catch (const std::exception& e) {
            QMutexLocker lock(&shared->mutex);
            shared->threw = true;
            shared->failure = UserErrorText::of(e);
        } catch (...) {
            QMutexLocker lock(&shared->mutex);
            shared->threw = true;
            shared->failure = QStringLiteral("?");
        }
    }));
    return task;
}

void BackgroundTask::openWindow(const Window& window) {
    auto* host = qobject_cast<QWidget*>(parent());
    auto* dialog = new QProgressDialog(window.label, window.cancelText, 0, 0, host);
    if (!window.objectName.isEmpty()) {
        dialog->setObjectName(window.objectName);
    }
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    if (window.cancelText.isEmpty()) {
        dialog->setCancelButton(nullptr);
    }
    // The bar is moved directly: the modal dialog's own setValue() would
    // run the event loop from inside this task.
    auto* bar = new QProgressBar(dialog);
    dialog->setBar(bar);
    _bar = bar;
    if (window.expected > 0) {
        bar->setRange(0, int(qMin<qint64>(window.expected, INT_MAX)));
    } else {
        bar->setRange(0, 0);
    }
    // Shown once the work has taken longer than a glance. The dialog counts
    // that wait from its bar's start only: a new bar stands before its
    // start, and the dialog would keep the 4 seconds it began with.
    bar->setValue(bar->minimum());
    dialog->setMinimumDuration(window.showAfterMs);
    connect(dialog, &QProgressDialog::canceled, this, &BackgroundTask::cancelByUser);
    dialog->installEventFilter(this);
    _dialog = dialog;
    _poll = new QTimer(this);
    _poll->setInterval(100);
    connect(_poll, &QTimer::timeout, this, &BackgroundTask::showReport);
    _poll->start();
}

void BackgroundTask::showReport() {
    if (!_dialog || _cancelledByUser) {
        return;
    }
    qint64 done = 0;
    qint64 total = 0;
    QString label;
    {
        // The values are copied under the lock and the widgets touched after it, so a worker in
        // report() does not wait for them.
        QMutexLocker lock(&_shared->mutex);
        if (!_shared->fresh) {
            return;
        }
        _shared->fresh = false;
        done = _shared->done;
        total = _shared->total;
        label = _shared->label;
    }
    if (_bar) {
        // A report of 40 out of 200 sets the range to 0 to 200 and the value to 40. A report of
        // 200 out of 200 turns the bar busy, as the work may go on after its last count.
        if (total <= 0 || done >= total) {
            _bar->setRange(0, 0);
        } else {
            _bar->setRange(0, int(qMin<qint64>(total, INT_MAX)));
            _bar->setValue(int(qMin<qint64>(done, INT_MAX)));
        }
    }
    if (!label.isEmpty()) {
        _dialog->setLabelText(label);
    }
}

void BackgroundTask::cancelByUser() {
    if (_cancelledByUser) {
        return;
    }
    _cancelledByUser = true;
    _shared->cancel.store(true);
    if (_dialog) {
        _dialog->hide();
        // Deleted later because this slot runs inside the dialog's own signal.
        _dialog->deleteLater();
    }
    if (_ends.cancelled) {
        _ends.cancelled();
    }
}

bool BackgroundTask::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _dialog && event->type() == QEvent::Show) {
        Q_EMIT windowShown();
    }
    return QObject::eventFilter(watched, event);
}

void BackgroundTask::finish() {
    // From here the task answers to nobody: an owner that goes while the
    // answer is shown (a preview dialog of its own) no longer takes the
    // task down inside this call.
    setParent(nullptr);
    deleteLater();
    if (_poll) {
        _poll->stop();
    }
    delete _dialog.data();
    if (_cancelledByUser || _dropped) {
        return; // told at the press, or nobody waits: what the work brought back is dropped
    }
    bool threw = false;
    QString failure;
    {
        QMutexLocker lock(&_shared->mutex);
        threw = _shared->threw;
        failure = _shared->failure;
    }
    if (threw) {
        if (_ends.failed) {
            const auto failed = std::move(_ends.failed);
            failed(failure);
        } else {
            qWarning().noquote() << "background work failed:" << failure;
        }
        return;
    }
    if (_finished) {
        const auto finished = std::move(_finished);
        finished();
    }
}
