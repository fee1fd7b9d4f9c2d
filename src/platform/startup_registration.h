#pragma once

#include <QString>
#include <memory>
#include <optional>

// Starting the program when the user signs in to the system. On Windows it
// is the per-user Run key value "RuziDov"; on Linux the XDG autostart entry
// "RuziDov.desktop". Every failure is a message text, never an exception:
// callers decide whether to show it.
class StartupRegistration {
public:
    virtual ~StartupRegistration() = default;

    // Writes (enabled) or removes (disabled) the entry for the running
    // executable. None means success; a text is the failure message.
    virtual std::optional<QString> syncStartWithSystem(bool enabled) = 0;
    // The registered command without its quotes, or none.
    virtual std::optional<QString> readRegisteredCommand() = 0;

    // The implementation of this platform.
    static std::unique_ptr<StartupRegistration> createDefault();

    // The trimmed text in double quotes, unless it already starts and ends
    // with one.
    static QString quoteCommand(const QString& text);
    // The trimmed text without one pair of surrounding double quotes (when
    // at least two characters long), trimmed again.
    static QString unquoteCommand(const QString& text);
    // The running executable's full path, trimmed (empty when unknown).
    static QString runningExecutablePath();
    // Overrides runningExecutablePath (tests); an empty optional restores it.
    static void setExecutablePathForTesting(std::optional<QString> path);

    static QString executableMissingMessage() {
        return QStringLiteral("Could not resolve application executable path.");
    }
};
