/*
 * Decides which address the update manifest is read from, or that remote update is off.
 * manifestUrl() goes through the sources in order of precedence and returns the first that is not
 * blank. Only the file search is remembered, in a mutex-guarded FileState; the environment and
 * MakerEndpoints are read again at each call that gets as far as them.
 */
#include "shell/remote_update_config.h"
#include "platform/config_file_folders.h"

#include "platform/app_data_paths.h"
#include "shell/maker_endpoints.h"
#include "platform/platform_environment.h"
#include "foundation/ordered_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>

namespace {
struct FileState {
    bool loaded = false;
    QString manifestUrl;
};
QMutex& stateMutex() {
    static QMutex m;
    return m;
}
FileState& fileState() {
    static FileState s;
    return s;
}

// The manifest_url of one file, trimmed; empty when the file is missing or
// unusable in any way.
QString manifestUrlFromFile(const QString& path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = f.readAll();
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Asked only after the text was built, since decode() converts when its result becomes a
    // QString. One malformed UTF-8 sequence makes the whole file unusable.
    if (decoder.hasError()) {
        return {};
    }
    auto json = JsonText::parseObject(text.toUtf8());
    if (!json) {
        return {};
    }
    auto it = json->find("manifest_url");
    if (it == json->end() || !it->is_string()) {
        return {};
    }
    return QString::fromStdString(it->get<std::string>()).trimmed();
}
} // namespace

bool RemoteUpdateConfig::remoteDisabled() {
    const auto v = PlatformEnvironment::variable(kDisabledVariable);
    if (!v) {
        return false;
    }
    // " Yes " becomes "yes" and switches updates off, while "0" or "on" leaves them running.
    const QString t = v->trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes");
}

QStringList RemoteUpdateConfig::fileNames() {
    return {QStringLiteral("update_manifest.json"), QStringLiteral("remote_update.json")};
}

QStringList RemoteUpdateConfig::candidateFolders() { return ConfigFileFolders::standard(); }

QString RemoteUpdateConfig::fileManifestUrl() {
    QMutexLocker lock(&stateMutex());
    FileState& s = fileState();
    if (!s.loaded) {
        // Set before the search so that a fruitless one is remembered too: a file added later is
        // not seen until resetForTesting().
        s.loaded = true;
        for (const QString& folder : candidateFolders()) {
            // Both names are tried in one folder before the next folder, so the second name in an
            // earlier folder beats the first name in a later one.
            for (const QString& name : fileNames()) {
                const QString url = manifestUrlFromFile(QDir(folder).filePath(name));
                if (!url.isEmpty()) {
                    s.manifestUrl = url;
                    return s.manifestUrl;
                }
            }
        }
    }
    return s.manifestUrl.trimmed();
}

QString RemoteUpdateConfig::manifestUrl() {
    if (remoteDisabled()) {
        return {};
    }
    if (auto env = PlatformEnvironment::variable(kManifestUrlVariable)) {
        const QString t = env->trimmed();
        if (!t.isEmpty()) {
            return t;
        }
    }
    const QString fromFile = fileManifestUrl();
    if (!fromFile.isEmpty()) {
        return fromFile;
    }
    return MakerEndpoints::current().defaultManifestUrl().trimmed();
}

void RemoteUpdateConfig::resetForTesting() {
    QMutexLocker lock(&stateMutex());
    fileState() = FileState{};
}
