/*
 * Adapts the program's session manager to the CloudAccountLink interface. Calls are forwarded to
 * the manager, with their owner and reply passed along, and nothing is cached here. Two answers
 * come from elsewhere: whether the activation server is enabled is asked of RemoteSignupConfig,
 * and the offline credentials are read from the manager's store.
 */
#include "cloud/session_manager_cloud_account_link.h"

#include "cloud/remote_signup_config.h"
#include "cloud/subscriber_session_manager.h"

bool SessionManagerCloudAccountLink::activationServerEnabled() const {
    return RemoteSignupConfig::activationServerEnabled();
}

std::optional<SubscriberAuthSession> SessionManagerCloudAccountLink::session() const { return _manager.session(); }

QHash<QString, QString> SessionManagerCloudAccountLink::readOfflineCredentials() const {
    return _manager.store().readOfflineCredentials();
}

void SessionManagerCloudAccountLink::healthCheck(QObject* owner, int timeoutMs, Reply<Done> reply) {
    _manager.healthCheck(owner, timeoutMs, std::move(reply));
}

void SessionManagerCloudAccountLink::loginResilient(QObject* owner, const QString& email,
                                                    const QString& organizationId, const QString& password,
                                                    bool rememberLogin, Reply<SignIn> reply) {
    // The manager's result type is narrowed to the SignIn that the interface promises, keeping the
    // session and whether the offline path was used. The callback holds its own copy of reply
    // because it may run after this call has returned.
    _manager.loginResilient(owner, email, organizationId, password, rememberLogin,
                            [reply](const Outcome<SubscriberSessionManager::ResilientResult>& answer) {
                                reply(Outcome<SignIn>::of([&] {
                                    const auto& r = answer.value();
                                    return SignIn{r.session, r.usedOffline};
                                }));
                            });
}

void SessionManagerCloudAccountLink::requestPasswordReset(QObject* owner, const QString& email,
                                                          const QString& organizationId, Reply<bool> reply) {
    _manager.requestPasswordReset(owner, email, organizationId, std::move(reply));
}
