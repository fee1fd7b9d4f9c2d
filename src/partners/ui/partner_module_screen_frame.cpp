/*
 * Builds the fixed upper part of a partner screen on a dialog the caller supplies, and hands back
 * two layouts to fill: the toolbar's through the reference parameter and the root one as the
 * result. Nothing is kept between calls, and the widgets belong to the dialog through Qt
 * parenting.
 */
#include "partners/ui/partner_module_screen_frame.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/ui_style_tokens.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Call it once per dialog, before the dialog has a layout and before it is shown: Qt refuses a
// second layout, and changing a window flag hides a visible window. The prefix starts each object
// name and is used in style sheet selectors, so it must be a plain identifier: "abc" gives
// "abcScreen", "abcAppBar", "abcBack" and "abcToolbar".
QVBoxLayout* PartnerModuleScreenFrame::build(QDialog* screen, const QString& prefix, const QString& title,
                                             QWidget* sizeFrom, KitFlowLayout*& toolbar) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    screen->setObjectName(prefix + QStringLiteral("Screen"));
    screen->setWindowTitle(title);
    screen->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    UiStyleTokens::rtlArabicShell(screen);
    // Selecting by object name keeps this background off the child widgets, which would otherwise
    // inherit it.
    screen->setStyleSheet(QStringLiteral("QDialog#%1Screen { background: %2; }").arg(prefix)
                              .arg(AppDesign::css(colors.surfaceSubtle)));
    auto* root = new QVBoxLayout(screen);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* appBar = new QWidget(screen);
    appBar->setObjectName(prefix + QStringLiteral("AppBar"));
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setFixedHeight(52);
    appBar->setStyleSheet(QStringLiteral("QWidget#%1AppBar { background: %2; }").arg(prefix, AppTheme::instance().seedDark().name()));
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 0, 8, 0);
    auto* back = new QToolButton(appBar);
    back->setObjectName(prefix + QStringLiteral("Back"));
    back->setAutoRaise(true);
    DialogTitleBand::makeBack(back, colors.onAccent);
    back->setToolTip(AppLocalizations::close());
    // Back ends the dialog as accepted, so a caller cannot read the result as a confirmation.
    QObject::connect(back, &QToolButton::clicked, screen, &QDialog::accept);
    auto* label = new QLabel(title, appBar);
    label->setAlignment(Qt::AlignCenter);
    // The size is worked out once, from the window of sizeFrom or, when that is null, of the
    // screen itself; resizing later does not change it.
    const double titleSize = LayoutBreakpoints::compactAppBarTitleSize(LayoutBreakpoints::windowSizeOf(sizeFrom ? sizeFrom : screen));
    label->setStyleSheet(QStringLiteral("color: %2; font-weight: bold; font-size: %1px;").arg(titleSize)
                             .arg(AppDesign::css(colors.onAccent)));
    bar->addWidget(back);
    bar->addWidget(label, 1);
    // Space opposite the back button, so that the button does not push the title far off centre.
    bar->addSpacing(36);
    root->addWidget(appBar);

    auto* strip = new QWidget(screen);
    strip->setObjectName(prefix + QStringLiteral("Toolbar"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("QWidget#%1Toolbar { background: %2; border-bottom: 1px solid %3; }").arg(prefix)
                             .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
    // The flow layout places its chips edge to edge, so the margins are the
    // strip's own.
    auto* margins = new QVBoxLayout(strip);
    margins->setContentsMargins(16, 10, 16, 10);
    auto* chips = new QWidget(strip);
    // Whatever the caller's pointer held is overwritten; the layout belongs to the chips widget.
    toolbar = new KitFlowLayout(8, Qt::AlignHCenter, chips);
    toolbar->setContentsMargins(0, 0, 0, 0);
    margins->addWidget(chips);
    root->addWidget(strip);
    return root;
}
