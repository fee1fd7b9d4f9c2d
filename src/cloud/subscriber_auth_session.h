#pragma once

#include <QString>

// The signed-in cloud account as the local services see it.
struct SubscriberAuthSession {
    QString email; // lower case
    QString organizationId;
    QString fullName;
    QString phone;
    QString dialCode;
};
