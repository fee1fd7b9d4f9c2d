/*
 * Paints a round avatar from a stored picture or, failing that, from a letter on a gradient. The
 * constructor fixes the widget's size and keeps the inputs; no decoded picture is kept, so
 * painting and the picture query both go through the same loader. A tap handler decides whether
 * the widget reacts to the mouse and whether the edit badge may appear.
 */
#include "identity/ui/user_avatar_widget.h"

#include "ui_kit/module_screen_chrome.h"
#include "identity/ui/role_colors.h"
#include "identity/user_avatar_storage.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// Returns a null image when the path resolves to nothing, is not a file or cannot be decoded.
// Callers test for null to choose the letter instead.
QImage loadPicture(const QString& storedPath) {
    const QString path = UserAvatarStorage::resolveDisplayPath(storedPath);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return {};
    }
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken sideways is shown upright.
    reader.setAutoTransform(true);
    return reader.read();
}
} // namespace

UserAvatarWidget::UserAvatarWidget(const QString& avatarPath, const QString& displayName, const QString& role,
                                   double radius, std::optional<double> letterSize, std::function<void()> onTap,
                                   bool showEditBadge, QWidget* parent)
    : QWidget(parent), _avatarPath(avatarPath), _displayName(displayName), _role(role), _radius(radius),
      _letterSize(letterSize), _onTap(std::move(onTap)), _showEditBadge(showEditBadge) {
    // Rounds up so a fractional circle is not cut: a radius of 16.25 gives a widget of 33 for a
    // circle of 32.5.
    const int d = int(std::ceil(radius * 2));
    setFixedSize(d, d);
    if (_onTap) {
        setCursor(Qt::PointingHandCursor);
    }
    setAccessibleName(displayName);
}

QString UserAvatarWidget::avatarLetter(const QString& displayName) {
    const QString name = displayName.trimmed();
    if (name.isEmpty() || name == QStringLiteral("—")) {
        return QStringLiteral("?");
    }
    // Converting to UCS-4 first keeps a surrogate pair together; taking the first QChar would give
    // half a character.
    const char32_t first = name.toUcs4().value(0);
    return QString::fromUcs4(&first, 1).toUpper();
}

// Reads and decodes the file on each call, so the answer follows the disk and costs as much as
// loading the picture.
bool UserAvatarWidget::showsPicture() const { return !loadPicture(_avatarPath).isNull(); }

QSize UserAvatarWidget::sizeHint() const { return size(); }

void UserAvatarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, _radius * 2, _radius * 2);
    QPainterPath clip;
    clip.addEllipse(circle);
    // The file is checked on every paint, so a picture that appears or goes
    // away shows at the next repaint.
    const QImage picture = loadPicture(_avatarPath);
    if (!picture.isNull()) {
        // Scales in device pixels until the circle's square is covered. With radius 20 and pixel
        // ratio 2, a 400 by 200 picture becomes 160 by 80 for an 80 by 80 target.
        const QImage cover = picture.scaled(circle.size().toSize() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                            Qt::SmoothTransformation);
        p.save();
        p.setClipPath(clip);
        // Takes the middle of the scaled picture, in its own pixels: in that example, 40 are left
        // out on each side.
        const QRectF source((cover.width() - circle.width() * devicePixelRatioF()) / 2,
                            (cover.height() - circle.height() * devicePixelRatioF()) / 2,
                            circle.width() * devicePixelRatioF(), circle.height() * devicePixelRatioF());
        p.drawImage(circle, cover, source);
        // Drops the circular clip, which would otherwise cut the badge drawn later.
        p.restore();
    } else {
        const auto colors = RoleColors::of(_role);
        QLinearGradient g(circle.topLeft(), circle.bottomRight());
        g.setColorAt(0, colors.background);
        g.setColorAt(1, ModuleScreenChrome::mix(colors.background, colors.foreground, 0.18));
        p.fillPath(clip, g);
        QFont f = font();
        f.setWeight(QFont::Black);
        // Without a given letter size, radius 20 gives 19 pixels. The minimum of 1 is there
        // because Qt rejects a pixel size of zero or less.
        f.setPixelSize(std::max(1, int(std::lround(_letterSize.value_or(0.95 * _radius)))));
        p.setFont(f);
        p.setPen(colors.foreground);
        p.drawText(circle, Qt::AlignCenter, avatarLetter(_displayName));
    }
    if (_showEditBadge && _onTap) {
        const AppThemeData theme = AppTheme::instance().themeData();
        const double d = 0.72 * _radius;
        const QRectF badge(circle.right() - d, circle.bottom() - d, d, d);
        p.setPen(QPen(theme.scheme.surface, 2));
        p.setBrush(theme.scheme.primary);
        // The pen is 2 wide and centred on the outline, so insetting by 1 keeps the ring inside
        // the badge square.
        p.drawEllipse(badge.adjusted(1, 1, -1, -1));
        const int icon = std::max(6, int(0.38 * _radius));
        p.drawPixmap(QPointF(badge.center().x() - icon / 2.0, badge.center().y() - icon / 2.0),
                     KitIcons::pixmap(QStringLiteral("camera"), theme.scheme.onPrimary, icon, devicePixelRatioF()));
    }
}

void UserAvatarWidget::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so
    // dragging off before letting go cancels the tap.
    if (_onTap && rect().contains(event->position().toPoint())) {
        _onTap();
    }
}
