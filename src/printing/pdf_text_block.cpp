#include "printing/pdf_text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

namespace {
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
// Every run of digits with its separators (a date,
// a time, an amount, a phone number) is isolated left to right, so
// 05-03-2026 and 15.00% read as written instead of being reordered piece by
// piece around the separators. A date and its time joined by " - " are one
// run, so the date comes first in a right-to-left line too. Digits that
// continue a word (NIF-778) stay with it.
QString embedNumberRuns(const QString& text, Qt::LayoutDirection direction) {
    Q_UNUSED(direction); // Arabic words in a left-to-right line turn digits around too
    static const QRegularExpression run(
        QStringLiteral(R"((?<![\p{L}\p{N}.,+-])[-+]?\d(?:[\d.,:%-]| (?=\d)| - (?=\d))*)"));
    QString out;
    qsizetype from = 0;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // After a Latin word the digits already run with it (Espresso 2).
        bool afterLatin = false;
        for (qsizetype i = m.capturedStart() - 1; i >= 0; --i) {
            const QChar c = text.at(i);
            if (c.isLetter()) {
                afterLatin = c.script() == QChar::Script_Latin;
                break;
            }
        }
        out += text.mid(from, m.capturedStart() - from);
        out += afterLatin ? m.captured(0) : QChar(0x2066) + m.captured(0) + QChar(0x2069);
        from = m.capturedEnd();
    }
    out += text.mid(from);
    return out;
}
} // namespace

PdfTextBlock::PdfTextBlock(QString text, PdfTextStyle style, Qt::LayoutDirection direction, Align align, bool wrap)
    : _text(embedNumberRuns(text, direction)), _style(std::move(style)), _direction(direction), _align(align), _wrap(wrap) {}

Qt::LayoutDirection PdfTextBlock::direction(bool rtl) { return rtl ? Qt::RightToLeft : Qt::LeftToRight; }

bool PdfTextBlock::looksNumeric(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?[0-9][0-9.,\s]*%?\s*$)"));
    return number.match(text).hasMatch();
}

double PdfTextBlock::heightFor(double width, QPaintDevice* device) const {
    const QFont font(_style.font(), device);
    if (_text.isEmpty()) {
        return QFontMetricsF(font, device).lineSpacing() * _style.lineHeight;
    }
    QTextLayout layout(_text, font, device);
    QTextOption option;
    option.setTextDirection(_direction);
    option.setWrapMode(_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    return layoutText(layout, width, _style.lineHeight, QFontMetricsF(font, device).lineSpacing());
}

double PdfTextBlock::naturalWidth(QPaintDevice* device) const {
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
    return w;
}

void PdfTextBlock::paint(QPainter& painter, const QRectF& area) const {
    if (_text.isEmpty()) {
        return;
    }
    QPaintDevice* device = painter.device();
    const QFont font(_style.font(), device);
    const bool numeric = looksNumeric(QString(_text).remove(QChar(0x2066)).remove(QChar(0x2069)));
    const Qt::LayoutDirection textDirection = numeric ? Qt::LeftToRight : _direction;
    // The edge is chosen from the paragraph's direction, not the number's.
    Qt::Alignment h = Qt::AlignHCenter;
    if (_align == Align::Start) {
        h = _direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    } else if (_align == Align::End) {
        h = _direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    }
    QTextLayout layout(_text, font, device);
    QTextOption option;
    option.setTextDirection(textDirection);
    option.setAlignment(h | Qt::AlignAbsolute);
    option.setWrapMode(_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layoutText(layout, area.width(), _style.lineHeight, QFontMetricsF(font, device).lineSpacing());
    painter.save();
    painter.setPen(_style.color);
    layout.draw(&painter, area.topLeft());
    painter.restore();
}
