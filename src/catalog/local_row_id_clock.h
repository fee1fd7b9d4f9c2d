#pragma once

#include <QtGlobal>

// The clock the ids of unit rows not saved yet ("local-...") are made from.
class LocalRowIdClock {
public:
    // Microseconds since the epoch on the wall clock.
    static qint64 nowMicros();
};
