#pragma once

#include "core/app_user_session.h"
#include "core/security_preferences.h"
#include "foundation/outcome.h"
#include "identity/user_row.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class CloudAccountLink;
class DomainContext;
class QObject;
class PasswordResetMailer;

// Who works: the working session and its scope, the first-start rows and
// guest mode, staff sign-in and password checks, the users, the security
// screen's operations and the binding of the local owner to the cloud
// account. Refusals are ServiceExceptions carrying the text a screen shows.
class IdentityService {
public:
    explicit IdentityService(DomainContext& context);
    ~IdentityService();
    IdentityService(const IdentityService&) = delete;
    IdentityService& operator=(const IdentityService&) = delete;

    // ---- Cloud account and mail (installed by the cloud runtime) ----
    // Until the cloud runtime installs its own, no server is configured.
    void setCloudAccountLink(std::shared_ptr<CloudAccountLink> link);
    CloudAccountLink& cloudAccountLink() { return *_cloudLink; }
    void setPasswordResetMailer(std::shared_ptr<PasswordResetMailer> mailer);
    bool cloudAccountSignedIn() const;

    // ---- Working session ----
    QString appBarDisplayRole() const;
    bool isDisplayingAsRole(const QString& role) const;
    bool isStaffSignedInAsRole(const QString& role) const;
    // Moves the session to the organization and branch its user row names.
    void reconcileSessionOperationalScope();

    // ---- Security screen: security preferences in force ----
    // Each operation replaces the value in force at once (permission checks
    // see it before any file is written) and returns the new value. All of
    // them are refused without the right to manage staff.
    // Full permission maps of the configurable roles: every catalogue key of
    // each role named is written, missing keys taking the value in force.
    // Overrides held for the other roles (distributor, guest) are kept.
    SecurityPreferences replaceConfigurableRolePermissions(
        const SecurityPreferences::RoleOverrides& configurableRoleMaps);
    // The table the page edits: permissionForRole of each configurable role
    // and each of the 18 keys, in catalogue order.
    SecurityPreferences::RoleOverrides configurableRolePermissionTable() const;
    // Idle lock (minutes clamped to 1..480) and the staff sign-in on launch.
    SecurityPreferences applySecurityOptions(bool idleLockEnabled, int idleLockMinutes, bool requireStaffLoginOnLaunch);
    // Sets the program unlock password (hashed here) or, with none, turns
    // the program unlock off and forgets the hash. Owner only.
    SecurityPreferences setProgramUnlockPassword(const std::optional<QString>& plainPassword);

    // ---- First-start rows and guest mode ----
    void bootstrapDefaults();
    void ensureGuestUserIfMissing();
    void ensureDefaultOwnerUserIfMissing();
    void repairBootstrapOwnerDisplayNames();
    static bool isBootstrapOwnerAccount(const QString& role, const QString& username);
    void enterGuestMode();
    std::optional<QString> resolvePrimaryBranchId();
    std::optional<QString> ensurePrimaryBranchForOrganization(const QString& organizationId);

    // ---- Staff sign-in and password checks ----
    // Against the users table only. Throws ServiceException for a password
    // over 72 UTF-8 bytes (bcrypt cannot check it); otherwise none on any
    // mismatch.
    std::optional<AppUserSession> login(const QString& identifier, const QString& password,
                                        const std::optional<QString>& expectedRole = std::nullopt);
    // The sign-in of the sign-in screens: with the cloud account's server
    // enabled it is probed first (lastLoginOffline tells how that went), and
    // an owner whose local password differs is checked against the cloud
    // account, whose password then becomes the local one. Asynchronous: it
    // answers through reply, never once owner has gone.
    void loginWithCloudAccount(QObject* owner, const QString& identifier, const QString& password,
                               const std::optional<QString>& expectedRole,
                               Reply<std::optional<AppUserSession>> reply);
    bool lastLoginOffline() const { return _lastLoginOffline; }
    bool userMatchesActiveSubscriptionTenant(const UserRow& user);
    std::vector<UserRow> listStaffLoginQuickPicks();
    std::vector<UserRow> listActiveUsersByRole(const QString& role);
    bool isOwnerLoginIdentifier(const QString& identifier);
    // Answers one of the "auth_reset_…" / "auth_err_email_invalid" codes.
    // Asks the cloud account's server first when it is enabled, else (or
    // when it cannot) mails a temporary password.
    void resetOwnerPasswordByLoginIdentifier(QObject* owner, const QString& identifier, Reply<QString> reply);
    // Twelve characters from letters and digits that cannot be misread.
    static QString generateTemporaryPassword();
    bool verifyCurrentUserPassword(const QString& password);
    bool verifyProgramUnlockPassword(const QString& password) const;
    // The sign-in and idle-lock throttles read back from the store and
    // kept there from now on (UnlockThrottleStore); once the database is
    // ready, before any password form is shown.
    void keepUnlockThrottlesInStore();

    // ---- The first owner password ----
    // The shipped first password opens the owner account only once: the
    // sign-in that used it must choose a new password before anything else.
    // True while an active owner row of the sign-in organization still
    // accepts the first password (the sign-in screen then names it).
    bool ownerStillHasInitialPassword();
    // True when the signed-in owner came in with the first password and has
    // not chosen a new one yet.
    bool mustChooseNewPassword() const;
    // Replaces the first password of the signed-in owner. Refused unless
    // mustChooseNewPassword(), for an empty or blank password, when the two
    // entries differ, or when the new one is the first password again.
    void chooseNewOwnerPassword(const QString& password, const QString& confirmation);

    // ---- Users ----
    struct NewUser {
        std::optional<QString> avatarPath;
        QString branchId;
        QString fullName;
        QString password;
        QString phone;
        QString role;
        QString username;
    };
    struct UserChanges {
        std::optional<QString> avatarPath;
        bool clearAvatar = false;
        QString fullName;
        std::optional<QString> password;
        QString phone;
        std::optional<QString> role;
        QString userId;
        QString username;
    };
    std::vector<UserRow> listUsers();
    // Returns the new user's id.
    QString addUser(const NewUser& user);
    void updateUser(const UserChanges& changes);
    void deleteUser(const QString& userId);
    static bool isHiddenFromEmployeeRoster(const UserRow& user);
    void setUserAvatarPath(const QString& storedPath, const QString& userId);
    std::optional<QString> avatarPathForUser(const QString& userId);
    std::optional<QString> currentUserAvatarPath();
    QString displayNameForCurrentStaffSession();
    static QString resolveStaffDisplayName(const QString& role, const QString& username,
                                           const std::optional<QString>& fullName = std::nullopt,
                                           const QString& ownerFallback = QStringLiteral("المدير"));
    std::optional<QString> currentStaffJobTitle();
    QHash<QString, QString> userIdToDisplayLabel();

    // ---- Cloud-account owner binding ----
    // Whether the text is an address a cloud account can have (not one of
    // the local placeholder addresses).
    static bool isRealSubscriptionEmail(const QString& text);
    static QString normalizeSubscriptionIdentity(const std::optional<QString>& email, const QString& username);
    std::optional<QString> resolveCanonicalSubscriptionEmailForOrg(QSqlDatabase& db, const QString& organizationId);
    std::optional<QString> activeSubscriptionEmailForSync(const QString& organizationId);
    std::optional<QString> currentUserSubscriptionEmail();
    std::optional<QString> subscriptionHolderDisplayName();
    bool ensureLocalOwnerForSubscription();
    void enterSubscriptionOwnerSession(const QString& email);
    bool syncStaffSessionAfterVoucherAuth(const std::optional<QString>& email = std::nullopt,
                                          const std::optional<QString>& password = std::nullopt);
    std::optional<QString> ensureLocalOrganizationIdForSubscriberAuth();
    static bool isUsableLocalOrganizationId(const QString& id);

private:
    struct GuestScope {
        UserRow user;
        bool repaired = false;
        qint64 productCount = 0;
        qint64 customerCount = 0;
        qint64 invoiceCount = 0;
    };
    void _applySessionFromUserRow(const UserRow& user);
    void _applySessionFromUserRowAndReconcile(const UserRow& user);
    void _insertDefaultOrganization(QSqlDatabase& db);
    std::optional<GuestScope> _resolveGuestOperationalScope(QSqlDatabase& db);
    std::optional<QString> _loginOrganizationScope(QSqlDatabase& db);
    // An owner whose local password did not match, to be checked against
    // the cloud account.
    struct OwnerMirror {
        QString address, organizationId, userId;
    };
    std::optional<OwnerMirror> _ownerMirrorCandidate(const QString& email, const QString& organizationId,
                                                     const QString& password, const QString& userId,
                                                     const QString& username) const;
    std::optional<AppUserSession> _loginLocally(const QString& identifier, const QString& password,
                                                const std::optional<QString>& expectedRole,
                                                std::optional<OwnerMirror>* mirror);
    void _continueCloudLogin(QObject* owner, const QString& identifier, const QString& password,
                             const std::optional<QString>& expectedRole, Reply<std::optional<AppUserSession>> reply);
    // The owner a reset is for, or the code that ends it at once.
    struct OwnerResetTarget {
        QString code, id, fullName, email, organizationId;
    };
    OwnerResetTarget _ownerResetTarget(const QString& identifier);
    // Mails a new temporary password on a worker thread (the mail server may
    // take its time) and sets it once the mail has gone; reply runs here.
    void _mailTemporaryPassword(QObject* owner, const OwnerResetTarget& target, Reply<QString> reply);
    bool _nonOwnerMustNotTouchOwnerRole(const QString& currentRole, const std::optional<QString>& newRole) const;
    void _assertOwnerRoleMatchesSubscriptionEmail(QSqlDatabase& db, const QString& organizationId, const QString& email,
                                                  const QString& username);
    bool _localOrganizationExists(const QString& organizationId);
    QString hashOrRefuse(const QString& password) const;
    std::optional<QString> firstOrganizationId(QSqlDatabase& db);

    DomainContext& _context;
    bool _throttlesKept = false;
    bool _lastLoginOffline = false;
    // The owner row signed in with the first password, until it chose another.
    QString _initialPasswordUserId;
    std::shared_ptr<CloudAccountLink> _cloudLink;
    std::shared_ptr<PasswordResetMailer> _mailer;
};
