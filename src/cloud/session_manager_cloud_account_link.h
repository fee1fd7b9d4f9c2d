#pragma once

#include "cloud/cloud_account_link.h"

class SubscriberSessionManager;

// The cloud account as the local sign-in and owner binding see it, served
// by the program's session manager.
class SessionManagerCloudAccountLink : public CloudAccountLink {
public:
    explicit SessionManagerCloudAccountLink(SubscriberSessionManager& manager) : _manager(manager) {}

    bool activationServerEnabled() const override;
    std::optional<SubscriberAuthSession> session() const override;
    QHash<QString, QString> readOfflineCredentials() const override;
    void healthCheck(int timeoutMs) override;
    SubscriberAuthSession loginResilient(const QString& email, const QString& organizationId,
                                         const QString& password, bool rememberLogin,
                                         bool* usedOfflineCache) override;
    bool requestPasswordReset(const QString& email, const QString& organizationId) override;

private:
    SubscriberSessionManager& _manager;
};
