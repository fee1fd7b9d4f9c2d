/*
 * Turns names into small pictures in one colour. The work has two steps: forTile, forShortcut and
 * forHit translate a key of the home screen into a picture name, and pixmap or icon draws that
 * name. Drawing looks in the local shape table first and then asks the shared kit, so the key
 * tables may name pictures from either source. Both steps end in a fallback for unknown input, so
 * a mistyped key or name shows as a general picture, not as an error. Only the tables are kept
 * between calls; a local shape is rendered anew each time.
 */
#include "home/ui/home_icons.h"

#include "ui_kit/kit_icons.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// Shapes in a 24 x 24 box; "C" is the colour.
const QHash<QString, QString>& shapes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each value is SVG content without the outer svg element, which pixmap adds. A new
    // shape must fit the 24 x 24 box and write its colour as 'C' in single quotes, because only
    // that exact form is replaced. Outlines need fill='none', since SVG fills shapes with black by
    // default; the strokes that omit it are straight lines with no area to fill.
    static const QHash<QString, QString> map = {
        {"cart", "<path fill='C' d='M7 18a2 2 0 1 0 0 4 2 2 0 0 0 0-4zM1 2v2h2l3.6 7.59-1.35 2.45A2 2 0 0 0 7 17h12v-2H7.42a.25.25 0 0 1-.22-.37L8.1 13h7.45a2 2 0 0 0 1.75-1.03l3.58-6.49A1 1 0 0 0 20 4H5.21l-.94-2zm16 16a2 2 0 1 0 0 4 2 2 0 0 0 0-4z'/>"},
        {"bag", "<path fill='C' d='M18 6h-2a4 4 0 0 0-8 0H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8a2 2 0 0 0-2-2zm-6-2a2 2 0 0 1 2 2h-4a2 2 0 0 1 2-2zm-4 6a1 1 0 1 1 0-2 1 1 0 0 1 0 2zm8 0a1 1 0 1 1 0-2 1 1 0 0 1 0 2z'/>"},
        {"box", "<path fill='C' d='M12 2L3 6.5v11L12 22l9-4.5v-11zm0 2.2l6.5 3.3L12 10.8 5.5 7.5zM5 9.1l6 3v7.6l-6-3zm14 7.6l-6 3v-7.6l6-3z'/>"},
        {"bank", "<path fill='C' d='M12 1L2 6v2h20V6zM4 10v7h3v-7zm6.5 0v7h3v-7zM17 10v7h3v-7zM2 19v3h20v-3z'/>"},
        {"wallet", "<path fill='C' d='M21 7.28V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2v-2.28A2 2 0 0 0 22 15V9a2 2 0 0 0-1-1.72zM20 9v6h-7V9zM5 19V5h14v2h-6a2 2 0 0 0-2 2v6a2 2 0 0 0 2 2h6v2zm11-5.5a1.5 1.5 0 1 0 0-3 1.5 1.5 0 0 0 0 3z'/>"},
        {"card", "<path fill='C' d='M20 4H4a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2zm0 14H4v-6h16zm0-10H4V6h16z'/>"},
        {"pie", "<path fill='C' d='M11 2v20a10 10 0 0 1 0-20zm2 0v9h9a10 10 0 0 0-9-9zm0 11v9a10 10 0 0 0 9-9z'/>"},
        {"cloud_up", "<path fill='C' d='M19.35 10.04A7.49 7.49 0 0 0 12 4C9.11 4 6.6 5.64 5.35 8.04A6 6 0 0 0 6 20h13a5 5 0 0 0 .35-9.96zM14 13v4h-4v-4H7l5-5 5 5z'/>"},
        {"bell", "<path fill='C' d='M12 22a2 2 0 0 0 2-2h-4a2 2 0 0 0 2 2zm6-6v-5c0-3.07-1.64-5.64-4.5-6.32V4a1.5 1.5 0 0 0-3 0v.68C7.63 5.36 6 7.92 6 11v5l-2 2v1h16v-1z'/>"},
        {"moon", "<path fill='C' d='M12 3a9 9 0 1 0 9 9 7 7 0 0 1-9-9z'/>"},
        {"sun", "<circle cx='12' cy='12' r='4.5' fill='C'/><g stroke='C' stroke-width='2' stroke-linecap='round'><path d='M12 1.5v2.5M12 20v2.5M1.5 12H4M20 12h2.5M4.6 4.6l1.8 1.8M17.6 17.6l1.8 1.8M4.6 19.4l1.8-1.8M17.6 6.4l1.8-1.8'/></g>"},
        {"power", "<path fill='C' d='M13 3h-2v10h2zm4.83 2.17l-1.42 1.42A6.92 6.92 0 0 1 19 12a7 7 0 1 1-11.42-5.42L6.17 5.17A8.93 8.93 0 0 0 3 12a9 9 0 0 0 18 0 8.93 8.93 0 0 0-3.17-6.83z'/>"},
        {"settings", "<path fill='C' d='M19.14 12.94a7.07 7.07 0 0 0 0-1.88l2.03-1.58a.5.5 0 0 0 .12-.61l-1.92-3.32a.5.5 0 0 0-.59-.22l-2.39.96a7 7 0 0 0-1.62-.94l-.36-2.54a.5.5 0 0 0-.5-.42h-3.84a.5.5 0 0 0-.48.42l-.36 2.54a7.3 7.3 0 0 0-1.62.94l-2.39-.96a.5.5 0 0 0-.59.22L2.71 8.84a.5.5 0 0 0 .12.61l2.03 1.58a7.07 7.07 0 0 0 0 1.88l-2.03 1.58a.5.5 0 0 0-.12.61l1.92 3.32a.5.5 0 0 0 .59.22l2.39-.96c.5.38 1.04.7 1.62.94l.36 2.54a.5.5 0 0 0 .48.42h3.84a.5.5 0 0 0 .48-.42l.36-2.54a7.3 7.3 0 0 0 1.62-.94l2.39.96a.5.5 0 0 0 .59-.22l1.92-3.32a.5.5 0 0 0-.12-.61zM12 15.6a3.6 3.6 0 1 1 0-7.2 3.6 3.6 0 0 1 0 7.2z'/>"},
        {"receipt", "<path fill='C' d='M18 17H6v-2h12zm0-4H6v-2h12zm0-4H6V7h12zM3 22l1.5-1.5L6 22l1.5-1.5L9 22l1.5-1.5L12 22l1.5-1.5L15 22l1.5-1.5L18 22l1.5-1.5L21 22V2l-1.5 1.5L18 2l-1.5 1.5L15 2l-1.5 1.5L12 2l-1.5 1.5L9 2 7.5 3.5 6 2 4.5 3.5 3 2z'/>"},
        {"archive", "<path fill='none' stroke='C' stroke-width='2' d='M3 4h18v4H3zM5 8v12h14V8M9.5 12h5'/>"},
        {"quote", "<path fill='none' stroke='C' stroke-width='2' d='M6 2h9l5 5v15H6z'/><path fill='C' d='M12.6 18v-1.2c-1.3-.2-2.1-1-2.2-2.1h1.4c.1.6.6 1 1.4 1 .8 0 1.3-.4 1.3-.9 0-.6-.5-.8-1.6-1.1-1.4-.3-2.3-.9-2.3-2.1 0-1 .8-1.8 2-2V8.5h1.2v1.2c1.2.2 1.9 1 2 2h-1.4c-.1-.6-.6-.9-1.2-.9-.7 0-1.2.3-1.2.8s.5.7 1.6 1c1.5.4 2.3 1 2.3 2.2 0 1.1-.8 1.9-2.1 2.1V18z'/>"},
        {"person_add", "<circle cx='9' cy='8' r='3.6' fill='none' stroke='C' stroke-width='2'/><path d='M2 20c0-3.6 3.1-5.6 7-5.6s7 2 7 5.6z' fill='none' stroke='C' stroke-width='2'/><path d='M19 7v6M16 10h6' stroke='C' stroke-width='2'/>"},
        {"arrow_in", "<path fill='C' d='M20 5.41L18.59 4 7 15.59V9H5v10h10v-2H8.41z'/>"},
        {"arrow_out", "<path fill='C' d='M9 5v2h6.59L4 18.59 5.41 20 17 8.41V15h2V5z'/>"},
        {"banknotes", "<rect x='2' y='6' width='20' height='12' rx='1.5' fill='none' stroke='C' stroke-width='2'/><circle cx='12' cy='12' r='2.8' fill='none' stroke='C' stroke-width='2'/>"},
        {"card_add", "<path fill='none' stroke='C' stroke-width='2' d='M14 19H4a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1h16a1 1 0 0 1 1 1v6M3 10h18'/><path d='M19 15v6M16 18h6' stroke='C' stroke-width='2'/>"},
        {"warning", "<path fill='C' d='M1 21h22L12 2zm12-3h-2v-2h2zm0-4h-2v-4h2z'/>"},
        {"query", "<path d='M3 5h10M3 10h7M3 15h5' stroke='C' stroke-width='2'/><circle cx='15.5' cy='14.5' r='4' fill='none' stroke='C' stroke-width='2'/><path d='M18.5 17.5L22 21' stroke='C' stroke-width='2.4' stroke-linecap='round'/>"},
        {"summary", "<path fill='none' stroke='C' stroke-width='2' d='M5 3h14v18H5zM8 8h8M8 12h8M8 16h5'/>"},
        {"tune", "<path fill='C' d='M3 17v2h6v-2zM3 5v2h10V5zm10 16v-2h8v-2h-8v-2h-2v6zM7 9v2H3v2h4v2h2V9zm14 4v-2H11v2zm-6-4h2V7h4V5h-4V3h-2z'/>"},
        {"trend_up", "<path fill='C' d='M16 6l2.29 2.29-4.88 4.88-4-4L2 16.59 3.41 18l6-6 4 4 6.3-6.29L22 12V6z'/>"},
        {"trend_down", "<path fill='C' d='M16 18l2.29-2.29-4.88-4.88-4 4L2 7.41 3.41 6l6 6 4-4 6.3 6.29L22 12v6z'/>"},
        {"trend_flat", "<path fill='C' d='M4 11h16v2H4z'/>"},
        {"calendar", "<path fill='C' d='M19 4h-1V2h-2v2H8V2H6v2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2zm0 16H5V10h14zM7 12h5v5H7z'/>"},
        {"clock", "<circle cx='12' cy='12' r='9' fill='none' stroke='C' stroke-width='2'/><path d='M12 7v5.5l3.5 2' fill='none' stroke='C' stroke-width='2'/>"},
        {"exchange", "<path fill='C' d='M6.99 11L3 15l3.99 4v-3H14v-2H6.99zM21 9l-3.99-4v3H10v2h7.01v3z'/>"},
        {"note", "<path fill='C' d='M3 17.25V21h3.75L17.81 9.94l-3.75-3.75zM20.71 7.04a1 1 0 0 0 0-1.41l-2.34-2.34a1 1 0 0 0-1.41 0l-1.83 1.83 3.75 3.75z'/>"},
        {"backup", "<path fill='C' d='M19.35 10.04A7.49 7.49 0 0 0 12 4C9.11 4 6.6 5.64 5.35 8.04A6 6 0 0 0 6 20h13a5 5 0 0 0 .35-9.96zM17 13l-5 5-5-5h3V9h4v4z'/>"},
        {"audit", "<path fill='C' d='M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8zm-1 7V3.5L18.5 9zM8 13h8v2H8zm0 4h5v2H8z'/>"},
        {"admin", "<path fill='C' d='M12 1L3 5v6c0 5.55 3.84 10.74 9 12 5.16-1.26 9-6.45 9-12V5zm0 6a2.5 2.5 0 1 1 0 5 2.5 2.5 0 0 1 0-5zm0 12.2c-2.1-.64-3.9-2.02-4.9-3.9.03-1.6 3.27-2.5 4.9-2.5s4.87.9 4.9 2.5c-1 1.88-2.8 3.26-4.9 3.9z'/>"},
        {"account", "<path fill='C' d='M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 3a3 3 0 1 1 0 6 3 3 0 0 1 0-6zm0 14.2a7.2 7.2 0 0 1-6-3.22c.03-1.99 4-3.08 6-3.08s5.97 1.09 6 3.08a7.2 7.2 0 0 1-6 3.22z'/>"},
        {"printer", "<path fill='C' d='M19 8H5a3 3 0 0 0-3 3v6h4v4h12v-4h4v-6a3 3 0 0 0-3-3zm-3 11H8v-5h8zm3-7a1 1 0 1 1 0-2 1 1 0 0 1 0 2zm-1-9H6v4h12z'/>"},
        {"handshake", "<path fill='C' d='M12.2 5.6L9.5 3 2 10.5l2.6 2.6 1.4-1.4 6 6a1.5 1.5 0 0 0 2.1-2.1l.7.7a1.5 1.5 0 0 0 2.1-2.1l.7.7a1.5 1.5 0 0 0 2.1-2.1l.4.4a1.5 1.5 0 0 0 2.1-2.1L16 4.9l-2.3 2.3a2 2 0 0 1-2.8-2.8z'/>"},
        {"help", "<path fill='C' d='M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm1 17h-2v-2h2zm2.07-7.75l-.9.92A3.4 3.4 0 0 0 13 15h-2v-.5a4 4 0 0 1 1.17-2.83l1.24-1.26A1.96 1.96 0 0 0 14 9a2 2 0 0 0-4 0H8a4 4 0 0 1 8 0 3.2 3.2 0 0 1-.93 2.25z'/>"},
        {"update", "<path fill='C' d='M21 10.12h-6.78l2.74-2.82A7 7 0 0 0 7.1 7.2a6.9 6.9 0 0 0 0 9.8 7 7 0 0 0 9.86 0A6.5 6.5 0 0 0 19 12.1h2a8.6 8.6 0 0 1-2.64 6.3 9.06 9.06 0 0 1-12.72 0 8.8 8.8 0 0 1 0-12.6 9.02 9.02 0 0 1 12.66 0L21 3zM12.5 8v4.25l3.5 2.08-.72 1.21L11 13V8z'/>"},
        {"mail", "<path fill='C' d='M20 4H4a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2zm0 4l-8 5-8-5V6l8 5 8-5z'/>"},
        {"event", "<path fill='C' d='M16.53 11.06L15.47 10l-4.88 4.88-2.12-2.12-1.06 1.06L10.59 17zM19 3h-1V1h-2v2H8V1H6v2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V5a2 2 0 0 0-2-2zm0 16H5V8h14z'/>"},
        {"shop", "<path fill='C' d='M4 4h16v2H4zM3.2 8h17.6l1 5H21v7h-2v-6h-4v6H4v-7H2.2zM6 14v4h6v-4z'/>"},
        {"home", "<path fill='C' d='M10 20v-6h4v6h5v-8h3L12 3 2 12h3v8z'/>"},
    };
    return map;
}
} // namespace

// Gives a picture of size x size logical pixels. "cart" is found in the local table and rendered
// here; "group" is not in it, so the kit draws it if it has that name.
QPixmap HomeIcons::pixmap(const QString& name, const QColor& color, int size) {
    const auto it = shapes().constFind(name);
    if (it == shapes().constEnd()) {
        if (KitIcons::has(name)) {
            return KitIcons::pixmap(name, color, size);
        }
        // Last resort for a name that neither source knows. It uses the kit's arrow, not the local
        // "arrow_out" that the key tables fall back to.
        return KitIcons::pixmap(QStringLiteral("arrow_forward"), color, size);
    }
    // The ratio comes from the application, not from the window that will show the picture. With
    // no application object yet it is 1.0.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The viewBox sets the scale: the 24 units of the shape are stretched to the size asked for,
    // so at size 48 one unit covers two logical pixels.
    QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>") + *it +
                  QStringLiteral("</svg>");
    // The quotes are part of the search on purpose. Path data uses a bare capital C as its curve
    // command, as "cloud_up" does in "C9.11 4", and replacing that letter would break the shape.
    // For pure red, fill='C' becomes fill='#ff0000'. HexRgb leaves out the alpha, which is applied
    // through the painter's opacity below.
    svg.replace(QStringLiteral("'C'"), QStringLiteral("'") + color.name(QColor::HexRgb) + QStringLiteral("'"));
    QSvgRenderer renderer(svg.toUtf8());
    // The pixel buffer grows with the screen ratio: size 24 at ratio 2 gives 48 x 48 real pixels,
    // and 18 at 1.25 gives 22.5, rounded to 23.
    QPixmap pm(QSize(size, size) * ratio);
    // Has to be set before the painter is opened, so that it works in logical units and the target
    // rectangle below can use the plain size. Without it the shape would fill only a quarter of
    // the buffer at ratio 2.
    pm.setDevicePixelRatio(ratio);
    // A new QPixmap starts with undefined content, so it is cleared before the shape is drawn over
    // it.
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    // Brings back the transparency dropped from the colour name: an alpha of 128 out of 255 draws
    // the shape at about half strength.
    painter.setOpacity(color.alphaF());
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pm;
}

// The icon holds this one picture, and QIcon does not enlarge it for bigger requests, so pass the
// size at which it will be shown. The colour is fixed in the picture too: after a theme change the
// caller has to ask for a new icon, as HomeGreetingHeader::rebuild does.
QIcon HomeIcons::icon(const QString& name, const QColor& color, int size) { return QIcon(pixmap(name, color, size)); }

// Returns a name, not a picture, to be passed on to pixmap or icon. "sales" gives "cart" from the
// local table, while "customers" gives "group" and "inventory" gives "warehouse", which are left
// to the kit.
QString HomeIcons::forTile(const QString& key) {
    static const QHash<QString, QString> map = {
        {"sales", "cart"},   {"purchases", "bag"},     {"customers", "group"}, {"suppliers", "box"},
        {"banks", "bank"},   {"cash", "wallet"},       {"expenses", "card"},   {"inventory", "warehouse"},
        {"queries", "pie"},  {"zorv_cloud", "cloud_up"},
    };
    // "arrow_out" is in the local shape table, so a tile key missing here still gets a picture
    // without help from the kit.
    return map.value(key, QStringLiteral("arrow_out"));
}

// Several keys share a picture on purpose of the table: both invoice keys give "receipt" and both
// archive keys "archive". The cash pair is told apart by direction, "arrow_in" for the receipt and
// "arrow_out" for the payment. As the fallback is "arrow_out" too, a key missing from the table
// looks just like cash_payment.
QString HomeIcons::forShortcut(const QString& key) {
    static const QHash<QString, QString> map = {
        {"sales_invoice", "receipt"},       {"sales_quote", "quote"},          {"sales_archive", "archive"},
        {"purchase_invoice", "receipt"},    {"purchase_archive", "archive"},   {"customers_open", "group"},
        {"customers_add", "person_add"},    {"suppliers_open", "group"},       {"suppliers_add", "person_add"},
        {"cash_open", "wallet"},            {"cash_receipt", "arrow_in"},      {"cash_payment", "arrow_out"},
        {"banks_open", "bank"},             {"cheques_open", "banknotes"},     {"expenses_open", "banknotes"},
        {"expenses_new", "card_add"},       {"inventory_open", "warehouse"},   {"inventory_low_stock", "warning"},
        {"queries_open", "query"},          {"queries_classic", "summary"},
    };
    return map.value(key, QStringLiteral("arrow_out"));
}

// Kept apart from the shortcut table because the same key can mean another picture:
// "purchase_invoice" gives "bag" here but "receipt" there.
QString HomeIcons::forHit(const QString& hitType) {
    static const QHash<QString, QString> map = {
        {"customer", "person"}, {"product", "box"}, {"sale_invoice", "receipt"}, {"purchase_invoice", "bag"}};
    // "search" and "person" are not local shapes, so unknown hits and customers are drawn by the
    // kit.
    return map.value(hitType, QStringLiteral("search"));
}
