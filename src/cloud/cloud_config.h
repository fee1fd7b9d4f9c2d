#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

// Where the cloud runtime's services live.
enum class CloudEnvironment { production };
QString cloudEnvironmentText(CloudEnvironment environment);

// The cloud client's settings: an immutable value, equal to another when
// every field is. Only the base address is read by this program; the rest
// travels with it to the sync registries.
class CloudConfig {
public:
    using Duration = std::chrono::milliseconds;

    // The build-time base address (RUZIDOV_CLOUD_BASE_URL, trimmed) when the
    // build has one, else the built-in one.
    static CloudConfig forAppRuntime();
    // The production settings; no address (or a blank one) takes the built-in one.
    static CloudConfig production(const std::optional<QString>& baseUrl = std::nullopt);
    static QString defaultBaseUrl();

    const QString& baseUrl() const { return _baseUrl; }
    const QString& apiVersion() const { return _apiVersion; }
    Duration connectTimeout() const { return _connectTimeout; }
    Duration receiveTimeout() const { return _receiveTimeout; }
    int maxRetries() const { return _maxRetries; }
    Duration retryDelay() const { return _retryDelay; }
    const QString& userAgent() const { return _userAgent; }
    bool enableLogging() const { return _enableLogging; }
    bool enableCompression() const { return _enableCompression; }
    bool enableRetry() const { return _enableRetry; }
    bool validateCertificates() const { return _validateCertificates; }
    bool enableOfflineQueue() const { return _enableOfflineQueue; }
    CloudEnvironment environment() const { return _environment; }

    bool operator==(const CloudConfig& other) const = default;
    size_t hashCode() const;

private:
    CloudConfig() = default;

    QString _baseUrl;
    QString _apiVersion = QStringLiteral("v1");
    Duration _connectTimeout{15000};
    Duration _receiveTimeout{30000};
    int _maxRetries = 3;
    Duration _retryDelay{2000};
    QString _userAgent = QStringLiteral("RuziDov-CloudClient/1.0");
    bool _enableLogging = false;
    bool _enableCompression = true;
    bool _enableRetry = true;
    bool _validateCertificates = true;
    bool _enableOfflineQueue = false;
    CloudEnvironment _environment = CloudEnvironment::production;
};

inline size_t qHash(const CloudConfig& config, size_t seed = 0) { return config.hashCode() ^ seed; }
