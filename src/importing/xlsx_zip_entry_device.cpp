/*
 * Feeds an XML reader from a ZIP entry through readData(), which inflates into the caller's
 * buffer, charges the shared budget and then measures the text between brackets.
 */
#include "importing/xlsx_zip_entry_device.h"

#include <zip.h>

XlsxZipEntryDevice::XlsxZipEntryDevice(zip* archive, qint64 index, qint64& budget) : _budget(budget) {
    // A failed open is only recorded; the caller must ask failed() before reading.
    _file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    _failed = _file == nullptr;
    open(QIODevice::ReadOnly);
}

XlsxZipEntryDevice::~XlsxZipEntryDevice() {
    if (_file) {
        zip_fclose(_file);
    }
}

qint64 XlsxZipEntryDevice::readData(char* data, qint64 maxSize) {
    if (_failed || _tooLarge || _atEnd || !_file) {
        return _atEnd ? -1 : 0;
    }
    if (maxSize <= 0) {
        return 0; // a probe, not the end of the entry
    }
    const zip_int64_t n = zip_fread(_file, data, zip_uint64_t(maxSize));
    if (n < 0) {
        _failed = true;
        return -1;
    }
    if (n == 0) {
        _atEnd = true;
        return -1;
    }
    _budget -= n;
    if (_budget < 0) {
        _tooLarge = true;
        return -1;
    }
    // _run lives across calls because a long text or tag may span several chunks.
    for (zip_int64_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '<' || c == '>') {
            _run = 0;
        } else if (++_run > kMaxRunBytes) {
            _tooLarge = true;
            _runTooLong = true;
            return i > 0 ? qint64(i) : -1;
        }
    }
    return qint64(n);
}
