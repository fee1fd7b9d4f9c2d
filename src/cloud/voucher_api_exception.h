#pragma once

#include <QString>
#include <stdexcept>

// A refusal of the cloud account's server, or an answer that cannot be used,
// or a request that cannot be formed; carries the error code (for example
// "activation_server_disabled", "invalid_credentials", "invalid_response")
// and an optional detail. Screens turn the code into a message.
class VoucherApiException : public std::runtime_error {
public:
    explicit VoucherApiException(const QString& error, const QString& detail = {})
        : std::runtime_error(describe(error, detail).toStdString()), _error(error), _detail(detail) {}
    const QString& error() const { return _error; }
    const QString& code() const { return _error; }
    const QString& detail() const { return _detail; }

    static QString describe(const QString& code, const QString& detail) {
        QString t = QStringLiteral("VoucherApiException(") + code + QLatin1Char(')');
        if (!detail.isEmpty()) {
            t += QStringLiteral(": ") + detail;
        }
        return t;
    }

private:
    QString _error;
    QString _detail;
};
