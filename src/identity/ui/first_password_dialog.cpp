/*
 * Makes an owner who signed in with the first password replace it before going on. ensureChosen
 * asks the identity service whether that is needed and either answers at once or opens the dialog;
 * save checks the two fields, hands the password to the service and accepts. The answer handler
 * turns the dialog's result into the caller's callback, and a shared flag tells an answered dialog
 * from one destroyed unanswered. Without a new password the session is sent back to guest mode.
 */
#include "identity/ui/first_password_dialog.h"
#include "storage/user_error_text.h"

#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "identity/identity_service.h"
#include "identity/initial_owner_password.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/password_reveal_action.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/window_modal.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

using L = AppLocalizations;

FirstPasswordDialog::FirstPasswordDialog(AccountingService& service, QWidget* parent)
    : QDialog(parent), _service(service) {
    setObjectName(QStringLiteral("firstPasswordDialog"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(L::firstPasswordTitle());
    setModal(true);
    // A set width: the wrapped explanation is laid out for the width it is
    // shown at, so no line runs past the dialog's edge.
    setFixedWidth(std::clamp(DialogFit::room(parent).width() - 32, 320, 460));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 16);
    col->setSpacing(10);
    auto* title = new QLabel(L::firstPasswordTitle(), this);
    ShellFonts::apply(title, 1.25, true);
    col->addWidget(title);
    auto* body = new QLabel(L::firstPasswordBody(), this);
    body->setObjectName(QStringLiteral("firstPasswordBody"));
    body->setWordWrap(true);
    col->addWidget(body);

    _password = new QLineEdit(this);
    _password->setObjectName(QStringLiteral("firstPasswordNew"));
    _password->setPlaceholderText(L::firstPasswordNew());
    PasswordRevealAction::attach(_password);
    col->addWidget(_password);
    _confirmation = new QLineEdit(this);
    _confirmation->setObjectName(QStringLiteral("firstPasswordConfirm"));
    _confirmation->setPlaceholderText(L::voucherFieldPasswordConfirm());
    PasswordRevealAction::attach(_confirmation);
    col->addWidget(_confirmation);

    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("firstPasswordError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().colors().errorText)));
    _error->hide();
    col->addWidget(_error);

    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("firstPasswordCancel"));
    cancel->setAutoDefault(false);
    auto* save = new QPushButton(L::firstPasswordSave(), this);
    save->setObjectName(QStringLiteral("firstPasswordSave"));
    save->setDefault(true);
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(save);
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &FirstPasswordDialog::save);
    connect(_password, &QLineEdit::returnPressed, _confirmation, [this]() { _confirmation->setFocus(); });
    connect(_confirmation, &QLineEdit::returnPressed, this, &FirstPasswordDialog::save);
    _password->setFocus();
    DialogFit::fit(this);
}

// The checks run in order and the first problem wins: blank, then different, then equal to the
// first password. Trimming serves the blank test alone, so " ab " is compared and passed on with
// its blanks, while a field of three spaces is refused. A problem found here or by the service
// leaves the dialog open for another try.
void FirstPasswordDialog::save() {
    const QString password = _password->text();
    QString problem;
    if (password.trimmed().isEmpty()) {
        problem = L::firstPasswordEmpty();
    } else if (password != _confirmation->text()) {
        problem = L::voucherErrorPasswordMismatch();
    } else if (password == InitialOwnerPassword::value()) {
        // value() is read again for this test, so an environment override is what the new password
        // must differ from; with no override by environment or build that is "7205".
        problem = L::firstPasswordSameAsFirst();
    }
    if (problem.isEmpty()) {
        try {
            _service.identity().chooseNewOwnerPassword(password, _confirmation->text());
            accept();
            return;
        } catch (const ServiceException& e) {
            problem = UserErrorText::of(e);
        }
    }
    _error->setText(problem);
    _error->show();
}

namespace {
// A failure is logged rather than thrown, because this runs inside signal handlers and ahead of
// the done callback, which would otherwise not be called.
void backToGuestMode(AccountingService& service) {
    try {
        service.identity().enterGuestMode();
    } catch (const std::exception& e) {
        qWarning().noquote() << "enterGuestMode after the first password was kept: " + QString::fromUtf8(e.what());
    }
}
} // namespace

void FirstPasswordDialog::ensureChosen(AccountingService& service, QWidget* parent,
                                       std::function<void(bool mayGoOn)> done) {
    if (!service.identity().mustChooseNewPassword()) {
        // No dialog is made: the callback runs before ensureChosen returns, so the caller must be
        // ready for it by then.
        done(true);
        return;
    }
    auto* dialog = new FirstPasswordDialog(service, parent);
    // Set once the dialog has answered; a dialog that goes without an
    // answer (its parent closed) still ends the signed-in session.
    auto answered = std::make_shared<bool>(false);
    AccountingService* accounting = &service;
    // destroyed also fires when an answered dialog is deleted, which is why the flag is tested;
    // otherwise an owner who had just saved a password would be sent back to guest mode.
    QObject::connect(dialog, &QObject::destroyed, [answered, accounting] {
        if (!*answered) {
            backToGuestMode(*accounting);
        }
    });
    WindowModal::open(dialog, [answered, accounting, done = std::move(done)](int result) {
        *answered = true;
        const bool chosen = result == QDialog::Accepted;
        if (!chosen) {
            // The switch to guest mode comes before done(false), so the caller does not react
            // while the undone sign-in is still in force.
            backToGuestMode(*accounting);
        }
        done(chosen);
    });
}
