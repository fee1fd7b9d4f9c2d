/*
 * Draws the printer test page with a QPainter straight into an in-memory PDF and returns its
 * bytes. The language entry point only picks the texts and the direction, then hands over to the
 * general build, which works down the page with one running y position. At 72 units to the inch,
 * sizes in points can be used directly as coordinates.
 */
#include "printing/printer_test_page.h"

#include "foundation/bundled_fonts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

namespace {
QFont pageFont(double points, bool bold) {
    QFont font;
    font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace

QByteArray PrinterTestPage::buildForCurrentLanguage() {
    return build(AppLocalizationsHome::printerTestPageSectionTitle(), AppLocalizationsHome::printerTestBody(),
                 AppLocalizations::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
}

QByteArray PrinterTestPage::build(const QString& title, const QString& body, Qt::LayoutDirection direction) {
    // The bundled families must be registered before pageFont names them, or Qt would substitute
    // another font.
    BundledFonts::ensureLoaded();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, which finishes the PDF, before the
        // buffer is closed and the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit is one point
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Point));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("RuziDov"));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setLayoutDirection(direction);

        const QColor blue(0x25, 0x63, 0xEB);
        const double left = kSideMarginPt;
        const double width = kPageWidthPt - 2 * kSideMarginPt;
        double y = kTopBottomMarginPt;

        painter.fillRect(QRectF(left, y, width, 4.0), blue);
        // Bar height plus gap: y goes from 40 to 68, where the title box starts.
        y += 4.0 + 24.0;

        const QFont titleFont = pageFont(18, true);
        painter.setFont(titleFont);
        painter.setPen(QColor(0x1E, 0x3A, 0x8A));
        // Measured against the writer, not the screen, so the height is in the page's own units.
        const double titleHeight = QFontMetricsF(titleFont, &writer).height();
        // AlignAbsolute stops Qt from mirroring left and right for right-to-left text; the side
        // chosen here is already the final one.
        QTextOption titleOption(Qt::AlignAbsolute | Qt::AlignVCenter |
                                (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        titleOption.setTextDirection(direction);
        titleOption.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(left, y, width, titleHeight), title, titleOption);
        y += titleHeight + 8.0;

        painter.fillRect(QRectF(left, y, width, 2.5), blue);
        y += 2.5 + 28.0;

        painter.setFont(pageFont(22, false));
        painter.setPen(Qt::black);
        QTextOption bodyOption(Qt::AlignCenter);
        bodyOption.setTextDirection(direction);
        bodyOption.setWrapMode(QTextOption::WordWrap);
        // The body box ends at 841.89 - 40 = 801.89, so the text is centred in what is left under
        // the rule.
        const double bottom = kPageHeightPt - kTopBottomMarginPt;
        painter.drawText(QRectF(left, y, width, bottom - y), body, bodyOption);
    }
    buffer.close();
    return bytes;
}
