#pragma once

#include <QString>
#include <stdexcept>

// The cloud account's server could not be reached (time-out, connection or
// client error), or no server is configured to reach.
class VoucherOfflineException : public std::runtime_error {
public:
    explicit VoucherOfflineException(const QString& detail = QStringLiteral("offline"))
        : std::runtime_error(detail.toStdString()) {}
};
