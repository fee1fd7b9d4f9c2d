#pragma once

#include <QIODevice>
#include <QString>

struct zip;
struct zip_file;

// One entry of an open ZIP archive read as a stream: the entry is inflated a
// chunk at a time while the reader asks for bytes, so no whole part is ever
// held in memory. The device keeps its own count of inflated bytes against
// a budget shared by every entry of one workbook, and refuses a run of more
// than kMaxRunBytes between two markup brackets (one text or one tag): past
// either it stops with tooLarge() set, and the XML reader sees a cut-off
// document.
class XlsxZipEntryDevice : public QIODevice {
public:
    static constexpr qint64 kMaxRunBytes = qint64(16) * 1024 * 1024;

    // budget: the inflated bytes the workbook may still use; lowered as the
    // entry is read.
    XlsxZipEntryDevice(zip* archive, qint64 index, qint64& budget);
    ~XlsxZipEntryDevice() override;

    bool isSequential() const override { return true; }
    // A stream's end is known only once the entry gave its last byte.
    bool atEnd() const override { return (_atEnd || _failed || _tooLarge) && QIODevice::bytesAvailable() == 0; }
    bool failed() const { return _failed; }
    bool tooLarge() const { return _tooLarge; }
    // Whether the limit it stopped at was one text or tag too long (else the
    // workbook's inflated bytes ran out).
    bool runTooLong() const { return _runTooLong; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file* _file = nullptr;
    qint64& _budget;
    qint64 _run = 0;
    bool _failed = false;
    bool _tooLarge = false;
    bool _runTooLong = false;
    bool _atEnd = false;
};
