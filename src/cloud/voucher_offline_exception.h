#pragma once

#include <QString>
#include <stdexcept>

// The cloud account's server could not be reached (time-out, connection,
// TLS or client error), or it answered with values of the wrong types,
// which counts the same for the sign-in's fall-backs (serverReached then
// tells the two apart for the user's message). Its text form is
// "voucher_offline"; the detail says what happened, for the log only.
class VoucherOfflineException : public std::runtime_error {
public:
    explicit VoucherOfflineException(const QString& detail = {}, bool serverReached = false)
        : std::runtime_error("voucher_offline"), _detail(detail), _serverReached(serverReached) {}
    const QString& detail() const { return _detail; }
    bool serverReached() const { return _serverReached; }

private:
    QString _detail;
    bool _serverReached = false;
};
