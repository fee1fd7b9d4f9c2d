#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class SubscriberSessionManager;

// "Reset password": asks the account server to mail a temporary password.
// The organization id comes from the caller; a failure stays in the dialog.
// Accepted when the server took the request; mailSent() then tells whether
// it says the mail went out. The window stays responsive while the server
// answers; Cancel closes the dialog and drops the answer.
class CloudForgotPasswordDialog : public QDialog {
    Q_OBJECT
public:
    CloudForgotPasswordDialog(SubscriberSessionManager& manager, const QString& email,
                              std::function<QString()> organizationId, QWidget* parent = nullptr);

    bool mailSent() const { return _mailSent; }
    bool busy() const { return !_call.isNull(); }
    QString errorText() const;
    void send();

    // The confirmation after an accepted request (or the not-sent notice).
    static void showOutcome(QWidget* parent, bool mailSent);

private:
    SubscriberSessionManager& _manager;
    std::function<QString()> _organizationId;
    QLineEdit* _email = nullptr;
    QLabel* _error = nullptr;
    QPushButton* _send = nullptr;
    QPushButton* _cancel = nullptr;
    bool _mailSent = false;
    QPointer<QObject> _call;
};
