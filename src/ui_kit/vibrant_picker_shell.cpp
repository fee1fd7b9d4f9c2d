/*
 * Builds a picker dialog from styled parts and reports the chosen value through a callback.
 * showVibrantPickerThen creates the dialog and lets the builder make its panel, normally a
 * VibrantPickerShell around a scrolling list of tiles or cards. A tap runs the callback given to
 * that tile or card; to answer, the code behind it calls finish, which stores the value and
 * accepts the dialog. The shell's close button emits closeRequested, which is wired to reject and
 * stores no value. Colours are read while the widgets are built, so an open picker keeps the
 * colours it started with.
 */
#include "ui_kit/vibrant_picker_shell.h"
#include "ui_kit/window_modal.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "l10n/app_localizations.h"
#include "ui_kit/kit_icons.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
QLabel* textLabel(const QString& text, const QString& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Names and titles are shown literally, even if they contain something that looks like markup.
    l->setTextFormat(Qt::PlainText);
    // More declarations are appended here, so the style passed in must end with a semicolon. The
    // transparent background lets the band, tile or gradient behind the text show.
    l->setStyleSheet(style + QStringLiteral(" background: transparent; border: none;"));
    return l;
}
QLabel* iconBox(const QString& icon, const QColor& color, int iconSize, int box, int radius, const QColor& bg, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(KitIcons::pixmap(icon, color, iconSize, 2.0));
    l->setAlignment(Qt::AlignCenter);
    // The fixed size keeps the layout from stretching the box, so it stays square whatever the
    // height of the texts beside it.
    l->setFixedSize(box, box);
    l->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; border: none;").arg(AppDesign::rgba(bg)).arg(radius));
    return l;
}
} // namespace

double VibrantPickerShell::maxContentHeight(double fraction, double windowHeight) {
    const double panel = fraction * windowHeight;
    // 96 is set aside for what stands above the content, and the result is held between 120 and
    // the panel height. With fraction 0.8 and a window of 1000 the panel is 800 and the content
    // 704; with 0.5 and 300 the panel is 150 and the 54 left over is raised to 120.
    return LayoutBreakpoints::clamp(panel - 96, 120, panel);
}

VibrantPickerShell::VibrantPickerShell(const QString& title, const QString& subtitle, const QColor& accent,
                                       const QString& icon, QWidget* content, double heightFraction, bool compact,
                                       double windowHeight, QWidget* parent)
    : QFrame(parent) {
    // This is a local copy, and c refers into it, so c is good only until the constructor ends.
    // Nothing connected here may capture it.
    const AppThemeData theme = AppTheme::instance().themeData();
    const AppStyleColors& c = theme.colors;
    // The sheet selects by this name, so its background and corners apply to the shell alone and
    // not to the frames inside it. The band below does the same.
    setObjectName(QStringLiteral("vibrantShell"));
    const int bottomRadius = compact ? 0 : 24;
    setStyleSheet(QStringLiteral("QFrame#vibrantShell { background: %1; border-top-left-radius: 24px; border-top-right-radius: 24px;"
                                 " border-bottom-left-radius: %2px; border-bottom-right-radius: %2px; }")
                      .arg(AppDesign::rgba(theme.scheme.surface))
                      .arg(bottomRadius));
    setMaximumHeight(int(maxPanelHeight(heightFraction, windowHeight)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar and its spacing take 8 + 4 + 8 = 20 px at the top. The band then starts below the
    // rounded corners, which is why it gets square ones in a compact window and 24 px ones
    // otherwise.
    if (compact) {
        _grabBar = true;
        auto* bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("grabBar"));
        bar->setFixedSize(40, 4);
        bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppDesign::css(c.sheetHandle)));
        col->addSpacing(8);
        col->addWidget(bar, 0, Qt::AlignHCenter);
        col->addSpacing(8);
    }
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("vibrantBand"));
    band->setStyleSheet(QStringLiteral("QFrame#vibrantBand { background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px; }")
                            .arg(AppDesign::rgba(accent))
                            .arg(compact ? 0 : 24));
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(16, 14, 10, 14);
    h->setSpacing(12);
    h->addWidget(iconBox(icon, c.onAccent, 28, 48, 14, c.onAccentBadge, band));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(textLabel(
        title, QStringLiteral("color: %1; font-size: 20px; font-weight: 800;").arg(AppDesign::css(c.onAccent)), band));
    // A subtitle of blanks counts as none: no label is added, so no empty line widens the band,
    // and hasSubtitle stays false.
    if (!subtitle.trimmed().isEmpty()) {
        _subtitle = true;
        texts->addWidget(textLabel(
            subtitle, QStringLiteral("color: %1; font-size: 13px;").arg(AppDesign::css(c.onAccentSubtitle)), band));
    }
    h->addLayout(texts, 1);
    auto* close = new QPushButton(KitIcons::icon(QStringLiteral("close"), c.onAccent, 22), QString(), band);
    close->setProperty("variant", "text");
    close->setToolTip(L::vibrantPickerCloseTooltip());
    // The shell does not close anything itself, so it can stand in any parent; whoever hosts it
    // must connect closeRequested.
    connect(close, &QPushButton::clicked, this, &VibrantPickerShell::closeRequested);
    h->addWidget(close, 0, Qt::AlignTop);
    col->addWidget(band);

    auto* scroll = new QScrollArea(this);
    // The content follows the width of the scroll area, and with the horizontal bar switched off
    // anything still wider is cut off. Content should therefore be able to wrap or shrink.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // A declaration is added to the content's own sheet, so that sheet must be empty or consist of
    // bare declarations ending in a semicolon, not of rules with selectors.
    content->setStyleSheet(content->styleSheet() + QStringLiteral(" background: transparent;"));
    // The scroll area takes ownership of the content and deletes it along with itself.
    scroll->setWidget(content);
    scroll->setMaximumHeight(int(maxContentHeight(heightFraction, windowHeight)));
    // Short content is not forced up to 120: a hint of 80 gives a minimum of 80, a hint of 600
    // gives 120. The hint is read once here, so the content must be filled before the shell is
    // created.
    scroll->setMinimumHeight(std::min(120, content->sizeHint().height()));
    col->addWidget(scroll, 1);
}

VibrantOptionTile::VibrantOptionTile(const VibrantPalette& palette, const QString& name, const QString& code,
                                     bool selected, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("vibrantTile"));
    setCursor(Qt::PointingHandCursor);
    // Selection shows in the border, which is thicker and in the full accent, while an unselected
    // tile has the accent at 0.35. It is fixed at construction, so a changed selection needs a new
    // tile.
    setStyleSheet(QStringLiteral("QFrame#vibrantTile { background: %1; border-radius: 16px; border: %2px solid %3; }")
                      .arg(AppDesign::rgba(palette.background))
                      .arg(selected ? 2.5 : 1.0)
                      .arg(AppDesign::rgba(selected ? palette.accent : AppDesign::withOpacity(palette.accent, 0.35))));
    if (selected) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(AppDesign::withOpacity(palette.accent, 0.35));
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        setGraphicsEffect(shadow);
    }
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(12);
    h->addWidget(iconBox(palette.icon, palette.foreground, 24, 44, 12, AppTheme::instance().colors().optionIconBackdrop, this));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(textLabel(name, QStringLiteral("color: %1; font-size: 15px; font-weight: 800;").arg(AppDesign::rgba(palette.foreground)), this));
    // A code of blanks adds no line, and the name then stands alone beside the icon. Otherwise the
    // code is shown without its outer blanks.
    if (!code.trimmed().isEmpty()) {
        _codeLine = true;
        texts->addWidget(textLabel(code.trimmed(), QStringLiteral("color: %1; font-size: 12.5px;")
                                                       .arg(AppDesign::rgba(AppDesign::withOpacity(palette.foreground, 0.72))),
                                   this));
    }
    h->addLayout(texts, 1);
    auto* mark = new QLabel(this);
    mark->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    mark->setPixmap(selected ? KitIcons::pixmap(QStringLiteral("check_circle"), palette.accent, 26, 2.0)
                             : KitIcons::pixmap(QStringLiteral("radio_unchecked"), AppDesign::withOpacity(palette.accent, 0.45), 24, 2.0));
    h->addWidget(mark);
}

void VibrantOptionTile::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // A release can arrive after the pointer was dragged off the tile, and that must not count as
    // a choice. The callback comes last because it may close the picker this tile belongs to.
    if (_onTap && rect().contains(event->position().toPoint())) {
        _onTap();
    }
}

VibrantActionCard::VibrantActionCard(QList<QColor> gradient, const QString& icon, const QString& title,
                                     const QString& subtitle, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("vibrantCard"));
    setCursor(Qt::PointingHandCursor);
    const AppStyleColors& c = AppTheme::instance().colors();
    if (gradient.size() < 2) {
        gradient.append(gradient.value(0, c.actionCardDefault));
    }
    QString stops;
    for (int i = 0; i < gradient.size(); ++i) {
        // The stops are spread evenly: three colours get 0, 0.5 and 1. Each stop brings its own
        // leading comma, which is why %1 follows y2:1 directly in the sheet below.
        stops += QStringLiteral(", stop:%1 %2").arg(double(i) / (gradient.size() - 1)).arg(AppDesign::rgba(gradient[i]));
    }
    // From the top-right corner to the bottom-left corner.
    setStyleSheet(QStringLiteral("QFrame#vibrantCard { border-radius: 18px; background: qlineargradient(x1:1, y1:0, x2:0, y2:1%1); }")
                      .arg(stops));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    // The shadow is tinted with the last colour, the one at the bottom-left corner of the
    // gradient.
    shadow->setColor(AppDesign::withOpacity(gradient.last(), 0.35));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 12, 14, 12);
    h->setSpacing(12);
    h->addWidget(iconBox(icon, c.onAccent, 26, 50, 14, c.onAccentBadge, this));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // The texts wrap: a long line would widen the card past its sheet, whose
    // scroll area cuts it off at the far edge.
    QLabel* titleLabel = textLabel(
        title, QStringLiteral("color: %1; font-size: 16px; font-weight: 800;").arg(AppDesign::css(c.onAccent)), this);
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    QLabel* subtitleLabel = textLabel(
        subtitle, QStringLiteral("color: %1; font-size: 12.5px;").arg(AppDesign::css(c.onAccentCaption)), this);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(subtitleLabel);
    h->addLayout(texts, 1);
    _chevron = new QLabel(this);
    _chevron->setObjectName(QStringLiteral("vibrantCardChevron"));
    _chevron->setStyleSheet(QStringLiteral("background: transparent;"));
    // This first drawing gives the label its size for the layout. The card may still take another
    // direction from its parent, so showEvent and changeEvent draw it again.
    _drawChevron();
    h->addWidget(_chevron);
}

void VibrantActionCard::_drawChevron() {
    // The chevron is a fixed picture that does not turn by itself when the layout is mirrored, so
    // the current direction is passed in and the picture made anew.
    _chevron->setPixmap(KitIcons::pixmap(QStringLiteral("chevron_forward"), AppTheme::instance().colors().onAccentCaption,
                                         18, 2.0, layoutDirection()));
    // The shadow keeps a picture of the card: it must take the new chevron.
    if (QGraphicsEffect* effect = graphicsEffect()) {
        effect->update();
    }
    update();
}

void VibrantActionCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The direction is final once the card is shown in its sheet.
    _drawChevron();
}

void VibrantActionCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // _chevron is null until the end of the constructor, and _drawChevron uses it without a test,
    // so an earlier direction change must be skipped.
    if (event->type() == QEvent::LayoutDirectionChange && _chevron) {
        _drawChevron();
    }
}

void VibrantActionCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Same rule as for the option tile: a release outside the card cancels the tap, and an empty
    // callback makes the card inert.
    if (_onTap && rect().contains(event->position().toPoint())) {
        _onTap();
    }
}

VibrantPickerDialog::VibrantPickerDialog(QWidget* parent) : QDialog(parent) {
    // Measured once from the parent's window, before the builder runs, so the builder can already
    // ask compact(). Resizing the window later does not turn a sheet into a centred dialog or
    // back.
    _compact = LayoutBreakpoints::isCompactLayout(LayoutBreakpoints::windowSizeOf(parent));
    setObjectName(QStringLiteral("vibrantPickerDialog"));
}

void VibrantPickerDialog::finish(const QVariant& value) {
    // The value must be stored before accept, because accept sets off the closing signals and the
    // code that answers them reads result().
    _result = value;
    accept();
}

namespace {

// The shell built into the dialog and the dialog placed for the window.
void buildVibrantPicker(VibrantPickerDialog& dialog, QWidget* context,
                        const std::function<QWidget*(VibrantPickerDialog&)>& builder) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The builder gets a dialog that is constructed but not yet placed, and it must return a
    // widget: the compact branch below reads its size hint. The layout then makes that widget a
    // child of the dialog.
    QWidget* shell = builder(dialog);
    layout->addWidget(shell);
    // A builder may return another kind of widget. It then gets no close wiring and has to end the
    // dialog by itself.
    if (auto* s = qobject_cast<VibrantPickerShell*>(shell)) {
        QObject::connect(s, &VibrantPickerShell::closeRequested, &dialog, &QDialog::reject);
    }
    const QSizeF window = LayoutBreakpoints::windowSizeOf(context);
    if (!dialog.compact()) {
        // 56 is 28 on each side: a window 1000 wide gives 520, one 560 wide gives 504. For the
        // height the 0.78 share is the smaller limit in windows taller than about 218, and the
        // margin of 48 decides below that.
        dialog.setMaximumWidth(int(std::min(520.0, window.width() - 56)));
        dialog.setMaximumHeight(int(std::min(0.78 * window.height(), window.height() - 48)));
    } else if (context != nullptr) {
        // The resize has to come before the move, which uses the new height. In a window 800 high,
        // a sheet of 300 starts at y = 500; mapToGlobal is needed because a dialog is placed in
        // screen coordinates.
        dialog.resize(int(window.width()), shell->sizeHint().height());
        const QWidget* win = context->window();
        dialog.move(win->mapToGlobal(QPoint(0, win->height() - dialog.height())));
    }
}

} // namespace

VibrantPickerDialog* showVibrantPickerThen(QWidget* context,
                                           const std::function<QWidget*(VibrantPickerDialog&)>& builder,
                                           std::function<void(const QVariant& answer)> chosen) {
    auto* dialog = new VibrantPickerDialog(context);
    buildVibrantPicker(*dialog, context, builder);
    // This function returns before the user answers, so chosen is moved into the lambda instead of
    // being referred to.
    WindowModal::ask(dialog, [dialog, chosen = std::move(chosen)] {
        if (chosen) {
            // result() is the dialog's own optional value here, hiding the integer code of
            // QDialog::result. If the dialog was accepted without finish, the callback gets an
            // invalid QVariant.
            chosen(dialog->result().value_or(QVariant()));
        }
    });
    return dialog;
}
