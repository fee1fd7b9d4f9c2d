/*
 * Paints a scaled mock-up of the labels from the last values it was given. Setting the content
 * stores a copy of everything and schedules a repaint, and painting works only from that copy and
 * the theme. Each paint reserves room for heading and caption, fits the page between them, then
 * draws either one label or a grid of cells. Every label goes through the same routine, which
 * measures its texts first and hands the remaining height to the imitation bars.
 */
#include "printing/ui/barcode_label_live_preview.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"

#include <QPainter>
#include <algorithm>

using L = AppLocalizations;

BarcodeLabelLivePreview::BarcodeLabelLivePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("barcodeLabelLivePreview"));
}

void BarcodeLabelLivePreview::setContent(const BarcodeLabelPrintOptions& options, const QString& productName,
                                         const QString& barcode, const QString& priceText, const QString& storeName) {
    _options = options;
    _product = productName;
    _barcode = barcode;
    _price = priceText;
    _store = storeName;
    update();
}

// The line break added for two or more pages is also what paintEvent() looks for when it reserves
// the caption's height, so both must agree on it.
QString BarcodeLabelLivePreview::caption() const {
    const QString paper = L::invBarcodeLabelPaper(BarcodeLabelPrintOptions::paperCode(_options.paperMode));
    QString line = _options.isSheet() ? L::invBarcodeLabelCaptionSheet(paper, _options.labelsPerPage())
                                      : L::invBarcodeLabelCaptionThermal(paper);
    if (_options.estimatedPages() >= 2) {
        line += QLatin1Char('\n') + L::invBarcodeLabelPageOf(_options.estimatedPages());
    }
    return line;
}

void BarcodeLabelLivePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all = rect();
    const AppStyleColors& colors = AppTheme::instance().colors();
    p.fillRect(all, colors.surfaceSubtle);
    const QFontMetricsF fm(font());
    const QString heading = L::invBarcodeLabelLivePreview();
    const QString cap = caption();
    const double headingH = fm.height() + 8;
    const double captionH = fm.height() * (cap.contains(QLatin1Char('\n')) ? 2 : 1) + 10;
    p.setPen(colors.textBody);
    p.drawText(QRectF(8, 4, all.width() - 16, headingH), Qt::AlignVCenter | BidiText::startEdge(layoutDirection()), heading);
    const QRectF room(12, headingH + 4, all.width() - 24, all.height() - headingH - captionH - 8);
    const QSizeF mm = BarcodeLabelPrintOptions::paperSizeMm(_options.paperMode);
    // The page first takes the full width and is refitted by height if that is too tall. Paper of
    // 50 by 25 mm in a room of 200 by 80 pixels has ratio 2: 200 by 100 does not fit, so it
    // becomes 160 by 80.
    const double ratio = mm.width() / mm.height();
    QSizeF pageSize(room.width(), room.width() / ratio);
    if (pageSize.height() > room.height()) {
        pageSize = QSizeF(room.height() * ratio, room.height());
    }
    const QRectF page(room.center().x() - pageSize.width() / 2, room.center().y() - pageSize.height() / 2,
                      pageSize.width(), pageSize.height());
    p.setPen(colors.lineSearch);
    p.setBrush(colors.surfaceCard);
    p.drawRect(page);
    if (!_options.isSheet()) {
        paintLabel(p, page.adjusted(4, 4, -4, -4), mm.height() < 36);
    } else {
        // The lower bound of 1 keeps the divisions by columns and rows below valid. Copies beyond
        // one page are not drawn: 30 copies on a 2 by 5 grid fill all 10 cells, while 4 copies
        // fill the first 4 and leave 6 outlined.
        const int columns = std::clamp(_options.a4Columns, 1, BarcodeLabelPrintOptions::kMaxColumns);
        const int rows = std::clamp(_options.a4Rows, 1, BarcodeLabelPrintOptions::kMaxRows);
        const int filled = std::min(std::clamp(_options.copies, 1, BarcodeLabelPrintOptions::kMaxCopies), columns * rows);
        // Margins and gaps are fractions of the drawn page, so the grid keeps its look at any
        // widget size. A page 297.5 pixels wide gets a margin of 5 and a column gap of 3, which
        // leaves two columns 142.25 each.
        const double margin = page.width() * 10.0 / 595.0;
        const double gapX = page.width() * 6.0 / 595.0;
        const double gapY = page.height() * 4.0 / 842.0;
        const double w = (page.width() - 2 * margin - (columns - 1) * gapX) / columns;
        const double h = (page.height() - 2 * margin - (rows - 1) * gapY) / rows;
        for (int k = 0; k < columns * rows; ++k) {
            // Cells run row by row from the left, whatever the layout direction: with 3 columns, k
            // = 7 lands in column 1 of row 2, both counted from 0.
            const QRectF cell(page.left() + margin + (k % columns) * (w + gapX),
                              page.top() + margin + (k / columns) * (h + gapY), w, h);
            p.setPen(colors.lineSoft);
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell);
            if (k < filled) {
                paintLabel(p, cell.adjusted(1.5, 1.5, -1.5, -1.5), true);
            }
        }
    }
    p.setPen(colors.textSecondary);
    // The caption may start with the paper's Latin name: it keeps the reading order.
    p.drawText(QRectF(8, all.height() - captionH, all.width() - 16, captionH), Qt::AlignCenter,
               BidiText::paragraphs(cap));
}

// Stacks store, product, bars, digits and price from top to bottom. Saving and restoring the
// painter keeps the clip, fonts and colours of one label from reaching the next cell. The early
// return for tiny boxes comes before the save, so the two stay paired.
void BarcodeLabelLivePreview::paintLabel(QPainter& p, const QRectF& box, bool compact) const {
    if (box.width() < 4 || box.height() < 4) {
        return;
    }
    p.save();
    p.setClipRect(box);
    QList<QPair<QString, QFont>> lines;
    QFont base = font();
    // Fonts shrink with the box: at 60 pixels or more they keep full size, at 30 a 10-point text
    // drops to 5, and no text goes below 3 points.
    const double scale = std::clamp(box.height() / 60.0, 0.35, 1.0);
    const auto sized = [&](double size, bool bold) {
        QFont f = base;
        f.setPointSizeF(std::max(3.0, size * scale));
        f.setBold(bold);
        return f;
    };
    const QString store = _store.trimmed();
    if (_options.showStoreName && !store.isEmpty()) {
        lines.append({store, sized(compact ? 6 : 8, false)});
    }
    if (_options.showProductName) {
        lines.append({_product, sized(compact ? 7 : 10, true)});
    }
    double textH = 0;
    for (const auto& l : lines) {
        textH += QFontMetricsF(l.second).height();
    }
    const QFont digitsFont = sized(compact ? 6 : 8, false);
    const QFont priceFont = sized(compact ? 7 : 10, true);
    const bool digits = _options.showBarcodeText && !_barcode.trimmed().isEmpty();
    const bool price = _options.showPrice && !_price.trimmed().isEmpty();
    const double after = (digits ? QFontMetricsF(digitsFont).height() : 0) + (price ? QFontMetricsF(priceFont).height() : 0);
    // With a box 60 high, 20 of text above and 10 below, the bars get 26. They keep at least 4
    // even when the texts use up the box; the clip then cuts whatever runs past the bottom.
    const double barsH = std::max(4.0, box.height() - textH - after - 4);
    double y = box.top() + 2;
    p.setPen(AppTheme::instance().colors().previewInk);
    for (const auto& l : lines) {
        p.setFont(l.second);
        const QFontMetricsF fm(l.second);
        p.drawText(QRectF(box.left(), y, box.width(), fm.height()), Qt::AlignCenter,
                   fm.elidedText(l.first, Qt::ElideRight, box.width()));
        y += fm.height();
    }
    paintBars(p, QRectF(box.left() + box.width() * 0.08, y, box.width() * 0.84, barsH), _barcode);
    y += barsH;
    if (digits) {
        p.setFont(digitsFont);
        p.drawText(QRectF(box.left(), y, box.width(), QFontMetricsF(digitsFont).height()), Qt::AlignCenter,
                   _barcode.trimmed());
        y += QFontMetricsF(digitsFont).height();
    }
    if (price) {
        p.setFont(priceFont);
        p.drawText(QRectF(box.left(), y, box.width(), QFontMetricsF(priceFont).height()), Qt::AlignCenter,
                   _price.trimmed());
    }
    p.restore();
}

void BarcodeLabelLivePreview::paintBars(QPainter& p, const QRectF& box, const QString& barcode) {
    if (box.width() <= 0 || box.height() <= 0) {
        return;
    }
    QString source = barcode.trimmed();
    if (source.isEmpty()) {
        source = QStringLiteral("000000");
    }
    const int length = int(source.size());
    // Allows about four modules per character: 10 characters across 60 pixels give 1.5. The lower
    // limit also ensures that x advances on every pass, so the loop ends.
    const double module = std::clamp(box.width() / (4.0 * length), 0.6, 2.4);
    double x = box.left();
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::instance().colors().previewInk);
    for (int i = 0; x < box.right(); ++i) {
        // A character code picks a width of 1 to 3 modules: "5" is code 53, remainder 2, so 3
        // modules. Even steps draw bars and odd steps leave gaps, and the text repeats until the
        // box is full, with the last bar cut at the edge.
        const double width = (source.at(i % length).unicode() % 3 + 1) * module;
        if (i % 2 == 0) {
            p.drawRect(QRectF(x, box.top(), std::min(width, box.right() - x), box.height()));
        }
        x += width;
    }
}
