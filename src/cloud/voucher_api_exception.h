#pragma once

#include "cloud/cloud_account_error_text.h"
#include "foundation/service_exception.h"

#include <QString>
#include <string>

// A refusal of the cloud account's server, or an answer that cannot be used,
// or a request that cannot be formed; carries the error code (for example
// "activation_server_disabled", "invalid_credentials", "invalid_response")
// and an optional detail. Its message is the sentence for the code, so any
// screen shows it as it shows a refusal of the program's own services;
// what() keeps the code and detail for the log.
class VoucherApiException : public ServiceException {
public:
    explicit VoucherApiException(const QString& error, const QString& detail = {})
        : ServiceException(CloudAccountErrorText::humanError(error)), _error(error), _detail(detail),
          _technical(describe(error, detail).toStdString()) {}
    const QString& error() const { return _error; }
    const QString& code() const { return _error; }
    const QString& detail() const { return _detail; }
    const char* what() const noexcept override { return _technical.c_str(); }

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
    std::string _technical;
};
