#pragma once

#include <QString>

// The kit's pictures and sounds compiled into the program (ui_assets.qrc).
// The UI library is static, so its resources are registered explicitly
// before first use.
class UiAssets {
public:
    static void ensureLoaded();
    // Text that always reads left to right inside a right-to-left line
    // (calling codes such as "+970").
    static QString leftToRight(const QString& text);
};
