#pragma once

#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// Time limits of an installer download: the response headers after the
// request, then each gap between two chunks.
struct InstallerDownloadTimeouts {
    int headersMs = 720000;
    int idleMs = 720000;
};

// Downloads the setup program into a file, checking it on the way: the
// address must pass HttpTransportPolicy (HTTPS, loopback HTTP for tests),
// status 200, a body beginning "MZ" of at least 8 MiB, and the SHA-256 the
// manifest names. The bytes go to a temporary file beside the destination
// that only becomes the destination after every check passed; a failure or
// a cancel removes it, so nothing unverified is ever left behind.
//
// Emits progress(fraction) after each chunk with 0.0..1.0, or a negative
// value while the total size is unknown, and 1.0 at the end; then exactly
// one of succeeded(path), failed(message) or cancelled().
class InstallerDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMinimumSetupBytes = 8388608; // 8 MiB

    using Timeouts = InstallerDownloadTimeouts;

    InstallerDownload(QUrl url, std::optional<QString> expectedSha256, QString destinationPath,
                      Timeouts timeouts = {}, QObject* parent = nullptr);
    ~InstallerDownload() override;

    void start();
    void cancel();
    bool isRunning() const { return _running; }
    QString destinationPath() const { return _destinationPath; }

    // "Downloaded setup is too small (8.0 MB) — ..." and kin, in English as
    // the maker's server messages are.
    static QString validateSetupHeaderAndSize(const QByteArray& firstBytes, qint64 size);

Q_SIGNALS:
    void progress(double fraction);
    void succeeded(const QString& path);
    void failed(const QString& message);
    void cancelled();

private:
    void onReadyRead();
    void onFinished();
    void fail(const QString& message);
    void cleanUp();

    QUrl _url;
    std::optional<QString> _expectedSha256;
    QString _destinationPath;
    Timeouts _timeouts;
    QNetworkAccessManager* _manager = nullptr;
    QPointer<QNetworkReply> _reply;
    std::unique_ptr<QSaveFile> _file;
    QCryptographicHash _hash{QCryptographicHash::Sha256};
    QTimer _watchdog;
    QByteArray _firstBytes;
    qint64 _received = 0;
    qint64 _total = -1;
    bool _running = false;
    bool _done = false;
    bool _timedOut = false;
    bool _cancelRequested = false;
    bool _statusChecked = false;
};
