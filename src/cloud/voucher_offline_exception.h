#pragma once

#include "cloud/cloud_account_error_text.h"
#include "foundation/service_exception.h"

#include <QString>

// The cloud account's server could not be reached (time-out, connection or
// client error), its certificate was refused, or it answered with values
// of the wrong types, which counts the same for the sign-in's fall-backs
// (serverReached and serverIdentityUnverified tell them apart for the
// user's message). Its message is that sentence; its text form what() is
// "voucher_offline", and the detail says what happened, for the log only.
class VoucherOfflineException : public ServiceException {
public:
    explicit VoucherOfflineException(const QString& detail = {}, bool serverReached = false)
        : ServiceException(CloudAccountErrorText::unreachableMessage(serverReached)), _detail(detail),
          _serverReached(serverReached) {}
    // The secure connection was refused: the server's certificate did not
    // check out (a wrong clock, a network that intercepts).
    static VoucherOfflineException serverIdentity(const QString& detail) {
        return VoucherOfflineException(detail, CloudAccountErrorText::serverIdentityMessage());
    }
    const QString& detail() const { return _detail; }
    bool serverReached() const { return _serverReached; }
    bool serverIdentityUnverified() const { return _serverIdentity; }
    const char* what() const noexcept override { return "voucher_offline"; }

private:
    VoucherOfflineException(const QString& detail, const QString& message)
        : ServiceException(message), _detail(detail), _serverIdentity(true) {}

    QString _detail;
    bool _serverReached = false;
    bool _serverIdentity = false;
};
