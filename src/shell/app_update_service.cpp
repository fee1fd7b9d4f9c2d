// GCC 12 reports a false "may be used uninitialized" for a disengaged
// std::optional<AppUpdateManifest> passed by value through the lambdas below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "shell/app_update_service.h"

#include "shell/shell_messages.h"
#include "shell/remote_update_config.h"
#include "platform/installer_launcher.h"
#include "platform/platform_environment.h"
#include "net/http_get_request.h"
#include "net/http_response_text.h"
#include "foundation/service_exception.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrlQuery>

AppUpdateService::AppUpdateService() : AppUpdateService(Options{}) {}

// Fills in the system clock and the running program's package info where the caller gave none.
// Later code calls both without a check, and calling an empty std::function would throw.
AppUpdateService::AppUpdateService(Options options) : _options(std::move(options)) {
    if (!_options.nowMs) {
        _options.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }
    if (!_options.packageInfo) {
        _options.packageInfo = [] { return PackageInfo::current(); };
    }
}

// Puts the time into the "cb" parameter so that requests at different times have different
// addresses and a cache keyed by address does not answer with an old manifest. An existing "cb" is
// replaced: a=1&cb=5 at time 1000 becomes a=1&cb=1000. An address that fails strict parsing gives
// an empty URL.
QUrl AppUpdateService::manifestRequestUrl(const QString& manifestUrl, qint64 nowMs) {
    QUrl url(manifestUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) {
        return {};
    }
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("cb"));
    query.addQueryItem(QStringLiteral("cb"), QString::number(nowMs));
    url.setQuery(query);
    return url;
}

namespace {
// No response, a status other than 200, an undecodable body and an unusable manifest all end as
// the same empty result, so the caller cannot tell them apart.
std::optional<AppUpdateManifest> manifestFromResponse(const std::optional<HttpResponse>& response) {
    if (!response || response->statusCode != 200) {
        return std::nullopt;
    }
    const auto object = tryDecodeJsonMapFromResponse(*response);
    if (!object) {
        return std::nullopt;
    }
    return AppUpdateManifest::tryParse(*object);
}
} // namespace

// `context` must be a live object; if it is destroyed before the answer, `done` is not called. The
// callback gets an empty optional on failure.
void AppUpdateService::fetchManifestAsync(QObject* context,
                                          std::function<void(std::optional<AppUpdateManifest>)> done) const {
    QPointer<QObject> guard(context);
    auto deliver = [guard, done](const std::optional<AppUpdateManifest>& m) {
        if (guard) {
            done(m);
        }
    };
    const QString address = RemoteUpdateConfig::manifestUrl();
    if (address.isEmpty()) {
        // Queued, so that even an immediate failure reaches `done` after this call has returned,
        // not in the middle of it.
        QMetaObject::invokeMethod(context, [deliver] { deliver(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    const QUrl url = manifestRequestUrl(address, _options.nowMs());
    if (url.isEmpty()) {
        QMetaObject::invokeMethod(context, [deliver] { deliver(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    auto* request = new HttpGetRequest(context);
    QObject::connect(request, &HttpGetRequest::finished, context, [request, deliver] {
        const auto manifest = manifestFromResponse(request->response());
        // The request is still emitting its signal, so it is freed later rather than deleted here.
        // This comes before deliver() because `done` may destroy the context, and the request is
        // not touched after that.
        request->deleteLater();
        deliver(manifest);
    });
    request->start(url, _options.manifestTimeoutMs);
}

// Version 1.2.3 with build 45 is tried as "1.2.3+45" first. If that does not parse, or the build
// is blank, the version alone is tried, and only when this fails too does the method throw.
SemanticVersion AppUpdateService::installedVersionFrom(const PackageInfo& info) {
    const QString version = info.version.trimmed();
    const QString build = info.buildNumber.trimmed();
    if (!build.isEmpty()) {
        if (auto v = SemanticVersion::parse(version + QLatin1Char('+') + build)) {
            return *v;
        }
    }
    if (auto v = SemanticVersion::parse(version)) {
        return *v;
    }
    throw ServiceException(ShellMessages::installedVersionUnreadable(info.version));
}

SemanticVersion AppUpdateService::installedVersion() const { return installedVersionFrom(_options.packageInfo()); }

// Returns the manifest itself when its version is newer, else nothing. An unreadable installed
// version is not treated as "no update": the exception from installedVersion() goes on to the
// caller.
std::optional<AppUpdateManifest>
AppUpdateService::newerThanInstalledFromManifest(const AppUpdateManifest& manifest) const {
    const SemanticVersion installed = installedVersion();
    if (SemanticVersion::isNewer(manifest.version, installed)) {
        return manifest;
    }
    return std::nullopt;
}

// A blank folder option means the temp folder. The download target and the log's folder both come
// from here, so they stay together.
QString AppUpdateService::setupFilePath() const {
    const QString folder =
        _options.downloadFolder.trimmed().isEmpty() ? PlatformEnvironment::tempFolder() : _options.downloadFolder;
    return QDir(folder).filePath(QString::fromLatin1(kSetupFileName));
}

// Refuses nothing itself: a missing address goes on as an empty URL and a missing digest as an
// empty optional.
InstallerDownload* AppUpdateService::createInstallerDownload(const AppUpdateManifest& manifest,
                                                             QObject* parent) const {
    const QString address = manifest.resolveDownloadUrl();
    const QUrl url = address.isEmpty() ? QUrl() : QUrl(address, QUrl::StrictMode);
    return new InstallerDownload(url, manifest.setupSha256, setupFilePath(), _options.downloadTimeouts, parent);
}

// The setup runs with no windows, message boxes or restart of its own, so the log beside the setup
// file is where to look for what it did.
QStringList AppUpdateService::installerArguments() const {
    const QString logPath =
        QDir::toNativeSeparators(QFileInfo(setupFilePath()).dir().filePath(QString::fromLatin1(kSetupLogFileName)));
    return {QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
            QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/LOG=") + logPath};
}

// Throws a ServiceException with its own message for each obstacle: no installer support, no file,
// or a failed start. A normal return means that the setup was started, not that it has finished.
void AppUpdateService::runInstaller(const QString& setupPath, InstallerLauncher& launcher) const {
    if (!launcher.canRunInstallers()) {
        throw ServiceException(ShellMessages::installersNotSupported());
    }
    if (!QFileInfo::exists(setupPath)) {
        throw ServiceException(ShellMessages::setupFileMissing(setupPath));
    }
    if (!launcher.startDetached(setupPath, installerArguments())) {
        throw ServiceException(ShellMessages::setupFileStartFailed(setupPath));
    }
}
