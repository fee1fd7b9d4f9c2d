/*
 * Centres a logo label in a layout without margins; the label fixes its own size, so extra room
 * becomes empty space around it.
 */
#include "ui_kit/ruzidov_brand_lockup.h"

#include "ui_kit/ruzidov_brand_image.h"

#include <QVBoxLayout>

RuziDovBrandLockup::RuziDovBrandLockup(int height, QWidget* parent, const QString& assetPath) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _image = new RuziDovBrandImage(assetPath, height, std::nullopt, RuziDovBrandImage::Fit::Contain, 0, this);
    layout->addWidget(_image, 0, Qt::AlignCenter);
    setAccessibleName(QStringLiteral("RuziDov"));
}
