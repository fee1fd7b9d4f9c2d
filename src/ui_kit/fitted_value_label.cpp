/*
 * Draws a figure at the largest pixel size between two limits at which its widest line fits the
 * label. Setters, resizes and shows lead to refit, which picks the font size and switches word
 * wrap. The size hints and heightForWidth work from the two limits and not from the font now
 * drawn, so shrinking the type does not change what the label asks of its layout. The const
 * measuring methods share a cache that keepMeasuresFresh must check before it is read.
 */
#include "ui_kit/fitted_value_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QStringList>
#include <algorithm>

FittedValueLabel::FittedValueLabel(const QString& text, int pixelSize, int leastPixelSize, QFont::Weight weight,
                                   QWidget* parent)
    : QLabel(text, parent), _pixelSize(pixelSize), _leastPixelSize(qMin(leastPixelSize, pixelSize)), _weight(weight) {
    // Plain text keeps markup characters literal, so what is drawn is what the metrics measure.
    setTextFormat(Qt::PlainText);
    setFont(sized(_pixelSize));
}

// QLabel::setText is not virtual: a call through a QLabel pointer bypasses this method and its
// refit.
void FittedValueLabel::setText(const QString& text) {
    if (text == QLabel::text()) {
        return;
    }
    QLabel::setText(text);
    updateGeometry();
    refitIfShown();
}

void FittedValueLabel::refitIfShown() {
    // A hidden label is fitted when it is shown (or laid out), at the width
    // it then has.
    if (isVisible()) {
        refit();
    }
}

void FittedValueLabel::setPixelSizes(int pixelSize, int leastPixelSize) {
    _pixelSize = pixelSize;
    _leastPixelSize = qMin(leastPixelSize, pixelSize);
    setFont(sized(_pixelSize));
    updateGeometry();
    refitIfShown();
}

void FittedValueLabel::setBreakable(bool breakable) {
    _breakable = breakable;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(breakable);
    setSizePolicy(policy);
    updateGeometry();
    refitIfShown();
}

// Starts from the label's current font, so the family carries over while size and weight are
// replaced.
QFont FittedValueLabel::sized(int pixels) const {
    QFont f = font();
    f.setPixelSize(pixels);
    f.setWeight(_weight);
    return f;
}

int FittedValueLabel::widthOf(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

void FittedValueLabel::keepMeasuresFresh() const {
    // The base font is compared at full size, so the smaller font that refit sets does not count
    // as a change and the cache survives it. Limits of 24 and 12 give 13 width slots; since the
    // least size never exceeds the full one, there is at least one.
    const QFont base = sized(_pixelSize);
    const size_t sizes = size_t(_pixelSize - _leastPixelSize + 1);
    if (_widths.size() != sizes || _widthsText != text() || _widthsFont != base ||
        _heightsMargins != contentsMargins() || _heightsAlignment != int(alignment()) ||
        _heightsBreakable != _breakable) {
        _widths.assign(sizes, -1);
        _heights.clear();
        _widthsText = text();
        _widthsFont = base;
        _heightsMargins = contentsMargins();
        _heightsAlignment = int(alignment());
        _heightsBreakable = _breakable;
    }
}

int FittedValueLabel::widthAt(int pixels) const {
    if (pixels < _leastPixelSize || pixels > _pixelSize) {
        return widthOf(QFontMetrics(sized(pixels)), text());
    }
    keepMeasuresFresh();
    // With a least size of 12, the width at 14 pixels sits in slot 2.
    int& width = _widths[size_t(pixels - _leastPixelSize)];
    if (width < 0) {
        width = widthOf(QFontMetrics(sized(pixels)), text());
    }
    return width;
}

int FittedValueLabel::pixelsFor(int room) const {
    int pixels = _pixelSize;
    // Steps down from the full size and stops at the first that fits. If none does, the least size
    // comes back although the text is still too wide, and callers compare widthAt with the room
    // again to learn that.
    while (pixels > _leastPixelSize && widthAt(pixels) > room) {
        --pixels;
    }
    return pixels;
}

int FittedValueLabel::brokenHeight(const QFont& font, int width) const {
    const QFontMetrics fm(font);
    // The rectangle is far taller than a figure needs, so only the width limits the layout and the
    // result is the height the wrapped text takes.
    return fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), int(alignment()) | Qt::TextWordWrap, text())
        .height();
}

QSize FittedValueLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    const QFontMetrics least(sized(_leastPixelSize));
    const QFontMetrics full(sized(_pixelSize));
    const int lines = int(text().count(QLatin1Char('\n'))) + 1;
    int width = widthAt(_leastPixelSize);
    if (_breakable) {
        // The widest word: a number and its currency may part, a number
        // never.
        width = 0;
        for (const QString& word : QString(text()).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(QLatin1Char(' '))) {
            width = std::max(width, least.horizontalAdvance(word));
        }
    }
    // The height is that of the full size even though the width is for the least, so the box keeps
    // its height while the type shrinks.
    return {width + m.left() + m.right(), full.lineSpacing() * lines + m.top() + m.bottom()};
}

QSize FittedValueLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    const QFontMetrics full(sized(_pixelSize));
    const int lines = int(text().count(QLatin1Char('\n'))) + 1;
    return {widthAt(_pixelSize) + m.left() + m.right(), full.lineSpacing() * lines + m.top() + m.bottom()};
}

int FittedValueLabel::heightForWidth(int width) const {
    keepMeasuresFresh();
    if (const auto it = _heights.constFind(width); it != _heights.constEnd()) {
        return *it;
    }
    const int height = measuredHeightFor(width);
    // At most 64 widths are kept; further ones are measured at each call until a change clears the
    // table.
    if (_heights.size() < 64) {
        _heights.insert(width, height);
    }
    return height;
}

int FittedValueLabel::measuredHeightFor(int width) const {
    const QMargins m = contentsMargins();
    const int room = width - m.left() - m.right();
    const int pixels = pixelsFor(room);
    const QFont f = sized(pixels);
    const int lines = int(text().count(QLatin1Char('\n'))) + 1;
    const int whole = QFontMetrics(f).lineSpacing() * lines;
    // Text that fits keeps at least the full-size height. Otherwise the type is at its least size
    // and wraps: with a line spacing of 17 there, a figure broken in two needs max(17, 34) = 34
    // plus the margins.
    if (!_breakable || widthAt(pixels) <= room) {
        return std::max(whole, sizeHint().height() - m.top() - m.bottom()) + m.top() + m.bottom();
    }
    return std::max(whole, brokenHeight(f, room)) + m.top() + m.bottom();
}

bool FittedValueLabel::showsWhole() const {
    const QRect room = contentsRect();
    const QFontMetrics fm(font());
    if (!wordWrap()) {
        return widthOf(fm, text()) <= room.width() + 1 &&
               fm.lineSpacing() * (int(text().count(QLatin1Char('\n'))) + 1) <= room.height() + 1;
    }
    // Word wrap does not split a word, so one wider than the label would be cut without adding
    // height; the height check alone would miss it.
    for (const QString& word : QString(text()).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(QLatin1Char(' '))) {
        if (fm.horizontalAdvance(word) > room.width() + 1) {
            return false;
        }
    }
    return brokenHeight(font(), room.width()) <= room.height() + 1;
}

void FittedValueLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void FittedValueLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    refit();
}

void FittedValueLabel::refit() {
    const int room = contentsRect().width();
    const int pixels = pixelsFor(room);
    if (pixels != font().pixelSize()) {
        setFont(sized(pixels));
    }
    const bool breaks = _breakable && widthAt(pixels) > room;
    if (breaks != wordWrap()) {
        QLabel::setWordWrap(breaks);
        // QLabel::setWordWrap makes the height-for-width flag follow the wrapping. It is put back
        // to _breakable, or a breakable label that fits on its line would no longer be asked for
        // its height at narrower widths.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(_breakable);
        setSizePolicy(policy);
        updateGeometry();
    }
}
