/*
 * Turns lists of link kinds into one online flag and signals when that flag flips. The start takes
 * a first reading through the reader, then listens to the platform. Each platform change is read
 * again and passed on, and one that looks online is checked against the reader before the flag
 * moves.
 */
#include "cloud/sync_connectivity_service.h"

#include <QNetworkInformation>

SyncConnectivityService::SyncConnectivityService(Reader reader, QObject* parent)
    : QObject(parent), _reader(reader ? std::move(reader) : Reader(&SyncConnectivityService::platformReading)) {}

bool SyncConnectivityService::resultsOnline(const Reading& reading) {
    for (Kind k : reading) {
        if (k == Kind::mobile || k == Kind::wifi || k == Kind::ethernet || k == Kind::vpn) {
            return true;
        }
    }
    // Bluetooth, satellite and other links do not count as online by themselves, nor does an empty
    // reading.
    return false;
}

SyncConnectivityService::Quality SyncConnectivityService::qualityOf(const Reading& reading) {
    if (reading.isEmpty() || std::all_of(reading.begin(), reading.end(), [](Kind k) { return k == Kind::none; })) {
        return Quality::offline;
    }
    // The best link decides, so mobile plus wifi is fast; vpn alone falls through to standard.
    if (reading.contains(Kind::ethernet) || reading.contains(Kind::wifi)) {
        return Quality::fast;
    }
    if (reading.contains(Kind::mobile)) {
        return Quality::constrained;
    }
    return Quality::standard;
}

std::optional<SyncConnectivityService::Reading> SyncConnectivityService::platformReading() {
    QNetworkInformation* info = QNetworkInformation::instance();
    // instance() stays null until a backend is loaded, hence the second fetch below.
    if (!info && !QNetworkInformation::loadDefaultBackend()) {
        return std::nullopt;
    }
    info = QNetworkInformation::instance();
    if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown) {
        return std::nullopt;
    }
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected) {
        return Reading{Kind::none};
    }
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Cellular: return Reading{Kind::mobile};
    case QNetworkInformation::TransportMedium::WiFi: return Reading{Kind::wifi};
    case QNetworkInformation::TransportMedium::Bluetooth: return Reading{Kind::bluetooth};
    case QNetworkInformation::TransportMedium::Ethernet:
    case QNetworkInformation::TransportMedium::Unknown: return Reading{Kind::ethernet};
    }
    return Reading{Kind::ethernet};
}

bool SyncConnectivityService::probeOnline(bool force) const {
    const auto reading = _reader ? _reader() : std::nullopt;
    if (!reading) {
        // Without a reading, a forced probe answers offline, while an unforced one keeps the
        // current flag.
        return force ? false : _online;
    }
    return resultsOnline(*reading);
}

void SyncConnectivityService::start() {
    if (_started) {
        return;
    }
    _started = true;
    // Stored without a signal, so callers read isOnline() after starting. With the default reader
    // this also loads the backend that the listener below needs.
    _online = probeOnline(false);
    if (QNetworkInformation* info = QNetworkInformation::instance()) {
        const auto changed = [this]() {
            if (const auto r = platformReading()) {
                onReading(*r);
            }
        };
        // Passing this as context drops the connection when the service is destroyed.
        connect(info, &QNetworkInformation::reachabilityChanged, this, changed);
        connect(info, &QNetworkInformation::transportMediumChanged, this, changed);
    }
}

void SyncConnectivityService::onReading(const Reading& reading) {
    (void)qualityOf(reading);
    // For example, wifi arrives but the reader gives nothing: the result is offline.
    const bool online = resultsOnline(reading) ? probeOnline(true) : false;
    if (online != _online) {
        _online = online;
        Q_EMIT onlineChanged(online);
    }
}
