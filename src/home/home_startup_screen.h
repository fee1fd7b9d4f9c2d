#pragma once

#include <QString>
#include <optional>

// The screen the store opens on after sign-in ("Start on" in the settings):
// the home itself, or one of the modules the home's tiles open.
class HomeStartupScreen {
public:
    // The module key of the tile a startup screen opens: "sale" → "sales",
    // "purchase" → "purchases", "inventory", "cash", "expense" → "expenses";
    // none for the home and for a name the program does not know.
    static std::optional<QString> moduleKey(const QString& screen);
};
