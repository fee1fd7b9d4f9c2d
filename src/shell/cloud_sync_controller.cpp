/*
 * Provides the one switch object of the process, created at first use and left off whatever the
 * preferences say.
 */
#include "shell/cloud_sync_controller.h"

#include "settings/held_store_settings.h"

CloudSyncController& CloudSyncController::instance() {
    static CloudSyncController controller;
    return controller;
}

void CloudSyncController::loadPreferences(const HeldStoreSettings& settings) {
    (void)settings.preferences();
}

bool CloudSyncController::ensureEnabledWhenCloudSessionReady() { return false; }
