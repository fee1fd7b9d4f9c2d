/*
 * Switches starting with Windows on or off by running reg.exe, and reads the registered command
 * back from its output. syncStartWithSystem runs an add or a delete; after an add it calls
 * readRegisteredCommand, which runs a query and passes the text to parseQueryOutput. The returned
 * optional of syncStartWithSystem is a failure message, so no value means success, while for
 * readRegisteredCommand no value means no command was read. On other systems both answer at once
 * without starting a process.
 */
#include "platform/windows_run_key.h"

#include "platform/platform_environment.h"

#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <QProcess>
#endif

// The full path is built here so that the program started does not depend on the search path. With
// SystemRoot set to D:\Win the result is D:\Win\System32\reg.exe.
QString WindowsRunKey::regExecutablePath() {
    QString root = QStringLiteral("C:\\Windows");
    if (const auto systemRoot = PlatformEnvironment::nonBlankVariable("SystemRoot")) {
        root = *systemRoot;
    } else if (const auto windir = PlatformEnvironment::nonBlankVariable("WINDIR")) {
        root = *windir;
    }
    QString path = root;
    // A root that already ends in either kind of slash gets no second one.
    if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('\\');
    }
    return path + QStringLiteral("System32\\reg.exe");
}

// The comparison is case-sensitive and the wordings are lower case, so the caller must lower the
// text first. The French wording stops before its accented ending, so that letter does not have to
// match.
bool WindowsRunKey::looksLikeRegistryValueMissing(const QString& lowerOutput) {
    static const QStringList wordings = {
        QStringLiteral("unable to find"),  QStringLiteral("could not find"),
        QStringLiteral("cannot find"),     QStringLiteral("non trouv"),
        QStringLiteral("no se encuentra"), QStringLiteral("не удается найти"),
        QStringLiteral("لم يتم العثور"),   QStringLiteral("تعذر العثور")};
    for (const QString& w : wordings) {
        if (lowerOutput.contains(w)) {
            return true;
        }
    }
    return false;
}

std::optional<QString> WindowsRunKey::parseQueryOutput(const QString& output) {
    // In multiline mode $ matches at each line end and the dot does not cross a line feed, so the
    // capture is the rest of one line, spaces in the path included. From "RuziDov    REG_SZ
    // "C:\My Apps\a.exe"" it takes the quoted path.
    static const QRegularExpression line(QStringLiteral("REG_(?:EXPAND_)?SZ\\s+(.+)$"),
                                         QRegularExpression::MultilineOption);
    const auto match = line.match(output);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Lines end in CR LF; the capture stops before the LF only.
    const QString command = unquoteCommand(match.captured(1));
    if (command.isEmpty()) {
        return std::nullopt;
    }
    return command;
}

#ifdef Q_OS_WIN
namespace {
// When started is false, failure holds the reason and the other fields keep their defaults.
struct RegRun {
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
    QString failure;
};

// Blocks the calling thread while the process starts and runs, with waits of at most 5 and 15
// seconds.
RegRun runReg(const QStringList& args) {
    RegRun r;
    QProcess p;
    p.start(WindowsRunKey::regExecutablePath(), args);
    if (!p.waitForStarted(5000)) {
        r.failure = p.errorString();
        return r;
    }
    p.waitForFinished(15000);
    r.started = true;
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}
} // namespace

std::optional<QString> WindowsRunKey::syncStartWithSystem(bool enabled) {
    const QString reg = regExecutablePath();
    if (!QFileInfo::exists(reg)) {
        return QStringLiteral("reg.exe not found at ") + reg;
    }
    const QString command = runningExecutablePath();
    if (command.isEmpty()) {
        return executableMissingMessage();
    }
    const QString key = QString::fromLatin1(kRunKey);
    const QString name = QString::fromLatin1(kValueName);
    if (enabled) {
        // The /f switch overwrites an existing value without asking; without it reg.exe would wait
        // for an answer that nobody gives.
        const RegRun r = runReg({QStringLiteral("add"), key, QStringLiteral("/v"), name, QStringLiteral("/t"),
                                 QStringLiteral("REG_SZ"), QStringLiteral("/d"), quoteCommand(command), QStringLiteral("/f")});
        if (!r.started) {
            return r.failure;
        }
        if (r.exitCode != 0) {
            const QString text = (r.err + r.out).trimmed();
            return text.isEmpty() ? QStringLiteral("Windows startup registration failed (code ") +
                                        QString::number(r.exitCode) + QStringLiteral(").")
                                  : text;
        }
        // Exit code 0 is not taken as proof: the value must also be readable. Its presence is
        // checked, not whether it equals the command just written.
        const auto readBack = readRegisteredCommand();
        if (!readBack || readBack->isEmpty()) {
            return QStringLiteral("Windows startup was written but could not be verified in the registry.");
        }
        return std::nullopt;
    }
    const RegRun r = runReg({QStringLiteral("delete"), key, QStringLiteral("/v"), name, QStringLiteral("/f")});
    if (!r.started) {
        return r.failure;
    }
    if (r.exitCode == 0) {
        return std::nullopt;
    }
    const QString combined = r.err + r.out;
    // Deleting a value that is not there ends with an error code, yet the wanted state is reached,
    // so switching off twice succeeds both times.
    if (looksLikeRegistryValueMissing(combined.toLower())) {
        return std::nullopt;
    }
    const QString text = combined.trimmed();
    return text.isEmpty() ? QStringLiteral("Could not remove Windows startup entry (code ") +
                                QString::number(r.exitCode) + QStringLiteral(").")
                          : text;
}

std::optional<QString> WindowsRunKey::readRegisteredCommand() {
    if (!QFileInfo::exists(regExecutablePath())) {
        return std::nullopt;
    }
    const RegRun r = runReg({QStringLiteral("query"), QString::fromLatin1(kRunKey), QStringLiteral("/v"),
                             QString::fromLatin1(kValueName)});
    // A value that does not exist and a query that could not run give the same answer here: none.
    if (!r.started || r.exitCode != 0) {
        return std::nullopt;
    }
    return parseQueryOutput(r.out);
}
#else
// Outside Windows there is no registry: the entry cannot be written.
std::optional<QString> WindowsRunKey::syncStartWithSystem(bool) {
    return QStringLiteral("reg.exe not found at ") + regExecutablePath();
}

std::optional<QString> WindowsRunKey::readRegisteredCommand() { return std::nullopt; }
#endif
