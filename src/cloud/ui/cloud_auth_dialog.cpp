/*
 * Builds a modal dialog from a sign-in panel inside a frame and wires the ways it can close. The
 * panel's callback and the manager's sessionChanged signal both accept it, while the frame's close
 * buttons reject it. Whichever way it ends, the caller's callback is told whether the manager has
 * a session at that moment.
 */
#include "cloud/ui/cloud_auth_dialog.h"

#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/cloud_auth_dialog_frame.h"
#include "cloud/ui/sign_in_or_register_panel.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

QDialog* CloudAuthDialog::open(QWidget* parent, SubscriberSessionManager& manager, AccountingService* service,
                               std::function<void(bool signedIn)> closed) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("cloudAuthDialog"));
    dialog->setWindowTitle(AppLocalizations::cloudAuthDialogTitle());
    dialog->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    // Measured on the parent's window: 759 pixels is narrow, 760 is wide, and no parent counts as
    // wide.
    const bool wide = !(parent && parent->window()->width() < 760);
    // The callbacks below are stored in other objects, so they hold a pointer that turns null once
    // the dialog is destroyed.
    QPointer<QDialog> self(dialog);
    const auto closeSignedIn = [self] {
        // One sign-in can ask for closing twice, through the panel and through the signal.
        // Accepting hides the dialog, so the second request does nothing.
        if (self && self->isVisible()) {
            self->accept();
        }
    };
    SignInOrRegisterPanel::Options panelOptions;
    panelOptions.service = service;
    panelOptions.wideLayout = wide;
    panelOptions.onSignedIn = closeSignedIn;
    // Created without a parent; the frame takes it into its own column, and it is then deleted
    // with the dialog.
    auto* panel = new SignInOrRegisterPanel(manager, panelOptions);
    CloudAuthDialogFrame::Options frameOptions;
    frameOptions.session = manager.session();
    frameOptions.wideLayout = wide;
    frameOptions.onClose = [self] {
        if (self) {
            self->reject();
        }
    };
    auto* frame = new CloudAuthDialogFrame(manager, frameOptions, panel, dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // A registration signs in too: the session's arrival closes the dialog->
    QObject::connect(&manager, &SubscriberSessionManager::sessionChanged, dialog, [&manager, closeSignedIn] {
        if (manager.hasSession()) {
            closeSignedIn();
        }
    });
    DialogFit::fit(dialog, QSize(520, 720));
    QPointer<SubscriberSessionManager> account(&manager);
    // The dialog's result code is ignored: a dialog closed by its button still reports true if a
    // session exists.
    return WindowModal::open(dialog, [account, closed = std::move(closed)](int) {
        if (closed) {
            closed(account && account->hasSession());
        }
    });
}
