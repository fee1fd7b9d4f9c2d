#include "cloud/cloud_account_error_text.h"

#include "cloud/remote_signup_config.h"
#include "l10n/app_localizations.h"

using L = AppLocalizations;

QString CloudAccountErrorText::humanError(const QString& code) {
    if (code == QLatin1String("invalid_credentials") || code == QLatin1String("unauthorized")) {
        return L::voucherErrorWrongCredentials();
    }
    if (code == QLatin1String("validation")) {
        return L::authErrPhoneInvalid();
    }
    if (code == QLatin1String("weak_password")) {
        return L::voucherErrorWeakPassword();
    }
    if (code == QLatin1String("wrong_password")) {
        return L::voucherErrorWrongPassword();
    }
    if (code == QLatin1String("activation_server_disabled")) {
        return L::voucherErrorServerDisabled();
    }
    if (code == QLatin1String("forbidden")) {
        return L::voucherErrorForbidden();
    }
    if (code == QLatin1String("invalid_response")) {
        return L::voucherErrorInvalidResponse();
    }
    if (code == QLatin1String("invalid_api_url")) {
        return L::voucherErrorWrongApiUrl();
    }
    if (code == QLatin1String("voucher_offline")) {
        return L::voucherErrorOffline();
    }
    if (code == QLatin1String("email_not_found")) {
        return L::authResetEmailNotFound();
    }
    if (code == QLatin1String("email_taken")) {
        return L::authErrEmailTaken();
    }
    if (code == QLatin1String("organization_required")) {
        return L::voucherErrorMissingOrg();
    }
    if (code == QLatin1String("organization_mismatch") || code == QLatin1String("ambiguous_organization")) {
        return L::voucherErrorOrgMismatchLogin();
    }
    if (code == QLatin1String("smtp_missing")) {
        return L::authResetSmtpMissing();
    }
    if (code == QLatin1String("mail_failed")) {
        return L::authResetFail();
    }
    return L::voucherErrorGeneric();
}

QString CloudAccountErrorText::connectionErrorMessage() {
    return RemoteSignupConfig::apiBaseUrl().isEmpty() ? L::voucherErrorServerDisabled() : L::voucherErrorOffline();
}
