// Users of the session's organization: list, add, edit, delete, avatars and
// display names, with the protections of the owner and the built-in guest.
#include "identity/identity_service.h"

#include "cloud/team_users_sync_service.h"

#include "core/domain_context.h"
#include "identity/identity_messages.h"

#include "identity/identity_row_text.h"
#include "platform/app_data_paths.h"
#include "identity/user_account_constants.h"
#include "l10n/built_in_name_text.h"
#include "storage/database_error_messages.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace UserAccountConstants;
using R = IdentityRowText;

namespace {
// Text columns are NOT NULL: an empty text must never be bound as NULL.
QString notNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Keeps the ASCII digits only, so "+20 10-5" becomes "20105"; digits of other scripts are dropped.
// The result starts as an empty text rather than a null one, because it is bound to a text column.
QString digitsOnly(const QString& phone) {
    QString out = QStringLiteral("");
    for (const QChar c : phone) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out += c;
        }
    }
    return out;
}

// Expects a user name that is already trimmed. One that contains an @ becomes the e-mail itself;
// any other gets the placeholder suffix, which isRealSubscriptionEmail can be asked about later.
QString emailForNewUser(const QString& trimmedUsername) {
    if (trimmedUsername.contains(QLatin1Char('@'))) {
        return trimmedUsername.toLower();
    }
    return trimmedUsername + legacyPlaceholderSuffix();
}

// Avatar files of the program live in "user_avatars" of the application-data
// folder; only those are ever deleted.
void deleteAvatarIfManaged(const QString& storedPath) {
    QString p = storedPath.trimmed();
    if (p.isEmpty()) {
        return;
    }
    // Paths stored with Windows separators are brought to forward slashes first, since the prefix
    // tests below know only those.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString base = AppDataPaths::appDataDirectoryPath();
    const QString managed = QDir::cleanPath(QDir(base).filePath(QStringLiteral("user_avatars")));
    QString full;
    if (p.startsWith(QLatin1String("user_avatars/"))) {
        full = QDir(base).filePath(p);
    } else if (QFileInfo(p).isAbsolute()) {
        full = p;
    } else {
        full = QDir(base).filePath(p);
    }
    // Cleaning comes before the folder test because it resolves "..": "user_avatars/../data.db"
    // becomes a path directly in the application-data folder, fails the test and is left alone.
    full = QDir::cleanPath(full);
    // The added slash keeps out sibling folders such as "user_avatars_old", and the avatar folder
    // itself.
    if (!(full.startsWith(managed + QLatin1Char('/')))) {
        return;
    }
    // A file that is already gone or cannot be removed is passed over silently; by then the
    // database change has been made.
    if (QFileInfo::exists(full)) {
        QFile::remove(full);
    }
}
} // namespace

// Answers true when the action must be refused: somebody who is not effectively an owner would
// change an owner account or hand out the owner role. An absent new role means that the role stays
// as it is; addUser passes an empty current role because there is no account yet.
bool IdentityService::_nonOwnerMustNotTouchOwnerRole(const QString& currentRole,
                                                       const std::optional<QString>& newRole) const {
    if (_context.effectiveRole() == QLatin1String("owner")) {
        return false;
    }
    return R::lowerTrim(currentRole) == QLatin1String("owner") || (newRole && R::lowerTrim(*newRole) == QLatin1String("owner"));
}

// The user name "owner" hides an account whatever its role is, so a changed role does not bring
// that account into the roster.
bool IdentityService::isHiddenFromEmployeeRoster(const UserRow& user) {
    const QString role = R::lowerTrim(user.role);
    return role == QLatin1String("owner") || role == QLatin1String("guest") ||
           R::lowerTrim(user.username) == QLatin1String("owner");
}

// Guests are left out by the query, while owners are included; isHiddenFromEmployeeRoster is the
// narrower test for lists that should show employees only.
std::vector<UserRow> IdentityService::listUsers() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // The columns the team page shows and edits; the password stays here.
    return UserRow::fromRows(Sql::rows(
        db,
        QStringLiteral("SELECT id, organizationId, username, email, fullName, phone, dialCode, role, "
                       "jobTitle, avatarPath, teamSubscriptionEmail FROM users WHERE organizationId = ? "
                       "AND LOWER(TRIM(COALESCE(role, ''))) <> 'guest' ORDER BY fullName COLLATE NOCASE"),
        {s.organizationId}));
}

// All checks and the hashing come before the INSERT, so a refusal leaves nothing behind. The role
// is stored trimmed and in lower case, and the new id is returned after the audit line and the
// change notice.
QString IdentityService::addUser(const NewUser& user) {
    const AppUserSession s = _context.requireSession();
    _context.permissions().requireStaffAdminRole();
    const QString role = R::lowerTrim(user.role);
    if (_nonOwnerMustNotTouchOwnerRole(QString(), role)) {
        throw ServiceException(IdentityMessages::ownerRoleOwnerOnly());
    }
    const QString id = UuidText::v4();
    const QString username = user.username.trimmed();
    if (username.toLower() == QLatin1String("guest")) {
        throw ServiceException(IdentityMessages::guestUsernameReserved());
    }
    QSqlDatabase db = _context.database();
    const QString email = emailForNewUser(username);
    if (role == QLatin1String("owner")) {
        _assertOwnerRoleMatchesSubscriptionEmail(db, s.organizationId, email, username);
    }
    // The placeholder e-mail derived from a duplicate user name breaks the
    // e-mail index too, and SQLite may report that one first; test the user
    // name here so a duplicate always reads as a taken user name.
    for (const auto& other : Sql::rows(db, QStringLiteral("SELECT username FROM users WHERE organizationId = ?"),
                                       {s.organizationId})) {
        if (R::lowerTrim(R::text(other, "username")) == username.toLower()) {
            throw ServiceException(IdentityMessages::usernameTaken());
        }
    }
    const auto team = activeSubscriptionEmailForSync(s.organizationId);
    if (user.password.trimmed().isEmpty()) {
        throw ServiceException(IdentityMessages::passwordRequired());
    }
    const QString hash = hashOrRefuse(user.password);
    const QString avatar = user.avatarPath ? user.avatarPath->trimmed() : QString();
    // Staff get the subscription e-mail on their row, because userMatchesActiveSubscriptionTenant
    // would otherwise refuse their sign-in while the subscription is active. Owners and guests are
    // exempt there and get NULL.
    const bool teamMember = team && role != QLatin1String("owner") && role != QLatin1String("guest");
    try {
        // Job title and account status are literals in the statement, so the 15 columns take 13
        // bound values. A column added here needs its value at the same position in the list. A
        // blank avatar or a missing team e-mail is bound as a typed null and stored as NULL, not
        // as an empty text.
        Sql::exec(db,
                  QStringLiteral("INSERT INTO users (id, organizationId, branchId, fullName, username, password, role, "
                                 "jobTitle, createdAt, email, phone, dialCode, accountStatus, avatarPath, "
                                 "teamSubscriptionEmail) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, 'active', ?, ?)"),
                  {id, s.organizationId, notNull(user.branchId), notNull(user.fullName), notNull(username), hash, role, LocalTimestamp::now(), email,
                   digitsOnly(user.phone), defaultDialCode(),
                   avatar.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(avatar),
                   teamMember ? QVariant(*team) : QVariant(QMetaType(QMetaType::QString))});
    } catch (const std::exception& e) {
        // The checks above do not replace the constraints of the table: a refusal by the database
        // is logged in its own words and reaches the user as a translated message.
        qWarning().noquote() << "user insert refused:" << DatabaseErrorMessages::printableText(e);
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
    _context.audit().record(QStringLiteral("create"), QStringLiteral("user"), id, QStringLiteral("Created user ") + user.username);
    _context.changes().notify(ChangeNotices::identity());
    return id;
}

// Full name, user name and phone are written on every edit, so the caller must supply them even
// when they did not change. Password, role and avatar are changed only when given. The row is read
// first because the owner checks need its old role and the cleanup at the end needs its old
// avatar.
void IdentityService::updateUser(const UserChanges& c) {
    const AppUserSession s = _context.requireSession();
    _context.permissions().requireStaffAdminRole();
    QSqlDatabase db = _context.database();
    // The organization is part of the condition, so an id from another organization is reported as
    // not found.
    const auto row = Sql::row(db, QStringLiteral("SELECT * FROM users WHERE id = ? AND organizationId = ? LIMIT 1"),
                              {c.userId, s.organizationId});
    if (!row) {
        throw ServiceException(IdentityMessages::accountNotFound());
    }
    if (_nonOwnerMustNotTouchOwnerRole(R::text(*row, "role"), c.role)) {
        throw ServiceException(IdentityMessages::ownerAccountOwnerOnly());
    }
    // The account whose identity equals the subscription e-mail has to remain the owner. Only a
    // change to another role is refused; its name, phone or password can still be edited.
    if (const auto canonical = resolveCanonicalSubscriptionEmailForOrg(db, s.organizationId)) {
        if (normalizeSubscriptionIdentity(R::text(*row, "email"), R::text(*row, "username")) == *canonical && c.role &&
            R::lowerTrim(*c.role) != QLatin1String("owner")) {
            throw ServiceException(IdentityMessages::subscriptionOwnerRoleFixed());
        }
    }
    const QString username = c.username.trimmed();
    // The identity checked here comes from the new user name, so a rename and a promotion to owner
    // in the same call are judged together.
    if (c.role && R::lowerTrim(*c.role) == QLatin1String("owner")) {
        _assertOwnerRoleMatchesSubscriptionEmail(db, s.organizationId, emailForNewUser(username), username);
    }
    if (c.userId == guestUserId()) {
        throw ServiceException(IdentityMessages::guestAccountNotEditable());
    }
    // The reserved name stays reserved on a rename too, whichever
    // organization the built-in guest row belongs to.
    if (username.toLower() == QLatin1String("guest")) {
        throw ServiceException(IdentityMessages::guestUsernameReserved());
    }
    // Compared here rather than with SQL LOWER(), which folds ASCII only.
    for (const auto& other : Sql::rows(db, QStringLiteral("SELECT username FROM users WHERE organizationId = ? AND id <> ?"),
                                       {s.organizationId, c.userId})) {
        // The edited user is excluded by the query, so saving without a rename does not collide
        // with the account's own name.
        if (R::lowerTrim(R::text(other, "username")) == username.toLower()) {
            throw ServiceException(IdentityMessages::usernameTaken());
        }
    }

    // The assignments and the bound values have to grow in step, since the placeholders are filled
    // by position. The job title is a literal and therefore has no value in the list.
    QStringList sets{QStringLiteral("fullName = ?"), QStringLiteral("username = ?"), QStringLiteral("jobTitle = ''"),
                     QStringLiteral("phone = ?")};
    QVariantList binds{notNull(c.fullName.trimmed()), notNull(username), digitsOnly(c.phone)};
    // An empty password field means that the password stays; it is not an error as it is in
    // addUser.
    if (c.password && !c.password->isEmpty()) {
        sets << QStringLiteral("password = ?");
        binds << hashOrRefuse(*c.password);
    }
    if (c.role) {
        sets << QStringLiteral("role = ?");
        binds << R::lowerTrim(*c.role);
    }
    bool avatarChanges = false;
    QString newAvatar;
    // Clearing wins when a new path is given as well. It leaves newAvatar empty, which is stored
    // as NULL below.
    if (c.clearAvatar) {
        avatarChanges = true;
    } else if (c.avatarPath) {
        avatarChanges = true;
        newAvatar = c.avatarPath->trimmed();
    }
    if (avatarChanges) {
        sets << QStringLiteral("avatarPath = ?");
        binds << (newAvatar.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(newAvatar));
    }
    // The two values of the WHERE clause must be appended last, after all optional assignments.
    binds << c.userId << s.organizationId;
    Sql::exec(db, QStringLiteral("UPDATE users SET ") + sets.join(QStringLiteral(", ")) +
                      QStringLiteral(" WHERE id = ? AND organizationId = ?"),
              binds);
    const QString oldAvatar = R::text(*row, "avatarPath").trimmed();
    // The old file goes only after the UPDATE has succeeded, so a failed write does not leave the
    // row naming a deleted picture. The comparison matters when the same path is saved again:
    // without it the picture still in use would be removed.
    if (avatarChanges && !oldAvatar.isEmpty() && oldAvatar != newAvatar) {
        deleteAvatarIfManaged(oldAvatar);
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("user"), c.userId, QStringLiteral("Updated user ") + c.userId);
    _context.changes().notify(ChangeNotices::identity());
}

// The guest, the account in use and any owner account cannot be deleted, not even by an owner.
// Because one's own account is protected, the session's user row cannot vanish through this call.
void IdentityService::deleteUser(const QString& userId) {
    const AppUserSession s = _context.requireSession();
    _context.permissions().requireStaffAdminRole();
    if (userId == guestUserId()) {
        throw ServiceException(IdentityMessages::guestAccountNotDeletable());
    }
    if (userId == s.userId) {
        throw ServiceException(IdentityMessages::currentAccountNotDeletable());
    }
    QSqlDatabase db = _context.database();
    const auto row = Sql::row(
        db, QStringLiteral("SELECT role, avatarPath, password FROM users WHERE id = ? AND organizationId = ? LIMIT 1"),
        {userId, s.organizationId});
    if (!row) {
        throw ServiceException(IdentityMessages::accountNotFound());
    }
    if (R::lowerTrim(R::text(*row, "role")) == QLatin1String("owner")) {
        throw ServiceException(IdentityMessages::systemOwnerNotDeletable());
    }
    // The audit line says whether the account was one of the cloud account's
    // team users (a staff role with a hashed password).
    const bool teamUser =
        TeamUsersSyncService::isEligibleTeamUser(R::text(*row, "role"), R::text(*row, "password"));
    // Taken from the row read beforehand, because after the DELETE there is nothing left to say
    // which file belonged to the user.
    const QString avatar = R::text(*row, "avatarPath").trimmed();
    Sql::exec(db, QStringLiteral("DELETE FROM users WHERE id = ? AND organizationId = ?"), {userId, s.organizationId});
    deleteAvatarIfManaged(avatar);
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("user"), userId,
                            (teamUser ? QStringLiteral("Deleted team user ") : QStringLiteral("Deleted user ")) + userId);
    _context.changes().notify(ChangeNotices::identity());
}

// Users may change their own picture without administrator rights; only changing somebody else's
// requires them. A blank path clears the picture and is stored as NULL.
void IdentityService::setUserAvatarPath(const QString& storedPath, const QString& userId) {
    const AppUserSession s = _context.requireSession();
    if (userId == guestUserId()) {
        throw ServiceException(IdentityMessages::guestAccountNoPicture());
    }
    if (userId != s.userId) {
        _context.permissions().requireStaffAdminRole();
    }
    QSqlDatabase db = _context.database();
    const auto row = Sql::row(db, QStringLiteral("SELECT avatarPath FROM users WHERE id = ? AND organizationId = ? LIMIT 1"),
                              {userId, s.organizationId});
    if (!row) {
        throw ServiceException(IdentityMessages::accountNotFound());
    }
    const QString next = storedPath.trimmed();
    Sql::exec(db, QStringLiteral("UPDATE users SET avatarPath = ? WHERE id = ? AND organizationId = ?"),
              {next.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(next), userId, s.organizationId});
    const QString old = R::text(*row, "avatarPath").trimmed();
    // Setting the same path again must not delete the file, as in updateUser; otherwise the
    // previous picture is removed once the row names the new one.
    if (!old.isEmpty() && old != next) {
        deleteAvatarIfManaged(old);
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("user"), userId,
           next.isEmpty() ? QStringLiteral("Cleared user avatar") : QStringLiteral("Updated user avatar"));
    _context.changes().notify(ChangeNotices::identity());
}

// Looks the user up by id alone, without an organization condition or a session. An unknown user
// and one without a picture give the same nullopt.
std::optional<QString> IdentityService::avatarPathForUser(const QString& userId) {
    if (userId.trimmed().isEmpty()) {
        return std::nullopt;
    }
    QSqlDatabase db = _context.database();
    const auto v = Sql::scalar(db, QStringLiteral("SELECT avatarPath FROM users WHERE id = ? LIMIT 1"), {userId});
    if (!v || v->toString().trimmed().isEmpty()) {
        return std::nullopt;
    }
    return v->toString().trimmed();
}

std::optional<QString> IdentityService::currentUserAvatarPath() {
    if (!_context.session() || _context.isGuestSession()) {
        return std::nullopt;
    }
    return avatarPathForUser(_context.session()->userId);
}

// Picks the first text that is not blank: the full name, then for the built-in owner the fallback
// or the default owner name, and for others the user name. Only names of the built-in owner go
// through BuiltInNameText, so an employee who happens to have the same name is shown as stored.
QString IdentityService::resolveStaffDisplayName(const QString& role, const QString& username,
                                                   const std::optional<QString>& fullName, const QString& ownerFallback) {
    const QString name = fullName ? fullName->trimmed() : QString();
    const bool builtInOwner = isBootstrapOwnerAccount(role, username);
    if (!name.isEmpty()) {
        // The first manager keeps the name the program gave him stored in
        // Arabic; in English he is shown by its English form.
        return builtInOwner ? BuiltInNameText::display(name) : name;
    }
    if (builtInOwner) {
        const QString fb = ownerFallback.trimmed();
        return BuiltInNameText::display(fb.isEmpty() ? defaultOwnerFullName() : fb);
    }
    return username.trimmed();
}

// Reads the users table rather than the session, so a rename shows without signing in again. If
// the row is gone, the role and user name kept in the session have to do; without a staff session
// the text is empty.
QString IdentityService::displayNameForCurrentStaffSession() {
    if (!_context.session() || _context.isGuestSession()) {
        return {};
    }
    const AppUserSession s = *_context.session();
    QSqlDatabase db = _context.database();
    const auto row = Sql::row(db, QStringLiteral("SELECT fullName, username, role FROM users WHERE id = ? LIMIT 1"), {s.userId});
    if (!row) {
        return resolveStaffDisplayName(s.role, s.username);
    }
    const QString name = resolveStaffDisplayName(R::text(*row, "role"), R::text(*row, "username"), R::text(*row, "fullName"));
    return name.isEmpty() ? s.username : name;
}

// A blank title is answered as nullopt. Since addUser and updateUser both store an empty title,
// that is the answer for an account last written by either of them.
std::optional<QString> IdentityService::currentStaffJobTitle() {
    if (!_context.session() || _context.isGuestSession()) {
        return std::nullopt;
    }
    QSqlDatabase db = _context.database();
    const auto v = Sql::scalar(db, QStringLiteral("SELECT jobTitle FROM users WHERE id = ? LIMIT 1"), {_context.session()->userId});
    if (!v || v->toString().trimmed().isEmpty()) {
        return std::nullopt;
    }
    return v->toString().trimmed();
}

// Covers all users of the organization, including guests and inactive accounts, so that ids in
// older records can still be given a name.
QHash<QString, QString> IdentityService::userIdToDisplayLabel() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    QHash<QString, QString> out;
    for (const auto& r : Sql::rows(db, QStringLiteral("SELECT id, fullName, username, role FROM users WHERE organizationId = ?"),
                                   {s.organizationId})) {
        const QString id = R::text(r, "id");
        if (id.isEmpty()) {
            continue;
        }
        QString label = R::text(r, "fullName").trimmed();
        // Each label falls back from the full name to the user name and at last to the id, so no
        // entry is blank. The built-in owner's name is translated only when it comes from the full
        // name; a user name is shown as stored.
        if (label.isEmpty()) {
            label = R::text(r, "username").trimmed();
        } else if (isBootstrapOwnerAccount(R::text(r, "role"), R::text(r, "username"))) {
            label = BuiltInNameText::display(label);
        }
        out.insert(id, label.isEmpty() ? id : label);
    }
    return out;
}
