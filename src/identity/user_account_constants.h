#pragma once

#include "foundation/placeholder_email.h"
#include "l10n/dial_code_table.h"

#include <QString>

// Fixed values of the built-in accounts and the first-start rows.
namespace UserAccountConstants {
inline QString guestUserId() { return QStringLiteral("d2847723-2236-6283-9467-427515167826"); }
inline QString guestRole() { return QStringLiteral("guest"); }
inline QString guestUsername() { return QStringLiteral("guest"); }
inline QString guestFullName() { return QStringLiteral("زائر"); }
// Completes user names stored as e-mail (default owner, staff without an address).
inline QString legacyPlaceholderSuffix() { return PlaceholderEmail::legacySuffix(); }
// The built-in guest row's address.
inline QString localPlaceholderSuffix() { return PlaceholderEmail::localSuffix(); }
inline QString defaultDialCode() { return DialCodeTable::defaultDialCode(); }

inline QString defaultOrganizationName() { return QStringLiteral("مؤسسة فلسطين"); }
inline QString defaultBranchName() { return QStringLiteral("الفرع الرئيسي"); }
inline QString defaultBranchCode() { return QStringLiteral("MAIN"); }
inline QString defaultWarehouseName() { return QStringLiteral("المستودع الرئيسي"); }
inline QString defaultWarehouseCode() { return QStringLiteral("MAIN"); }
inline QString defaultOwnerFullName() { return QStringLiteral("المدير"); }
inline QString defaultOwnerUsername() { return QStringLiteral("owner"); }
inline QString fallbackGuestOrganizationId() { return QStringLiteral("local"); }
inline QString fallbackGuestBranchId() { return QStringLiteral("main"); }
} // namespace UserAccountConstants
