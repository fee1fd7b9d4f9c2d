/*
 * Assembles a page from an options object: a header, a strip of navigation tiles, a thin divider
 * and a body with an optional floating button. The constructor builds everything and copies the
 * callbacks into the click handlers, so these do not depend on the options object afterwards.
 * Tiles report a tab's index to the owner, and nothing here switches the body or the selected
 * tile. On resize the page checks whether it is compact, restyles itself if that changed and
 * places the floating button again.
 */
#include "banking/ui/finance_hub_page.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "banking/ui/finance_nav_tile.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
QToolButton* headerButton(const QString& icon, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(KitIcons::icon(icon, AppTheme::instance().colors().onAccent, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    // The button has only an icon, so the tip also serves as the name that screen readers speak.
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}
} // namespace

FinanceHubPage::FinanceHubPage(const Options& o, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("financeHubPage"));
    // A plain widget fills itself with the palette's Window colour only when this is on, so it
    // goes together with the palette change below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FinanceHubUi::pageBackground());
    setPalette(pal);
    const AppStyleColors& c = AppTheme::instance().colors();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("hubHeader"));
    _header->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the colour to the header itself; the buttons and labels inside it are
    // not touched.
    _header->setStyleSheet(QStringLiteral("#hubHeader { background: %1; }").arg(AppDesign::css(FinanceHubUi::headerBlue())));
    auto* hl = new QHBoxLayout(_header);
    hl->setSpacing(10);
    // The button is made only when there is an action, so its handler can call the copy without
    // testing it.
    if (o.onBack) {
        // Back points to the start of the reading direction.
        _back = headerButton(QStringLiteral("arrow_back"), L::finBack(), _header);
        DialogTitleBand::makeBack(_back, c.onAccent);
        _back->setObjectName(QStringLiteral("hubBack"));
        connect(_back, &QToolButton::clicked, this, [cb = o.onBack] { cb(); });
        hl->addWidget(_back);
    }
    hl->addWidget(FinanceHubUi::iconWell(c.onAccent, QStringLiteral("bank"), 40, 22, _header, c.onAccentBadge));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    _title = new FinanceLineLabel(o.title, _header);
    _title->setObjectName(QStringLiteral("hubTitle"));
    _subtitle = new FinanceLineLabel(o.subtitle, _header);
    _subtitle->setObjectName(QStringLiteral("hubSubtitle"));
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    hl->addLayout(titles, 1);
    // The owner's widgets are taken over as children of the header and stand between the titles
    // and the refresh button in list order. None of them may be null.
    for (QWidget* action : o.headerActions) {
        action->setParent(_header);
        hl->addWidget(action);
    }
    _refresh = headerButton(QStringLiteral("refresh"), L::finRefresh(), _header);
    _refresh->setObjectName(QStringLiteral("hubRefresh"));
    // The refresh button is shown even without an action; a click then does nothing.
    connect(_refresh, &QToolButton::clicked, this, [cb = o.onRefresh] {
        if (cb) cb();
    });
    hl->addWidget(_refresh);
    root->addWidget(_header);

    _strip = new QScrollArea(this);
    _strip->setObjectName(QStringLiteral("hubStrip"));
    _strip->setFrameShape(QFrame::NoFrame);
    _strip->setWidgetResizable(true);
    _strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* stripBox = new QWidget(_strip);
    stripBox->setObjectName(QStringLiteral("hubStripBox"));
    stripBox->setStyleSheet(QStringLiteral("#hubStripBox { background: %1; }")
                                .arg(AppDesign::css(c.surfaceCard)));
    auto* sl = new QHBoxLayout(stripBox);
    sl->setContentsMargins(8, 8, 8, 4);
    sl->setSpacing(8);
    // This stretch and the one after the tiles centre them when the strip is wider than they need.
    // When it is narrower, the strip scrolls sideways.
    sl->addStretch(1);
    // An index outside the tabs means after the last one. With five tabs, 1 puts the extras after
    // the second tab, while -1 or 5 both become 4.
    const int extrasAfter = (o.extraTabsAfter >= 0 && o.extraTabsAfter < o.tabs.size()) ? o.extraTabsAfter
                                                                                         : int(o.tabs.size()) - 1;
    // Extra tiles are never shown as selected and run their own onTap, not onSelect. They also
    // enter _tiles, so positions there can differ from tab indexes: with one extra after tab 0,
    // tab 1 sits at position 2.
    auto addExtras = [&] {
        for (const FinanceHubTab& extra : o.extraTabs) {
            auto* tile = new FinanceNavTile(extra, false, extra.onTap, stripBox);
            tile->setObjectName(QStringLiteral("hubExtraTile"));
            sl->addWidget(tile);
            _tiles << tile;
        }
    };
    // Without tabs the loop below does not run, so the extras have to be added here.
    if (o.tabs.isEmpty()) {
        addExtras();
    }
    for (int i = 0; i < o.tabs.size(); ++i) {
        // The index is captured by value, so each tile reports its own tab and not the loop's last
        // value.
        auto* tile = new FinanceNavTile(o.tabs[i], i == o.selectedIndex, [cb = o.onSelect, i] {
            if (cb) cb(i);
        }, stripBox);
        sl->addWidget(tile);
        _tiles << tile;
        if (i == extrasAfter) {
            addExtras();
        }
    }
    sl->addStretch(1);
    _strip->setWidget(stripBox);
    root->addWidget(_strip);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppDesign::css(FinanceHubUi::lineColor())));
    root->addWidget(divider);

    _bodyBox = new QWidget(this);
    auto* bl = new QVBoxLayout(_bodyBox);
    bl->setContentsMargins(0, 0, 0, 0);
    // Adding the body to the layout makes it a child of _bodyBox. Without a body the box stays
    // empty but still takes the spare height.
    if (o.body) {
        bl->addWidget(o.body);
    }
    root->addWidget(_bodyBox, 1);
    // The floating button is in no layout, as it has to lie over the body. _placeFloating gives it
    // its geometry.
    if (o.floatingButton) {
        _floating = o.floatingButton;
        _floating->setParent(_bodyBox);
        _floating->raise();
    }
    // Comes last because it styles the titles, the header's layout and the strip, which must all
    // exist by now.
    _applyCompact(LayoutBreakpoints::isCompactLayout(this));
}

int FinanceHubPage::stripHeight() const { return _compact ? 92 : 98; }

void FinanceHubPage::_applyCompact(bool compact) {
    // Stored first, because stripHeight() below reads it to choose between 92 and 98.
    _compact = compact;
    const AppStyleColors& c = AppTheme::instance().colors();
    _title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: %2px;")
                              .arg(AppDesign::css(c.onAccent))
                              .arg(compact ? 17 : 20));
    _subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                 .arg(AppDesign::css(c.onAccentSubtitle))
                                 .arg(compact ? 11 : 12));
    const int side = compact ? 8 : 16;
    _header->layout()->setContentsMargins(side, 10, side, 10);
    _strip->setFixedHeight(stripHeight());
}

void FinanceHubPage::_placeFloating() {
    if (!_floating) {
        return;
    }
    const QSize s = _floating->sizeHint();
    const int margin = 16;
    // The button sits in the bottom corner at the end of the reading direction. Right to left that
    // is x = 16; left to right, a button 120 wide in a body of 800 gets x = 664.
    const int x = layoutDirection() == Qt::RightToLeft ? margin : _bodyBox->width() - s.width() - margin;
    _floating->setGeometry(x, _bodyBox->height() - s.height() - margin, s.width(), s.height());
    // Raised again so that the body's content does not cover it.
    _floating->raise();
}

void FinanceHubPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    // Style sheets are set again only when the mode changes, not on every step of a drag. The
    // floating button has to move with each new size, so it is placed every time.
    if (compact != _compact) {
        _applyCompact(compact);
    }
    _placeFloating();
}
