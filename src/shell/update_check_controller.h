#pragma once

#include "shell/app_update_manifest.h"
#include "shell/app_update_service.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// The home screen's silent update check. Entry points for the home screen:
//   onStartupFinished()  end of start-up: startPeriodic() and one check on
//                        the next turn of the event loop;
//   onStaffSignedIn()    after a staff sign-in, when remote update is on:
//                        the same;
//   onResumed()          program back from the background: one check unless
//                        the home screen is still loading;
//   checkNow()           one silent check;
//   startPeriodic()      (re)starts the hourly check (nothing when remote
//                        update is off); stopPeriodic() when the home screen
//                        closes.
// A check that finds a newer version keeps it as availableUpdate() and emits
// updateAvailable(manifest); one that finds the offered version not newer
// clears it; one that fails (network, server, unusable manifest, unreadable
// installed version) changes nothing and shows nothing. Checks never overlap.
class UpdateCheckController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultInterval = std::chrono::hours(1);

    explicit UpdateCheckController(AppUpdateService service = AppUpdateService(),
                                   std::chrono::milliseconds interval = kDefaultInterval,
                                   QObject* parent = nullptr);

    // While this answers true (home screen loading its start-up data) timer
    // ticks and resumes do nothing.
    void setLoadingPredicate(std::function<bool()> isLoading) { _isLoading = std::move(isLoading); }

    void checkNow();
    void startPeriodic();
    void stopPeriodic();
    bool periodicActive() const { return _timer.isActive(); }
    bool checkInFlight() const { return _inFlight; }

    void onStartupFinished();
    void onStaffSignedIn();
    void onResumed();

    std::optional<AppUpdateManifest> availableUpdate() const { return _available; }
    static bool supportsRemoteAppUpdate();
    const AppUpdateService& service() const { return _service; }

Q_SIGNALS:
    void updateAvailable(const AppUpdateManifest& manifest);
    // availableUpdate() changed (found, replaced or cleared).
    void availableUpdateChanged();
    // A check ended, whatever its result.
    void checkFinished();

private:
    void onTick();
    void onManifest(std::optional<AppUpdateManifest> manifest);

    AppUpdateService _service;
    QTimer _timer;
    std::function<bool()> _isLoading;
    std::optional<AppUpdateManifest> _available;
    bool _inFlight = false;
};
