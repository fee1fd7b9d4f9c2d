#pragma once

#include "core/app_user_session.h"
#include "core/audit_log.h"
#include "core/change_notices.h"
#include "core/permission_guard.h"
#include "core/security_preferences.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DatabaseService;
class HeldStoreSettings;

// What every area service shares: the one database, the working session
// (organization, branch and user every operation runs under), the security
// settings in force, the activity clock of the idle lock, the permission
// guard, the audit log, the change notices and the store settings. One per run, owned by the
// domain root; area services hold a reference to it.
class DomainContext {
public:
    explicit DomainContext(DatabaseService& databaseService);
    DomainContext(const DomainContext&) = delete;
    DomainContext& operator=(const DomainContext&) = delete;

    DatabaseService& databaseService() { return _databaseService; }
    // Opens the database on first use (migrations included). A context that
    // reads through a connection of its own (readThrough) gives that one.
    QSqlDatabase database();
    // For a copy of the session that reads on a worker: every service of
    // this context reads through `connection` (opened on that worker)
    // instead of the shared connection.
    void readThrough(QSqlDatabase connection) { _readConnection = std::move(connection); }

    // ---- Working session ----
    const std::optional<AppUserSession>& session() const { return _session; }
    void setSession(std::optional<AppUserSession> session) { _session = std::move(session); }
    void clearSession() { _session.reset(); }
    // The session in force; without one the guest session is opened first
    // (through the opener the identity area installs).
    AppUserSession ensureWorkingSession();
    // The same, for operations that need a session: refused when none can
    // be had.
    AppUserSession requireSession();
    void setGuestSessionOpener(std::function<void()> opener) { _guestSessionOpener = std::move(opener); }
    // The session's role, trimmed and in lower case; empty without a session.
    QString effectiveRole() const;
    bool isGuestSession() const;

    // ---- Security settings in force ----
    const SecurityPreferences& security() const { return _security; }
    void setSecurity(const SecurityPreferences& security) { _security = security; }
    // Idle lock after 1 to 480 minutes.
    std::chrono::minutes idleLockDuration() const;
    bool programUnlockActive() const;

    // ---- Cloud account ----
    // Whether a cloud account is signed in; the cloud area installs the probe.
    bool cloudAccountSignedIn() const { return _cloudAccountProbe && _cloudAccountProbe(); }
    void setCloudAccountProbe(std::function<bool()> probe) { _cloudAccountProbe = std::move(probe); }

    // ---- Activity clock and idle lock ----
    void bumpActivity();
    bool isIdleExceeded(std::chrono::milliseconds duration) const;
    QDateTime lastActivityAt() const { return _lastActivityAt; }
    bool idleLocked() const { return _idleLocked; }
    void setIdleLocked(bool locked) { _idleLocked = locked; }

    // ---- Store settings ----
    // The store settings as the program holds them, read again on their
    // change notice. The settings area defines them; the domain root
    // installs them before any service runs.
    HeldStoreSettings& storeSettings() const { return *_storeSettings; }
    // For a reader that may outlive the context (a process-wide timer).
    std::weak_ptr<HeldStoreSettings> storeSettingsHandle() const { return _storeSettings; }
    void setStoreSettings(std::shared_ptr<HeldStoreSettings> settings) { _storeSettings = std::move(settings); }

    PermissionGuard& permissions() { return _permissions; }
    const PermissionGuard& permissions() const { return _permissions; }
    AuditLog& audit() { return _audit; }
    ChangeNotices& changes() { return _changes; }

private:
    DatabaseService& _databaseService;
    std::optional<AppUserSession> _session;
    SecurityPreferences _security;
    QDateTime _lastActivityAt;
    bool _idleLocked = false;
    std::function<void()> _guestSessionOpener;
    std::function<bool()> _cloudAccountProbe;
    PermissionGuard _permissions;
    AuditLog _audit;
    ChangeNotices _changes;
    std::shared_ptr<HeldStoreSettings> _storeSettings;
    QSqlDatabase _readConnection;
};
