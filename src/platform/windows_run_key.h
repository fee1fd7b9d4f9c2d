#pragma once

#include "platform/startup_registration.h"

// The per-user Windows Run entry: value "RuziDov" of type REG_SZ under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run, holding the running
// program's full path in double quotes, kept through the system's reg.exe.
// The text helpers are available on every platform; the registry itself is
// reached only on Windows.
class WindowsRunKey : public StartupRegistration {
public:
    static constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const char* kValueName = "RuziDov";

    std::optional<QString> syncStartWithSystem(bool enabled) override;
    std::optional<QString> readRegisteredCommand() override;

    // reg.exe in System32 of SystemRoot, else WINDIR, else C:\Windows.
    static QString regExecutablePath();
    // Whether reg.exe's output (lower case) says the value does not exist,
    // in the wordings of several Windows display languages.
    static bool looksLikeRegistryValueMissing(const QString& lowerOutput);
    // The command of the first "REG_SZ" / "REG_EXPAND_SZ" line of a query's
    // output, unquoted; none when there is none or it is empty.
    static std::optional<QString> parseQueryOutput(const QString& output);
};
