/*
 * Turns an icon name and a colour into a QPixmap or QIcon by filling in an SVG fragment and
 * rasterising it. pixmap() first settles the name on a shape, through an alias or the reading
 * direction, then puts in the colour, wraps the fragment in a document and paints it at the asked
 * pixel density. icon() calls it twice and bundles the results, while has() tells whether a name
 * is known without drawing. What outlives a call is the fixed tables and the set of names already
 * warned about; rendered pictures are not cached.
 */
#include "ui_kit/kit_icons.h"

#include <QDebug>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace {

// Shapes in a 24 × 24 box; "C" is replaced by the colour.
const QHash<QString, QString>& shapes() {
    // Built on the first call and kept for the run. The placeholder must be written as 'C' with
    // its single quotes, because the quotes are what tells it from the curve command C inside path
    // data, as in "M12 2C6.48 2" of check_circle. Parts marked 'white' or 'none' are not
    // placeholders and stay as they are in whatever colour the icon is drawn. A shape added here
    // is known to has() without further change.
    static const QHash<QString, QString> map = {
        {"share", "<path fill='C' d='M18 16.08c-.76 0-1.44.3-1.96.77L8.91 12.7c.05-.23.09-.46.09-.7s-.04-.47-.09-.7l7.05-4.11c.54.5 1.25.81 2.04.81 1.66 0 3-1.34 3-3s-1.34-3-3-3-3 1.34-3 3c0 .24.04.47.09.7L8.04 9.81C7.5 9.31 6.79 9 6 9c-1.66 0-3 1.34-3 3s1.34 3 3 3c.79 0 1.5-.31 2.04-.81l7.12 4.16c-.05.21-.08.43-.08.65 0 1.61 1.31 2.92 2.92 2.92s2.92-1.31 2.92-2.92-1.31-2.92-2.92-2.92z'/>"},
        {"fullscreen", "<path fill='C' d='M7 14H5v5h5v-2H7v-3zm-2-4h2V7h3V5H5v5zm12 7h-3v2h5v-5h-2v3zM14 5v2h3v3h2V5h-5z'/>"},
        {"print", "<path fill='C' d='M19 8H5c-1.66 0-3 1.34-3 3v6h4v4h12v-4h4v-6c0-1.66-1.34-3-3-3zm-3 11H8v-5h8v5zm3-7c-.55 0-1-.45-1-1s.45-1 1-1 1 .45 1 1-.45 1-1 1zm-1-9H6v4h12V3z'/>"},
        {"logout", "<path fill='C' d='M17 7l-1.41 1.41L18.17 11H8v2h10.17l-2.58 2.58L17 17l5-5zM4 5h8V3H4c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h8v-2H4V5z'/>"},
        {"close", "<path fill='C' d='M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z'/>"},
        {"check", "<path fill='C' d='M9 16.17L4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z'/>"},
        {"check_circle", "<path fill='C' d='M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm-2 15l-5-5 1.41-1.41L10 14.17l7.59-7.59L19 8l-9 9z'/>"},
        {"radio_unchecked", "<circle cx='12' cy='12' r='9' fill='none' stroke='C' stroke-width='2'/>"},
        {"chevron_right", "<path fill='C' d='M10 6L8.59 7.41 13.17 12l-4.58 4.59L10 18l6-6z'/>"},
        {"chevron_left", "<path fill='C' d='M15.41 7.41L14 6l-6 6 6 6 1.41-1.41L10.83 12z'/>"},
        {"expand_more", "<path fill='C' d='M16.59 8.59L12 13.17 7.41 8.59 6 10l6 6 6-6z'/>"},
        {"arrow_forward", "<path fill='C' d='M12 4l-1.41 1.41L16.17 11H4v2h12.17l-5.58 5.59L12 20l8-8z'/>"},
        {"info", "<circle cx='12' cy='12' r='9' fill='none' stroke='C' stroke-width='2'/><rect x='11' y='10.5' width='2' height='6.5' fill='C'/><rect x='11' y='7' width='2' height='2' fill='C'/>"},
        {"error", "<circle cx='12' cy='12' r='9' fill='none' stroke='C' stroke-width='2'/><rect x='11' y='7' width='2' height='6.5' fill='C'/><rect x='11' y='15' width='2' height='2' fill='C'/>"},
        {"lock", "<rect x='5' y='10' width='14' height='11' rx='2' fill='none' stroke='C' stroke-width='2'/><path d='M8 10V7a4 4 0 0 1 8 0v3' fill='none' stroke='C' stroke-width='2'/><circle cx='12' cy='15.5' r='1.8' fill='C'/>"},
        {"visibility", "<path d='M1.5 12S5.5 5 12 5s10.5 7 10.5 7-4 7-10.5 7S1.5 12 1.5 12z' fill='none' stroke='C' stroke-width='2' stroke-linejoin='round'/><circle cx='12' cy='12' r='3.2' fill='C'/>"},
        {"visibility_off", "<path d='M1.5 12S5.5 5 12 5s10.5 7 10.5 7-4 7-10.5 7S1.5 12 1.5 12z' fill='none' stroke='C' stroke-width='2' stroke-linejoin='round'/><circle cx='12' cy='12' r='3.2' fill='C'/><path d='M3.5 3.5l17 17' stroke='C' stroke-width='2.2' stroke-linecap='round'/>"},
        {"search", "<circle cx='10' cy='10' r='6' fill='none' stroke='C' stroke-width='2'/><path d='M14.5 14.5L20 20' stroke='C' stroke-width='2.4' stroke-linecap='round'/>"},
        {"person", "<circle cx='12' cy='8' r='3.6' fill='none' stroke='C' stroke-width='2'/><path d='M4.5 20c0-3.6 3.6-5.6 7.5-5.6s7.5 2 7.5 5.6z' fill='none' stroke='C' stroke-width='2' stroke-linejoin='round'/>"},
        {"group", "<circle cx='8.5' cy='8.5' r='3' fill='C'/><circle cx='16' cy='8.5' r='2.6' fill='C'/><path d='M2 19c0-3 3-4.6 6.5-4.6S15 16 15 19z' fill='C'/><path d='M15.2 14.5c3.3-.3 6.8 1.2 6.8 4.5h-5.4c0-1.8-.5-3.2-1.4-4.5z' fill='C'/>"},
        {"camera", "<path fill='C' d='M9 3L7.2 5H4a2 2 0 0 0-2 2v11a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V7a2 2 0 0 0-2-2h-3.2L15 3z'/><circle cx='12' cy='12.5' r='4' fill='white'/><circle cx='12' cy='12.5' r='2.6' fill='C'/>"},
        {"globe", "<circle cx='12' cy='12' r='9' fill='none' stroke='C' stroke-width='1.8'/><ellipse cx='12' cy='12' rx='4' ry='9' fill='none' stroke='C' stroke-width='1.6'/><path d='M3 12h18M4.6 7.5h14.8M4.6 16.5h14.8' stroke='C' stroke-width='1.4'/>"},
        {"shield", "<path fill='C' d='M12 1.5L3.5 5v6c0 5.3 3.6 10.2 8.5 11.5 4.9-1.3 8.5-6.2 8.5-11.5V5z'/><path d='M8.2 12l2.6 2.6 5-5' fill='none' stroke='white' stroke-width='2'/>"},
        {"store", "<path fill='C' d='M4 4h16v2H4zM3.2 8h17.6l1 5H21v7h-2v-6h-4v6H4v-7H2.2zM6 14v4h6v-4z'/>"},
        {"calculator", "<rect x='5' y='2.5' width='14' height='19' rx='2' fill='C'/><rect x='7.5' y='5' width='9' height='4' fill='white'/><g fill='white'><circle cx='8.7' cy='12.5' r='1.1'/><circle cx='12' cy='12.5' r='1.1'/><circle cx='15.3' cy='12.5' r='1.1'/><circle cx='8.7' cy='16' r='1.1'/><circle cx='12' cy='16' r='1.1'/><circle cx='15.3' cy='16' r='1.1'/><circle cx='8.7' cy='19' r='1.1'/><circle cx='12' cy='19' r='1.1'/><circle cx='15.3' cy='19' r='1.1'/></g>"},
        {"truck", "<path fill='C' d='M20 8h-3V4H3a2 2 0 0 0-2 2v11h2a3 3 0 0 0 6 0h6a3 3 0 0 0 6 0h2v-5zM6 18.5A1.5 1.5 0 1 1 6 15.5a1.5 1.5 0 0 1 0 3zm13.5-9l2 2.5H17V9.5zM18 18.5a1.5 1.5 0 1 1 0-3 1.5 1.5 0 0 1 0 3z'/>"},
        {"point_of_sale", "<rect x='4' y='2' width='12' height='7' rx='1' fill='C'/><rect x='6' y='4' width='8' height='3' fill='white'/><path fill='C' d='M3 11h18l1 9a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1z'/><g fill='white'><rect x='6' y='13.5' width='2.4' height='1.8'/><rect x='10.8' y='13.5' width='2.4' height='1.8'/><rect x='15.6' y='13.5' width='2.4' height='1.8'/><rect x='6' y='17' width='12' height='1.8'/></g>"},
        {"desktop", "<path fill='C' d='M21 2H3a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h7v2H8v2h8v-2h-2v-2h7a2 2 0 0 0 2-2V4a2 2 0 0 0-2-2zm0 14H3V4h18z'/>"},
        {"phone", "<path fill='C' d='M17 1H7a2 2 0 0 0-2 2v18a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V3a2 2 0 0 0-2-2zm0 18H7V5h10z'/>"},
        {"warehouse", "<path fill='C' d='M22 21V7L12 3 2 7v14h5v-9h10v9zM9 19h2v2H9zm2-3h2v2h-2zm2 3h2v2h-2z'/>"},
        {"badge", "<rect x='2.5' y='6' width='19' height='14' rx='2' fill='none' stroke='C' stroke-width='2'/><path d='M9.5 3h5v5h-5z' fill='C'/><circle cx='8.5' cy='12.5' r='2' fill='C'/><path d='M5.5 17.5c0-1.6 1.4-2.5 3-2.5s3 .9 3 2.5z' fill='C'/><path d='M13.5 12h5M13.5 15.5h4' stroke='C' stroke-width='1.8'/>"},
        {"sell", "<path fill='C' d='M21.4 11.6l-9-9A2 2 0 0 0 11 2H4a2 2 0 0 0-2 2v7c0 .55.22 1.05.59 1.42l9 9a2 2 0 0 0 2.82 0l7-7a2 2 0 0 0 0-2.82zM5.5 7A1.5 1.5 0 1 1 5.5 4a1.5 1.5 0 0 1 0 3z'/>"},
        {"music_note", "<path fill='C' d='M12 3v10.55A4 4 0 1 0 14 17V7h4V3z'/>"},
        {"play", "<path fill='C' fill-rule='evenodd' d='M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zM10 16.5v-9l6 4.5z'/>"},
        {"save", "<path fill='C' d='M17 3H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V7zm-5 16a3 3 0 1 1 0-6 3 3 0 0 1 0 6zm3-10H5V5h10z'/>"},
        {"cloud_upload", "<path fill='C' d='M19.35 10.04A7.49 7.49 0 0 0 12 4C9.11 4 6.6 5.64 5.35 8.04A5.994 5.994 0 0 0 0 14c0 3.31 2.69 6 6 6h13c2.76 0 5-2.24 5-5 0-2.64-2.05-4.78-4.65-4.96zM14 13v4h-4v-4H7l5-5 5 5z'/>"},
        {"folder", "<path fill='C' d='M10 4H4a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V8a2 2 0 0 0-2-2h-8z'/>"},
        {"restore", "<path fill='C' d='M13 3a9 9 0 0 0-9 9H1l3.89 3.89.07.14L9 12H6a7 7 0 1 1 2.05 4.95l-1.42 1.42A8.95 8.95 0 0 0 13 21a9 9 0 0 0 0-18zm-1 5v5l4.28 2.54.72-1.21-3.5-2.08V8z'/>"},
        {"drive", "<path fill='C' d='M7.7 3h8.6l6.3 11h-8.6zM6.4 4.2l4.3 7.5L4.4 22.5 0 15zM9.2 16.5h13.2L18 21.9H4.9z'/>"},
        {"send", "<path fill='C' d='M2.01 21L23 12 2.01 3 2 10l15 2-15 2z'/>"},
        {"login", "<path fill='C' d='M11 7L9.6 8.4l2.6 2.6H2v2h10.2l-2.6 2.6L11 17l5-5-5-5zm9 12h-8v2h8a2 2 0 0 0 2-2V5a2 2 0 0 0-2-2h-8v2h8z'/>"},
        {"add", "<path fill='C' d='M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z'/>"},
        {"remove", "<path fill='C' d='M19 13H5v-2h14v2z'/>"},
        {"history", "<path fill='C' d='M13 3a9 9 0 0 0-9 9H1l3.89 3.89.07.14L9 12H6c0-3.87 3.13-7 7-7s7 3.13 7 7-3.13 7-7 7c-1.93 0-3.68-.79-4.94-2.06l-1.42 1.42A8.954 8.954 0 0 0 13 21a9 9 0 0 0 0-18zm-1 5v5l4.25 2.52.77-1.28-3.52-2.09V8z'/>"},
        {"swap_horiz", "<path fill='C' d='M6.99 11L3 15l3.99 4v-3H14v-2H6.99v-3zM21 9l-3.99-4v3H10v2h7.01v3L21 9z'/>"},
        {"inbox", "<path fill='C' d='M19 3H4.99c-1.11 0-1.98.89-1.98 2L3 19c0 1.1.88 2 1.99 2H19c1.1 0 2-.9 2-2V5a2 2 0 0 0-2-2zm0 12h-4c0 1.66-1.35 3-3 3s-3-1.34-3-3H4.99V5H19v10z'/>"},
        {"delete_sweep", "<path fill='C' d='M15 16h4v2h-4zm0-8h7v2h-7zm0 4h6v2h-6zM3 18c0 1.1.9 2 2 2h6c1.1 0 2-.9 2-2V8H3v10zM14 5h-3l-1-1H6L5 5H2v2h12z'/>"},
        {"more_vert", "<path fill='C' d='M12 8a2 2 0 1 0 0-4 2 2 0 0 0 0 4zm0 2a2 2 0 1 0 0 4 2 2 0 0 0 0-4zm0 6a2 2 0 1 0 0 4 2 2 0 0 0 0-4z'/>"},
        {"content_copy", "<path fill='C' d='M16 1H4a2 2 0 0 0-2 2v14h2V3h12zm3 4H8a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2V7a2 2 0 0 0-2-2zm0 16H8V7h11z'/>"},
        {"delete_outline", "<path fill='C' d='M6 19a2 2 0 0 0 2 2h8a2 2 0 0 0 2-2V7H6zm2-10h8v10H8zm7.5-5l-1-1h-5l-1 1H5v2h14V4z'/>"},
        {"add_circle", "<path fill='C' d='M13 7h-2v4H7v2h4v4h2v-4h4v-2h-4V7zm-1-5C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8z'/>"},
        {"edit", "<path fill='C' d='M3 17.25V21h3.75L17.81 9.94l-3.75-3.75zM20.71 7.04a1 1 0 0 0 0-1.41l-2.34-2.34a1 1 0 0 0-1.41 0l-1.83 1.83 3.75 3.75z'/>"},
        {"bank", "<path fill='C' d='M12 1.5L2 6.5V9h20V6.5zM4 10.5v7h3v-7zm6.5 0v7h3v-7zm6.5 0v7h3v-7zM2 19v3h20v-3z'/>"},
        {"wallet", "<path fill='C' d='M18 4H5a3 3 0 0 0-3 3v10a3 3 0 0 0 3 3h14a2 2 0 0 0 2-2v-2.2h-5a3.8 3.8 0 0 1 0-7.6h5V6a2 2 0 0 0-2-2zm-2 6.6a1.4 1.4 0 1 0 0 2.8h6v-2.8z'/>"},
        {"credit_card", "<path fill='C' d='M20 4H4a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2zm0 14H4v-6h16zm0-10H4V6h16z'/>"},
        {"call_received", "<path fill='C' d='M20 5.41L18.59 4 7 15.59V9H5v10h10v-2H8.41z'/>"},
        {"call_made", "<path fill='C' d='M9 5v2h6.59L4 18.59 5.41 20 17 8.41V15h2V5z'/>"},
        {"receipt", "<path fill='C' d='M18 17H6v-2h12zm0-4H6v-2h12zm0-4H6V7h12zM3 22l1.5-1.5L6 22l1.5-1.5L9 22l1.5-1.5L12 22l1.5-1.5L15 22l1.5-1.5L18 22l1.5-1.5L21 22V2l-1.5 1.5L18 2l-1.5 1.5L15 2l-1.5 1.5L12 2l-1.5 1.5L9 2 7.5 3.5 6 2 4.5 3.5 3 2z'/>"},
        {"refresh", "<path fill='C' d='M17.65 6.35A7.96 7.96 0 0 0 12 4a8 8 0 1 0 7.73 10h-2.08A6 6 0 1 1 12 6c1.66 0 3.14.69 4.22 1.78L13 11h7V4z'/>"},
        {"arrow_back", "<path fill='C' d='M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20z'/>"},
        {"payments", "<path fill='C' d='M19 14V6a2 2 0 0 0-2-2H3a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2zm-9-1a3 3 0 1 1 0-6 3 3 0 0 1 0 6zm13-6v11a2 2 0 0 1-2 2H4v-2h17V7z'/>"},
        {"picture_as_pdf", "<path fill='C' d='M20 2H8a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V4a2 2 0 0 0-2-2zm-8.5 7.5c0 .83-.67 1.5-1.5 1.5H9v2H7.5V7H10c.83 0 1.5.67 1.5 1.5zm5 2c0 .83-.67 1.5-1.5 1.5h-2.5V7H15c.83 0 1.5.67 1.5 1.5zm4-3H19v1h1.5V11H19v2h-1.5V7h3zM9 9.5h1v-1H9zM4 6H2v14a2 2 0 0 0 2 2h14v-2H4zm10 5.5h1v-3h-1z'/>"},
        {"add_photo", "<path fill='C' d='M19 7v2.99s-1.99.01-2 0V7h-3s.01-1.99 0-2h3V2h2v3h3v2zm-3 4V8h-3V5H5a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-8zM5 19l3-4 2 3 3-4 4 5z'/>"},
        {"notifications", "<path fill='C' d='M12 22a2 2 0 0 0 2-2h-4a2 2 0 0 0 2 2zm6-6v-5c0-3.07-1.64-5.64-4.5-6.32V4a1.5 1.5 0 0 0-3 0v.68C7.63 5.36 6 7.92 6 11v5l-2 2v1h16v-1z'/>"},
        {"schedule", "<path fill='C' d='M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 18a8 8 0 1 1 0-16 8 8 0 0 1 0 16zm.5-13H11v6l5.25 3.15.75-1.23-4.5-2.67z'/>"},
        {"event", "<path fill='C' d='M17 12h-5v5h5zM16 1v2H8V1H6v2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V5a2 2 0 0 0-2-2h-1V1zm3 18H5V8h14z'/>"},
        {"sync", "<path fill='C' d='M12 4V1L8 5l4 4V6a6 6 0 0 1 5.65 8.03l1.46 1.46A8 8 0 0 0 12 4zm0 14a6 6 0 0 1-5.65-8.03L4.89 8.51A8 8 0 0 0 12 20v3l4-4-4-4z'/>"},
        {"undo", "<path fill='C' d='M12.5 8c-2.65 0-5.05.99-6.9 2.6L2 7v9h9l-3.62-3.62A7.95 7.95 0 0 1 12.5 10.5c3.54 0 6.55 2.31 7.6 5.5l2.37-.78A10.5 10.5 0 0 0 12.5 8z'/>"},
        {"description", "<path fill='C' d='M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8zm2 16H8v-2h8zm0-4H8v-2h8zm-3-5V3.5L18.5 9z'/>"},
        {"settings", "<path fill='C' d='M19.14 12.94a7.5 7.5 0 0 0 0-1.88l2.03-1.58a.5.5 0 0 0 .12-.61l-1.92-3.32a.5.5 0 0 0-.59-.22l-2.39.96a7 7 0 0 0-1.62-.94l-.36-2.54A.5.5 0 0 0 13.9 2h-3.84a.5.5 0 0 0-.49.42l-.36 2.54a7.3 7.3 0 0 0-1.62.94l-2.39-.96a.5.5 0 0 0-.59.22L2.69 8.48a.5.5 0 0 0 .12.61l2.03 1.58a7.5 7.5 0 0 0 0 1.88l-2.03 1.58a.5.5 0 0 0-.12.61l1.92 3.32c.12.22.37.29.59.22l2.39-.96c.5.38 1.04.7 1.62.94l.36 2.54c.05.24.25.42.49.42h3.84c.24 0 .44-.18.49-.42l.36-2.54a7.3 7.3 0 0 0 1.62-.94l2.39.96c.22.08.47 0 .59-.22l1.92-3.32a.5.5 0 0 0-.12-.61zM12 15.6a3.6 3.6 0 1 1 0-7.2 3.6 3.6 0 0 1 0 7.2z'/>"},
        {"manage_search", "<path fill='C' d='M7 9H2V7h5zm0 3H2v2h5zm13.59 7L16.76 15.17A4.98 4.98 0 0 1 14 16c-2.76 0-5-2.24-5-5s2.24-5 5-5 5 2.24 5 5c0 1.02-.31 1.96-.83 2.75L22 17.59zM17 11c0-1.65-1.35-3-3-3s-3 1.35-3 3 1.35 3 3 3 3-1.35 3-3zM2 19h10v-2H2z'/>"},
        {"calendar", "<path fill='C' d='M19 4h-1V2h-2v2H8V2H6v2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2zm0 16H5V10h14zm0-12H5V6h14z'/>"},
        {"books", "<path fill='C' d='M4 4h5.5A2.5 2.5 0 0 1 12 6.5V20a2 2 0 0 0-2-2H4zm16 0h-5.5A2.5 2.5 0 0 0 12 6.5V20a2 2 0 0 1 2-2h6z'/>"},
        {"person_add", "<path fill='C' d='M15 12a4 4 0 1 0 0-8 4 4 0 0 0 0 8zm-9-2V7H4v3H1v2h3v3h2v-3h3v-2zm9 4c-2.67 0-8 1.34-8 4v2h16v-2c0-2.66-5.33-4-8-4z'/>"},
        {"barcode", "<path fill='C' d='M2 5h2v14H2zm3 0h1v14H5zm2 0h3v14H7zm4 0h1v14h-1zm3 0h2v14h-2zm3 0h1v14h-1zm2 0h3v14h-3z'/>"},
        {"star", "<path fill='C' d='M12 17.27L18.18 21l-1.64-7.03L22 9.24l-7.19-.61L12 2 9.19 8.63 2 9.24l5.46 4.73L5.82 21z'/>"},
        {"star_border", "<path fill='C' d='M22 9.24l-7.19-.62L12 2 9.19 8.63 2 9.24l5.46 4.73L5.82 21 12 17.27 18.18 21l-1.63-7.03L22 9.24zM12 15.4l-3.76 2.27 1-4.28-3.32-2.88 4.38-.38L12 6.1l1.71 4.04 4.38.38-3.32 2.88 1 4.28L12 15.4z'/>"},
        {"snowflake", "<path fill='C' d='M11 2h2v20h-2z'/><path fill='C' d='M11 2h2v20h-2z' transform='rotate(60 12 12)'/><path fill='C' d='M11 2h2v20h-2z' transform='rotate(120 12 12)'/>"},
        {"qr_code", "<path fill='C' d='M3 3h8v8H3zm2 2v4h4V5zm8-2h8v8h-8zm2 2v4h4V5zM3 13h8v8H3zm2 2v4h4v-4zm8-2h2v2h-2zm2 2h2v2h-2zm2-2h4v2h-4zm-4 4h2v4h-2zm4 0h4v4h-2v-2h-2z'/>"},
        {"image", "<path fill='C' d='M21 19V5c0-1.1-.9-2-2-2H5c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2zM8.5 13.5l2.5 3.01L14.5 12l4.5 6H5l3.5-4.5z'/>"},
        {"hide_image", "<path fill='C' d='M21 19V5c0-1.1-.9-2-2-2H5c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2zM8.5 13.5l2.5 3.01L14.5 12l4.5 6H5l3.5-4.5z'/><path fill='C' d='M2.1 3.5l1.4-1.4 18.4 18.4-1.4 1.4z'/>"},
        {"bar_chart", "<path fill='C' d='M5 9.2h3V19H5zM10.6 5h2.8v14h-2.8zm5.6 8H19v6h-2.8z'/>"},
        {"warning", "<path fill='C' d='M1 21h22L12 2 1 21zm12-3h-2v-2h2v2zm0-4h-2v-4h2v4z'/>"},
        {"qr_scanner", "<path fill='C' d='M3 3h6v2H5v4H3zm12 0h6v6h-2V5h-4zM3 15h2v4h4v2H3zm16 0h2v6h-6v-2h4zM7 11h10v2H7z'/>"},
        {"facebook", "<path fill='C' d='M13.5 21v-7.5h2.6l.4-3h-3V8.6c0-.9.3-1.5 1.5-1.5h1.6V4.4c-.3 0-1.2-.1-2.3-.1-2.3 0-3.8 1.4-3.8 3.9v2.3H7.9v3h2.6V21z'/>"},
    };
    // The map is static, so the reference stays valid after the return and callers look names up
    // without copying the table.
    return map;
}

} // namespace

// Matches the exact name, case included: "group" is found among the shapes, "groups" through the
// extra list, "Group" not at all. It neither draws nor logs, so it suits a check before asking for
// a picture.
bool KitIcons::has(const QString& name) {
    // Names that pixmap() accepts though they have no shape of their own: its five aliases and
    // chevron_forward, which it settles by direction. The list has to be kept in step with
    // pixmap(): an alias added there but not here would draw correctly while has() denied it, and
    // one added only here would be promised and then come out blank.
    static const QStringList extra = {"chevron_forward", "admin_shield", "storefront", "delivery_truck",
                                      "person_outline", "groups"};
    return shapes().contains(name) || extra.contains(name);
}

// Works in a fixed order: name to shape, colour into the text, text to pixels, then the flip and
// the pixel ratio. The size is in logical units and the result holds size times dpr pixels a side.
// An unknown or empty name still returns a pixmap of that size, fully transparent, so a caller's
// layout does not shift.
QPixmap KitIcons::pixmap(const QString& name, const QColor& color, int size, qreal dpr, Qt::LayoutDirection direction) {
    // Other names for shapes in the table. The lookup is done once and its result is not looked up
    // again, so an alias must lead straight to a shape or to chevron_forward, not to another
    // alias.
    static const QHash<QString, QString> aliases = {{"admin_shield", "shield"}, {"storefront", "store"},
                                                    {"delivery_truck", "truck"}, {"person_outline", "person"},
                                                    {"groups", "group"}};
    // The name itself is the fallback, so one without an alias passes unchanged: "groups" becomes
    // "group", while "print" stays "print".
    QString key = aliases.value(name, name);
    // The forward chevron has no drawing of its own: it takes the left one in a right-to-left
    // layout and the right one otherwise. A caller asking for chevron_left or chevron_right by
    // name gets just that shape in both directions, since neither is among the mirrored ones
    // below.
    if (key == QLatin1String("chevron_forward")) {
        key = direction == Qt::RightToLeft ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right");
    }
    // Shapes that point on (send) or back (arrow_back) in the reading
    // direction: drawn for left-to-right text, turned round for right to left.
    const bool mirrored =
        direction == Qt::RightToLeft && (key == QLatin1String("send") || key == QLatin1String("arrow_back"));
    // A copy of the table's text, so the replacements below change this string and leave the
    // shared shape with its placeholders for the next colour. A key that is not in the table gives
    // an empty string.
    QString body = shapes().value(key);
    // An empty name counts as a wish for no icon and gives a blank picture without a warning; only
    // a name that was given and has no shape is reported.
    if (body.isEmpty() && !name.isEmpty()) {
        // An empty box on the screen: say which name has no shape.
        static QSet<QString> reported;
        // Each unknown name is logged once in a run, however often it is drawn; icon() alone would
        // otherwise report it twice, once for each density. The set is shared by all calls and has
        // no lock, so calls belong on one thread, the GUI thread where QPixmap is meant to be
        // used.
        if (!reported.contains(name)) {
            reported.insert(name);
            qWarning().noquote() << "KitIcons: no icon named" << name;
        }
    }
    // The quotes are part of the search text, which leaves curve commands in the path data alone.
    // Pure red turns fill='C' into fill='#ff0000', and stroke='C' changes the same way. HexRgb
    // leaves the alpha out of the colour text; it is applied separately in the next step.
    body.replace(QLatin1String("'C'"), QStringLiteral("'%1'").arg(color.name(QColor::HexRgb)));
    // Opacity goes on a group around the whole shape, so the white details fade together with the
    // coloured ones. An alpha of 128 gives about 0.502. arg() writes the number with a decimal
    // point whatever the interface language, as SVG needs. An opaque colour skips the extra group.
    if (color.alpha() < 255) {
        body = QStringLiteral("<g opacity='%1'>%2</g>").arg(color.alphaF()).arg(body);
    }
    // The view box gives the shapes their coordinate system, and the renderer scales it to the
    // target square, so one drawing serves every size. With an empty body this is still a complete
    // document that simply paints nothing.
    const QByteArray svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>%1</svg>")
                               .arg(body)
                               .toUtf8();
    // Rounded to whole pixels: size 22 at a ratio of 1.25 is 27.5 and becomes 28. The lower bound
    // of 1 matters for a size of zero, since a pixmap without pixels is null and cannot be painted
    // on.
    const int px = qMax(1, qRound(size * dpr));
    QPixmap pm(px, px);
    // A new pixmap's contents are undefined until filled. Transparent is needed for the background
    // to show around the shape, and it is also what remains when there is no shape to draw.
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target is given in real pixels. That holds only because the pixmap's device pixel ratio
    // is still 1 here: with a ratio of 2 already set, the painter would scale the 44-pixel square
    // of a size 22 icon to 88 and most of the drawing would fall outside.
    renderer.render(&painter, QRectF(0, 0, px, px));
    // Painting has to end before the pixmap is converted or replaced below. The painter object
    // itself lives until the function returns, so its destructor would come too late.
    painter.end();
    // Flips left and right only, on the finished pixels, so the shape needs no second drawing. An
    // arrow_back that points left comes out pointing right.
    if (mirrored) {
        pm = QPixmap::fromImage(pm.toImage().mirrored(true, false));
    }
    // Set last, after drawing and after the flip has possibly replaced the pixmap, so it applies
    // to the picture returned. A 44-pixel pixmap with a ratio of 2 then takes up 22 logical units
    // on the screen.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// Holds the same picture for normal and double density, 22 and 44 pixels for size 22, and QIcon
// picks the one that suits the screen. Colour and direction are fixed in the pixels, so after a
// change of theme or language the icon has to be made anew. Each call parses and paints twice;
// keep the result instead of calling this from a paint routine.
QIcon KitIcons::icon(const QString& name, const QColor& color, int size, Qt::LayoutDirection direction) {
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, 1.0, direction));
    icon.addPixmap(pixmap(name, color, size, 2.0, direction));
    // Not a null icon even for an unknown name, because both pixmaps exist and are merely
    // transparent. Use has() rather than QIcon::isNull() to find out whether a name is known.
    return icon;
}
