#pragma once

#include <QString>

// Lengths as a person counts them: one character per grapheme cluster, so a
// letter with its vowel marks, an emoji or a flag counts once, however many
// UTF-16 units it takes.
class PerceivedText {
public:
    static qsizetype length(const QString& text);
    // Whether the text holds more than `limit` characters; reads no further
    // than the character past the limit.
    static bool exceeds(const QString& text, qsizetype limit);
    // The first `count` characters, never cutting one in two.
    static QString left(const QString& text, qsizetype count);
};
