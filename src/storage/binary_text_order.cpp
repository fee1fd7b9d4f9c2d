/*
 * Orders UTF-16 text the way SQLite orders the same text in UTF-8, and orders the stored bytes
 * directly.
 */
#include "storage/binary_text_order.h"

#include <algorithm>
#include <cstring>

int BinaryTextOrder::compare(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* x = a.data();
    const QChar* y = b.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = x[i].unicode();
        const char16_t v = y[i].unicode();
        if (u != v) {
            // Raw units would misplace surrogates: U+FF01 ranks 0xF701, below an emoji's first
            // unit 0xD83D at 0xF83D.
            return rank(u) < rank(v) ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int BinaryTextOrder::compareStored(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n <= 0 ? 0 : std::memcmp(a.data(), b.data(), std::size_t(n));
    if (c != 0) {
        return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
