/*
 * Builds the create-account form and runs one registration at a time. The constructor lays out the
 * fields and looks up a local organization id early; submit() checks the input, goes busy, tells
 * the host, makes sure an id is there and sends the request under an owner object taken from the
 * progress line. One lambda unpacks the answer: an exception picks the error text, while success
 * aligns the working session and passes the display name on. The _busy flag is the shared gate
 * that blocks a second submit and a change of dial code until an answer, a failure or Cancel
 * clears it.
 */
#include "cloud/ui/cloud_register_form.h"

#include "cloud/cloud_account_error_text.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/cloud_auth_look.h"
#include "cloud/ui/cloud_request_progress.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dial_code_picker_field.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/password_reveal_action.h"
#include "foundation/swallowed_failure.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using L = AppLocalizations;

CloudRegisterForm::CloudRegisterForm(SubscriberSessionManager& manager, AccountingService* service, Callbacks callbacks,
                                     QWidget* parent)
    : QWidget(parent), _manager(manager), _service(service), _callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("cloudRegisterForm"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(10);
    // Each call appends its field to the column, so the order of the calls is the order on screen.
    // The phone field is built by hand because it shares a row with the dial code.
    auto field = [this, col](const char* name, const QString& label, const QString& icon) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setPlaceholderText(label);
        CloudAuthLook::styleField(f, icon);
        col->addWidget(f);
        return f;
    };
    _email = field("cloudRegisterEmail", L::voucherFieldEmail(), QStringLiteral("person"));
    CloudAuthLook::typedLeftToRight(_email);
    _fullName = field("cloudRegisterFullName", L::voucherFieldFullName(), QStringLiteral("badge"));
    auto* phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(10);
    // The picker reports a choice to setDialCode(), which writes the normalized code back into the
    // picker.
    _dial = new DialCodePickerField(_dialCode, [this](const QString& code) { setDialCode(code); }, L::authDialCodeLabel(),
                                    true, L::isEnglish(), false, this);
    _dial->setObjectName(QStringLiteral("cloudRegisterDialCode"));
    // The stretch factors 5 and 7 share the row's width as far as size limits allow: with 480
    // pixels to give out, the picker gets 200 and the phone field 280.
    phoneRow->addWidget(_dial, 5);
    _phone = new QLineEdit(this);
    _phone->setObjectName(QStringLiteral("cloudRegisterPhone"));
    _phone->setPlaceholderText(L::voucherFieldPhone());
    // Lets through digits, spaces and hyphens, so a "+" cannot be typed here; the country code
    // belongs to the picker. An empty text passes too, and submit() does the counting of digits.
    _phone->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 \\-]*")), _phone));
    CloudAuthLook::styleField(_phone, QStringLiteral("phone"));
    CloudAuthLook::typedLeftToRight(_phone);
    phoneRow->addWidget(_phone, 7);
    col->addLayout(phoneRow);
    _password = field("cloudRegisterPassword", L::password(), QStringLiteral("lock"));
    auto* reveal = PasswordRevealAction::attach(_password);
    _confirm = field("cloudRegisterConfirm", L::voucherFieldPasswordConfirm(), QStringLiteral("lock"));
    _confirm->setEchoMode(QLineEdit::Password);
    // One reveal action serves both password fields; without this link the confirmation would stay
    // masked while the password is readable.
    connect(reveal, &QAction::toggled, this, [this](bool shown) {
        _confirm->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(_confirm, &QLineEdit::returnPressed, this, [this]() {
        if (!_busy) {
            submit();
        }
    });
    _error = CloudAuthLook::errorBox(this);
    col->addWidget(_error);
    _create = new QPushButton(L::voucherActionRegister(), this);
    _create->setObjectName(QStringLiteral("cloudRegisterSubmit"));
    _create->setIcon(KitIcons::icon(QStringLiteral("person_add"), AppTheme::instance().themeData().scheme.onPrimary, 20));
    CloudAuthLook::stylePrimaryButton(_create);
    connect(_create, &QPushButton::clicked, this, &CloudRegisterForm::submit);
    col->addWidget(_create);
    _progress = new CloudRequestProgress(this);
    // The progress line has already deleted the call's owner when this runs, so the answer handler
    // in submit() will not come to release the form. Telling the host and clearing the busy state
    // must therefore happen here.
    connect(_progress, &CloudRequestProgress::cancelled, this, [this]() {
        // A cancelled attempt ends like a failed one for the host.
        if (_callbacks.onRegisterFailed) {
            _callbacks.onRegisterFailed();
        }
        setBusy(false);
    });
    col->addWidget(_progress);
    col->addStretch(1);

    // A failure here is only logged, because submit() repeats the lookup as long as _orgId is not
    // usable.
    try {
        if (_service) {
            if (const auto id = _service->identity().ensureLocalOrganizationIdForSubscriberAuth();
                id && IdentityService::isUsableLocalOrganizationId(*id)) {
                _orgId = id->trimmed();
            }
        }
    } catch (const std::exception& e) {
        SwallowedFailure::log("the local organization for registering", e);
    }
}

QString CloudRegisterForm::errorText() const { return _error->text(); }

// A blank code falls back to "+970", and " +962 " becomes "+962". The picker is set again so that
// it shows the stored value.
void CloudRegisterForm::setDialCode(const QString& code) {
    if (_busy) {
        return;
    }
    _dialCode = code.trimmed().isEmpty() ? QStringLiteral("+970") : code.trimmed();
    _dial->setValue(_dialCode);
}

// Counts ASCII digits only: "059-123 4567" gives 10, while "12-34 5" gives 5 and fails the minimum
// of six in submit().
int CloudRegisterForm::phoneDigitCount(const QString& phone) {
    int n = 0;
    for (const QChar c : phone) {
        n += (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? 1 : 0;
    }
    return n;
}

// The text fields stay editable during a call; that does not disturb the request, which works on
// copies taken in submit().
void CloudRegisterForm::setBusy(bool busy) {
    _busy = busy;
    _create->setEnabled(!busy);
    _dial->setEnabled(!busy);
    _create->setText(busy ? L::voucherActionBusy() : L::voucherActionRegister());
}

void CloudRegisterForm::setError(const QString& text) { CloudAuthLook::showText(_error, text); }

void CloudRegisterForm::submit() {
    if (_busy) {
        return;
    }
    if (QWidget* f = focusWidget()) {
        f->clearFocus();
    }
    // The e-mail is trimmed but the password is not, since spaces may be part of it.
    const QString email = _email->text().trimmed();
    const QString password = _password->text();
    // These checks return before setBusy(true) and onRegisterStarted, so a refused input is never
    // reported to the host as an attempt.
    if (!email.contains(QLatin1Char('@')) || password.size() < 4) {
        setError(L::cloudSignInCheckFields());
        return;
    }
    if (password != _confirm->text()) {
        setError(L::voucherErrorPasswordMismatch());
        return;
    }
    if (phoneDigitCount(_phone->text()) < 6) {
        setError(L::authErrPhoneInvalid());
        return;
    }
    const QString dial = _dialCode.trimmed().isEmpty() ? QStringLiteral("+970") : _dialCode.trimmed();
    // Busy is set before the host is told, so a submit() made from inside its callback returns at
    // once.
    setBusy(true);
    setError({});
    _dialCode = dial;
    if (_callbacks.onRegisterStarted) {
        _callbacks.onRegisterStarted();
    }
    QPointer<CloudRegisterForm> self(this);
    // The host's callbacks are kept here: they run even when the form is gone.
    const Callbacks callbacks = _callbacks;
    // The host is told first and the form is touched afterwards, under a fresh check of self,
    // because the host may remove the form in its callback.
    auto failed = [self, callbacks](const QString& message) {
        if (callbacks.onRegisterFailed) {
            callbacks.onRegisterFailed();
        }
        if (self) {
            self->setError(message);
            self->setBusy(false);
        }
    };
    try {
        // Second try for the id, made only when the constructor's lookup left none that is usable.
        if (!IdentityService::isUsableLocalOrganizationId(_orgId) && _service) {
            if (const auto id = _service->identity().ensureLocalOrganizationIdForSubscriberAuth();
                id && IdentityService::isUsableLocalOrganizationId(*id) && self) {
                _orgId = id->trimmed();
            }
        }
    } catch (const std::exception& e) {
        failed(CloudAccountErrorText::unexpectedFailure(e));
        return;
    }
    if (!IdentityService::isUsableLocalOrganizationId(_orgId)) {
        failed(L::voucherErrorMissingOrg());
        return;
    }
    // This copy also serves the answer handler, which needs the same e-mail and password to align
    // the working session even if the fields were edited meanwhile.
    SubscriberSessionManager::Registration r;
    r.dialCode = dial;
    r.email = email;
    r.fullName = _fullName->text().trimmed();
    r.organizationId = _orgId;
    r.password = password;
    r.phone = _phone->text().trimmed();
    AccountingService* service = _service;
    // The button itself says that the call runs.
    QObject* call = _progress->begin({});
    // What the handler needs is captured by value, and the form only through the guarded pointer.
    _manager.registerAccount(call, r, [self, service, callbacks, r, failed](const Outcome<SubscriberAuthSession>& answer) {
        if (self) {
            self->_progress->end();
        }
        try {
            // value() stands inside the try because a failed answer surfaces here as an exception.
            const SubscriberAuthSession& session = answer.value();
            // The typed name wins; the name from the server's session fills in only when the field
            // was left empty.
            const QString displayName = r.fullName.isEmpty() ? session.fullName : r.fullName;
            // The working session is aligned before onRegistered, so the host already finds it in
            // place.
            if (service) {
                service->identity().syncStaffSessionAfterVoucherAuth(r.email, r.password);
            }
            if (callbacks.onRegistered) {
                callbacks.onRegistered(displayName);
            }
            // Checked again, since onRegistered may have removed the form.
            if (self) {
                self->setBusy(false);
            }
        } catch (const VoucherOfflineException& e) {
            // The two specific types are handled ahead of std::exception, so that each gets its
            // own wording and the last branch takes the rest.
            failed(CloudAccountErrorText::connectionErrorMessage(e));
        } catch (const VoucherApiException& e) {
            failed(CloudAccountErrorText::humanError(e));
        } catch (const std::exception& e) {
            failed(CloudAccountErrorText::unexpectedFailure(e));
        }
    });
}
