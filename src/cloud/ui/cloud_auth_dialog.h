#pragma once

#include <functional>

class AccountingService;
class QDialog;
class QWidget;
class SubscriberSessionManager;

// The sign-in and register panel in a dialog of its own, inside the cloud
// dialog frame: opened where a screen only needs the account signed in (the
// cloud tile's page). It closes by itself once a session is there.
class CloudAuthDialog {
public:
    // Opens the dialog over the parent's window and returns at once;
    // `closed` gets whether it closed with the account signed in.
    static QDialog* open(QWidget* parent, SubscriberSessionManager& manager, AccountingService* service,
                         std::function<void(bool signedIn)> closed = {});
};
