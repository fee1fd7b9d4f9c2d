#pragma once

#include <QFontMetrics>
#include <QString>

// A one-line text for a given width: the whole text when it fits, else the
// text shortened with an ellipsis at its end (in either direction of
// writing). QFontMetrics::elidedText alone may shorten a text that is given
// exactly the width horizontalAdvance reports for it, since it measures
// with unrounded advances; a chip or label sized to its text then shows
// "Ca…" for "Card".
namespace FittedText {
QString fit(const QFontMetrics& metrics, const QString& text, int room);
// For a painted figure, which is never shortened: the font made smaller, a
// pixel at a time down to a least pixel size, until the text fits the room
// (the font itself when it fits; the least size when nothing does, and the
// caller wraps the text).
QFont figureFont(const QFont& font, const QString& text, int room, int leastPixelSize);
} // namespace FittedText
