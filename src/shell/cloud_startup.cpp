#include "shell/cloud_startup.h"

#include "cloud/sync_connectivity_service.h"
#include "cloud/sync_logger.h"
#include "cloud/sync_scheduler.h"
#include "cloud/sync_status_service.h"
#include "core/domain_context.h"
#include "foundation/swallowed_failure.h"

#include <QDebug>
#include <atomic>
#include <memory>

namespace {
std::atomic<bool> g_ran{false};

struct Runtime {
    std::unique_ptr<SyncLogger> logger;
    std::unique_ptr<SyncStatusService> status;
    std::unique_ptr<SyncConnectivityService> connectivity;
    std::unique_ptr<SyncScheduler> scheduler;
};

Runtime& runtime() {
    static Runtime r;
    return r;
}
} // namespace

void CloudStartup::deferredBootstrap(DomainContext& context) {
    if (g_ran.exchange(true)) {
        return;
    }
    try {
        DomainContext* c = &context;
        Runtime& r = runtime();
        const auto database = [c]() { return c->database(); };
        r.logger = std::make_unique<SyncLogger>(database, [c]() {
            OrderedJson ctx = OrderedJson::object();
            if (const auto& s = c->session()) {
                if (!s->organizationId.trimmed().isEmpty()) ctx["organization_id"] = s->organizationId.trimmed().toStdString();
                if (!s->branchId.trimmed().isEmpty()) ctx["branch_id"] = s->branchId.trimmed().toStdString();
            }
            return ctx;
        });
        r.status = std::make_unique<SyncStatusService>(database, [c]() -> std::optional<SyncStatusService::Tenant> {
            if (const auto& s = c->session()) {
                return SyncStatusService::Tenant{s->organizationId, s->branchId};
            }
            return std::nullopt;
        });
        r.connectivity = std::make_unique<SyncConnectivityService>();
        r.scheduler = std::make_unique<SyncScheduler>(*r.status, *r.connectivity, r.logger.get());
        r.scheduler->start();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[cloud] runtime not started: ") + QString::fromUtf8(e.what());
    } catch (...) {
        SwallowedFailure::log("starting the cloud runtime");
    }
}

bool CloudStartup::hasRun() { return g_ran.load(); }
SyncScheduler* CloudStartup::scheduler() { return runtime().scheduler.get(); }
SyncStatusService* CloudStartup::status() { return runtime().status.get(); }

void CloudStartup::shutdown() {
    Runtime& r = runtime();
    r.scheduler.reset();
    r.connectivity.reset();
    r.status.reset();
    r.logger.reset();
}
