/*
 * Draws the product editor's icons from SVG shapes held in a table, in the colour and size asked
 * for. pixmap() does all the drawing; icon() calls it for two pixel densities, and filePath()
 * saves its picture as a PNG in the temporary folder and returns the path. A name that is not in
 * the table yields a transparent picture, not an error.
 */
#include "catalog/ui/product_editor_icons.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Shapes in a 24 × 24 box; "C" is replaced by the colour.
const QHash<QString, QString>& shapes() {
    // Built on the first call and shared by later ones. Each shape has to write its colour as 'C'
    // with the single quotes, or pixmap() will not replace it.
    static const QHash<QString, QString> map = {
        {"expand", "<path fill='C' d='M16.59 8.59L12 13.17 7.41 8.59 6 10l6 6 6-6z'/>"},
        {"add", "<path fill='C' d='M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6z'/>"},
        {"edit", "<path fill='C' d='M3 17.25V21h3.75L17.81 9.94l-3.75-3.75zM20.71 7.04a1 1 0 0 0 0-1.41l-2.34-2.34a1 1 0 0 0-1.41 0l-1.83 1.83 3.75 3.75z'/>"},
        {"barcode", "<path fill='C' d='M3 5h2v14H3zm3 0h1v14H6zm2 0h2v14H8zm3 0h1v14h-1zm2 0h3v14h-3zm4 0h1v14h-1zm2 0h2v14h-2z'/>"},
        {"scan", "<path fill='none' stroke='C' stroke-width='2' d='M3 8V4h4M17 4h4v4M21 16v4h-4M7 20H3v-4'/><path fill='C' d='M7 8h1.5v8H7zm2.5 0h1v8h-1zm2 0h2v8h-2zm3 0h1v8h-1zm2 0h1.5v8H16z'/>"},
        {"auto", "<path fill='C' d='M7.5 5.6L10 7 8.6 4.5 10 2 7.5 3.4 5 2l1.4 2.5L5 7zm12 9.8L17 14l1.4 2.5L17 19l2.5-1.4L22 19l-1.4-2.5L22 14zM22 2l-2.5 1.4L17 2l1.4 2.5L17 7l2.5-1.4L22 7l-1.4-2.5zm-7.63 5.29a1 1 0 0 0-1.41 0L1.29 18.96a1 1 0 0 0 0 1.41l2.34 2.34a1 1 0 0 0 1.41 0L16.7 11.05a1 1 0 0 0 0-1.41zm-1.03 5.49l-2.12-2.12 2.44-2.44 2.12 2.12z'/>"},
        {"category", "<path fill='C' d='M12 2l-5.5 9h11z'/><circle cx='17.5' cy='17.5' r='4.5' fill='C'/><path fill='C' d='M3 13.5h8v8H3z'/>"},
        {"units", "<path fill='C' d='M12 2L3 7v10l9 5 9-5V7zm0 2.3L18.6 8 12 11.7 5.4 8zM5 9.7l6 3.4v6.6l-6-3.3zm8 10v-6.6l6-3.4v6.7z'/>"},
        {"calendar", "<path fill='C' d='M19 4h-1V2h-2v2H8V2H6v2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2zm0 16H5V10h14zM7 12h5v5H7z'/>"},
        {"photo", "<path fill='C' d='M21 19V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2zM8.5 13.5l2.5 3 3.5-4.5 4.5 6H5z'/>"},
        {"add_photo", "<path fill='C' d='M19 7v2.99s-1.99.01-2 0V7h-3s.01-1.99 0-2h3V2h2v3h3v2zm-3 4V8h-3V5H5a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-8zM5 19l3-4 2 3 3-4 4 5z'/>"},
        {"tune", "<path fill='C' d='M3 17v2h6v-2zM3 5v2h10V5zm10 16v-2h8v-2h-8v-2h-2v6zM7 9v2H3v2h4v2h2V9zm14 4v-2H11v2zm-6-4h2V7h4V5h-4V3h-2z'/>"},
        {"price", "<path fill='C' d='M21.4 11.6l-9-9A2 2 0 0 0 11 2H4a2 2 0 0 0-2 2v7c0 .55.22 1.05.59 1.42l9 9a2 2 0 0 0 2.82 0l7-7a2 2 0 0 0 0-2.82zM5.5 7A1.5 1.5 0 1 1 5.5 4a1.5 1.5 0 0 1 0 3z'/>"},
        {"inventory", "<path fill='C' d='M20 2H4c-1 0-2 .9-2 2v3.01c0 .72.43 1.34 1 1.69V20c0 1.1 1.1 2 2 2h14c.9 0 2-.9 2-2V8.7c.57-.35 1-.97 1-1.69V4c0-1.1-1-2-2-2zm-5 12H9v-2h6zm5-7H4V4h16z'/>"},
        {"label", "<path fill='C' d='M17.63 5.84A2 2 0 0 0 16 5H5a2 2 0 0 0-2 2v10a2 2 0 0 0 2 2h11c.67 0 1.27-.33 1.63-.84L22 12z'/>"},
        {"warehouse", "<path fill='C' d='M22 21V7L12 3 2 7v14h5v-9h10v9zM9 19h2v2H9zm2-3h2v2h-2zm2 3h2v2h-2z'/>"},
        {"close", "<path fill='C' d='M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z'/>"},
        {"delete", "<path fill='C' d='M6 19a2 2 0 0 0 2 2h8a2 2 0 0 0 2-2V7H6zM19 4h-3.5l-1-1h-5l-1 1H5v2h14z'/>"},
        {"check", "<path fill='C' d='M9 16.17L4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z'/>"},
    };
    return map;
}

} // namespace

QPixmap ProductEditorIcons::pixmap(const QString& name, const QColor& color, int size, qreal dpr) {
    // `size` counts logical pixels: 24 at a ratio of 1.5 gives 36 device pixels. The minimum of 1
    // avoids a null pixmap, which cannot be painted on.
    const int px = qMax(1, qRound(size * dpr));
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    const QString body = shapes().value(name);
    // An unknown name still gets a picture of the full size, so a layout keeps its spacing.
    if (body.isEmpty()) {
        pm.setDevicePixelRatio(dpr);
        return pm;
    }
    QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>") + body +
                  QStringLiteral("</svg>");
    // The quotes are part of the search text, so a curve command C inside path data stays as it
    // is. Pure red turns fill='C' into fill='#ff0000'.
    svg.replace(QStringLiteral("'C'"), QStringLiteral("'%1'").arg(color.name(QColor::HexRgb)));
    QSvgRenderer renderer(svg.toUtf8());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The hex form written into the SVG carries no alpha, so the colour's transparency is applied
    // by the painter; an alpha of 128 draws at about half strength.
    p.setOpacity(color.alphaF());
    renderer.render(&p);
    p.end();
    // Set after painting, so that the drawing above works in device pixels and fills the whole
    // picture; from here on it counts as `size` logical pixels.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// Holds two renderings for Qt to choose from by screen density: size 24 gives pictures of 24 and
// 48 pixels, both shown 24 wide.
QIcon ProductEditorIcons::icon(const QString& name, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, 1.0));
    icon.addPixmap(pixmap(name, color, size, 2.0));
    return icon;
}

QString ProductEditorIcons::filePath(const QString& name, const QColor& color, int size) {
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("ruzidov-icons"));
    // Name, colour with alpha, and size all go into the file name, so different requests do not
    // share a file. Opaque red "add" at 24 becomes add-ffff0000-24.png; mid(1) removes the leading
    // "#".
    const QString file = QDir(folder).filePath(
        QStringLiteral("%1-%2-%3.png").arg(name, color.name(QColor::HexArgb).mid(1)).arg(size));
    if (QFileInfo::exists(file)) {
        return file;
    }
    // Saves at double density, so size 24 gives a 48 pixel PNG. If the folder or the file cannot
    // be written, the caller gets an empty path and has to allow for it.
    if (!QDir().mkpath(folder) || !pixmap(name, color, size, 2.0).save(file, "PNG")) {
        return QString();
    }
    return file;
}
