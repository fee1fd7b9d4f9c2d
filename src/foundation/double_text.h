#pragma once

#include <QString>
#include <string>

// Writes a double as text in the shortest form that reads back to the same
// value, with ".0" on whole values ("5.0", "1000.0", "0.1"). Backups, the
// settings file and outbox payloads all depend on this exact form.
class DoubleText {
public:
    static std::string format(double value);
    static QString toQString(double value);
};
