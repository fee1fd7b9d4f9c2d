#pragma once

#include "platform/startup_registration.h"

// The Linux counterpart of the Windows Run entry: the desktop entry
// "RuziDov.desktop" in the autostart folder of the XDG config home
// (XDG_CONFIG_HOME, else ~/.config). Its Exec line holds the running
// executable's full path in double quotes.
class XdgAutostartEntry : public StartupRegistration {
public:
    std::optional<QString> syncStartWithSystem(bool enabled) override;
    std::optional<QString> readRegisteredCommand() override;

    static QString autostartFolder();
    static QString entryPath();
    // The Exec value of a desktop entry's [Desktop Entry] group, or none.
    static std::optional<QString> execValue(const QByteArray& entryText);
};
