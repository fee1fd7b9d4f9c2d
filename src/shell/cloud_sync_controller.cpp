#include "shell/cloud_sync_controller.h"

#include "settings/store_settings_store.h"

CloudSyncController& CloudSyncController::instance() {
    static CloudSyncController controller;
    return controller;
}

void CloudSyncController::loadFromDisk() { (void)StoreSettingsStore().loadStoreUiPreferences(); }

bool CloudSyncController::ensureEnabledWhenCloudSessionReady() { return false; }
