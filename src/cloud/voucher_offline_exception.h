#pragma once

#include "cloud/cloud_account_error_text.h"
#include "foundation/service_exception.h"

#include <QString>

// The cloud account's server could not be reached (time-out, connection,
// TLS or client error), or it answered with values of the wrong types,
// which counts the same for the sign-in's fall-backs (serverReached then
// tells the two apart for the user's message). Its message is that
// sentence; its text form what() is "voucher_offline", and the detail says
// what happened, for the log only.
class VoucherOfflineException : public ServiceException {
public:
    explicit VoucherOfflineException(const QString& detail = {}, bool serverReached = false)
        : ServiceException(CloudAccountErrorText::unreachableMessage(serverReached)), _detail(detail),
          _serverReached(serverReached) {}
    const QString& detail() const { return _detail; }
    bool serverReached() const { return _serverReached; }
    const char* what() const noexcept override { return "voucher_offline"; }

private:
    QString _detail;
    bool _serverReached = false;
};
