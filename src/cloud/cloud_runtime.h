#pragma once

#include <memory>

class CloudConfig;
class CloudSecureStorageProduction;

// The one cloud runtime of the process: made once by the cloud start-up and
// kept until the process ends, holding the cloud-identifier store it was
// made with.
class CloudRuntime {
public:
    // The existing runtime unchanged, else a new one holding the store. The
    // settings are taken and not kept.
    static CloudRuntime& initialize(const CloudConfig& config, std::shared_ptr<CloudSecureStorageProduction> store);
    // None before the start-up.
    static CloudRuntime* instance();

    const std::shared_ptr<CloudSecureStorageProduction>& store() const { return _store; }

private:
    explicit CloudRuntime(std::shared_ptr<CloudSecureStorageProduction> store) : _store(std::move(store)) {}
    std::shared_ptr<CloudSecureStorageProduction> _store;
};

// The client handed to the transaction sync registry; the exchange is
// switched off, so it has nothing to do.
class CloudApiClient {};
