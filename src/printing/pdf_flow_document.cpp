/*
 * Collects blocks, then renders them in one pass down the pages. Breaks and keep-together marks
 * are stored as block indexes, so they depend on the order of the add calls. Rendering measures
 * every block before painting starts, because a roll page needs its total height first. The
 * finished bytes are then patched to carry the exact page size, which also means correcting the
 * file's table of object offsets.
 */
#include "printing/pdf_flow_document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {
// Writes at most four decimals: 226.77170 gives "226.7717" and 595 gives "595". The zeros are cut
// only as far as the point, so 800 keeps its own.
QByteArray pointText(double value) {
    QByteArray t = QByteArray::number(value, 'f', 4);
    while (t.endsWith('0')) {
        t.chop(1);
    }
    if (t.endsWith('.')) {
        t.chop(1);
    }
    return t;
}
} // namespace

PdfFlowDocument::PdfFlowDocument(PdfPageSpec page) : _page(page) {}

void PdfFlowDocument::add(PdfBlockPtr block) {
    if (block) {
        _blocks << std::move(block);
    }
}

void PdfFlowDocument::add(const QList<PdfBlockPtr>& blocks) {
    for (const PdfBlockPtr& b : blocks) {
        add(b);
    }
}

void PdfFlowDocument::setPageHeader(QList<PdfBlockPtr> blocks) {
    _pageHeader.clear();
    for (PdfBlockPtr& b : blocks) {
        if (b) {
            _pageHeader << std::move(b);
        }
    }
}

// Stores the index the next block will get; with no block after it, the mark has no effect.
void PdfFlowDocument::addPageBreak() { _breaksBefore << _blocks.size(); }

void PdfFlowDocument::keepWithNext() {
    if (!_blocks.isEmpty()) {
        _keptWithNext << _blocks.size() - 1;
    }
}

QByteArray PdfFlowDocument::render(const QString& title) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const double contentWidth = _page.contentWidthPt();
    double pageHeight = _page.heightPt;
    {
        // The scope ends the painter and then the writer, so the PDF is complete before the buffer
        // is closed and its bytes are used.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit is one point
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("RuziDov"));
        QList<double> heights;
        heights.reserve(_blocks.size());
        for (const PdfBlockPtr& b : _blocks) {
            // Measured on the writer itself, after its resolution is set, so that heights come out
            // in points.
            heights << b->heightFor(contentWidth, &writer);
        }
        QList<double> headerHeights;
        double headerHeight = 0;
        for (const PdfBlockPtr& b : _pageHeader) {
            headerHeights << b->heightFor(contentWidth, &writer);
            headerHeight += headerHeights.last();
        }
        // Checked before the painter exists, so a refused document stops before anything is drawn.
        if (_refuseOversize && !_page.growsWithContent()) {
            const double body = _page.heightPt - _page.topPt - _page.bottomPt - headerHeight;
            for (double h : heights) {
                if (h > body + 0.01) {
                    throw std::runtime_error("a block is taller than the page body");
                }
            }
        }
        if (_page.growsWithContent()) {
            double sum = headerHeight;
            for (double h : heights) {
                sum += h;
            }
            pageHeight = _page.topPt + sum + _page.bottomPt;
        }
        // The layout has to be set before the painter begins, since it shapes the first page. Its
        // margins are zero because the blocks are placed with the margins of the page spec.
        writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(_page.widthPt, pageHeight), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        _lastHeights.clear();
        // The extra 0.01 absorbs rounding in the sums, so a block that exactly fills the page
        // stays on it.
        const double bottomLimit = pageHeight - _page.bottomPt + 0.01;
        const auto paintHeader = [&] {
            double hy = _page.topPt;
            for (int i = 0; i < _pageHeader.size(); ++i) {
                _pageHeader[i]->paint(painter, QRectF(_page.leftPt, hy, contentWidth, headerHeights[i]));
                hy += headerHeights[i];
            }
            return hy;
        };
        const double bodyTop = paintHeader();
        // The height of block i with the blocks kept with it on its page.
        const auto keptHeight = [&](int i) {
            double sum = heights[i];
            // The chain runs on while each block is marked as kept, and stops at the last block or
            // at a forced break.
            for (int j = i; _keptWithNext.contains(j) && j + 1 < _blocks.size() && !_breaksBefore.contains(j + 1);
                 ++j) {
                sum += heights[j + 1];
            }
            return sum;
        };
        double y = bodyTop;
        bool keptFromAbove = false;
        for (int i = 0; i < _blocks.size(); ++i) {
            double h = heights[i];
            if (!keptFromAbove && _keptWithNext.contains(i)) {
                // A group starts here: it moves whole when it fits a page.
                const double group = keptHeight(i);
                // With 45 points left, a 20 point heading kept with a 30 point row needs 50, so
                // both move to the next page. A group too tall for an empty page keeps h at the
                // first block's own height.
                if (group <= bottomLimit - bodyTop) {
                    h = group;
                }
            }
            // The first block has already tested the whole group, so the ones after it are tested
            // by their own height.
            keptFromAbove = _keptWithNext.contains(i);
            const bool breakHere = _breaksBefore.contains(i);
            // The last condition means a page with nothing below its header is never left behind:
            // repeated breaks add no blank pages, and a block taller than the body is painted
            // where it is.
            if (!_page.growsWithContent() && (y + h > bottomLimit || breakHere) && y > bodyTop + 0.01) {
                writer.newPage();
                _lastHeights << pageHeight;
                y = paintHeader();
            }
            _blocks[i]->paint(painter, QRectF(_page.leftPt, y, contentWidth, heights[i]));
            y += heights[i];
        }
        _lastHeights << pageHeight;
    }
    buffer.close();
    return withExactPageBox(bytes, _page.widthPt, pageHeight);
}

QByteArray PdfFlowDocument::withExactPageBox(const QByteArray& pdf, double widthPt, double heightPt) {
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+[0-9.]+\s+[0-9.]+\s*\])"));
    const QByteArray wanted = "/MediaBox [0 0 " + pointText(widthPt) + ' ' + pointText(heightPt) + ']';
    // Latin-1 turns each byte into one character, so match positions are also byte offsets.
    const QString text = QString::fromLatin1(pdf);
    struct Change {
        qsizetype at;
        qsizetype delta;
    };
    QList<Change> changes;
    QByteArray out;
    out.reserve(pdf.size() + 64);
    qsizetype from = 0;
    for (auto it = box.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.append(pdf.mid(from, m.capturedStart() - from));
        out.append(wanted);
        // Positions are kept in the old file's terms, as the offsets in the cross-reference table
        // are.
        changes.append({m.capturedStart(), qsizetype(wanted.size()) - m.capturedLength()});
        from = m.capturedEnd();
    }
    if (changes.isEmpty()) {
        return pdf;
    }
    out.append(pdf.mid(from));
    auto shifted = [&changes](qsizetype offset) {
        qsizetype d = 0;
        for (const Change& c : changes) {
            // Changing a width of 227 to 226.7717 adds 5 bytes, so an object at 1000 behind that
            // box moves to 1005, while objects before it stay.
            if (c.at < offset) {
                d += c.delta;
            }
        }
        return offset + d;
    };
    // The cross-reference table: fixed 20-byte entries "oooooooooo ggggg n".
    const qsizetype xrefAt = out.lastIndexOf("\nxref\n");
    const qsizetype startAt = out.lastIndexOf("startxref\n");
    if (xrefAt < 0 || startAt < 0) {
        return pdf;
    }
    // Skips the six characters of the newline, "xref" and its newline, to the first section
    // header.
    qsizetype pos = xrefAt + 6;
    while (pos < out.size()) {
        const qsizetype lineEnd = out.indexOf('\n', pos);
        if (lineEnd < 0) {
            return pdf;
        }
        const QByteArray header = out.mid(pos, lineEnd - pos).trimmed();
        const QList<QByteArray> parts = header.split(' ');
        if (parts.size() != 2) {
            break; // "trailer"
        }
        // A section header such as "0 12" gives the first object number and the number of entries;
        // only the count matters here.
        const int count = parts[1].toInt();
        pos = lineEnd + 1;
        for (int i = 0; i < count; ++i) {
            if (pos + 18 > out.size()) {
                return pdf;
            }
            // The letter follows a 10-digit offset, a space, a 5-digit generation and a space, at
            // position 17. Only entries in use ("n") hold an offset to move.
            if (out[pos + 17] == 'n') {
                bool ok = false;
                const qsizetype offset = out.mid(pos, 10).toLongLong(&ok);
                if (!ok) {
                    return pdf;
                }
                // Padding to ten digits keeps the entry's length, so the table and startAt stay
                // where they are.
                out.replace(pos, 10, QByteArray::number(shifted(offset)).rightJustified(10, '0'));
            }
            // When no newline is found, -1 + 1 gives 0, which the next test catches.
            pos = out.indexOf('\n', pos) + 1;
            if (pos <= 0) {
                return pdf;
            }
        }
    }
    const qsizetype numberAt = startAt + 10;
    const qsizetype numberEnd = out.indexOf('\n', numberAt);
    if (numberEnd < 0) {
        return pdf;
    }
    // The + 1 steps over the newline in the search text, to the "x" of "xref".
    out.replace(numberAt, numberEnd - numberAt, QByteArray::number(xrefAt + 1)); // already in new offsets
    return out;
}
