/*
 * Turns failure codes and cloud exceptions into sentences for the user. The functions that take an
 * exception first log its technical detail, masked by CloudDiagnosticSanitizer, and then choose
 * the sentence from the code or from the exception's flags. A connection failure ends in
 * connectionErrorMessage() without arguments unless the server was reached or its certificate was
 * refused; that function tells a missing server address from a server that did not answer.
 */
#include "cloud/cloud_account_error_text.h"

#include "cloud/cloud_diagnostic_sanitizer.h"
#include "cloud/remote_signup_config.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "l10n/app_localizations.h"
#include "net/net_messages.h"

#include <QDebug>

using L = AppLocalizations;

namespace {

// Only detail is masked; what is logged as given, so callers pass a fixed phrase or a failure code
// there. The two-argument arg() fills both places in one pass, so a "%1" inside the detail stays
// plain text.
void logDetail(const QString& what, const QString& detail) {
    qWarning().noquote() << QStringLiteral("[RUZIDOV_CLOUD] %1%2").arg(
        what, detail.isEmpty() ? QString() : QStringLiteral(": ") + CloudDiagnosticSanitizer::maskText(detail));
}

} // namespace

QString CloudAccountErrorText::humanError(const QString& code) {
    if (code == QLatin1String("invalid_credentials") || code == QLatin1String("unauthorized")) {
        return L::voucherErrorWrongCredentials();
    }
    if (code == QLatin1String("validation") || code == QLatin1String("auth_err_remote_validation")) {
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
    if (code == QLatin1String("forbidden") || code == QLatin1String("auth_err_remote_forbidden")) {
        return L::voucherErrorForbidden();
    }
    if (code == QLatin1String("invalid_response") || code == QLatin1String("server_error") ||
        code == QLatin1String("auth_err_remote_server")) {
        // An HTML error page, a 5xx, garbage: whoever runs the server finds
        // the detail in the log.
        return L::voucherErrorServerTrouble();
    }
    if (code == QLatin1String("invalid_api_url")) {
        return L::voucherErrorWrongApiUrl();
    }
    if (code == QLatin1String("voucher_offline") || code == QLatin1String("offline_email_mismatch")) {
        // The sign-in form says which e-mail may sign in offline instead.
        return L::voucherErrorOffline();
    }
    if (code == QLatin1String("no_offline_cache")) {
        return L::voucherOfflineNoCache();
    }
    if (code == QLatin1String("email_not_found")) {
        return L::authResetEmailNotFound();
    }
    if (code == QLatin1String("email_taken") || code == QLatin1String("auth_err_email_taken")) {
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
    // Any code not listed above, an empty one included, ends here, so a new code needs its own
    // branch to get more than the generic sentence.
    return L::voucherErrorGeneric();
}

QString CloudAccountErrorText::humanError(const VoucherApiException& error) {
    logDetail(error.code(), error.detail());
    return humanError(error.code());
}

QString CloudAccountErrorText::connectionErrorMessage(const VoucherOfflineException& error) {
    // Tested before serverReached(), because a refused certificate has a sentence of its own;
    // further down it would be reported as an unusable reply or an unreachable server.
    if (error.serverIdentityUnverified()) {
        logDetail(QStringLiteral("server certificate refused"), error.detail());
        return serverIdentityMessage();
    }
    logDetail(error.serverReached() ? QStringLiteral("unusable reply") : QStringLiteral("server not reached"),
              error.detail());
    return unreachableMessage(error.serverReached());
}

QString CloudAccountErrorText::serverIdentityMessage() { return NetMessages::serverIdentityUnverified(); }

// A reached server gives the trouble sentence without a look at the configuration; only the other
// case goes on to ask whether an address is set.
QString CloudAccountErrorText::unreachableMessage(bool serverReached) {
    return serverReached ? L::voucherErrorServerTrouble() : connectionErrorMessage();
}

// Whatever the exception was, the user reads the connection sentence; the what() text goes to the
// log alone, read as UTF-8 and masked.
QString CloudAccountErrorText::unexpectedFailure(const std::exception& error) {
    logDetail(QStringLiteral("failure"), QString::fromUtf8(error.what()));
    return connectionErrorMessage();
}

QString CloudAccountErrorText::connectionErrorMessage() {
    // With no base address there was no server to try, so the offline sentence would point the
    // user at the wrong cause.
    return RemoteSignupConfig::apiBaseUrl().isEmpty() ? L::voucherErrorServerDisabled() : L::voucherErrorOffline();
}
