/*
 * Turns a section index or an icon name into a soft background and its accent from the theme. The
 * tables hold pointers to members of AppStyleColors, not colours, and resolve() reads them through
 * colors() at each call, so a later call sees what AppTheme holds by then. A Pair already handed
 * out is a copy and does not follow a theme change.
 */
#include "settings/ui/store_settings_styles.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QHash>

namespace StoreSettingsStyles {

namespace {

// A soft tint and its accent, as named colours of the theme.
struct PairTokens {
    QColor AppStyleColors::*background;
    QColor AppStyleColors::*accent;
};

Pair resolve(const PairTokens& tokens) { return {colors().*tokens.background, colors().*tokens.accent}; }

using C = AppStyleColors;
const PairTokens kSectionPalette[9] = {{&C::blue100, &C::blue700},     {&C::violet100, &C::violet700},
                                       {&C::emerald100, &C::emerald700}, {&C::orange100, &C::orange600},
                                       {&C::teal100, &C::teal700},     {&C::indigo100, &C::indigo700},
                                       {&C::cyan100, &C::cyan600},     {&C::red100, &C::red600},
                                       {&C::sky100, &C::sky600}};

} // namespace

const AppStyleColors& colors() { return AppTheme::instance().colors(); }

QString css(const QColor& color) { return AppDesign::css(color); }

QString rgba(const QColor& color, double opacity) { return AppDesign::css(color, opacity); }

// Index 10 gives 10 % 9 = 1, the violet pair, so the palette starts over after nine sections. The
// index must not be negative.
Pair sectionPair(int index) { return resolve(kSectionPalette[index % 9]); }

Pair accentForIcon(const QString& icon) {
    static const QHash<QString, PairTokens> table = {
        {"storefront", {&C::blue100, &C::blue700}},        {"start", {&C::emerald100, &C::emerald600}},
        {"groups", {&C::indigo100, &C::indigo600}},        {"image", {&C::amber100, &C::amber600}},
        {"wallet", {&C::emerald100, &C::emerald700}},      {"palette", {&C::pink100, &C::pink700}},
        {"notifications", {&C::orange100, &C::orange600}}, {"point_of_sale", {&C::teal100, &C::teal700}},
        {"inventory", {&C::indigo100, &C::indigo700}},     {"warehouse", {&C::indigo100, &C::indigo700}},
        {"dashboard", {&C::cyan100, &C::cyan600}},
    };
    if (auto it = table.find(icon); it != table.end()) {
        return resolve(*it);
    }
    // The remainder, 0 to 8, is taken before the cast to int, so a large hash cannot turn into a
    // negative index.
    return sectionPair(int(qHash(icon) % 9));
}

} // namespace StoreSettingsStyles
