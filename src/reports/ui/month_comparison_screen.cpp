/*
 * Builds a dialog with a coloured header band above a vertically scrolling panel of figures, in
 * one of two forms chosen by a single flag. open() measures the caller's window, picks the form,
 * constructs the screen with that flag, then sizes it and hands it to WindowModal. The flag is
 * fixed at construction and drives the button, font sizes and margins, so a later resize does not
 * switch the form. The header builder creates the close button and passes it back by reference,
 * which is why it runs before the constructor connects that button.
 */
#include "reports/ui/month_comparison_screen.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "reports/ui/month_comparison_figures.h"
#include "reports/ui/month_comparison_panel.h"
#include "ui_kit/app_design.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/dialog_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
QWidget* comparisonHeader(QWidget* parent, bool asPage, QToolButton*& button) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    const QColor light = ModuleScreenChrome::mix(seed, c.onAccent, 0.15);
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("monthComparisonHeader"));
    band->setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps the gradient on the band itself, while the QLabel and QToolButton
    // rules reach its children. The chained arg calls fill the lowest markers first: the colours
    // take %1 and %2, the radius %3, and the last colour both places of %4.
    band->setStyleSheet(QStringLiteral("#monthComparisonHeader{background:qlineargradient(x1:1,y1:0,x2:0,y2:1,stop:0 %1,"
                                       "stop:1 %2);border-radius:%3px;} QLabel{color:%4;background:transparent;}"
                                       "QToolButton{border:none;color:%4;}")
                            .arg(AppDesign::css(seed), AppDesign::css(light))
                            .arg(AppDesign::borderRadiusLg)
                            .arg(AppDesign::css(c.onAccent)));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    button = new QToolButton(band);
    button->setObjectName(QStringLiteral("monthComparisonClose"));
    // The button is created for both forms, but its place in the row differs: a page adds it here,
    // ahead of the badge, and a dialog adds it after the texts.
    if (asPage) {
        DialogTitleBand::makeBack(button, c.onAccent);
        button->setToolTip(L::smdBack());
        row->addWidget(button);
    } else {
        button->setIcon(KitIcons::icon(QStringLiteral("close"), c.onAccent, 22));
        button->setToolTip(L::smdClose());
    }
    auto* badge = new QLabel(band);
    badge->setAttribute(Qt::WA_StyledBackground, true);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    // The badge's own style overrides the transparent background that the band's QLabel rule would
    // give it.
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;").arg(AppDesign::css(c.onAccent, 0.2)));
    badge->setPixmap(KitIcons::pixmap(QStringLiteral("calendar"), c.onAccent, 22));
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(L::monthCompareTitle(), band);
    title->setObjectName(QStringLiteral("monthComparisonTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight:800;font-size:%1px;").arg(asPage ? 16 : 18));
    texts->addWidget(title);
    auto* hint = new QLabel(L::monthCompareHint(), band);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("font-size:%1px;color:%2;").arg(asPage ? 11 : 12).arg(AppDesign::css(c.onAccent, 0.85)));
    texts->addWidget(hint);
    // The stretch of 1 gives the spare width to the texts, so a dialog's close button ends up at
    // the far edge.
    row->addLayout(texts, 1);
    if (!asPage) {
        row->addWidget(button);
    }
    return band;
}
} // namespace

MonthComparisonScreen::MonthComparisonScreen(const MonthOverMonth& figures, bool asPage, QWidget* parent)
    : QDialog(parent), _asPage(asPage) {
    setObjectName(asPage ? QStringLiteral("monthComparisonPage") : QStringLiteral("monthComparisonDialog"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(L::monthCompareTitle());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(asPage ? 6 : 0, asPage ? 6 : 0, asPage ? 6 : 0, 0);
    col->setSpacing(0);
    col->addWidget(comparisonHeader(this, asPage, _close));
    connect(_close, &QToolButton::clicked, this, &QDialog::reject);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("monthComparisonScroll"));
    // The panel follows the width of the viewport, so its resize handling sees the real room. With
    // the horizontal bar off, content that is too wide would be cut, not scrolled.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _panel = new MonthComparisonPanel(figures, scroll);
    scroll->setWidget(_panel);
    col->addWidget(scroll, 1);
}

QDialog* MonthComparisonScreen::open(QWidget* caller, const MonthOverMonth& figures) {
    const QSizeF window = LayoutBreakpoints::windowSizeOf(caller);
    const bool asPage = MonthComparisonFigures::opensAsPage(int(window.width()));
    auto* screen = new MonthComparisonScreen(figures, asPage, caller);
    if (asPage) {
        // The size alone serves when there is no caller; with one, the geometry below also puts
        // the page exactly over the caller's window.
        screen->resize(window.toSize());
        if (caller && caller->window()) {
            screen->setGeometry(caller->window()->geometry());
        }
    } else {
        // Nine tenths of the window, capped: 1000 × 700 asks for 900 × 630, while 1200 × 800 would
        // give 1080 × 720 and is held to 920 × 660.
        DialogFit::fit(screen, QSize(std::min(920, int(window.width() * 0.9)), std::min(660, int(window.height() * 0.9))));
    }
    return WindowModal::open(screen);
}
