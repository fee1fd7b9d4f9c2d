#pragma once

#include <QString>

// The refusal texts of the identity area: users, sign-in and the security
// screen's operations.
namespace IdentityMessages {
// The owner role belongs to the subscription address only.
QString ownerBoundToSubscriptionEmail(const QString& canonicalEmail);
QString guestUserNotReady();
QString programPasswordOwnerOnly();
QString passwordRequired();
QString ownerRoleOwnerOnly();
QString guestUsernameReserved();
QString usernameTaken();
QString accountNotFound();
QString ownerAccountOwnerOnly();
QString subscriptionOwnerRoleFixed();
QString guestAccountNotEditable();
QString guestAccountNotDeletable();
QString currentAccountNotDeletable();
QString systemOwnerNotDeletable();
QString guestAccountNoPicture();
QString newPasswordNotAsked();
QString passwordsDiffer();
QString newPasswordSameAsFirst();
// Longer than bcrypt can hold; in the interface language.
QString passwordTooLong();
} // namespace IdentityMessages
