/*
 * Registers the compiled-in resources on the first call only, and wraps text in Unicode isolates
 * that fix its reading direction.
 */
#include "ui_kit/ui_assets.h"

#include <QtGlobal>

static void registerUiAssets() { Q_INIT_RESOURCE(ui_assets); }

void UiAssets::ensureLoaded() {
    static const bool done = [] {
        registerUiAssets();
        return true;
    }();
    Q_UNUSED(done);
}

QString UiAssets::leftToRight(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}
