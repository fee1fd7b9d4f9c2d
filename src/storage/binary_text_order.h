#pragma once

#include <QByteArrayView>
#include <QStringView>

// SQLite's BINARY order of texts stored as UTF-8 (byte by byte, so by code
// point) on their UTF-16 forms: the units compare as they are once the
// surrogates are moved above the rest of the basic plane. Rows read in
// `ORDER BY column` order stay in order under it.
class BinaryTextOrder {
public:
    // Below 0 when a sorts first, 0 when equal, above 0 when b sorts first.
    static int compare(QStringView a, QStringView b);
    static bool less(QStringView a, QStringView b) { return compare(a, b) < 0; }
    // The same order on the texts as stored, byte by byte.
    static int compareStored(QByteArrayView a, QByteArrayView b);
    // A unit's place in that order: units compare as their ranks do.
    static int rank(char16_t unit) {
        if (unit >= 0xD800 && unit < 0xE000) {
            return unit + 0x2000;
        }
        return unit >= 0xE000 ? unit - 0x800 : unit;
    }
};
