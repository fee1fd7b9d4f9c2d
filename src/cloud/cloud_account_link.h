#pragma once

#include "cloud/subscriber_auth_session.h"

#include <QHash>
#include <QString>
#include <optional>

// What the local sign-in and owner binding need from the cloud account:
// whether a server is configured, the signed-in account, the offline
// credentials cache, the health probe, sign-in and the reset mail request.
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
    // Throws VoucherOfflineException when the server does not answer with a
    // status from 200 to 399 within the time limit.
    virtual void healthCheck(int timeoutMs) = 0;
    // Signs in online, or offline from the cache; throws VoucherApiException
    // or VoucherOfflineException. usedOfflineCache tells which path served.
    virtual SubscriberAuthSession loginResilient(const QString& email, const QString& organizationId,
                                                 const QString& password, bool rememberLogin,
                                                 bool* usedOfflineCache) = 0;
    // Asks the server to mail a password reset; throws VoucherApiException.
    virtual bool requestPasswordReset(const QString& email, const QString& organizationId) = 0;
};

// No cloud-account server configured: nothing is signed in, nothing cached,
// and every call to the server fails as not configured (never a success).
class UnconfiguredCloudAccountLink : public CloudAccountLink {
public:
    bool activationServerEnabled() const override { return false; }
    std::optional<SubscriberAuthSession> session() const override { return std::nullopt; }
    QHash<QString, QString> readOfflineCredentials() const override { return {}; }
    void healthCheck(int timeoutMs) override;
    SubscriberAuthSession loginResilient(const QString& email, const QString& organizationId,
                                         const QString& password, bool rememberLogin,
                                         bool* usedOfflineCache) override;
    bool requestPasswordReset(const QString& email, const QString& organizationId) override;
};
