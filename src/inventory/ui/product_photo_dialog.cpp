/*
 * Shows one stored product picture in a modal window and lets the user zoom and pan it. The static
 * open() turns the stored path into a file, and the constructor decodes that file once into
 * _pixmap and fixes _fit, the scale at which the whole picture fills the viewport. After that,
 * wheel and keys go through setZoom(), which redraws from _pixmap, while dragging moves only the
 * scroll bars. If decoding fails, _picture and _scroll stay null, which the zoom and event code
 * checks for.
 */
#include "inventory/ui/product_photo_dialog.h"

#include "catalog/product_image_storage.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

using L = AppLocalizations;

namespace {
// Width of the picture area; the window asks for 32 more, the 16 pixel margins left and right of
// it.
constexpr int kWidth = 700;
}

// Tries the path as stored first and turns to the managed images only if no file is there. When
// both fail it still returns the first, possibly empty path, so the constructor fails to read it
// and shows its message instead of a picture.
QString ProductPhotoDialog::resolvePhotoFile(const QString& storedPath) {
    const QString first = ProductImageStorage::resolveDisplayPath(storedPath);
    if (!first.isEmpty() && QFileInfo::exists(first)) {
        return first;
    }
    if (const auto managed = ProductImageStorage::resolveExistingManagedRelative(storedPath)) {
        return ProductImageStorage::resolveDisplayPath(*managed);
    }
    return first;
}

ProductPhotoDialog::ProductPhotoDialog(const QString& filePath, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("productPhotoDialog"));
    setModal(true);
    setWindowTitle(title);
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 12);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(AppDesign::css(c.textStrong)));
    root->addWidget(heading);
    QImageReader reader(filePath);
    // Applies the orientation stored in the file, so the width and height used below are those of
    // the upright picture.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    _pixmap = QPixmap::fromImage(image);
    if (_pixmap.isNull()) {
        auto* failed = new QLabel(L::invPhotoOpenFailed(), this);
        failed->setObjectName(QStringLiteral("productPhotoFailed"));
        failed->setAlignment(Qt::AlignCenter);
        failed->setFixedHeight(120);
        failed->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(c.textMuted)));
        root->addWidget(failed);
    } else {
        _scroll = new QScrollArea(this);
        _scroll->setAlignment(Qt::AlignCenter);
        _scroll->setFrameShape(QFrame::NoFrame);
        _picture = new QLabel;
        _picture->setAlignment(Qt::AlignCenter);
        _scroll->setWidget(_picture);
        _scroll->viewport()->installEventFilter(this);
        // The height follows the picture's proportions within 240 to 560: 1400x700 gives 350,
        // while a 1000x2000 portrait would need 1400 and gets 560. The division relies on the null
        // check above.
        _scroll->setFixedSize(kWidth, std::min(560, std::max(240, int(kWidth * double(_pixmap.height()) / _pixmap.width()))));
        // The smaller ratio wins so that neither side overflows: 1000x2000 in 700x560 gives
        // min(0.7, 0.28) = 0.28. It has to be set before the first setZoom(), which multiplies by
        // it.
        _fit = std::min(double(_scroll->width()) / _pixmap.width(), double(_scroll->height()) / _pixmap.height());
        root->addWidget(_scroll, 1);
        setZoom(1.0);
    }
    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("productPhotoClose"));
    UiStyleTokens::applyOutlinedButtonStyle(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    root->addWidget(close, 0, Qt::AlignRight);
    DialogFit::fit(this, QSize(kWidth + 32, _pixmap.isNull() ? 240 : _scroll->height() + 120));
}

void ProductPhotoDialog::setZoom(double zoom) {
    _zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (!_picture) {
        return;
    }
    // Scaling starts from the full _pixmap, not from what is shown, so repeated zooming does not
    // add up blur. With _fit 0.5 and zoom 2, a 1400x700 picture is drawn at 1400x700. The 1x1
    // minimum keeps a very narrow picture from rounding to an empty size.
    const QSize size = (QSizeF(_pixmap.size()) * (_fit * _zoom)).toSize().expandedTo(QSize(1, 1));
    _picture->setPixmap(_pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    _picture->resize(size);
}

bool ProductPhotoDialog::eventFilter(QObject* watched, QEvent* event) {
    if (_scroll && watched == _scroll->viewport()) {
        if (event->type() == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            setZoom(_zoom * (wheel->angleDelta().y() > 0 ? 1.15 : 1 / 1.15));
            // Consumed here, otherwise the scroll area would scroll on the same wheel turn.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            _dragFrom = static_cast<QMouseEvent*>(event)->position().toPoint();
        }
        if (event->type() == QEvent::MouseMove) {
            const QPoint now = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The distance since the previous event, not since the press, because _dragFrom moves
            // along. Moving 10 pixels right lowers the scroll value by 10, so the picture follows
            // the pointer.
            const QPoint d = now - _dragFrom;
            _dragFrom = now;
            _scroll->horizontalScrollBar()->setValue(_scroll->horizontalScrollBar()->value() - d.x());
            _scroll->verticalScrollBar()->setValue(_scroll->verticalScrollBar()->value() - d.y());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ProductPhotoDialog::keyPressEvent(QKeyEvent* event) {
    // The equals key counts as plus because the two share a key on many keyboards, so Shift is not
    // needed. Other keys go on to QDialog, which closes on Escape.
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
        setZoom(_zoom * 1.25);
        return;
    }
    if (event->key() == Qt::Key_Minus) {
        setZoom(_zoom / 1.25);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProductPhotoDialog::open(QWidget* parent, const QString& storedPath, const QString& title) {
    WindowModal::open(new ProductPhotoDialog(resolvePhotoFile(storedPath), title, parent));
}
