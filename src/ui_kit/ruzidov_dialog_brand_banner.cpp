/*
 * Shows the dialog logo as a centred square, cropping a picture that is not square instead of
 * distorting it.
 */
#include "ui_kit/ruzidov_dialog_brand_banner.h"

#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/ruzidov_brand_image.h"

#include <QVBoxLayout>
#include <cmath>

double RuziDovDialogBrandBanner::clampedSize(double size) { return LayoutBreakpoints::clamp(size, 128, 196); }

RuziDovDialogBrandBanner::RuziDovDialogBrandBanner(double size, QWidget* parent, const QString& assetPath)
    : QWidget(parent) {
    const double s = clampedSize(size);
    const int px = int(std::lround(s));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    // cornerRadius clamps the size itself: 100 becomes 128 and gives a radius of 28.16, matching
    // the drawn square.
    _image = new RuziDovBrandImage(assetPath, px, px, RuziDovBrandImage::Fit::Cover, cornerRadius(size), this);
    layout->addWidget(_image, 0, Qt::AlignHCenter);
}
