#include "foundation/perceived_text.h"

#include <QTextBoundaryFinder>

namespace {
// The position after the `count`-th character, or -1 when the text has no
// more than `count` characters.
qsizetype endOf(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++seen == count) {
            const qsizetype at = finder.position();
            return at < text.size() ? at : -1;
        }
    }
    return -1;
}
} // namespace

qsizetype PerceivedText::length(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0) {
        ++count;
    }
    return count;
}

bool PerceivedText::exceeds(const QString& text, qsizetype limit) {
    // A character takes at least one unit.
    if (text.size() <= limit) {
        return false;
    }
    if (limit <= 0) {
        return !text.isEmpty();
    }
    return endOf(text, limit) >= 0;
}

QString PerceivedText::left(const QString& text, qsizetype count) {
    if (text.size() <= count) {
        return text;
    }
    if (count <= 0) {
        return {};
    }
    const qsizetype end = endOf(text, count);
    return end < 0 ? text : text.left(end);
}
