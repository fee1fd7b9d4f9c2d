#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// Shown while a backup or a restore runs on the worker: the step being
// worked on and how far it got. It cannot be closed by the user; the flow
// closes it when the worker reports its outcome. A flow whose work may be
// given up adds a Cancel button; once pressed, the window says it is
// stopping until the work has stopped.
class BackupProgressDialog : public QDialog {
    Q_OBJECT
public:
    BackupProgressDialog(const QString& title, QWidget* parent = nullptr);

    void setProgress(int done, int total, const QString& step);
    int value() const;
    int maximum() const;
    // Shows a Cancel button; pressing it emits cancelRequested.
    void allowCancel(const QString& label);
    // The Cancel was taken: the button is off and the step says so.
    void showStopping(const QString& text);
    bool stopping() const { return _stopping; }

Q_SIGNALS:
    void cancelRequested();

protected:
    void reject() override {} // Escape does not close it
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* _step = nullptr;
    QProgressBar* _bar = nullptr;
    QPushButton* _cancel = nullptr;
    bool _stopping = false;
};
