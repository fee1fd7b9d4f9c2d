/*
 * Paints a round badge from back to front: the shadow, a filled centre holding letters or a globe,
 * then the ring. The constructor looks the country up once and keeps its iso. An empty iso means
 * that none was found, and both the painting and showsPlaceholder go by it.
 */
#include "ui_kit/country_flag.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "l10n/international_dial.h"
#include "ui_kit/kit_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

CountryFlag::CountryFlag(const QString& dialCode, int size, double borderWidth, QWidget* parent)
    : QWidget(parent), _size(size), _border(borderWidth) {
    if (const auto country = countryFromDial(dialCode)) {
        _iso = country->iso;
        setAccessibleName(country->nameEn);
    }
    // Room for the soft shadow below.
    setFixedSize(size + 6, size + 8);
}

QColor CountryFlag::colorForIso(const QString& iso) {
    // The seed is fixed, so a country keeps its hue each time it is painted; hash % 360 gives a
    // hue from 0 to 359.
    const uint hash = qHash(iso, 7u);
    return QColor::fromHsl(int(hash % 360), 150, 92);
}

void CountryFlag::paintEvent(QPaintEvent*) {
    const AppThemeData theme = AppTheme::instance().themeData();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(3, 2, _size, _size);
    // Soft shadow: black at 16 %, 4 down.
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::instance().colors().flagShadow);
    p.drawEllipse(frame.translated(0, 2).adjusted(-0.5, -0.5, 0.5, 0.5));
    // With the defaults, 24 / 2 - 2.5 = 9.5 is cut to 8, so the radius below is 10. That exceeds
    // half of the 19 wide content, and Qt then draws a full circle.
    const double inner = std::clamp(_size / 2.0 - _border, 0.0, 8.0);
    const QRectF content = frame.adjusted(_border, _border, -_border, -_border);
    QPainterPath clip;
    clip.addRoundedRect(content, inner + 2, inner + 2);
    if (_iso.isEmpty()) {
        QLinearGradient g(content.topLeft(), content.bottomRight());
        g.setColorAt(0, theme.scheme.surfaceContainerHigh);
        g.setColorAt(1, theme.scheme.surfaceContainerHighest);
        p.fillPath(clip, g);
        const int icon = std::max(6, int(_size * 0.55));
        p.drawPixmap(QPointF(frame.center().x() - icon / 2.0, frame.center().y() - icon / 2.0),
                     KitIcons::pixmap(QStringLiteral("globe"), AppDesign::withOpacity(theme.scheme.onSurface, 0.6), icon,
                                      devicePixelRatioF()));
    } else {
        p.fillPath(clip, colorForIso(_iso));
        QFont f = font();
        f.setBold(true);
        // Size 24 gives 9 pixels; the floor of 6 keeps tiny badges at a valid font size.
        f.setPixelSize(std::max(6, int(_size * 0.38)));
        p.setFont(f);
        p.setPen(AppTheme::instance().colors().flagText);
        p.drawText(content, Qt::AlignCenter, _iso.toUpper());
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppTheme::instance().colors().flagRing, _border));
    // A pen is centred on its path, so moving in by half the border keeps the ring within the
    // frame.
    p.drawEllipse(frame.adjusted(_border / 2, _border / 2, -_border / 2, -_border / 2));
}
