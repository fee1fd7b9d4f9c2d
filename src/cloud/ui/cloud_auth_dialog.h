#pragma once

class AccountingService;
class QWidget;
class SubscriberSessionManager;

// The sign-in and register panel in a dialog of its own, inside the cloud
// dialog frame: opened where a screen only needs the account signed in (the
// cloud tile's page). It closes by itself once a session is there.
class CloudAuthDialog {
public:
    // Whether the dialog closed with the account signed in.
    static bool run(QWidget* parent, SubscriberSessionManager& manager, AccountingService* service);
};
