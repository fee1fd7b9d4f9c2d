#pragma once

#include "cloud/subscriber_auth_session.h"

#include <QString>
#include <optional>

// The name the home's app bar shows for the signed-in cloud account.
class HomeCloudAccountName {
public:
    // The account's full name, else its e-mail address, both trimmed; none
    // without an account or when both are blank.
    static std::optional<QString> displayName(const std::optional<SubscriberAuthSession>& account);
};
