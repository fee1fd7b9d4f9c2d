#pragma once

#include <QString>
#include <QVariantMap>

// How the identity operations read and compare the rows of the users table.
class IdentityRowText {
public:
    // Trimmed and in lower case: how user names, e-mails and roles compare.
    static QString lowerTrim(const QString& text);
    // A column of a users row as text (a missing column reads as empty).
    static QString text(const QVariantMap& row, const char* column);
    // The condition of an account that may sign in: a missing status counts
    // as active.
    static constexpr const char* kActive = "(accountStatus IS NULL OR accountStatus = 'active')";
};
