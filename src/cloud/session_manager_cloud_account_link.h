/*
 * Declares the adapter through which local sign-in and owner binding reach the session manager
 * without depending on its type. It keeps no state beyond a reference to that manager.
 */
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
    void healthCheck(QObject* owner, int timeoutMs, Reply<Done> reply) override;
    void loginResilient(QObject* owner, const QString& email, const QString& organizationId, const QString& password,
                        bool rememberLogin, Reply<SignIn> reply) override;
    void requestPasswordReset(QObject* owner, const QString& email, const QString& organizationId,
                              Reply<bool> reply) override;

private:
    // Not owned. The manager must outlive this object, since nearly all the calls go straight
    // through this reference.
    SubscriberSessionManager& _manager;
};
