/*
 * Streams a form upload as three consecutive stretches: a prepared head, the file's bytes and a
 * closing boundary. The constructor fixes all lengths before the device opens, and readData uses
 * the single counter _sent to tell which stretch comes next. The file is read strictly forward, so
 * its own position moves in step with _sent.
 */
#include "net/multipart_file_body.h"

#include <QFileInfo>
#include <QUuid>
#include <stdexcept>

namespace {

// A quoted form value may not carry quotes or line breaks.
QByteArray quotable(QByteArray text) {
    text.replace('"', "").replace('\r', "").replace('\n', "");
    return text;
}

} // namespace

MultipartFileBody::MultipartFileBody(const QList<QPair<QByteArray, QString>>& fields, const QByteArray& fileField,
                                     const QString& filePath, const QByteArray& fileContentType, QObject* parent)
    : QIODevice(parent), _file(filePath) {
    if (!_file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(_file.errorString().toStdString());
    }
    // Taken once: the part's Content-Length and _total both rest on it, so bytes appended to the
    // file later are not sent.
    _fileSize = _file.size();
    _boundary = "----RuziDov" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    for (const auto& [name, value] : fields) {
        _head += "--" + _boundary + "\r\nContent-Disposition: form-data; name=\"" + quotable(name) + "\"\r\n\r\n" +
                 value.toUtf8() + "\r\n";
    }
    _head += "--" + _boundary + "\r\nContent-Disposition: form-data; name=\"" + quotable(fileField) +
             "\"; filename=\"" + quotable(QFileInfo(filePath).fileName().toUtf8()) + "\"\r\nContent-Type: " +
             fileContentType + "\r\nContent-Length: " + QByteArray::number(_fileSize) + "\r\n\r\n";
    _tail = "\r\n--" + _boundary + "--\r\n";
    _total = _head.size() + _fileSize + _tail.size();
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// The base class adds whatever it holds in its own buffer, such as bytes put back by a reader.
qint64 MultipartFileBody::bytesAvailable() const { return (_total - _sent) + QIODevice::bytesAvailable(); }

qint64 MultipartFileBody::readData(char* data, qint64 maxSize) {
    qint64 written = 0;
    // Does nothing when _sent lies outside the part, so the stretches can simply be tried in
    // order. With a head of 200 bytes, _sent at 150 and maxSize 100, 50 bytes come from the head
    // and up to 50 from the file.
    auto copy = [&](const QByteArray& part, qint64 partStart) {
        const qint64 offset = _sent - partStart;
        if (offset < 0 || offset >= part.size() || written >= maxSize) {
            return;
        }
        const qint64 n = qMin(part.size() - offset, maxSize - written);
        memcpy(data + written, part.constData() + offset, size_t(n));
        written += n;
        _sent += n;
    };
    copy(_head, 0);
    const qint64 fileStart = _head.size();
    if (written < maxSize && _sent >= fileStart && _sent < fileStart + _fileSize) {
        const qint64 n = _file.read(data + written, qMin(maxSize - written, fileStart + _fileSize - _sent));
        if (n < 0) {
            setErrorString(_file.errorString());
            return -1;
        }
        if (n == 0) {
            // The file shrank while it was being sent: the body would lie
            // about its length.
            setErrorString(QStringLiteral("the file ended before its length"));
            return -1;
        }
        written += n;
        _sent += n;
    }
    // After a short file read _sent is still before the tail, the offset is negative, and the tail
    // waits for a later call.
    copy(_tail, fileStart + _fileSize);
    // The end is reported only by a call that delivered nothing, so the last bytes are never lost.
    if (written == 0 && _sent >= _total) {
        return -1;
    }
    return written;
}
