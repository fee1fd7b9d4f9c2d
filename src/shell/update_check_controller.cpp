/*
 * Runs the background check for a newer version. The timer, start-up, sign-in and resume all lead
 * to checkNow, which starts a fetch; its answer comes back to onManifest, which updates the kept
 * result and then emits the signals.
 */
#include "shell/update_check_controller.h"

#include "shell/remote_update_config.h"
#include "foundation/service_exception.h"

#include <QDebug>

UpdateCheckController::UpdateCheckController(AppUpdateService service, std::chrono::milliseconds interval,
                                             QObject* parent)
    : QObject(parent), _service(std::move(service)) {
    _timer.setInterval(interval);
    connect(&_timer, &QTimer::timeout, this, &UpdateCheckController::onTick);
}

bool UpdateCheckController::supportsRemoteAppUpdate() { return !RemoteUpdateConfig::manifestUrl().isEmpty(); }

void UpdateCheckController::checkNow() {
    // The flag is set before the fetch starts and cleared first thing in onManifest, so a request
    // made in between is dropped, not queued.
    if (_inFlight || !RemoteUpdateConfig::enabled()) {
        return;
    }
    _inFlight = true;
    _service.fetchManifestAsync(this, [this](std::optional<AppUpdateManifest> m) { onManifest(std::move(m)); });
}

void UpdateCheckController::onManifest(std::optional<AppUpdateManifest> manifest) {
    _inFlight = false;
    if (!manifest) {
        // Unreachable server or unusable answer: keep what an earlier check found.
        Q_EMIT checkFinished();
        return;
    }
    std::optional<AppUpdateManifest> newer;
    try {
        newer = _service.newerThanInstalledFromManifest(*manifest);
    } catch (const std::exception& e) {
        qDebug().noquote() << "update check: " << e.what();
        Q_EMIT checkFinished();
        return;
    }
    // Remembered before the overwrite, so that a change is announced when a kept update is
    // cleared, but not when there was none before or after.
    const bool had = _available.has_value();
    _available = newer;
    if (newer) {
        Q_EMIT availableUpdateChanged();
        Q_EMIT updateAvailable(*newer);
    } else if (had) {
        Q_EMIT availableUpdateChanged();
    }
    Q_EMIT checkFinished();
}

void UpdateCheckController::startPeriodic() {
    if (RemoteUpdateConfig::manifestUrl().isEmpty()) {
        return;
    }
    _timer.start();
}

void UpdateCheckController::stopPeriodic() { _timer.stop(); }

void UpdateCheckController::onTick() {
    // The predicate is optional; without one the home screen counts as loaded.
    if (_isLoading && _isLoading()) {
        return;
    }
    checkNow();
}

void UpdateCheckController::onStartupFinished() {
    startPeriodic();
    // Queued, so the caller finishes its own work before the check begins.
    QMetaObject::invokeMethod(this, &UpdateCheckController::checkNow, Qt::QueuedConnection);
}

void UpdateCheckController::onStaffSignedIn() {
    if (!supportsRemoteAppUpdate()) {
        return;
    }
    startPeriodic();
    QMetaObject::invokeMethod(this, &UpdateCheckController::checkNow, Qt::QueuedConnection);
}

void UpdateCheckController::onResumed() {
    if (_isLoading && _isLoading()) {
        return;
    }
    checkNow();
}
