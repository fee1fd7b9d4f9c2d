/*
 * Converts between sRGB and CIE LCh, and finds a displayable colour for a fixed hue at a given
 * lightness. On the way in, toLch linearises the channels, goes through XYZ to L*a*b* and takes
 * the polar form of a and b; fromColor and fromSeed keep the hue and chroma of that and drop the
 * lightness. On the way out, tone runs the steps backwards through labToRgb, whose gamut verdict
 * steers a search for a chroma that fits.
 */
#include "ui_kit/tonal_palette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double fromLinear(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }
// Near zero a straight line replaces the cube root. Black (t = 0) gives 16/116, which toLch turns
// into L* 0; labFInv must keep the same threshold to undo it.
double labF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
double labFInv(double f) {
    const double f3 = f * f * f;
    return f3 > 216.0 / 24389.0 ? f3 : (116.0 * f - 16.0) / (24389.0 / 27.0);
}

// sRGB (0..1 each) of an L*a*b* colour; false when outside the gamut.
bool labToRgb(double l, double a, double b, double rgb[3]) {
    const double fy = (l + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    const double x = kXn * labFInv(fx), y = kYn * labFInv(fy), z = kZn * labFInv(fz);
    const double lin[3] = {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
                           -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
                           0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        // The small slack keeps rounding in the matrices from putting white or black outside the
        // gamut. The channels are clamped and written even when the verdict is false.
        if (lin[i] < -1e-4 || lin[i] > 1.0001) {
            inside = false;
        }
        rgb[i] = fromLinear(std::clamp(lin[i], 0.0, 1.0));
    }
    return inside;
}

} // namespace

void TonalPalette::toLch(const QColor& color, double& l, double& c, double& h) {
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / kXn), fy = labF(y / kYn), fz = labF(z / kZn);
    l = 116.0 * fy - 16.0;
    const double a = 500.0 * (fx - fy), bb = 200.0 * (fy - fz);
    c = std::hypot(a, bb);
    h = std::atan2(bb, a) * 180.0 / kPi;
    // atan2 gives -180 to 180, so -90 becomes 270.
    if (h < 0) {
        h += 360.0;
    }
}

TonalPalette TonalPalette::fromColor(const QColor& color) {
    double l, c, h;
    toLch(color, l, c, h);
    return TonalPalette(h, c);
}

TonalPalette TonalPalette::fromSeed(const QColor& seed, double minChroma) {
    double l, c, h;
    toLch(seed, l, c, h);
    return TonalPalette(h, std::max(c, minChroma));
}

QColor TonalPalette::tone(double t) const {
    t = std::clamp(t, 0.0, 100.0);
    const double rad = _hue * kPi / 180.0;
    double rgb[3];
    auto at = [&](double chroma) { return labToRgb(t, chroma * std::cos(rad), chroma * std::sin(rad), rgb); };
    if (!at(_chroma)) {
        // Largest chroma that still fits at this tone.
        double lo = 0.0, hi = _chroma;
        // Each pass halves the interval between a chroma that fits and one that does not: from 80,
        // 24 passes leave less than 0.00001.
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2.0;
            if (at(mid)) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        // The last probe may have been a rejected one, so rgb is computed again from the largest
        // accepted chroma.
        at(lo);
    }
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}
