#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own line icons, drawn from small vector shapes in one
// colour. Names: close, check, check_circle, radio_unchecked, chevron_right,
// chevron_left, chevron_forward (follows the layout direction), expand_more,
// info, error, lock, search, person, group (groups), login, camera, globe, shield, store,
// calculator, truck, point_of_sale, desktop, phone, warehouse, badge, sell,
// music_note, play, facebook, arrow_forward, save, cloud_upload, folder, add_circle,
// restore, drive, visibility, visibility_off, add, more_vert, content_copy,
// delete_outline, edit, bank, wallet, credit_card, call_received (down and
// to the left), call_made (up and to the right), receipt, refresh,
// arrow_back (points to the start of the reading direction), payments,
// picture_as_pdf, add_photo, send (faces the reading direction), calendar, books, person_add, undo, description, barcode,
// star, star_border, snowflake, qr_code, image, hide_image, bar_chart,
// warning, qr_scanner.
class KitIcons {
public:
    static QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0,
                          Qt::LayoutDirection direction = Qt::LeftToRight);
    static QIcon icon(const QString& name, const QColor& color, int size = 24,
                      Qt::LayoutDirection direction = Qt::LeftToRight);
    static bool has(const QString& name);
};
