/*
 * Compresses and decompresses whole buffers in memory with zlib. Decompression answers all its
 * failures with the input itself, so a caller sees either complete output or the original bytes,
 * while compression answers a failure with an empty array.
 */
#include "foundation/maybe_gunzip_bytes.h"

#include <zlib.h>

QByteArray maybeGunzipBytes(const QByteArray& bytes) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1F ||
        static_cast<unsigned char>(bytes[1]) != 0x8B) {
        return bytes;
    }
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer, not the zlib ones.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
        return bytes;
    }
    QByteArray out;
    char buffer[64 * 1024];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (true) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof(buffer);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            break;
        }
        out.append(buffer, static_cast<qsizetype>(sizeof(buffer) - zs.avail_out));
        // Bytes after the last member that don't start with the magic are ignored; the output so
        // far still counts.
        if (rc == Z_STREAM_END) {
            // A further gzip member may follow (concatenated streams).
            if (zs.avail_in >= 2 && zs.next_in[0] == 0x1F && zs.next_in[1] == 0x8B) {
                if (inflateReset(&zs) != Z_OK) {
                    rc = Z_DATA_ERROR;
                    break;
                }
                continue;
            }
            break;
        }
        if (zs.avail_in == 0 && zs.avail_out != 0) {
            // Input ran out before the end of the stream: truncated.
            rc = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
    // Output gathered before an error is dropped, so half a text never passes for a whole one.
    return rc == Z_STREAM_END ? out : bytes;
}

QByteArray gzipBytes(const QByteArray& bytes) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    QByteArray out;
    // The single deflate call below must finish in one go, so the buffer is sized to the worst
    // case first and cut to the written length afterwards.
    out.resize(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const auto written = static_cast<qsizetype>(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        return {};
    }
    out.resize(written);
    return out;
}
