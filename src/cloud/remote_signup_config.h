#pragma once

#include <QString>
#include <QStringList>

// Where the cloud account's server is, the installation secret presented to
// it, and whether the remote account server may be used at all. Sources, in
// order: a build-time value (empty in the standard build), the environment
// (SIGNUP_REMOTE_DISABLED, SIGNUP_API_BASE_URL, SIGNUP_API_SHARED_SECRET,
// SIGNUP_REMOTE_ACTIVATION), the first settings file "remote_signup.json" /
// "remote_signup_config.json" with a usable "api_base_url", and the built-in
// default. Settings files are looked for in the per-user application-data
// folder and the installation folder only, never in the working folder, and
// are read once per process.
//
// The secret identifies the installation; it is not a password and is never
// logged or shown.
class RemoteSignupConfig {
public:
    static QString apiBaseUrl();
    static QString sharedSecret();
    static bool activationServerEnabled();

    static bool remoteDisabled();
    // Trim, strip trailing "/", a "/public/vouchers.html" or "/vouchers.html"
    // ending and a "/public" ending; empty unless it parses as an absolute
    // address with a scheme and a host. "http://" on the vendor's domain
    // becomes "https://".
    static QString sanitizeApiBase(const QString& candidate);
    static QString trimTrailingSlashes(const QString& text);

    // The folders searched for the settings file, in order.
    static QStringList settingsFolders();
    // Forgets the file search so a test can start over; with folders given,
    // those are searched in place of the standard ones.
    static void resetForTesting(const QStringList& folders = {});
};
