/*
 * Builds the maker's web, chat and phone strings from the fields of a MakerEndpoints value and
 * keeps one program-wide value behind a mutex. current() returns a copy made under the lock, so
 * addresses are built from it without locking and a later setCurrent() does not change it.
 */
#include "shell/maker_endpoints.h"

#include <QMutex>

namespace {
QMutex& endpointsMutex() {
    static QMutex m;
    return m;
}
MakerEndpoints& stored() {
    static MakerEndpoints e;
    return e;
}
} // namespace

QString MakerEndpoints::accountPageUrl() const {
    return QStringLiteral("https://") + webHost.trimmed() + QStringLiteral("/account.html");
}

QString MakerEndpoints::defaultManifestUrl() const {
    return QStringLiteral("https://") + webHost.trimmed() + QStringLiteral("/download/update-manifest.json");
}

QString MakerEndpoints::downloadPageUrl() const {
    return QStringLiteral("https://") + webHost.trimmed() + QStringLiteral("/download");
}

QString MakerEndpoints::supportChatUrl() const {
    return QStringLiteral("https://") + chatHost.trimmed() + QLatin1Char('/') + supportPhoneDigits.trimmed();
}

QString MakerEndpoints::supportNumberForReading() const { return QStringLiteral("+") + supportPhoneDigits.trimmed(); }

MakerEndpoints MakerEndpoints::current() {
    QMutexLocker lock(&endpointsMutex());
    return stored();
}

void MakerEndpoints::setCurrent(const MakerEndpoints& endpoints) {
    QMutexLocker lock(&endpointsMutex());
    stored() = endpoints;
}

// Takes no lock itself: setCurrent() does, and a QMutex must not be locked twice by one thread.
void MakerEndpoints::resetToDefaults() { setCurrent(MakerEndpoints{}); }
