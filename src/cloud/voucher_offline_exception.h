#pragma once

#include <QString>
#include <stdexcept>

// The cloud account's server could not be reached (time-out, connection,
// TLS or client error). Its text form is "voucher_offline"; the detail says
// what happened, for the console only.
class VoucherOfflineException : public std::runtime_error {
public:
    explicit VoucherOfflineException(const QString& detail = {})
        : std::runtime_error("voucher_offline"), _detail(detail) {}
    const QString& detail() const { return _detail; }

private:
    QString _detail;
};
