#pragma once

#include <QString>
#include <QVariant>

// Two values as a caller tells them apart: the same type, the same
// null-ness, the same value (reals bit for bit, so a negative zero is not
// zero), and for texts whether the text itself is null.
class ExactValue {
public:
    static bool same(const QVariant& a, const QVariant& b);
    // Type and value, for a failure message.
    static QString describe(const QVariant& v);
};
