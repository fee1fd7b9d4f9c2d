/*
 * Gives the identity operations their refusal texts by passing each request on to the localization
 * classes. Nothing is cached, so the text is fetched anew on each call. Most texts come from
 * AppLocalizations and a few from AppLocalizationsHome, and callers need not know which.
 */
#include "identity/identity_messages.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"

namespace IdentityMessages {
// The address is placed in the text as given, so the caller passes the form the user should read.
QString ownerBoundToSubscriptionEmail(const QString& canonicalEmail) {
    return AppLocalizations::identityMsgOwnerBoundToSubscriptionEmail(canonicalEmail);
}
QString passwordTooLong() {
    return AppLocalizations::identityMsgPasswordTooLong();
}
QString guestUserNotReady() {
    return AppLocalizations::identityMsgGuestUserNotReady();
}
QString programPasswordOwnerOnly() {
    return AppLocalizations::identityMsgProgramPasswordOwnerOnly();
}
// Taken from the users texts of AppLocalizationsHome, so rewording it there changes this refusal
// too.
QString passwordRequired() {
    return AppLocalizationsHome::usersErrPassword();
}
QString ownerRoleOwnerOnly() {
    return AppLocalizations::identityMsgOwnerRoleOwnerOnly();
}
QString guestUsernameReserved() {
    return AppLocalizations::identityMsgGuestUsernameReserved();
}
QString usernameTaken() {
    return AppLocalizationsHome::usersErrUsernameTaken();
}
QString accountNotFound() {
    return AppLocalizations::identityMsgAccountNotFound();
}
QString ownerAccountOwnerOnly() {
    return AppLocalizations::identityMsgOwnerAccountOwnerOnly();
}
QString subscriptionOwnerRoleFixed() {
    return AppLocalizations::identityMsgSubscriptionOwnerRoleFixed();
}
QString guestAccountNotEditable() {
    return AppLocalizations::identityMsgGuestAccountNotEditable();
}
QString guestAccountNotDeletable() {
    return AppLocalizations::identityMsgGuestAccountNotDeletable();
}
QString currentAccountNotDeletable() {
    return AppLocalizations::identityMsgCurrentAccountNotDeletable();
}
QString systemOwnerNotDeletable() {
    return AppLocalizations::identityMsgSystemOwnerNotDeletable();
}
QString guestAccountNoPicture() {
    return AppLocalizations::identityMsgGuestAccountNoPicture();
}
QString newPasswordNotAsked() {
    return AppLocalizations::identityMsgNewPasswordNotAsked();
}
// Uses the text kept under a voucher name, so a change made for vouchers shows here as well.
QString passwordsDiffer() {
    return AppLocalizations::voucherErrorPasswordMismatch();
}
QString newPasswordSameAsFirst() {
    return AppLocalizations::firstPasswordSameAsFirst();
}
} // namespace IdentityMessages
