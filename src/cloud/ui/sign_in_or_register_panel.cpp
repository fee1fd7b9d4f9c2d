/*
 * Puts the sign-in and create-account forms on two stacked pages and switches between them by chip
 * or by a horizontal swipe. Both ways end in showTab(), which only moves the stack; the stack's
 * currentChanged signal then restyles the chips, so the page index is the single source for which
 * tab is selected. An event filter on the stack recognizes the swipe, and the reading direction
 * decides which way it leads.
 */
#include "cloud/ui/sign_in_or_register_panel.h"

#include "cloud/ui/cloud_sign_in_form.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QFrame>
#include <QMouseEvent>
#include <cstdlib>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Shortest horizontal travel, in widget pixels, that counts as a swipe; anything less is treated
// as an ordinary press.
constexpr int kSwipeDistance = 60;
}

SignInOrRegisterPanel::SignInOrRegisterPanel(SubscriberSessionManager& manager, Options options, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("signInOrRegisterPanel"));
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* modeBox = new QFrame(this);
    modeBox->setObjectName(QStringLiteral("cloudAuthModeRow"));
    modeBox->setStyleSheet(QStringLiteral("QFrame#cloudAuthModeRow { background: %1; border-radius: 14px; }")
                               .arg(AppDesign::css(theme.scheme.surfaceContainerLow)));
    auto* row = new QHBoxLayout(modeBox);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    auto chip = [&](const char* name, const QString& label) {
        auto* b = new QPushButton(label, modeBox);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        b->setMinimumHeight(40);
        b->setCursor(Qt::PointingHandCursor);
        // Equal stretch gives both chips the same share of the row, whatever the length of their
        // labels.
        row->addWidget(b, 1);
        return b;
    };
    _signInChip = chip("cloudAuthSignInChip", L::cloudAuthSignInChip());
    _registerChip = chip("cloudAuthRegisterChip", L::voucherTabRegister());
    col->addWidget(modeBox);

    _pages = new QStackedWidget(this);
    _signIn = new CloudSignInForm(manager, options.service, options.onSignedIn, _pages);
    _register = new CloudRegisterForm(manager, options.service, options.registerCallbacks, _pages);
    _pages->addWidget(_signIn);
    _pages->addWidget(_register);
    // A fixed height keeps the panel from changing size when the user moves between the shorter
    // and the longer form.
    _pages->setFixedHeight(options.wideLayout ? 420 : 500);
    col->addWidget(_pages);

    // Mouse presses that a child widget does not accept travel up to the stack, which is how a
    // drag starting on a label gets to the filter.
    _pages->installEventFilter(this);
    connect(_signInChip, &QPushButton::clicked, this, [this]() { showTab(0); });
    connect(_registerChip, &QPushButton::clicked, this, [this]() { showTab(1); });
    connect(_pages, &QStackedWidget::currentChanged, this, &SignInOrRegisterPanel::refreshChips);
    showTab(std::clamp(options.initialAuthTab, 0, 1));
    // Needed when the first tab is wanted: page 0 is already current after the pages were added,
    // so showTab(0) changes nothing and currentChanged does not fire to style the chips.
    refreshChips();
}

int SignInOrRegisterPanel::currentTab() const { return _pages->currentIndex(); }
int SignInOrRegisterPanel::pageAreaHeight() const { return _pages->height(); }

// The clamp absorbs swipes past either end: from tab 1 a forward swipe asks for 2 and stays on 1.
void SignInOrRegisterPanel::showTab(int tab) { _pages->setCurrentIndex(std::clamp(tab, 0, 1)); }

bool SignInOrRegisterPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _pages) {
        // The forms' own fields take their presses; a drag that begins on
        // the page itself (its margins, labels) is a swipe.
        if (event->type() == QEvent::MouseButtonPress) {
            _dragStart = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease && _dragStart) {
            const QPoint delta = static_cast<QMouseEvent*>(event)->position().toPoint() - *_dragStart;
            // Cleared on release, so a later release without its own press on the stack is not
            // measured from an old point.
            _dragStart.reset();
            // The drag must be long enough and clearly horizontal: (-80, 30) passes since 80
            // exceeds 60, while (-80, 40) fails since 80 is not more than 80.
            if (std::abs(delta.x()) >= kSwipeDistance && std::abs(delta.x()) > 2 * std::abs(delta.y())) {
                swipe(delta.x());
            }
        }
    }
    // The event is only observed; passing it to the base class lets the stack handle it as usual.
    return QWidget::eventFilter(watched, event);
}

// With left-to-right layout a dx of -80 moves from tab 0 to 1; with right-to-left layout it takes
// +80 to do the same.
void SignInOrRegisterPanel::swipe(int dx) {
    // Dragging against the reading direction brings the next page in.
    const bool forward = layoutDirection() == Qt::RightToLeft ? dx > 0 : dx < 0;
    showTab(currentTab() + (forward ? 1 : -1));
}

void SignInOrRegisterPanel::refreshChips() {
    // The theme is read on each refresh, so the chips take the colours in force at that moment.
    const AppThemeData theme = AppTheme::instance().themeData();
    const bool first = _pages->currentIndex() == 0;
    auto look = [&](QPushButton* b, bool selected, const QString& icon) {
        // The checked state is set from the page index because a swipe changes the page without
        // any chip being clicked.
        b->setChecked(selected);
        const QColor fg = selected ? theme.scheme.primary : theme.mutedText();
        b->setIcon(KitIcons::icon(icon, fg, 20, layoutDirection()));
        b->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold;"
                                                   " border: 1px solid %3; border-radius: 10px; text-align: center; }")
                                        .arg(AppDesign::css(theme.scheme.surface), AppDesign::css(fg),
                                             AppDesign::css(theme.scheme.primary, 0.5))
                                  : QStringLiteral("QPushButton { background: transparent; color: %1; font-weight: bold;"
                                                   " border: none; border-radius: 10px; text-align: center; }")
                                        .arg(AppDesign::css(fg)));
    };
    look(_signInChip, first, QStringLiteral("login"));
    look(_registerChip, !first, QStringLiteral("person_add"));
}
