#pragma once

#include <QByteArray>

// Bytes that begin with the gzip magic (0x1F 0x8B) are decompressed; any
// other input, and input that fails to decompress, comes back unchanged.
QByteArray maybeGunzipBytes(const QByteArray& bytes);

// gzip-compresses bytes (used for uploads and by tests).
QByteArray gzipBytes(const QByteArray& bytes);
