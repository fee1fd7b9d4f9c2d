#pragma once

#include <QWidget>
#include <functional>

class AccountingService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SubscriberSessionManager;

// The sign-in page of the cloud-account panel: e-mail and password, the
// remember-me choice, the offline hint, the forgot-password dialog. Signs in
// through the session manager's resilient sign-in (which falls back to the
// offline record when the server cannot be reached), aligns the working
// session with the account, then tells the host.
class CloudSignInForm : public QWidget {
    Q_OBJECT
public:
    CloudSignInForm(SubscriberSessionManager& manager, AccountingService* service, std::function<void()> onSignedIn,
                    QWidget* parent = nullptr);

    QString errorText() const;
    QString offlineCachedEmail() const { return _offlineEmail; }
    bool busy() const { return _busy; }
    void submit();
    void forgotPassword();

private:
    void loadOrgId();
    void setBusy(bool busy);
    void setError(const QString& text);
    void refreshOfflineHint();

    SubscriberSessionManager& _manager;
    AccountingService* _service;
    std::function<void()> _onSignedIn;
    QLineEdit* _email = nullptr;
    QLineEdit* _password = nullptr;
    QCheckBox* _remember = nullptr;
    QLabel* _error = nullptr;
    QLabel* _hint = nullptr;
    QPushButton* _signIn = nullptr;
    QPushButton* _forgot = nullptr;
    bool _busy = false;
    QString _orgId;
    QString _offlineEmail;
};
