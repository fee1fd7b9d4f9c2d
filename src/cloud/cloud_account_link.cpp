#include "cloud/cloud_account_link.h"

#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"

void UnconfiguredCloudAccountLink::healthCheck(int) {
    throw VoucherOfflineException(QStringLiteral("activation_server_disabled"));
}

SubscriberAuthSession UnconfiguredCloudAccountLink::loginResilient(const QString&, const QString&, const QString&,
                                                                   bool, bool* usedOfflineCache) {
    if (usedOfflineCache) {
        *usedOfflineCache = false;
    }
    throw VoucherApiException(QStringLiteral("activation_server_disabled"));
}

bool UnconfiguredCloudAccountLink::requestPasswordReset(const QString&, const QString&) {
    throw VoucherApiException(QStringLiteral("activation_server_disabled"));
}
