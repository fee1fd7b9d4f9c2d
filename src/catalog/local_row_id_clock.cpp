/*
 * Reads the system clock, whose values can step back when it is adjusted.
 */
#include "catalog/local_row_id_clock.h"

#include <chrono>

qint64 LocalRowIdClock::nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
