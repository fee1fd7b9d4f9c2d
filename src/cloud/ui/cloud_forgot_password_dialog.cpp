/*
 * Asks for an e-mail address, sends a password reset request for it and keeps the dialog open
 * until the server has answered or the user cancels. send checks the address and the organization,
 * then starts the request with _call as its owner; deleting that object is how a request is given
 * up. A failure stays in the form for another try, while an answer is kept in _mailSent and
 * accepts the dialog. showOutcome then tells the result in a separate box.
 */
#include "cloud/ui/cloud_forgot_password_dialog.h"

#include "cloud/cloud_account_error_text.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/cloud_auth_look.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "identity/identity_service.h"
#include "l10n/app_localizations.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

CloudForgotPasswordDialog::CloudForgotPasswordDialog(SubscriberSessionManager& manager, const QString& email,
                                                     std::function<QString()> organizationId, QWidget* parent)
    : QDialog(parent), _manager(manager), _organizationId(std::move(organizationId)) {
    setObjectName(QStringLiteral("cloudForgotPasswordDialog"));
    setWindowTitle(L::authResetPasswordTitle());
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setMinimumWidth(380);
    auto* col = new QVBoxLayout(this);
    auto* title = new QLabel(L::authResetPasswordTitle(), this);
    ShellFonts::apply(title, 1.2, true);
    col->addWidget(title);
    auto* help = new QLabel(L::authResetPasswordHelp(), this);
    help->setWordWrap(true);
    col->addWidget(help);
    col->addSpacing(12);
    _email = new QLineEdit(email.trimmed(), this);
    _email->setObjectName(QStringLiteral("cloudResetEmail"));
    _email->setPlaceholderText(L::voucherFieldEmail());
    CloudAuthLook::styleField(_email, QStringLiteral("person"));
    col->addWidget(_email);
    _error = CloudAuthLook::errorBox(this);
    col->addWidget(_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _cancel = new QPushButton(L::cancel(), this);
    _cancel->setFlat(true);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // rejected covers the Cancel button, Escape and closing the window alike. Before the first
    // send there is no owner, and deleting null does nothing.
    connect(this, &QDialog::rejected, this, [this]() { delete _call.data(); });
    buttons->addWidget(_cancel);
    _send = new QPushButton(L::authResetSubmit(), this);
    _send->setObjectName(QStringLiteral("cloudResetSend"));
    CloudAuthLook::stylePrimaryButton(_send);
    connect(_send, &QPushButton::clicked, this, &CloudForgotPasswordDialog::send);
    buttons->addWidget(_send);
    col->addLayout(buttons);
}

// A widget does not count as visible until its window is shown, so the text is checked as well and
// a message set earlier is still returned.
QString CloudForgotPasswordDialog::errorText() const { return _error->isVisible() || !_error->text().isEmpty() ? _error->text() : QString(); }

void CloudForgotPasswordDialog::send() {
    const QString email = _email->text().trimmed();
    // Only a rough check for an "@": "ann" is stopped here, "ann@x" goes on to the server.
    if (!email.contains(QLatin1Char('@'))) {
        CloudAuthLook::showText(_error, L::authErrEmailInvalid());
        adjustSize(); // the dialog grows to show the message whole
        return;
    }
    // Clears the message of an earlier attempt so that it does not stand beside the busy button.
    CloudAuthLook::showText(_error, {});
    // The organization is asked for at each send and not once at construction, so a change made
    // while the dialog is open counts. Without a callable it is an empty string.
    const QString org = _organizationId ? _organizationId().trimmed() : QString();
    if (!IdentityService::isUsableLocalOrganizationId(org)) {
        CloudAuthLook::showText(_error, L::voucherErrorMissingOrg());
        adjustSize(); // the dialog grows to show the message whole
        return;
    }
    // Disabled so that a second click cannot start another request. This comes before the request
    // so that the callback, which restores the button, has the last word even if it runs at once.
    _send->setEnabled(false);
    _send->setText(L::voucherActionBusy());
    // Cancel stays live: it closes the dialog, and the answer is dropped
    // with the request's owner.
    delete _call.data();
    // As a child of the dialog the owner is also destroyed with it, which matters because the
    // callback uses the dialog's members.
    _call = new QObject(this);
    _manager.requestPasswordReset(_call, email, org, [this](const Outcome<bool>& answer) {
        // The callback runs on this owner's behalf, so its deletion is left to the event loop and
        // not done in the middle of the call.
        _call->deleteLater();
        QString error;
        // Two separate facts: ok says that the server answered, sent is what it answered. An
        // answer of false still closes the dialog and is told by showOutcome, not as an error
        // here.
        bool sent = false;
        bool ok = false;
        try {
            // Inside the try because a failed request surfaces as an exception when the value is
            // read. The two specific handlers stand before std::exception, since the first that
            // matches is taken.
            sent = answer.value();
            ok = true;
        } catch (const VoucherOfflineException& e) {
            error = CloudAccountErrorText::connectionErrorMessage(e);
        } catch (const VoucherApiException& e) {
            error = CloudAccountErrorText::humanError(e);
        } catch (const std::exception& e) {
            // The exception goes to unexpectedFailure, while the user sees only the general
            // message.
            CloudAccountErrorText::unexpectedFailure(e);
            error = L::authResetFail();
        }
        // Restored before the result is looked at, so the form can be sent again after a failure.
        _send->setEnabled(true);
        _send->setText(L::authResetSubmit());
        if (!ok) {
            CloudAuthLook::showText(_error, error);
            adjustSize(); // the dialog grows to show the message whole
            return;
        }
        // Set before accept(), which emits the dialog's signals: a handler that reads the result
        // must find it in place.
        _mailSent = sent;
        accept();
    });
}

// Works from its two arguments alone and reads nothing from the form. Without a sent mail the box
// keeps the reset title and has no informative text.
void CloudForgotPasswordDialog::showOutcome(QWidget* parent, bool mailSent) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("cloudResetOutcome"));
    box->setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    if (mailSent) {
        box->setWindowTitle(L::authResetSentTitle());
        box->setText(L::authResetSentTitle());
        box->setInformativeText(L::authResetSentBody());
    } else {
        box->setWindowTitle(L::authResetPasswordTitle());
        box->setText(L::cloudResetMailNotSent());
    }
    box->addButton(L::close(), QMessageBox::AcceptRole);
    WindowModal::open(box);
}
