#include "cloud/session_manager_cloud_account_link.h"

#include "cloud/remote_signup_api.h"
#include "cloud/remote_signup_config.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/voucher_offline_exception.h"

bool SessionManagerCloudAccountLink::activationServerEnabled() const {
    return RemoteSignupConfig::activationServerEnabled();
}

std::optional<SubscriberAuthSession> SessionManagerCloudAccountLink::session() const { return _manager.session(); }

QHash<QString, QString> SessionManagerCloudAccountLink::readOfflineCredentials() const {
    return _manager.store().readOfflineCredentials();
}

void SessionManagerCloudAccountLink::healthCheck(int timeoutMs) {
    try {
        RemoteSignupApi(RemoteSignupConfig::apiBaseUrl(), RemoteSignupConfig::sharedSecret(), _manager.timeLimits())
            .healthCheck(timeoutMs);
    } catch (const RemoteSignupOfflineException&) {
        throw VoucherOfflineException(QStringLiteral("health probe failed"));
    }
}

SubscriberAuthSession SessionManagerCloudAccountLink::loginResilient(const QString& email,
                                                                     const QString& organizationId,
                                                                     const QString& password, bool rememberLogin,
                                                                     bool* usedOfflineCache) {
    const auto r = _manager.loginResilient(email, organizationId, password, rememberLogin);
    if (usedOfflineCache) {
        *usedOfflineCache = r.usedOffline;
    }
    return r.session;
}

bool SessionManagerCloudAccountLink::requestPasswordReset(const QString& email, const QString& organizationId) {
    return _manager.requestPasswordReset(email, organizationId);
}
