/*
 * Picks the first text that is not blank, so a full name made of spaces falls through to the
 * e-mail address.
 */
#include "home/home_cloud_account_name.h"

std::optional<QString> HomeCloudAccountName::displayName(const std::optional<SubscriberAuthSession>& account) {
    if (!account) {
        return std::nullopt;
    }
    const QString full = account->fullName.trimmed();
    if (!full.isEmpty()) {
        return full;
    }
    const QString email = account->email.trimmed();
    if (!email.isEmpty()) {
        return email;
    }
    return std::nullopt;
}
