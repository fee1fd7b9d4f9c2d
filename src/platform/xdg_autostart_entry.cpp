/*
 * Switches autostart on Linux desktops by writing or deleting one desktop entry file, and reads
 * the registered command back out of it. syncStartWithSystem writes the file whole, then calls
 * readRegisteredCommand, which takes the Exec value from execValue and removes its quotes. Both go
 * through entryPath, so a change of the environment variables between calls would make them look
 * at another file. A returned text from syncStartWithSystem is a failure message; no value means
 * success.
 */
#include "platform/xdg_autostart_entry.h"

#include "platform/platform_environment.h"
#include "foundation/whole_file_save.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

// A blank variable counts as unset and the next source is tried. With just HOME=/home/user the
// result is /home/user/.config/autostart.
QString XdgAutostartEntry::autostartFolder() {
    QString base;
    if (const auto config = PlatformEnvironment::nonBlankVariable("XDG_CONFIG_HOME")) {
        base = *config;
    } else if (const auto home = PlatformEnvironment::nonBlankVariable("HOME")) {
        base = PlatformEnvironment::join(*home, QStringLiteral(".config"));
    } else {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    return PlatformEnvironment::join(base, QStringLiteral("autostart"));
}

QString XdgAutostartEntry::entryPath() {
    return PlatformEnvironment::join(autostartFolder(), QStringLiteral("RuziDov.desktop"));
}

std::optional<QString> XdgAutostartEntry::execValue(const QByteArray& entryText) {
    bool inMainGroup = false;
    const QList<QByteArray> lines = entryText.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each group header switches the flag on or off, so an Exec line in another group, such as
        // a desktop action, is passed over.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(QLatin1String("Exec="))) {
            // The five characters of "Exec=" are cut off; the quotes stay for the caller to
            // remove.
            return line.mid(5);
        }
    }
    return std::nullopt;
}

std::optional<QString> XdgAutostartEntry::syncStartWithSystem(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        if (!QFile::exists(path)) {
            return std::nullopt; // nothing to remove
        }
        QFile file(path);
        if (file.remove()) {
            return std::nullopt;
        }
        return QStringLiteral("Could not remove the startup entry ") + path + QStringLiteral(" (") +
               file.errorString() + QStringLiteral(").");
    }
    const QString command = runningExecutablePath();
    if (command.isEmpty()) {
        return executableMissingMessage();
    }
    // mkpath also succeeds when the folder already exists, so this stops on a real failure.
    if (!QDir().mkpath(autostartFolder())) {
        return QStringLiteral("Startup registration failed: cannot create ") + autostartFolder() + QLatin1Char('.');
    }
    QByteArray text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=RuziDov\n";
    text += "Exec=" + quoteCommand(command).toUtf8() + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    if (const auto failed = WholeFileSave::write(path, text)) {
        return QStringLiteral("Startup registration failed (") + *failed + QStringLiteral(").");
    }
    // The entry is read from disk again, which also shows that the text written above can be
    // parsed by execValue. The command is checked for presence, not for equality.
    const auto readBack = readRegisteredCommand();
    if (!readBack || readBack->isEmpty()) {
        return QStringLiteral("Startup entry was written but could not be verified.");
    }
    return std::nullopt;
}

// A file that cannot be opened, an entry without an Exec line and an empty command all answer
// none.
std::optional<QString> XdgAutostartEntry::readRegisteredCommand() {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const auto exec = execValue(file.readAll());
    if (!exec) {
        return std::nullopt;
    }
    const QString command = unquoteCommand(*exec);
    if (command.isEmpty()) {
        return std::nullopt;
    }
    return command;
}
