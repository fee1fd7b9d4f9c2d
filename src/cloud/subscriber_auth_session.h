#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <stdexcept>

// The signed-in cloud account as the server returns it. No field is ever
// absent: a missing value is the empty text.
struct SubscriberAuthSession {
    QString email{}; // lower case
    QString organizationId{};
    QString fullName{};
    QString phone{};
    QString dialCode{};
    QString token{}; // bearer token of the account's session on the server

    // A value of the object that is present but not a text.
    class TypeError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Reads the six keys at the top level; missing or null gives the empty
    // text; "email" is lower-cased. Throws TypeError for a non-text value.
    static SubscriberAuthSession fromJson(const OrderedJson& object);
    // The stored form: exactly token, email, organizationId, fullName,
    // phone, dialCode, in that order.
    OrderedJson toJson() const;

    bool operator==(const SubscriberAuthSession&) const = default;
};
