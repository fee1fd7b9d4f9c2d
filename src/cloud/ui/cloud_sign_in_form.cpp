/*
 * Builds the sign-in form, prefills it from what the session manager knows, and runs one sign-in
 * at a time. submit() checks the fields, picks an organization id and starts the call under an
 * owner from the progress line; finishSignIn() turns the answer into a host callback or an error
 * text, then releases the form. The _busy flag gates submit() and forgotPassword(), and
 * _offlineEmail feeds both the hint and one of the error texts. Since the host callback can
 * destroy the form, the code after it relies on a guarded pointer.
 */
#include "cloud/ui/cloud_sign_in_form.h"

#include "cloud/cloud_account_error_text.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/cloud_auth_look.h"
#include "cloud/ui/cloud_forgot_password_dialog.h"
#include "cloud/ui/cloud_request_progress.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/password_reveal_action.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"
#include "foundation/swallowed_failure.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

CloudSignInForm::CloudSignInForm(SubscriberSessionManager& manager, AccountingService* service,
                                 std::function<void()> onSignedIn, QWidget* parent)
    : QWidget(parent), _manager(manager), _service(service), _onSignedIn(std::move(onSignedIn)) {
    setObjectName(QStringLiteral("cloudSignInForm"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(0);
    _email = new QLineEdit(this);
    _email->setObjectName(QStringLiteral("cloudSignInEmail"));
    _email->setPlaceholderText(L::voucherFieldEmail());
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    CloudAuthLook::styleField(_email, QStringLiteral("person"));
    CloudAuthLook::typedLeftToRight(_email);
    col->addWidget(_email);
    col->addSpacing(12);
    _password = new QLineEdit(this);
    _password->setObjectName(QStringLiteral("cloudSignInPassword"));
    _password->setPlaceholderText(L::voucherFieldPassword());
    CloudAuthLook::styleField(_password, QStringLiteral("lock"));
    PasswordRevealAction::attach(_password);
    col->addWidget(_password);
    col->addSpacing(4);
    _remember = new QCheckBox(L::voucherRememberLogin(), this);
    _remember->setObjectName(QStringLiteral("cloudSignInRemember"));
    _remember->setChecked(true);
    QFont bold = _remember->font();
    bold.setBold(true);
    _remember->setFont(bold);
    col->addWidget(_remember);
    col->addSpacing(6);
    _error = CloudAuthLook::errorBox(this);
    col->addWidget(_error);
    col->addSpacing(10);
    _signIn = new QPushButton(L::voucherActionLogin(), this);
    _signIn->setObjectName(QStringLiteral("cloudSignInSubmit"));
    _signIn->setIcon(KitIcons::icon(QStringLiteral("login"), AppTheme::instance().themeData().scheme.onPrimary, 20,
                                    layoutDirection()));
    CloudAuthLook::stylePrimaryButton(_signIn);
    connect(_signIn, &QPushButton::clicked, this, &CloudSignInForm::submit);
    col->addWidget(_signIn);
    _progress = new CloudRequestProgress(this);
    // The progress line has already dropped the call, so finishSignIn() will not run; the busy
    // state has to be cleared here.
    connect(_progress, &CloudRequestProgress::cancelled, this, [this]() { setBusy(false); });
    col->addWidget(_progress);
    col->addSpacing(4);
    _forgot = new QPushButton(L::authForgotPassword(), this);
    _forgot->setObjectName(QStringLiteral("cloudSignInForgot"));
    _forgot->setFlat(true);
    _forgot->setCursor(Qt::PointingHandCursor);
    connect(_forgot, &QPushButton::clicked, this, &CloudSignInForm::forgotPassword);
    col->addWidget(_forgot, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    _hint = CloudAuthLook::hintBox(this);
    col->addWidget(_hint);
    col->addStretch(1);

    loadOrgId();
    // The current session's address comes first, provided it contains "@". The remembered one is
    // used only when the field is still empty and remembering is switched on.
    if (const auto& s = _manager.session(); s && s->email.trimmed().contains(QLatin1Char('@'))) {
        _email->setText(s->email.trimmed());
    }
    const bool remember = _manager.rememberLoginEnabled();
    _remember->setChecked(remember);
    if (_email->text().trimmed().isEmpty() && remember) {
        const QString remembered = _manager.readRememberedEmail();
        if (!remembered.isEmpty()) {
            _email->setText(remembered);
        }
    }
    const QString cached = _manager.offlineCachedEmail();
    if (!cached.isEmpty()) {
        const auto& s = _manager.session();
        const QString current = s ? s->email.trimmed().toLower() : QString();
        if (current.isEmpty() || current == cached.trimmed().toLower()) {
            _offlineEmail = cached;
        }
    }
    refreshOfflineHint();
}

QString CloudSignInForm::errorText() const { return _error->text(); }

// Tries three sources and keeps the first usable id: the working session, then the account
// session, then the identity service. If none delivers, _orgId stays empty and submit() looks in
// the offline record.
void CloudSignInForm::loadOrgId() {
    auto usable = [](const QString& id) { return IdentityService::isUsableLocalOrganizationId(id); };
    try {
        if (_service && _service->context().session()) {
            const QString id = _service->context().session()->organizationId.trimmed();
            if (usable(id)) {
                _orgId = id;
                return;
            }
        }
        if (const auto& s = _manager.session(); s && usable(s->organizationId)) {
            _orgId = s->organizationId.trimmed();
            return;
        }
        if (_service) {
            if (const auto id = _service->identity().ensureLocalOrganizationIdForSubscriberAuth(); id && usable(*id)) {
                _orgId = id->trimmed();
            }
        }
    } catch (const std::exception&) {
        // Nothing is shown; the sign-in goes on without an organization.
    }
}

// The e-mail and password fields stay editable during a call; submit() has copied both, so edits
// do not reach the running request or the alignment after it.
void CloudSignInForm::setBusy(bool busy) {
    _busy = busy;
    _signIn->setEnabled(!busy);
    _forgot->setEnabled(!busy);
    _remember->setEnabled(!busy);
    _signIn->setText(busy ? L::voucherActionBusy() : L::voucherActionLogin());
}

void CloudSignInForm::setError(const QString& text) { CloudAuthLook::showText(_error, text); }

// Without a cached address an empty text is passed, so the hint box has nothing to say.
void CloudSignInForm::refreshOfflineHint() {
    CloudAuthLook::showText(_hint, _offlineEmail.isEmpty() ? QString() : L::voucherOfflineHintAvailable(_offlineEmail));
}

void CloudSignInForm::submit() {
    if (_busy) {
        return;
    }
    const QString email = _email->text().trimmed();
    const QString password = _password->text();
    // Only a rough local check: an "@" somewhere and at least four password characters, so "abc"
    // is refused without a request.
    if (!email.contains(QLatin1Char('@')) || password.size() < 4) {
        setError(L::cloudSignInCheckFields());
        return;
    }
    // Falls back to the organization id stored with the offline credentials. The result may still
    // be empty, and the sign-in goes ahead all the same.
    QString org = _orgId.trimmed();
    if (org.isEmpty()) {
        org = _manager.store().readOfflineCredentials().value(QStringLiteral("organizationId")).trimmed();
    }
    setBusy(true);
    setError({});
    // The button itself says that the call runs.
    QObject* call = _progress->begin({});
    // The handler may capture this directly because the call's owner is a child of the progress
    // line, which is a child of the form: when the form goes, the owner goes with it and the
    // answer is dropped.
    _manager.loginResilient(call, email, org, password, _remember->isChecked(),
                            [this, email, password](const Outcome<SubscriberSessionManager::ResilientResult>& answer) {
                                // Ended first, so the progress line is already idle when the
                                // host's callback runs.
                                _progress->end();
                                finishSignIn(email, password, answer);
                            });
}

void CloudSignInForm::finishSignIn(const QString& email, const QString& password,
                                   const Outcome<SubscriberSessionManager::ResilientResult>& answer) {
    QPointer<CloudSignInForm> self(this);
    // The page that holds the form rebuilds as the session changes, so the
    // offline notice goes to the window, which stays.
    QPointer<QWidget> host(window());
    try {
        // A failed answer surfaces as an exception from value(), which leads to the handlers
        // below.
        const auto& result = answer.value();
        if (result.usedOffline && host) {
            SnackBar::show(host, L::voucherOfflineLoginSuccess());
        }
        // The working session is aligned before the host is told, so that the host's callback
        // finds both sessions in step.
        if (_service) {
            _service->identity().syncStaffSessionAfterVoucherAuth(email, password);
        }
        // The form may have gone while the working session was aligned.
        if (self && _onSignedIn) {
            _onSignedIn();
        }
    } catch (const VoucherOfflineException& e) {
        if (self) {
            setError(CloudAccountErrorText::connectionErrorMessage(e));
        }
    } catch (const VoucherApiException& e) {
        if (self) {
            // _offlineEmail can be empty although a record exists, for instance when the
            // constructor held it back for another signed-in address, so the manager is asked as
            // well.
            QString cached = _offlineEmail;
            if (cached.isEmpty()) {
                cached = _manager.offlineCachedEmail();
            }
            // Two codes about the offline record get their own texts. A mismatch names the cached
            // address; if there is none to name, the text for a lacking record is used. Other
            // codes go through humanError().
            if (e.code() == QLatin1String("no_offline_cache")) {
                setError(L::voucherOfflineNoCache());
            } else if (e.code() == QLatin1String("offline_email_mismatch")) {
                setError(cached.isEmpty() ? L::voucherOfflineNoCache() : L::voucherOfflineEmailMismatch(cached));
            } else {
                setError(CloudAccountErrorText::humanError(e));
            }
        }
    } catch (const std::exception& e) {
        if (self) {
            setError(CloudAccountErrorText::unexpectedFailure(e));
        }
    }
    // onSignedIn may have removed the form, so its members must not be touched before this check.
    if (!self) {
        return;
    }
    // Reached after success and after a handled failure alike, so either way the buttons come
    // back.
    setBusy(false);
    // Read again because the sign-in may have changed the offline record. Unlike in the
    // constructor, the address is not compared with the session; when nothing is cached, the
    // earlier hint stays.
    const QString cached = _manager.offlineCachedEmail();
    if (!cached.isEmpty()) {
        _offlineEmail = cached;
        refreshOfflineHint();
    }
}

// The progress line's own cancel() does not emit cancelled(), which only its button does, so the
// handler from the constructor does not run and busy is cleared here.
void CloudSignInForm::cancel() {
    if (_progress->running()) {
        _progress->cancel();
        setBusy(false);
    }
}

void CloudSignInForm::forgotPassword() {
    if (_busy) {
        return;
    }
    QPointer<CloudSignInForm> self(this);
    // The dialog receives a function instead of an id, so the lookup happens when the dialog asks
    // for it and not when it opens.
    auto* dialog = new CloudForgotPasswordDialog(_manager, _email->text(), [this, self]() -> QString {
        if (!self) {
            return {};
        }
        // An id found here is kept in _orgId and so serves later sign-ins too. A failed lookup is
        // logged, and the function then returns _orgId as it stands, possibly empty.
        if (!IdentityService::isUsableLocalOrganizationId(_orgId) && _service) {
            try {
                if (const auto id = _service->identity().ensureLocalOrganizationIdForSubscriberAuth();
                    id && IdentityService::isUsableLocalOrganizationId(*id)) {
                    _orgId = id->trimmed();
                }
            } catch (const std::exception& e) {
                SwallowedFailure::log("the local organization for signing in", e);
            }
        }
        return _orgId;
    }, this);
    // The form may be gone by the time this runs, hence the guard; the outcome is read from the
    // dialog, which knows whether the mail went out.
    WindowModal::ask(dialog, [self, dialog] {
        if (self) {
            CloudForgotPasswordDialog::showOutcome(self, dialog->mailSent());
        }
    });
}
