#pragma once

#include "cloud/subscriber_auth_session.h"

#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;
class SubscriberSessionManager;

// The frame a dialog puts around the sign-in and register panel: a header
// (shield badge, title, the sign-out icon button for a signed-in account
// when the host allows account management, a close icon button) over the
// body, and on a narrow screen a "Close" text button under it. All of it
// scrolls as one column.
class CloudAuthDialogFrame : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<SubscriberAuthSession> session;
        bool allowSubscriberManagement = false;
        std::function<void()> onClose;
        bool wideLayout = true;
    };
    // Takes the body (the panel) as its child.
    CloudAuthDialogFrame(SubscriberSessionManager& manager, Options options, QWidget* body, QWidget* parent = nullptr);

    // None when not shown.
    QPushButton* signOutButton() const { return _signOut; }
    QPushButton* headerCloseButton() const { return _headerClose; }
    QPushButton* closeTextButton() const { return _closeText; }

private:
    QPushButton* _signOut = nullptr;
    QPushButton* _headerClose = nullptr;
    QPushButton* _closeText = nullptr;
};
