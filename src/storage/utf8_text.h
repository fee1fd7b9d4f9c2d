#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

// A text already in UTF-8 (a JSON payload written as bytes, say), bound by
// the SQL helpers as text as it is, without a trip through UTF-16 and back.
// Anything that reads it as a QString gets the same text.
struct Utf8Text {
    QByteArray bytes;

    // The value to bind.
    static QVariant value(QByteArray bytes);
};
Q_DECLARE_METATYPE(Utf8Text)
