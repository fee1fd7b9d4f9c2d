/*
 * Builds a toolbar chip from an icon and a bold label, and runs its callback when the mouse is
 * released over it. Colours and the shortened label are worked out once in the constructor, so an
 * existing chip does not follow a later theme change. The callback goes through RowActions::post
 * because it may destroy the chip that is still handling the event. The free functions create a
 * chip and supply the style of the strip around it.
 */
#include "ui_kit/module_toolbar_chip.h"
#include "ui_kit/row_actions.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Cuts the text to at most maxLines lines of the width, the last one with
// an ellipsis.
QString elideLines(const QString& text, const QFont& font, int width, int maxLines) {
    const QFontMetrics fm(font);
    if (maxLines <= 1) {
        return fm.elidedText(text, Qt::ElideRight, width);
    }
    QStringList lines;
    QString rest = text;
    // Fills all lines but the last; whatever text is left then goes on the last line, elided if it
    // is too long.
    while (!rest.isEmpty() && lines.size() < maxLines - 1) {
        int cut = int(rest.size());
        // Shortens the prefix one character at a time until it fits. Stopping at one character
        // means each pass consumes something, so the loop ends even when the width is smaller than
        // a glyph.
        while (cut > 1 && fm.horizontalAdvance(rest.left(cut)) > width) {
            --cut;
        }
        // Breaks at the last space in the prefix while text remains after it. With room for 11
        // characters, "New sales invoice" gives the prefix "New sales i" and is cut to "New
        // sales". A prefix without a space is cut inside the word.
        const int space = int(rest.left(cut).lastIndexOf(QLatin1Char(' ')));
        if (cut < rest.size() && space > 0) {
            cut = space;
        }
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty()) {
        lines << fm.elidedText(rest, Qt::ElideRight, width);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ModuleToolbarChip::ModuleToolbarChip(const QString& icon, const QColor& color, const QString& label, Options options,
                                     QWidget* parent)
    : QFrame(parent), _options(std::move(options)), _fullLabel(label) {
    // The style sheet's selector uses this name, which keeps the border and background off the
    // child labels; QLabel is a QFrame too. Change both together.
    setObjectName(QStringLiteral("moduleToolbarChip"));
    const AppStyleColors& c = AppTheme::instance().colors();
    setStyleSheet(QStringLiteral("QFrame#moduleToolbarChip { background: %1; border: 1px solid %2;"
                                 " border-radius: %4px; } QFrame#moduleToolbarChip:hover { background: %3; }")
                      .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.chipLine), AppDesign::css(c.chipHover))
                      .arg(AppDesign::borderRadiusControl));
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // kInsets covers both sides and also enters the maximum width below, so the margins must keep
    // adding up to it.
    row->setContentsMargins(kInsets / 2, 8, kInsets / 2, 8);
    row->setSpacing(7);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(KitIcons::pixmap(icon, color, 20, 2.0));
    iconLabel->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    _label = new QLabel(this);
    _label->setAlignment(Qt::AlignCenter);
    _label->setStyleSheet(QStringLiteral("border: none; background: transparent; color: %1; font-weight: 700;")
                              .arg(AppDesign::css(c.textStrong)));
    QFont f = _label->font();
    // The conversion drops fractions: 13.5 becomes 13. The same font is used to measure the text
    // and to show it, otherwise the elision would not match the drawn width.
    f.setPixelSize(int(_options.labelFontSize));
    f.setBold(true);
    _label->setFont(f);
    // Without a maximum width, a very large one stands in so that ordinary labels are not cut.
    const int width = _options.labelMaxWidth.value_or(100000);
    _label->setText(elideLines(label, f, width, std::max(1, _options.maxLabelLines)));
    if (_options.labelMaxWidth) {
        _label->setMaximumWidth(*_options.labelMaxWidth);
    }
    // The icon stands at the left of the label whatever the text direction.
    setLayoutDirection(Qt::LeftToRight);
    row->addWidget(iconLabel);
    row->addWidget(_label);
    if (_options.labelMaxWidth) {
        // As wide as the insets, the icon, the gap and the longest label
        // with the border around them, so that label is never squeezed.
        setMaximumWidth(*_options.labelMaxWidth + kInsets + 20 + row->spacing() + 2);
    }
    if (!_options.tooltip.trimmed().isEmpty()) {
        setToolTip(_options.tooltip);
    }
    if (_options.onTap) {
        setCursor(Qt::PointingHandCursor);
    }
}

// Returns the text after elision, including its line breaks, not the full label.
QString ModuleToolbarChip::shownLabel() const { return _label->text(); }

void ModuleToolbarChip::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Releasing outside the chip after pressing on it cancels the click.
    if (_options.onTap && rect().contains(event->position().toPoint())) {
        // The tap may open a dialog and rebuild the bar that holds the chip.
        RowActions::post(this, _options.onTap);
    }
}

ModuleToolbarChip* moduleScreenToolbarChip(const QString& icon, const QColor& color, const QString& label,
                                           ModuleToolbarChip::Options options, QWidget* parent) {
    return new ModuleToolbarChip(icon, color, label, std::move(options), parent);
}

// Returns bare declarations without a selector. Set directly on a widget they also reach its
// children, so a caller who wants only the strip styled must add a selector.
QString moduleToolbarStripDecoration() {
    const AppStyleColors& c = AppTheme::instance().colors();
    return QStringLiteral("background: %1; border: none; border-top: 1px solid %2;"
                          " border-bottom: 1px solid %2;")
        .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.chipLine));
}
