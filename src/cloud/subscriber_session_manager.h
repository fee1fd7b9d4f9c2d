#pragma once

#include "cloud/account_time_limits.h"
#include "cloud/subscriber_auth_session.h"
#include "cloud/voucher_session_store.h"
#include "foundation/outcome.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <optional>

class VoucherApi;

// The one holder of the owner's cloud-account session in the running
// program. It loads the stored session at start-up (local storage only),
// signs in on line or from the offline record, creates accounts (falling
// back to the account-creation endpoint), refreshes the profile once in the
// background, signs out and asks for password resets. Every sign-in fails
// only with VoucherApiException or VoucherOfflineException.
//
// The calls to the server are asynchronous: each takes an owner and answers
// through its reply once the server did. When the owner goes first (its
// screen closed, or the caller cancelled by deleting it), the requests are
// aborted, the answer is dropped and nothing is stored.
//
// Sign-out and a session the server refuses (401) clear the stored session
// and the token kept in the offline record: a later start does not sign the
// account in again by itself, and an offline sign-in needs the password.
class SubscriberSessionManager : public QObject {
    Q_OBJECT
public:
    explicit SubscriberSessionManager(std::shared_ptr<SecureValueStore> secure,
                                      std::function<VoucherSessionStore::Places()> places =
                                          &VoucherSessionStore::standardPlaces,
                                      QObject* parent = nullptr);
    ~SubscriberSessionManager() override;

    // The program's manager; none until the program installs one.
    static SubscriberSessionManager* instance();
    static void setInstance(SubscriberSessionManager* manager);

    void setDatabaseAccess(std::function<QSqlDatabase()> database) { _database = std::move(database); }
    void setTimeLimits(const AccountTimeLimits& limits) { _limits = limits; }
    const AccountTimeLimits& timeLimits() const { return _limits; }

    const std::optional<SubscriberAuthSession>& session() const { return _session; }
    bool hasSession() const { return _session.has_value(); }
    VoucherSessionStore& store() { return _store; }

    // Loads the stored session once; later calls do nothing. Starts the
    // profile refresh without waiting for it.
    void bootstrap();
    bool bootstrapped() const { return _bootstrapped; }

    void login(QObject* owner, const QString& email, const QString& organizationId, const QString& password,
               bool rememberLogin, Reply<SubscriberAuthSession> reply);
    struct Registration {
        QString dialCode, email, fullName, organizationId, password, phone;
    };
    void registerAccount(QObject* owner, const Registration& registration, Reply<SubscriberAuthSession> reply);
    void requestPasswordReset(QObject* owner, const QString& email, const QString& organizationId, Reply<bool> reply);
    // The reachability probe of the account server.
    void healthCheck(QObject* owner, int timeoutMs, Reply<Done> reply);
    void logout();
    // The factory reset: the session, the offline record and the remembered
    // e-mail all go. From another thread the work is handed to the manager's.
    void forgetEverything();

    struct ResilientResult {
        SubscriberAuthSession session;
        bool usedOffline = false;
    };
    void loginResilient(QObject* owner, const QString& email, const QString& organizationId, const QString& password,
                        bool rememberLogin, Reply<ResilientResult> reply);
    SubscriberAuthSession loginOffline(const QString& email, const QString& password);
    bool hasOfflineCredentials();
    QString offlineCachedEmail();

    QString readRememberedEmail() { return _store.readRememberedEmail(); }
    bool rememberLoginEnabled() { return _store.readRememberLogin(); }

    // Asks the server for the profile without blocking; refreshFinished
    // follows. Does nothing without a session or a server.
    void refreshSessionMeta();

    static bool isCredentialRefusal(const QString& code);
    static QString mapRemoteSignupCode(const QString& code);

Q_SIGNALS:
    void sessionChanged();
    void refreshFinished();

private:
    std::optional<VoucherApi> api() const;
    void setSession(const std::optional<SubscriberAuthSession>& session);
    void storeAndSet(const SubscriberAuthSession& session);
    void finalizeLogin(const QString& email, const QString& password, const SubscriberAuthSession& session,
                       bool rememberLogin);
    void cacheOfflineCredentials(const QString& email, const QString& password, const SubscriberAuthSession& session);
    std::optional<SubscriberAuthSession> sessionFromOfflineCache();
    void applyLoadedSession(const SubscriberAuthSession& session);
    void invalidateSessionFromServer();
    void applyProfile(const OrderedJson& reply);
    bool offlineMatches(const QString& email);
    void registerViaSignupThenLogin(QObject* owner, const Registration& r, Reply<SubscriberAuthSession> reply);
    void loginOnline(QObject* owner, const QString& email, const QString& organizationId, const QString& password,
                     bool rememberLogin, bool hasRecord, bool matches, Reply<ResilientResult> reply);

    VoucherSessionStore _store;
    std::optional<SubscriberAuthSession> _session;
    std::function<QSqlDatabase()> _database;
    AccountTimeLimits _limits;
    bool _bootstrapped = false;
    bool _refreshing = false;
};
