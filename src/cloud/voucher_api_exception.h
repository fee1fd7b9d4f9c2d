#pragma once

#include <QString>
#include <stdexcept>

// A refusal of the cloud account's server, with its error code (for example
// "activation_server_disabled", "not_found", "invalid_credentials").
class VoucherApiException : public std::runtime_error {
public:
    explicit VoucherApiException(const QString& error, const QString& detail = {})
        : std::runtime_error(error.toStdString()), _error(error), _detail(detail) {}
    const QString& error() const { return _error; }
    const QString& detail() const { return _detail; }

private:
    QString _error;
    QString _detail;
};
