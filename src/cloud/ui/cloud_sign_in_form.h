#pragma once

#include "cloud/subscriber_session_manager.h"

#include <QWidget>
#include <functional>

class AccountingService;
class CloudRequestProgress;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in page of the cloud-account panel: e-mail and password, the
// remember-me choice, the offline hint, the forgot-password dialog. Signs in
// through the session manager's resilient sign-in (which falls back to the
// offline record when the server cannot be reached), aligns the working
// session with the account, then tells the host. The window stays
// responsive while the server answers; Cancel or closing the page drops the
// answer.
class CloudSignInForm : public QWidget {
    Q_OBJECT
public:
    CloudSignInForm(SubscriberSessionManager& manager, AccountingService* service, std::function<void()> onSignedIn,
                    QWidget* parent = nullptr);

    QString errorText() const;
    QString offlineCachedEmail() const { return _offlineEmail; }
    bool busy() const { return _busy; }
    // Presses Cancel of a running sign-in.
    void cancel();
    void submit();
    void forgotPassword();

private:
    void loadOrgId();
    void setBusy(bool busy);
    void finishSignIn(const QString& email, const QString& password,
                      const Outcome<SubscriberSessionManager::ResilientResult>& answer);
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
    CloudRequestProgress* _progress = nullptr;
    bool _busy = false;
    QString _orgId;
    QString _offlineEmail;
};
