/*
 * Answers the server calls of the unconfigured link with a failure and sends nothing. Each goes
 * through answerLater(), so the reply runs from the event loop after the call has returned. The
 * failure travels as an exception_ptr, since a throw at that point could no longer reach the
 * caller.
 */
#include "cloud/cloud_account_link.h"

#include "cloud/account_request.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"

void UnconfiguredCloudAccountLink::healthCheck(QObject* owner, int, Reply<Done> reply) {
    // The interface promises VoucherOfflineException for a failed probe, so this one differs from
    // the VoucherApiException used by the other two calls.
    answerLater(owner, std::move(reply),
                Outcome<Done>::failure(std::make_exception_ptr(
                    VoucherOfflineException(QStringLiteral("activation_server_disabled")))));
}

void UnconfiguredCloudAccountLink::loginResilient(QObject* owner, const QString&, const QString&, const QString&, bool,
                                                  Reply<SignIn> reply) {
    answerLater(owner, std::move(reply),
                Outcome<SignIn>::failure(
                    std::make_exception_ptr(VoucherApiException(QStringLiteral("activation_server_disabled")))));
}

void UnconfiguredCloudAccountLink::requestPasswordReset(QObject* owner, const QString&, const QString&,
                                                        Reply<bool> reply) {
    answerLater(owner, std::move(reply),
                Outcome<bool>::failure(
                    std::make_exception_ptr(VoucherApiException(QStringLiteral("activation_server_disabled")))));
}
