#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>

// A multipart/form-data body whose file part is read from disk as it is
// sent, so that a large file never sits in memory. The device is
// sequential and reports the body's whole length: the network layer sends
// it with its Content-Length and, since it cannot be rewound, never sends
// it a second time by itself.
class MultipartFileBody : public QIODevice {
    Q_OBJECT
public:
    // fields: name and value pairs, sent before the file in this order.
    // Throws std::runtime_error when the file cannot be opened.
    MultipartFileBody(const QList<QPair<QByteArray, QString>>& fields, const QByteArray& fileField,
                      const QString& filePath, const QByteArray& fileContentType, QObject* parent = nullptr);

    QByteArray contentType() const { return "multipart/form-data; boundary=" + _boundary; }
    bool isSequential() const override { return true; }
    qint64 size() const override { return _total; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override { return _sent >= _total && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray _boundary;
    QByteArray _head;
    QByteArray _tail;
    QFile _file;
    qint64 _fileSize = 0;
    qint64 _total = 0;
    qint64 _sent = 0;
};
