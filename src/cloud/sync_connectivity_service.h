#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

// Watches the computer's network link and says when it goes between online
// and offline. It starts optimistic (online); a reading that looks online is
// confirmed by a fresh reading before it counts; only changes are emitted.
// The platform's reading comes from Qt's network information (a link whose
// kind the platform cannot tell counts as a wired one); tests give their own.
class SyncConnectivityService : public QObject {
    Q_OBJECT
public:
    enum class Kind { none, mobile, wifi, ethernet, vpn, bluetooth, other, satellite };
    enum class Quality { offline, standard, constrained, fast };
    using Reading = QList<Kind>;
    // The current reading, or none when the platform cannot tell.
    using Reader = std::function<std::optional<Reading>()>;

    explicit SyncConnectivityService(Reader reader = {}, QObject* parent = nullptr);

    // The first reading, then the listener on platform changes; once.
    void start();
    bool isOnline() const { return _online; }
    bool isStarted() const { return _started; }
    // A new reading arrived (the platform listener calls this).
    void onReading(const Reading& reading);

    static bool resultsOnline(const Reading& reading);
    static Quality qualityOf(const Reading& reading);
    static std::optional<Reading> platformReading();

Q_SIGNALS:
    void onlineChanged(bool online);

private:
    bool probeOnline(bool force) const;

    Reader _reader;
    bool _online = true;
    bool _started = false;
};
