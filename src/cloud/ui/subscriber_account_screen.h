#pragma once

#include "cloud/subscriber_auth_session.h"

#include <QDialog>
#include <functional>
#include <optional>

class AccountingService;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SignInOrRegisterPanel;
class SubscriberSessionManager;

// "My account": the cloud account signed in on this computer (name with its
// initial and flag, e-mail and phone with copy buttons, sign-out after a
// confirmation), or, without a session, the sign-in and register panel. It
// follows the session manager: a sign-in, sign-out or profile change
// anywhere redraws it at once. After a confirmed sign-out it runs
// onSignedOut and closes.
class SubscriberAccountScreen : public QDialog {
    Q_OBJECT
public:
    SubscriberAccountScreen(SubscriberSessionManager& manager, AccountingService* service,
                            std::function<void()> onSignedOut, QWidget* parent = nullptr);

    // The name shown on the header card and its initial.
    static QString displayName(const SubscriberAuthSession& session);
    static QString initialOf(const QString& displayName);
    struct InfoRow {
        QString icon, label, value;
        bool copyable = false;
        bool monospace = false;
    };
    static QList<InfoRow> detailRows(const SubscriberAuthSession& session);

    bool showsSignedIn() const { return _signedIn; }
    SignInOrRegisterPanel* panel() const { return _panel; }
    QPushButton* signOutButton() const { return _signOut; }
    // Confirms (unless told the answer) and signs out. The question opens
    // over the screen and the call returns at once.
    void confirmAndSignOut(std::optional<bool> answer = std::nullopt);

private:
    void rebuild();
    QWidget* buildSignedIn(const SubscriberAuthSession& session);
    QWidget* buildNoSession();
    void askSignOut(std::function<void()> yes);
    void signOut();

    SubscriberSessionManager& _manager;
    AccountingService* _service;
    std::function<void()> _onSignedOut;
    QScrollArea* _scroll = nullptr;
    SignInOrRegisterPanel* _panel = nullptr;
    QPushButton* _signOut = nullptr;
    bool _signingOut = false;
    bool _signedIn = false;
};
