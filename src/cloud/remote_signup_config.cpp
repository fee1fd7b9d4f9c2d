/*
 * Works out the account server's address, the installation secret and whether the server may be
 * used, from build values, the environment, a settings file and a default. The public getters go
 * through their sources in order and share one cached file search, guarded by a mutex and run on
 * first need. Addresses from every source pass through sanitizeApiBase before they are returned.
 * The environment is read again on each call, whereas the file values stay fixed until
 * resetForTesting.
 */
#include "cloud/remote_signup_config.h"

#include "foundation/ordered_json.h"
#include "platform/app_data_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

#ifndef RUZIDOV_SIGNUP_BUILD_BASE_URL
#define RUZIDOV_SIGNUP_BUILD_BASE_URL ""
#endif
#ifndef RUZIDOV_SIGNUP_BUILD_SHARED_SECRET
#define RUZIDOV_SIGNUP_BUILD_SHARED_SECRET ""
#endif
#ifndef RUZIDOV_ACCOUNT_SERVER_DEFAULT
#define RUZIDOV_ACCOUNT_SERVER_DEFAULT "https://account.ruzidov.com/drqel"
#endif
#ifndef RUZIDOV_VENDOR_DOMAIN
#define RUZIDOV_VENDOR_DOMAIN "ruzidov.com"
#endif

namespace {

// What the one file search found. searched is also set when nothing usable turned up, and folders,
// when present, replaces the standard folders.
struct FileValues {
    bool searched = false;
    QString baseUrl;
    QString secret;
    bool switchedOff = false;
    std::optional<QStringList> folders;
};

// Guards cache(); loadedFile and resetForTesting hold it for as long as they touch the cached
// values. It is not recursive, so code holding it must not call loadedFile.
QMutex& cacheMutex() {
    static QMutex m;
    return m;
}

FileValues& cache() {
    static FileValues v;
    return v;
}

QString env(const char* name) { return qEnvironmentVariable(name).trimmed(); }

// Recognises an explicit "off" only: false, 0, "0" or "false", with texts compared exactly. Other
// values, such as "no" or null, leave the server switched on.
bool switchedOffByFile(const OrderedJson& v) {
    if (v.is_boolean()) {
        return !v.get<bool>();
    }
    if (v.is_number()) {
        return v.get<double>() == 0.0;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        return s == "0" || s == "false";
    }
    return false;
}

// Runs the file search once per process; later calls return the cache.
FileValues loadedFile() {
    // Held during the search as well, so threads arriving together wait for one search instead of
    // each reading the files. The result is returned as a copy, which callers can use without the
    // lock.
    QMutexLocker lock(&cacheMutex());
    FileValues& c = cache();
    if (c.searched) {
        return c;
    }
    // Set before searching, so a search that finds no usable file is not repeated either.
    c.searched = true;
    const QStringList folders = c.folders ? *c.folders : RemoteSignupConfig::settingsFolders();
    for (const QString& folder : folders) {
        for (const char* name : {"remote_signup.json", "remote_signup_config.json"}) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
            if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QByteArray bytes = f.readAll();
            // A byte-order mark is not removed: such a file does not count.
            if (bytes.startsWith("\xEF\xBB\xBF")) {
                continue;
            }
            std::optional<OrderedJson> json;
            try {
                json = OrderedJson::parse(bytes.constData(), bytes.constData() + bytes.size());
            } catch (const std::exception&) {
                continue;
            }
            if (!json || !json->is_object()) {
                continue;
            }
            const auto base = json->find("api_base_url");
            if (base == json->end() || !base->is_string() || QString::fromStdString(base->get<std::string>()).trimmed().isEmpty()) {
                continue;
            }
            QString secret;
            if (const auto s = json->find("shared_secret"); s != json->end()) {
                // A secret that is present but not a text, null included, disqualifies the whole
                // file and the search moves on. A missing secret is accepted and stays empty.
                if (!s->is_string()) {
                    continue;
                }
                secret = QString::fromStdString(s->get<std::string>()).trimmed();
            }
            // The cache is filled only once the address and secret have passed their checks, so a
            // rejected file leaves no partial values behind.
            c.baseUrl = QString::fromStdString(base->get<std::string>()).trimmed();
            c.secret = secret;
            if (const auto a = json->find("activation_server"); a != json->end()) {
                c.switchedOff = switchedOffByFile(*a);
            }
            return c;
        }
    }
    return c;
}

QString normalizeApiBase(const QString& text) {
    QString t = RemoteSignupConfig::trimTrailingSlashes(text);
    if (t.startsWith(QLatin1String("http://")) && t.toLower().contains(QLatin1String(RUZIDOV_VENDOR_DOMAIN))) {
        t = QStringLiteral("https://") + t.mid(7);
    }
    return t;
}

} // namespace

QString RemoteSignupConfig::trimTrailingSlashes(const QString& text) {
    static const QRegularExpression re(QStringLiteral("/+$"));
    QString t = text;
    t.remove(re);
    return t;
}

// Reduces a pasted page address to the server's base. For example, a path of
// "/app/public/vouchers.html/" first loses its last slash, then the page ending, and leaves
// "/app".
QString RemoteSignupConfig::sanitizeApiBase(const QString& candidate) {
    QString t = trimTrailingSlashes(candidate.trimmed());
    if (t.isEmpty()) {
        return t;
    }
    if (t.toLower().contains(QLatin1String("vouchers.html"))) {
        static const QRegularExpression pub(QStringLiteral("/public/vouchers\\.html?$"),
                                            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression plain(QStringLiteral("/vouchers\\.html?$"),
                                              QRegularExpression::CaseInsensitiveOption);
        t.remove(pub);
        t.remove(plain);
    }
    static const QRegularExpression publicEnd(QStringLiteral("/public$"), QRegularExpression::CaseInsensitiveOption);
    t.remove(publicEnd);
    // Removing "/public" can expose another slash: "/app//public" becomes "/app/" and only here
    // "/app".
    t = trimTrailingSlashes(t);
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return {};
    }
    return normalizeApiBase(t);
}

bool RemoteSignupConfig::remoteDisabled() {
    const QString v = env("SIGNUP_REMOTE_DISABLED").toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes");
}

// The first source that is not blank decides, even if its address turns out unusable: the result
// is then empty and later sources are not tried. Callers must treat an empty address as no server.
QString RemoteSignupConfig::apiBaseUrl() {
    if (remoteDisabled()) {
        return {};
    }
    const QString build = QString::fromUtf8(RUZIDOV_SIGNUP_BUILD_BASE_URL).trimmed();
    if (!build.isEmpty()) {
        return sanitizeApiBase(build);
    }
    const QString fromEnv = env("SIGNUP_API_BASE_URL");
    if (!fromEnv.isEmpty()) {
        return sanitizeApiBase(fromEnv);
    }
    const FileValues file = loadedFile();
    if (!file.baseUrl.isEmpty()) {
        return sanitizeApiBase(file.baseUrl);
    }
    return sanitizeApiBase(QString::fromUtf8(RUZIDOV_ACCOUNT_SERVER_DEFAULT));
}

// Looked up separately from the address, so the two can come from different sources. Gives an
// empty text when no source holds a secret.
QString RemoteSignupConfig::sharedSecret() {
    const QString build = QString::fromUtf8(RUZIDOV_SIGNUP_BUILD_SHARED_SECRET).trimmed();
    if (!build.isEmpty()) {
        return build;
    }
    const QString fromEnv = env("SIGNUP_API_SHARED_SECRET");
    if (!fromEnv.isEmpty()) {
        return fromEnv;
    }
    return loadedFile().secret;
}

// Every switch has to agree: no disabling variable, a usable address, no "off" in the settings
// file and none in SIGNUP_REMOTE_ACTIVATION. An unset variable counts as on. The file's switch
// applies even when the address came from another source.
bool RemoteSignupConfig::activationServerEnabled() {
    if (remoteDisabled() || apiBaseUrl().isEmpty()) {
        return false;
    }
    if (loadedFile().switchedOff) {
        return false;
    }
    const QString v = env("SIGNUP_REMOTE_ACTIVATION").toLower();
    return !(v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") ||
             v == QLatin1String("off"));
}

QStringList RemoteSignupConfig::settingsFolders() {
    QStringList folders;
    auto add = [&folders](const QString& folder) {
        if (folder.trimmed().isEmpty()) {
            return;
        }
        // Made absolute and cleaned first, so two spellings of one folder are recognised as
        // duplicates.
        const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (!folders.contains(clean)) {
            folders << clean;
        }
    };
    add(AppDataPaths::computeAppDataDirectory());
    // The program's folder is known only once the application object exists. A first lookup before
    // that searches just the data folder, and its result stays cached.
    if (QCoreApplication::instance()) {
        add(QCoreApplication::applicationDirPath());
    }
    return folders;
}

void RemoteSignupConfig::resetForTesting(const QStringList& folders) {
    QMutexLocker lock(&cacheMutex());
    // Clears searched along with the values, so the next lookup reads the files again.
    cache() = FileValues{};
    if (!folders.isEmpty()) {
        cache().folders = folders;
    }
}
