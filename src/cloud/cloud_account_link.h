#pragma once

#include "cloud/subscriber_auth_session.h"
#include "foundation/outcome.h"

#include <QHash>
#include <QString>
#include <optional>

class QObject;

// What the local sign-in and owner binding need from the cloud account:
// whether a server is configured, the signed-in account, the offline
// credentials cache, the health probe, sign-in and the reset mail request.
// The calls to the server are asynchronous: they answer through their reply,
// never once their owner has gone.
// The cloud runtime provides the real one; until it is installed the
// service uses UnconfiguredCloudAccountLink.
class CloudAccountLink {
public:
    virtual ~CloudAccountLink() = default;

    virtual bool activationServerEnabled() const = 0;
    virtual std::optional<SubscriberAuthSession> session() const = 0;
    // Keys: email, pwdHash, fullName, dialCode, phone, organizationId; empty
    // when nothing is cached.
    virtual QHash<QString, QString> readOfflineCredentials() const = 0;
    // Fails with VoucherOfflineException when the server does not answer
    // with a status from 200 to 399 within the time limit.
    virtual void healthCheck(QObject* owner, int timeoutMs, Reply<Done> reply) = 0;
    struct SignIn {
        SubscriberAuthSession session;
        bool usedOfflineCache = false; // which path served
    };
    // Signs in online, or offline from the cache; fails with
    // VoucherApiException or VoucherOfflineException.
    virtual void loginResilient(QObject* owner, const QString& email, const QString& organizationId,
                                const QString& password, bool rememberLogin, Reply<SignIn> reply) = 0;
    // Asks the server to mail a password reset; fails with VoucherApiException.
    virtual void requestPasswordReset(QObject* owner, const QString& email, const QString& organizationId,
                                      Reply<bool> reply) = 0;
};

// No cloud-account server configured: nothing is signed in, nothing cached,
// and every call to the server fails as not configured (never a success).
class UnconfiguredCloudAccountLink : public CloudAccountLink {
public:
    bool activationServerEnabled() const override { return false; }
    std::optional<SubscriberAuthSession> session() const override { return std::nullopt; }
    QHash<QString, QString> readOfflineCredentials() const override { return {}; }
    void healthCheck(QObject* owner, int timeoutMs, Reply<Done> reply) override;
    void loginResilient(QObject* owner, const QString& email, const QString& organizationId, const QString& password,
                        bool rememberLogin, Reply<SignIn> reply) override;
    void requestPasswordReset(QObject* owner, const QString& email, const QString& organizationId,
                              Reply<bool> reply) override;
};
