/*
 * Derives screen colours by blending the theme's seed colour towards a tint, shade or table header
 * colour. Each call reads AppTheme again and nothing is cached, so a colour that a caller stores
 * does not follow a theme change. The invoice methods only choose between the sales and purchases
 * variants by side; most purchases variants start from purchasesBase, itself a shaded seed.
 */
#include "ui_kit/module_screen_chrome.h"

#include "ui_kit/app_theme.h"

#include <algorithm>
#include <cmath>

namespace {
// The two ends the tints and shades are mixed towards.
QColor chromeTintEnd() { return AppTheme::instance().colors().tintBase; }
QColor chromeShadeEnd() { return AppTheme::instance().colors().shadeBase; }
QColor tableHeaderBase() { return AppTheme::instance().colors().tableHeaderBase; }
} // namespace

QColor ModuleScreenChrome::mix(const QColor& a, const QColor& b, double t) {
    // A straight-line blend in which t is the share of the second colour: from 0.2 to 1.0 at t =
    // 0.9 gives 0.92. t is not clamped, so callers must keep it within 0..1.
    auto ch = [t](double x, double y) { return x + (y - x) * t; };
    QColor out;
    out.setRgbF(float(ch(a.redF(), b.redF())), float(ch(a.greenF(), b.greenF())), float(ch(a.blueF(), b.blueF())),
                float(ch(a.alphaF(), b.alphaF())));
    return out;
}

QColor ModuleScreenChrome::darken(const QColor& c) {
    float h, s, l, a;
    c.toHsl().getHslF(&h, &s, &l, &a);
    // Holds the reduced lightness: 0.50 becomes 0.22, while 0.20 stops at 0.
    const float lighter = std::clamp(l - 0.28f, 0.0f, 1.0f);
    // Qt reports a hue of -1 for greys. Zero can replace it because a grey has no saturation, so
    // its hue has no effect.
    return QColor::fromHslF(h < 0 ? 0 : h, s, lighter, a).toRgb();
}

QColor ModuleScreenChrome::seed() { return AppTheme::instance().seedColor(); }
QColor ModuleScreenChrome::purchasesBase() { return mix(seed(), chromeShadeEnd(), 0.22); }

// At 0.9 only a tenth of the seed remains. The action colours stop at 0.86 and so keep slightly
// more of it.
QColor ModuleScreenChrome::salesSoftTint() { return mix(seed(), chromeTintEnd(), 0.9); }
QColor ModuleScreenChrome::purchasesSoftTint() { return mix(purchasesBase(), chromeTintEnd(), 0.9); }
QColor ModuleScreenChrome::salesTableHeader() { return mix(seed(), tableHeaderBase(), 0.55); }
QColor ModuleScreenChrome::purchasesTableHeader() { return mix(purchasesBase(), tableHeaderBase(), 0.55); }
QColor ModuleScreenChrome::salesActionSoft() { return mix(seed(), chromeTintEnd(), 0.86); }
QColor ModuleScreenChrome::purchasesActionSoft() { return mix(purchasesBase(), chromeTintEnd(), 0.86); }
QColor ModuleScreenChrome::salesFooterChipBorder() { return mix(seed(), chromeTintEnd(), 0.55); }
QColor ModuleScreenChrome::purchasesFooterChipBorder() { return mix(purchasesBase(), chromeTintEnd(), 0.55); }
// The sales bar starts from purchasesBase rather than the seed, and the purchases bar from a
// deeper 0.35 shade. Each is thus based one step darker than its side's accent when the shade end
// is dark.
QColor ModuleScreenChrome::salesFooterBar() { return mix(purchasesBase(), chromeTintEnd(), 0.42); }
QColor ModuleScreenChrome::purchasesFooterBar() {
    return mix(mix(seed(), chromeShadeEnd(), 0.35), chromeTintEnd(), 0.42);
}

QColor ModuleScreenChrome::invoiceAccent(DocumentSide side) {
    return side == DocumentSide::Sale ? seed() : purchasesBase();
}
QColor ModuleScreenChrome::invoiceSoftTint(DocumentSide side) {
    return side == DocumentSide::Sale ? salesSoftTint() : purchasesSoftTint();
}
QColor ModuleScreenChrome::invoiceTableHeaderBg(DocumentSide side) {
    return side == DocumentSide::Sale ? salesTableHeader() : purchasesTableHeader();
}
QColor ModuleScreenChrome::invoiceActionSoft(DocumentSide side) {
    return side == DocumentSide::Sale ? salesActionSoft() : purchasesActionSoft();
}
// The sales foreground equals purchasesBase, so purchases needs the stronger 0.35 shade to stay
// distinct from it.
QColor ModuleScreenChrome::invoiceRibbonFg(DocumentSide side) {
    return side == DocumentSide::Sale ? mix(seed(), chromeShadeEnd(), 0.22)
                                      : mix(seed(), chromeShadeEnd(), 0.35);
}
QColor ModuleScreenChrome::invoiceRibbonActiveBg(DocumentSide side) {
    return side == DocumentSide::Sale ? mix(seed(), chromeTintEnd(), 0.88)
                                      : mix(purchasesBase(), chromeTintEnd(), 0.88);
}
QColor ModuleScreenChrome::invoiceFooterChipBorder(DocumentSide side) {
    return side == DocumentSide::Sale ? salesFooterChipBorder() : purchasesFooterChipBorder();
}
QColor ModuleScreenChrome::invoiceFooterBg(DocumentSide side) {
    return side == DocumentSide::Sale ? salesFooterBar() : purchasesFooterBar();
}
// Both sides share the theme's field background, so the side is ignored.
QColor ModuleScreenChrome::invoiceFieldShell(DocumentSide) {
    return AppTheme::instance().colors().fieldBackground;
}

QColor ModuleScreenChrome::neutralList() { return mix(seed(), chromeTintEnd(), 0.78); }
// Lowers HSL lightness instead of mixing, so the result does not depend on the theme's shade end.
QColor ModuleScreenChrome::purchasesTopActionIcon() { return darken(seed()); }
