/*
 * Judges by key timing whether a text was scanned: keyTyped records each press, one slow gap
 * spoils the burst until reset, and isScan decides when Enter arrives.
 */
#include "invoicing/search_field_burst.h"

void SearchFieldBurst::keyTyped(qint64 nowUs) {
    if (!_first) {
        _first = nowUs;
    } else if (_last && nowUs - *_last > kMaxKeyGapUs) {
        _broken = true;
    }
    _last = nowUs;
    ++_count;
}

void SearchFieldBurst::reset() { *this = SearchFieldBurst(); }

bool SearchFieldBurst::isScan(qint64 enterUs, int textLength) const {
    if (_broken || !_first || !_last || _count < kMinLength || _count != textLength) {
        return false;
    }
    return enterUs - *_last <= kMaxKeyGapUs && enterUs - *_first <= kMaxBurstUs;
}
