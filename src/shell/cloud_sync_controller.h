#pragma once

#include <QObject>

class HeldStoreSettings;

// The switch of the cloud exchange, one for the process. It starts off and
// nothing in this program turns it on: the exchange is switched off.
class CloudSyncController : public QObject {
    Q_OBJECT
public:
    static CloudSyncController& instance();

    bool isEnabled() const { return _enabled; }
    // Reads the store preferences the switch would follow; keeps nothing of
    // them while the exchange is off. Throws when they cannot be read.
    void loadPreferences(const HeldStoreSettings& settings);
    // Whether the exchange was switched on for a ready cloud session: never.
    bool ensureEnabledWhenCloudSessionReady();

Q_SIGNALS:
    void changed();

private:
    CloudSyncController() = default;
    bool _enabled = false;
};
