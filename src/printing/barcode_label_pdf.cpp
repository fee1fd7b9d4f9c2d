/*
 * Draws the barcode labels of one product into a PDF held in memory. The build step encodes the
 * barcode, trims the texts, takes the page geometry from BarcodeLabelLayout and then fills page
 * after page until the copies run out. LabelPainter draws one label into the rectangle it is
 * given, measuring the whole stack before drawing so that it can centre it and shrink the bars.
 * The same painter serves every cell, so each label leaves the painter's state as it found it.
 */
#include "printing/barcode_label_pdf.h"

#include "foundation/bundled_fonts.h"
#include "printing/barcode_label_layout.h"
#include "printing/code128_symbol.h"
#include "printing/pdf_flow_document.h"
#include "printing/report_export_helper.h"
#include "settings/store_settings_bundle.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>

namespace {

// The trimmed texts shared by every copy; an empty store or price takes no room on the label.
struct LabelTexts {
    QString store;
    QString product;
    QString price;
    QString digits;
};

// Only the families of these fonts are used by LabelPainter, which picks the sizes itself from the
// label's height.
struct Fonts {
    QFont bold;
    QFont regular;
};

// The label's face first, then the bundled Latin face for the signs the
// Arabic face has none of ("#", Latin letters), so no glyph comes from a
// font of the system's.
QFont fontOf(const QString& family, double sizePt, bool bold) {
    QFont f;
    QStringList families{family};
    // A label already set in the Latin face does not list it twice.
    if (family != BundledFonts::latinFamily()) {
        families << BundledFonts::latinFamily();
    }
    f.setFamilies(families);
    f.setPointSizeF(sizePt);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Up to maxLines lines of text broken to the width; the last shown line
// ends in an ellipsis when text is left over.
QStringList linesOf(const QString& text, const QFont& font, double width, int maxLines, QPaintDevice* device) {
    QStringList out;
    if (text.isEmpty() || maxLines <= 0) {
        return out;
    }
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The base direction is right to left, as in the drawing of these lines, so that mixed Arabic
    // and Latin text is broken and shown under the same rule.
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    // Start and length of each line within the text, kept so that the strings can be cut after the
    // layout has ended.
    QList<QPair<int, int>> ranges;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width must be set before the length is read, because it decides how much text the
        // line takes.
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetricsF metrics(font, device);
    for (int i = 0; i < ranges.size() && i < maxLines; ++i) {
        // The last allowed line takes all the text from its start to the end, not just its own
        // range, so that the elision has something to cut. A name broken into three lines with
        // maxLines 2 gives the first line whole and the second and third joined, cut to the width
        // with an ellipsis.
        if (i == maxLines - 1 && i < ranges.size() - 1) {
            out << metrics.elidedText(text.mid(ranges[i].first).trimmed(), Qt::ElideRight, width);
        } else {
            out << text.mid(ranges[i].first, ranges[i].second).trimmed();
        }
    }
    return out;
}

// Holds references and a bare device pointer, not copies, so everything passed to the constructor
// must outlive it. In the build step all of them are locals declared before it.
class LabelPainter {
public:
    LabelPainter(QPainter& painter, QPaintDevice* device, const Fonts& fonts, const BarcodeLabelPrintOptions& options,
                 const LabelTexts& texts, const Code128Symbol& symbol)
        : _p(painter), _device(device), _fonts(fonts), _options(options), _texts(texts), _symbol(symbol) {}

    // Works in two passes: the first adds up the heights of the parts to show, the second draws
    // them from the top while y moves down. Both passes must use the same conditions, line heights
    // and gaps, or the label is no longer centred and its lower parts may be clipped.
    void paint(const QRectF& area) {
        const bool compact = BarcodeLabelLayout::isCompact(area.height());
        const double w = area.width();
        const QFont storeFont = fontOf(_fonts.bold.family(), compact ? 5.5 : 7, true);
        const QFont productFont = fontOf(_fonts.bold.family(), compact ? 7 : 9, true);
        const QFont priceFont = fontOf(_fonts.bold.family(), compact ? 8 : 10, true);
        const QFont digitsFont = fontOf(_fonts.regular.family(), compact ? 6 : 7, false);

        const QStringList store = _options.showStoreName && !_texts.store.isEmpty()
                                      ? linesOf(_texts.store, storeFont, w, 1, _device)
                                      : QStringList();
        const QStringList product = _options.showProductName
                                        ? linesOf(_texts.product, productFont, w, compact ? 1 : 2, _device)
                                        : QStringList();
        const bool price = _options.showPrice && !_texts.price.isEmpty();
        const bool digits = _options.showBarcodeText;
        const double storeLine = QFontMetricsF(storeFont, _device).height();
        const double productLine = QFontMetricsF(productFont, _device).height();
        const double priceLine = QFontMetricsF(priceFont, _device).height();
        const double digitsLine = QFontMetricsF(digitsFont, _device).height();

        // The height of everything but the bars, each gap counted only together with the part it
        // belongs to.
        double rest = 0;
        if (!store.isEmpty()) {
            rest += storeLine + (compact ? 1 : 2);
        }
        if (!product.isEmpty()) {
            rest += product.size() * productLine + (compact ? 1 : 3);
        }
        if (digits) {
            rest += digitsLine;
        }
        if (price) {
            rest += (compact ? 1 : 2) + priceLine;
        }
        // The symbol gives way first when the cell is too low for everything.
        double symbolHeight = BarcodeLabelLayout::symbolHeight(area.height());
        // In a compact area 40 pt high with 28 pt of text, the wanted 16 pt of bars would make 44,
        // so they shrink to 40 - 28 = 12 pt. With 36 pt of text the minimum of 8 holds, and the
        // stack is 4 pt too high.
        if (rest + symbolHeight > area.height()) {
            symbolHeight = std::max(BarcodeLabelPdf::kMinSymbolHeightPt, area.height() - rest);
        }
        const double total = rest + symbolHeight;
        // A stack higher than the area starts at its top edge instead of above it, so what is lost
        // to the clip is at the bottom.
        double y = area.top() + std::max(0.0, (area.height() - total) / 2);

        _p.save();
        _p.setClipRect(area);
        _p.setPen(Qt::black);
        // Captures y by reference and moves it down by one line height for each line, so the
        // caller adds only the gap after the block.
        const auto drawLines = [&](const QStringList& lines, const QFont& font, double lineHeight) {
            _p.setFont(font);
            for (const QString& line : lines) {
                QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
                option.setTextDirection(Qt::RightToLeft);
                // The lines were already broken or cut to the width; wrapping again could put a
                // second row into a box one line high.
                option.setWrapMode(QTextOption::NoWrap);
                _p.drawText(QRectF(area.left(), y, w, lineHeight), line, option);
                y += lineHeight;
            }
        };
        if (!store.isEmpty()) {
            drawLines(store, storeFont, storeLine);
            y += compact ? 1 : 2;
        }
        if (!product.isEmpty()) {
            drawLines(product, productFont, productLine);
            y += compact ? 1 : 3;
        }
        // The bars, their quiet zones inside the label's width.
        const double module = w / _symbol.widthModules();
        const double left = area.left() + Code128Symbol::kQuietModules * module;
        // Without a pen each bar is filled to exactly its own width; an outline would thicken the
        // bars and narrow the spaces between them.
        _p.setPen(Qt::NoPen);
        _p.setBrush(Qt::black);
        for (const Code128Symbol::Bar& bar : _symbol.bars()) {
            _p.drawRect(QRectF(left + bar.x * module, y, bar.width * module, symbolHeight));
        }
        y += symbolHeight;
        _p.setPen(Qt::black);
        _p.setBrush(Qt::NoBrush);
        if (digits) {
            _p.setFont(digitsFont);
            QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
            // The code is read from left to right, unlike the other texts, so that it stands in
            // the order in which it was entered.
            option.setTextDirection(Qt::LeftToRight);
            _p.drawText(QRectF(area.left(), y, w, digitsLine), _texts.digits, option);
            y += digitsLine;
        }
        if (price) {
            y += compact ? 1 : 2;
            drawLines({QFontMetricsF(priceFont, _device).elidedText(_texts.price, Qt::ElideRight, w)}, priceFont,
                      priceLine);
        }
        _p.restore();
    }

private:
    QPainter& _p;
    QPaintDevice* _device;
    const Fonts& _fonts;
    const BarcodeLabelPrintOptions& _options;
    const LabelTexts& _texts;
    const Code128Symbol& _symbol;
};

} // namespace

QByteArray BarcodeLabelPdf::build(const QString& barcode, const QString& priceText,
                                  const BarcodeLabelPrintOptions& options, const QString& productName,
                                  const QString& storeName) {
    // Refuses what Code 128 cannot carry before any page is made.
    const Code128Symbol symbol = Code128Symbol::encode(barcode.trimmed());
    LabelTexts texts;
    const QString store = storeName.trimmed();
    // A placeholder name, new or from an older version, is no store name.
    texts.store = StoreSettingsBundle::isPlaceholderStoreName(store) ? QString() : store;
    texts.product = productName.trimmed();
    texts.price = priceText.trimmed();
    texts.digits = barcode.trimmed();
    const PdfFontPair pair = ReportExportHelper::pdfExportFonts();
    Fonts fonts{fontOf(pair.bold.family, 9, true), fontOf(pair.regular.family, 7, false)};

    const BarcodeLabelLayout layout(options);
    const QSizeF page = layout.pageSize();
    // Zero or a negative count still prints one label, and more than 999 prints 999.
    int remaining = std::clamp(options.copies, 1, BarcodeLabelPrintOptions::kMaxCopies);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit is one point
        writer.setTitle(QStringLiteral("barcode_") + texts.digits);
        writer.setCreator(QStringLiteral("RuziDov"));
        // The writer adds no margins of its own, because the layout's rectangles already include
        // them and count from the page's corner.
        writer.setPageLayout(QPageLayout(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing);
        LabelPainter label(painter, &writer, fonts, options, texts, symbol);
        bool first = true;
        while (remaining > 0) {
            // The writer starts with its first page open, so a new one is asked for only before
            // the second and later pages.
            if (!first) {
                writer.newPage();
            }
            first = false;
            // Thirty copies on a grid of 2 by 7 fill pages of 14, 14 and 2 labels; the cells left
            // over on the last page get no guide either.
            const int onPage = std::min(layout.labelsPerPage(), remaining);
            for (int k = 0; k < onPage; ++k) {
                if (options.isSheet()) {
                    // The grey pen of the cutting guide is kept away from the label drawn next.
                    painter.save();
                    painter.setPen(QPen(QColor(224, 224, 224), 0.5));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(layout.cellRect(k));
                    painter.restore();
                }
                label.paint(layout.contentRect(k));
            }
            remaining -= onPage;
        }
    }
    buffer.close();
    return PdfFlowDocument::withExactPageBox(bytes, page.width(), page.height());
}

QString BarcodeLabelPdf::suggestedFileName(const QString& barcode) {
    QString base = QStringLiteral("barcode_");
    for (const QChar c : barcode) {
        // Compared by range and not with isLetterOrNumber(), which would also let Arabic letters
        // and digits through. "AB-12 3" becomes "barcode_AB_12_3".
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        base += keep ? c : QLatin1Char('_');
    }
    return ReportExportHelper::pdfSuggestedFileName(base, QStringLiteral("barcode"));
}
