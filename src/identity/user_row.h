#pragma once

#include <QString>
#include <QVariantMap>
#include <vector>

// One user as the sign-in sheets and the team page read it: the stored
// texts as they are (a column the query did not read is empty). The
// password never leaves the service.
struct UserRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString username;
    QString email;
    QString fullName;
    QString phone;
    QString dialCode;
    QString role;
    QString jobTitle;
    QString avatarPath;
    // The cloud account a staff user belongs to.
    QString teamSubscriptionEmail;

    // The row of the users table a query read.
    static UserRow fromRow(const QVariantMap& row);
    static std::vector<UserRow> fromRows(const std::vector<QVariantMap>& rows);
    bool operator==(const UserRow&) const = default;
};
