/*
 * Displays a product's stored picture, or a message or upload prompt in its place. Setting a path
 * runs _update(), which loads the pixmap and derives from the path and the load result which child
 * widgets show; paintEvent() then draws the pixmap itself, as no child holds it. The widget
 * changes no data: it emits clicked() and removeRequested() and waits for setImagePath() to be
 * called with the outcome. The remove button exists only in desktop mode, so code that touches it
 * checks for null.
 */
#include "catalog/ui/product_image_preview.h"

#include "l10n/app_localizations.h"
#include "catalog/ui/product_editor_icons.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"
#include "catalog/product_image_storage.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
constexpr int kCompactPictureHeight = 96;
constexpr int kCompactMessageHeight = 48;
// Rounds the clip of the painted picture; the desktop style sheet writes its 12px separately, so
// the two have to change together.
constexpr int kRadius = 12;
} // namespace

ProductImagePreview::ProductImagePreview(Mode mode, QWidget* parent) : QFrame(parent), _mode(mode) {
    setObjectName(QStringLiteral("productImagePreview"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    _message = new QLabel(this);
    _message->setObjectName(QStringLiteral("imageCannotPreview"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    const AppStyleColors& colors = AppTheme::instance().colors();
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.editorTextMuted)));
    _message->setText(mode == Mode::compact ? L::productEditorImageCannotPreviewCompact()
                                            : L::productEditorImageCannotPreview());
    v->addWidget(_message);

    _placeholder = new QWidget(this);
    _placeholder->setObjectName(QStringLiteral("imageUploadPrompt"));
    // Lets clicks on the icon and text of the prompt fall through to the frame, which turns them
    // into clicked().
    _placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* pv = new QVBoxLayout(_placeholder);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(6);
    pv->addStretch(1);
    auto* icon = new QLabel(_placeholder);
    icon->setAlignment(Qt::AlignCenter);
    const QColor tintBase = AppTheme::instance().colors().tintBase;
    icon->setPixmap(ProductEditorIcons::pixmap(
        QStringLiteral("add_photo"), ModuleScreenChrome::mix(ModuleScreenChrome::seed(), tintBase, 0.2), 40,
        devicePixelRatioF()));
    pv->addWidget(icon);
    _placeholderText = new QLabel(L::productEditorImageTapToUpload(), _placeholder);
    _placeholderText->setAlignment(Qt::AlignCenter);
    _placeholderText->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(AppDesign::css(colors.editorTextMuted)));
    pv->addWidget(_placeholderText);
    pv->addStretch(1);
    v->addWidget(_placeholder);

    if (mode == Mode::desktop) {
        setCursor(Qt::PointingHandCursor);
        // Not added to the layout: resizeEvent() places the button so that it can lie over the
        // picture.
        _remove = new QToolButton(this);
        _remove->setObjectName(QStringLiteral("imageRemoveRound"));
        _remove->setToolTip(L::productEditorImageRemove());
        _remove->setIcon(ProductEditorIcons::icon(QStringLiteral("close"), colors.onAccent, 16));
        _remove->setIconSize(QSize(16, 16));
        // A radius of 14 pixels is half of 28, which makes the button a circle.
        _remove->setFixedSize(28, 28);
        _remove->setCursor(Qt::PointingHandCursor);
        _remove->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none;"
                                              " border-radius: 14px; } QToolButton:hover { background: %2; }")
                                   .arg(AppDesign::css(colors.editorImageRemove, 0.72),
                                        AppDesign::css(colors.errorText)));
        // Only asks for removal; the picture stays until setImagePath() gets an empty path.
        connect(_remove, &QToolButton::clicked, this, &ProductImagePreview::removeRequested);
        setStyleSheet(QStringLiteral("QFrame#productImagePreview { background: %1; border: 1px dashed %2;"
                                     " border-radius: 12px; }")
                          .arg(ModuleScreenChrome::mix(ModuleScreenChrome::seed(), tintBase, 0.94).name(),
                               ModuleScreenChrome::mix(ModuleScreenChrome::seed(), tintBase, 0.55).name()));
        setMinimumHeight(160);
    } else {
        setStyleSheet(QStringLiteral("QFrame#productImagePreview { background: %1; border-radius: %2px; }")
                          .arg(AppDesign::css(colors.editorImageBackground))
                          .arg(AppDesign::borderRadiusControl));
    }
    _update();
}

// There is no check for an equal path, so setting the same one again reads the file again.
void ProductImagePreview::setImagePath(const QString& storedPath) {
    _storedPath = storedPath;
    _update();
}

void ProductImagePreview::_update() {
    // Dropped first, so a path that cannot be resolved or loaded does not leave the previous
    // picture on screen.
    _pixmap = QPixmap();
    if (hasImage()) {
        const QString file = ProductImageStorage::resolveDisplayPath(_storedPath.trimmed());
        if (!file.isEmpty()) {
            _pixmap.load(file);
        }
    }
    const bool picture = !_pixmap.isNull();
    // There are three states. Without a path the desktop area shows the prompt and the compact one
    // stays blank; with a path that loads, the picture is painted; with one that does not load,
    // the message appears. The remove button follows the path and not the picture, so an entry
    // that cannot be displayed can still be removed.
    _message->setVisible(hasImage() && !picture);
    _placeholder->setVisible(_mode == Mode::desktop && !hasImage());
    if (_remove) {
        _remove->setVisible(hasImage());
        // Keeps the button above the message and the prompt, which share the frame with it.
        _remove->raise();
    }
    if (_mode == Mode::compact) {
        // The compact height follows the load result: 96 pixels with a picture, 48 for the message
        // and also when there is no path.
        setFixedHeight(picture ? kCompactPictureHeight : kCompactMessageHeight);
    }
    // The pixmap is painted by hand, so a new one needs a repaint even if no child widget changed.
    update();
}

void ProductImagePreview::paintEvent(QPaintEvent* event) {
    // The base class paints first, so the picture lies over the frame; child widgets are painted
    // after this method and stay on top.
    QFrame::paintEvent(event);
    if (_pixmap.isNull()) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    QPainterPath clip;
    clip.addRoundedRect(area, kRadius, kRadius);
    p.setClipPath(clip);
    // Cover: scale to fill the area and crop what overflows, centred.
    const QSizeF src = _pixmap.deviceIndependentSize();
    // The larger ratio fills both directions. For a 300x160 area and a 400x400 picture it is
    // max(0.75, 0.4) = 0.75: the picture is drawn 300x300 starting at y = 80 - 150 = -70, and 70
    // pixels are lost at the top and at the bottom. The null check above rules out a division by
    // zero.
    const double scale = std::max(area.width() / src.width(), area.height() / src.height());
    const QSizeF drawn = src * scale;
    const QRectF target(area.center().x() - drawn.width() / 2, area.center().y() - drawn.height() / 2,
                        drawn.width(), drawn.height());
    // The source rectangle counts the pixmap's real pixels while the target is in logical units,
    // hence size() here and deviceIndependentSize() for the scale.
    p.drawPixmap(target, _pixmap, QRectF(QPointF(0, 0), _pixmap.size()));
}

void ProductImagePreview::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Emitted in both modes and whether or not there is a picture; what a click does is up to the
    // listener.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

void ProductImagePreview::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (_remove) {
        // The top left corner whatever the layout direction.
        _remove->move(8, 8);
    }
}
