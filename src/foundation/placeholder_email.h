#pragma once

#include <QString>

// Fixed address endings that mark a users.email value as a stand-in rather
// than a real mailbox. Both start with "@" and use a reserved top-level
// domain, so they can never be somebody's cloud-account address.
namespace PlaceholderEmail {
// Completes user names stored as e-mail (staff without an address, the
// first-run owner).
inline QString legacySuffix() { return QStringLiteral("@users.ruzidov.local"); }
// The built-in guest row.
inline QString localSuffix() { return QStringLiteral("@guest.ruzidov.local"); }
// Addresses of team members imported from the cloud account.
inline QString teamSuffix() { return QStringLiteral("@team.ruzidov.local"); }

// The endings that files written under the program's earlier name carry;
// the upgrade to version 24 rewrites them to the ones above.
inline QString earlierLegacySuffix() { return QStringLiteral("@users.zorv.local"); }
inline QString earlierLocalSuffix() { return QStringLiteral("@guest.zorv.local"); }
inline QString earlierTeamSuffix() { return QStringLiteral("@team.zorv.local"); }

// True when the trimmed, lower-cased address ends with either placeholder.
inline bool isPlaceholder(const QString& email) {
    const QString e = email.trimmed().toLower();
    return e.endsWith(legacySuffix()) || e.endsWith(localSuffix());
}
} // namespace PlaceholderEmail
