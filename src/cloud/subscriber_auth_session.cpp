/*
 * Converts the cloud account's session between its struct and a JSON object, with the same six
 * keys both ways. Each text is read through one helper, which separates an absent value from one
 * of the wrong type.
 */
#include "cloud/subscriber_auth_session.h"

namespace {

QString textAt(const OrderedJson& object, const char* key) {
    // Anything but a JSON object reads as if each key were missing, so an array gives a session of
    // empty texts, not a TypeError.
    if (!object.is_object()) {
        return {};
    }
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return {};
    }
    if (!it->is_string()) {
        throw SubscriberAuthSession::TypeError(std::string("session value is not a text: ") + key);
    }
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

SubscriberAuthSession SubscriberAuthSession::fromJson(const OrderedJson& object) {
    SubscriberAuthSession s;
    s.token = textAt(object, "token");
    s.email = textAt(object, "email").toLower();
    s.organizationId = textAt(object, "organizationId");
    s.fullName = textAt(object, "fullName");
    s.phone = textAt(object, "phone");
    s.dialCode = textAt(object, "dialCode");
    return s;
}

OrderedJson SubscriberAuthSession::toJson() const {
    OrderedJson o = OrderedJson::object();
    o["token"] = token.toStdString();
    o["email"] = email.toStdString();
    o["organizationId"] = organizationId.toStdString();
    o["fullName"] = fullName.toStdString();
    o["phone"] = phone.toStdString();
    o["dialCode"] = dialCode.toStdString();
    return o;
}
