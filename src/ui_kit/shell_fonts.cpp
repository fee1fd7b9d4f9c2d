/*
 * Stores a size factor and weight on widgets as dynamic properties and derives their fonts from
 * the application font. applyTextScale() sets that font from the unscaled base, then has
 * refreshAll() recompute the widgets.
 */
#include "ui_kit/shell_fonts.h"

#include "l10n/app_locale_state.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace {
constexpr const char* kFactor = "ruzidovFontFactor";
constexpr const char* kBold = "ruzidovFontBold";
constexpr const char* kWeight = "ruzidovFontWeight";
double g_basePoints = 0.0;
} // namespace

double ShellFonts::basePointSize() {
    if (g_basePoints <= 0.0) {
        const double p = QApplication::font().pointSizeF();
        // Assumes the font already carries the current scale: 15 points at scale 1.5 gives a base
        // of 10. A font set in pixels reports -1 and falls back to 10. The result is kept for
        // later calls.
        g_basePoints = p > 0 ? p / AppLocaleState::instance().textScale() : 10.0;
    }
    return g_basePoints;
}

void ShellFonts::setBasePointSize(double points) { g_basePoints = points; }

void ShellFonts::apply(QWidget* widget, double factor, bool bold, int weight) {
    widget->setProperty(kFactor, factor);
    widget->setProperty(kBold, bold);
    widget->setProperty(kWeight, weight);
    refresh(widget);
}

void ShellFonts::refresh(QWidget* widget) {
    const QVariant factor = widget->property(kFactor);
    if (!factor.isValid()) {
        return;
    }
    // Starting from the application font, not the widget's own, keeps repeated refreshes from
    // multiplying the factor again.
    QFont f = QApplication::font();
    f.setPointSizeF(QApplication::font().pointSizeF() * factor.toDouble());
    const int weight = widget->property(kWeight).toInt();
    // A positive weight wins over the bold flag; the default -1 leaves the choice to it.
    if (weight > 0) {
        f.setWeight(static_cast<QFont::Weight>(weight));
    } else if (widget->property(kBold).toBool()) {
        f.setBold(true);
    }
    widget->setFont(f);
}

void ShellFonts::refreshAll() {
    for (QWidget* w : QApplication::allWidgets()) {
        refresh(w);
    }
}

void ShellFonts::applyTextScale() {
    QFont f = QApplication::font();
    f.setPointSizeF(basePointSize() * AppLocaleState::instance().textScale());
    // Must precede refreshAll(), which reads the new application font.
    QApplication::setFont(f);
    refreshAll();
}
