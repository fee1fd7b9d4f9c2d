/*
 * Keeps the runtime in a function-local static that stays empty until the first initialize; a
 * later call returns that object and drops the store it was given.
 */
#include "cloud/cloud_runtime.h"

#include "cloud/cloud_config.h"

namespace {
std::unique_ptr<CloudRuntime>& slot() {
    static std::unique_ptr<CloudRuntime> runtime;
    return runtime;
}
} // namespace

CloudRuntime& CloudRuntime::initialize(const CloudConfig&, std::shared_ptr<CloudSecureStorageProduction> store) {
    if (!slot()) {
        slot().reset(new CloudRuntime(std::move(store)));
    }
    return *slot();
}

CloudRuntime* CloudRuntime::instance() { return slot().get(); }
