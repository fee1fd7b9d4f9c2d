#include "printing/pdf_text_block.h"

#include <QFontMetricsF>
#include <algorithm>
#include <atomic>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

namespace {
// Paragraphs laid out when measured keep their shaped glyphs until they
// are painted, so the paint does not shape them again; a long statement
// measures thousands of paragraphs before it paints the first, so only so
// many keep them at once (over every document being made), the rest are
// shaped again when painted.
constexpr int kLayoutsKeepingGlyphs = 2048;
std::atomic<int> layoutsKeepingGlyphs{0};

// Lays the text out at the width and returns the height taken.
double layoutText(QTextLayout& layout, double width, double lineFactor, double lineSpacing) {
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        const double h = qMax(line.height(), lineSpacing) * lineFactor;
        // Centre the glyphs in the taller line box.
        line.setPosition(QPointF(0, y + (h - line.height()) / 2.0));
        y += h;
    }
    layout.endLayout();
    return y;
}
// Whether the text holds a letter written right to left.
bool hasRightToLeftLetter(QStringView text) {
    for (const QChar c : text) {
        const auto d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL) {
            return true;
        }
    }
    return false;
}

// The most characters between two breaks (as measure() splits words: a
// no-break space joins the words beside it).
qsizetype longestWordLength(QStringView text) {
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c.isSpace() && c != QChar::Nbsp) {
            run = 0;
        } else {
            longest = qMax(longest, ++run);
        }
    }
    return longest;
}

bool hasLatinLetter(QStringView text) {
    for (const QChar c : text) {
        if (c.isLetter() && c.script() == QChar::Script_Latin) {
            return true;
        }
    }
    return false;
}

// Every token made of Latin letters, digits and punctuation (an amount, a
// date-time, an id, a barcode, an e-mail address, a reference such as
// 25AEAC1B) is isolated left to right whole, so a right-to-left line never
// reorders its pieces around the separators and letters inside it. A sign
// in front of the first digit belongs to the token. Neighbouring tokens
// share one isolate when only a space or " - " stands between them (a date
// and its time, 1 500) or when one of them is Latin text (Model 7, a Latin
// name with its comma), so they keep their order too. A time's Arabic
// marker ("ص", "م") right after it belongs to its unit, so it stays beside
// the time ("28-12-2026 - 2:44:04 م" is one unit read in that order, never
// with the marker parted at the date's side). Digits glued to a
// right-to-left word stay with that word.
QString embedNumberRuns(const QString& text) {
    static const QRegularExpression token(QStringLiteral(
        R"((?<![\p{L}\p{N}])[-+]?[\p{Latin}0-9](?:[^\s\p{Arabic}\p{Hebrew}]*[\p{Latin}0-9%])?)"));
    struct Span {
        qsizetype from;
        qsizetype to;
        bool latin;
    };
    QList<Span> spans;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const Span s{m.capturedStart(), m.capturedEnd(), hasLatinLetter(m.capturedView())};
        if (!spans.isEmpty()) {
            Span& last = spans.last();
            const QStringView gap = QStringView(text).mid(last.to, s.from - last.to);
            const bool plainJoin = gap == u" " || gap == u" - ";
            const bool latinJoin = (last.latin || s.latin) && !gap.contains(u'\n') && !hasRightToLeftLetter(gap);
            if (plainJoin || latinJoin) {
                last.to = s.to;
                last.latin = last.latin || s.latin;
                continue;
            }
        }
        spans << s;
    }
    if (spans.isEmpty()) {
        return text;
    }
    // A time followed by its Arabic marker takes the marker into its unit.
    static const QRegularExpression timeEnd(QStringLiteral("\\d{1,2}:\\d{2}(?::\\d{2})?$"));
    static const QRegularExpression marker(QStringLiteral(" [\\x{0635}\\x{0645}](?![\\p{L}\\p{N}])"));
    for (Span& s : spans) {
        if (QStringView(text).mid(s.from, s.to - s.from).toString().contains(timeEnd)) {
            const auto m = marker.match(text, s.to, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                s.to = m.capturedEnd();
            }
        }
    }
    QString out;
    out.reserve(text.size() + spans.size() * 2);
    qsizetype from = 0;
    for (const Span& s : spans) {
        out += QStringView(text).mid(from, s.from - from);
        out += QChar(0x2066);
        out += QStringView(text).mid(s.from, s.to - s.from);
        out += QChar(0x2069);
        from = s.to;
    }
    out += QStringView(text).mid(from);
    return out;
}
} // namespace

PdfTextBlock::PdfTextBlock(QString text, PdfTextStyle style, Qt::LayoutDirection direction, Align align, bool wrap)
    : _text(embedNumberRuns(text)), _style(std::move(style)), _direction(direction), _align(align), _wrap(wrap),
      _numeric(looksNumeric(text)) {}

PdfTextBlock::PdfTextBlock(const PdfTextBlock& other)
    : PdfBlock(other), _text(other._text), _style(other._style), _direction(other._direction), _align(other._align),
      _wrap(other._wrap), _breakInsideWords(other._breakInsideWords), _shrinkLongWords(other._shrinkLongWords),
      _longestWord(other._longestWord), _longestWordDpi(other._longestWordDpi), _natural(other._natural),
      _naturalDpi(other._naturalDpi), _numeric(other._numeric) {}

PdfTextBlock::~PdfTextBlock() { letKeptLayoutGo(); }

void PdfTextBlock::letKeptLayoutGo() const {
    if (_laidKeepsGlyphs) {
        _laidKeepsGlyphs = false;
        layoutsKeepingGlyphs.fetch_sub(1);
    }
    _laid.reset();
}

Qt::LayoutDirection PdfTextBlock::direction(bool rtl) { return rtl ? Qt::RightToLeft : Qt::LeftToRight; }

bool PdfTextBlock::looksNumeric(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?[0-9][0-9.,\s]*%?\s*$)"));
    return number.match(text).hasMatch();
}

double PdfTextBlock::fittedSize(double width, QPaintDevice* device) const {
    if (!_wrap || !_shrinkLongWords || _text.isEmpty()) {
        return _style.sizePt;
    }
    const int dpi = device ? device->logicalDpiX() : 72;
    // No glyph is wider than one and a half of its size (the wide Arabic
    // ligature signs aside): a text whose longest word has few enough
    // letters for the block fits unmeasured.
    const bool ligatureSigns = std::any_of(_text.begin(), _text.end(), [](QChar c) { return c.unicode() >= 0xFB50; });
    if (!ligatureSigns && double(longestWordLength(_text)) * _style.sizePt * 1.5 * dpi / 72.0 <= width) {
        return _style.sizePt;
    }
    if (_longestWordDpi != dpi) {
        const double w = measure(device, false).longestWord;
        // Glyph advances on the page may come out a little wider.
        _longestWord = w > 0 ? w * 1.01 + 1.0 : 0.0;
        _longestWordDpi = dpi;
    }
    if (_longestWord <= width || _longestWord <= 0) {
        return _style.sizePt;
    }
    return _style.sizePt * qMax(kMinWordScale, width / _longestWord);
}

double PdfTextBlock::heightFor(double width, QPaintDevice* device) const {
    const int dpi = device ? device->logicalDpiX() : 72;
    if (_laidDpi == dpi && _laidWidth == width) {
        return _laidHeight;
    }
    double height = 0;
    letKeptLayoutGo();
    const bool keep = layoutsKeepingGlyphs.fetch_add(1) < kLayoutsKeepingGlyphs;
    _laid = laidOut(width, device, &height, keep);
    _laidKeepsGlyphs = keep && _laid;
    if (keep && !_laid) {
        layoutsKeepingGlyphs.fetch_sub(1);
    }
    _laidWidth = width;
    _laidDpi = dpi;
    _laidHeight = height;
    return height;
}

std::unique_ptr<QTextLayout> PdfTextBlock::laidOut(double width, QPaintDevice* device, double* height,
                                                   bool keepGlyphs) const {
    QFont font(_style.font(), device);
    font.setPointSizeF(fittedSize(width, device));
    const double lineSpacing = QFontMetricsF(font, device).lineSpacing();
    if (_text.isEmpty()) {
        *height = lineSpacing * _style.lineHeight;
        return nullptr;
    }
    // The edge is chosen from the paragraph's direction, not the number's.
    Qt::Alignment h = Qt::AlignHCenter;
    if (_align == Align::Start) {
        h = _direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    } else if (_align == Align::End) {
        h = _direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    }
    // A line break of the text is a line break of the layout.
    QString shown = _text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(shown, font, device);
    layout->setCacheEnabled(keepGlyphs);
    QTextOption option;
    option.setTextDirection(_numeric ? Qt::LeftToRight : _direction);
    option.setAlignment(h | Qt::AlignAbsolute);
    option.setWrapMode(wrapMode());
    layout->setTextOption(option);
    *height = layoutText(*layout, width, _style.lineHeight, lineSpacing);
    return layout;
}

QTextOption::WrapMode PdfTextBlock::wrapMode() const {
    if (!_wrap) {
        return QTextOption::NoWrap;
    }
    return _breakInsideWords ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap;
}

PdfTextBlock::Extent PdfTextBlock::extent(QPaintDevice* device) const { return measure(device, true); }

PdfTextBlock::Extent PdfTextBlock::measure(QPaintDevice* device, bool withNatural) const {
    const QFontMetricsF metrics(QFont(_style.font(), device), device);
    Extent e;
    QString plain = _text;
    plain.remove(QChar(0x2066)).remove(QChar(0x2069));
    qsizetype lineStart = 0;
    while (lineStart <= plain.size()) {
        qsizetype lineEnd = plain.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0) {
            lineEnd = plain.size();
        }
        int words = 0;
        double lineWord = 0;
        // A no-break space joins the words beside it into one.
        const auto breaks = [](QChar c) { return c.isSpace() && c != QChar::Nbsp; };
        for (qsizetype i = lineStart; i < lineEnd;) {
            while (i < lineEnd && breaks(plain.at(i))) {
                ++i;
            }
            const qsizetype from = i;
            while (i < lineEnd && !breaks(plain.at(i))) {
                ++i;
            }
            if (i > from) {
                ++words;
                lineWord = qMax(lineWord, metrics.horizontalAdvance(plain.mid(from, i - from)));
            }
        }
        e.longestWord = qMax(e.longestWord, lineWord);
        if (withNatural) {
            // A line of one word is as wide as that word.
            const double natural =
                words > 1 ? metrics.horizontalAdvance(plain.mid(lineStart, lineEnd - lineStart)) : lineWord;
            e.natural = qMax(e.natural, natural);
        }
        lineStart = lineEnd + 1;
    }
    if (withNatural) {
        e.longestWord = qMin(e.longestWord, e.natural);
    }
    return e;
}

std::shared_ptr<PdfTextBlock> PdfTextBlock::resized(double sizePt, bool breakInsideWords) const {
    auto copy = std::make_shared<PdfTextBlock>(*this);
    copy->_style.sizePt = sizePt;
    copy->_breakInsideWords = breakInsideWords;
    // The table has fitted its columns to the words already.
    copy->_shrinkLongWords = false;
    copy->_longestWordDpi = 0;
    copy->_naturalDpi = 0;
    return copy;
}

double PdfTextBlock::naturalWidth(QPaintDevice* device) const {
    // Asked again and again while a page is laid out (a totals line asks on
    // every measure and paint): kept per device resolution.
    const int dpi = device ? device->logicalDpiX() : 72;
    if (_naturalDpi == dpi) {
        return _natural;
    }
    const QFont font(_style.font(), device);
    QTextLayout layout(_text, font, device);
    QTextOption option;
    option.setTextDirection(_direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double w = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);
        w = line.naturalTextWidth();
    }
    layout.endLayout();
    _natural = w;
    _naturalDpi = dpi;
    return w;
}

void PdfTextBlock::paint(QPainter& painter, const QRectF& area) const {
    if (_text.isEmpty()) {
        return;
    }
    QPaintDevice* device = painter.device();
    const int dpi = device ? device->logicalDpiX() : 72;
    std::unique_ptr<QTextLayout> layout;
    if (_laid && _laidDpi == dpi && _laidWidth == area.width()) {
        // Painted once: the kept height stays, the layout goes.
        layout = std::move(_laid);
        letKeptLayoutGo();
    } else {
        double height = 0;
        layout = laidOut(area.width(), device, &height);
    }
    painter.save();
    painter.setPen(_style.color);
    layout->draw(&painter, area.topLeft());
    painter.restore();
}
