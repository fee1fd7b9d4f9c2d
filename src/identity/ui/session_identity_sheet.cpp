/*
 * Builds the identity sheet and hands the user's choice back to the caller.
 * showSessionIdentitySheet creates the sheet, whose constructor picks the dialog or bottom-sheet
 * form from the window width, builds the whole panel from the input and then sizes the sheet to
 * it. A click on an action row or a role tile goes through choose, which stores the pick and
 * accepts; the closing callback reads it and passes it on. Nothing here signs in or out: the sheet
 * only reports what was asked for.
 */
#include "identity/ui/session_identity_sheet.h"

#include "ui_kit/window_modal.h"
#include "ui_kit/module_screen_chrome.h"
#include "identity/session_role_palette.h"
#include "identity/ui/role_colors.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "l10n/app_localizations.h"
#include "ui_kit/kit_icons.h"
#include "identity/ui/session_identity_bar.h"
#include "identity/ui/session_role_chip.h"
#include "identity/ui/user_avatar_widget.h"
#include "ui_kit/page_scroll.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {

// A frame that reports a click anywhere on it.
class TapFrame : public QFrame {
public:
    // Takes a callback instead of emitting a signal, so the class needs no Q_OBJECT and can live
    // in this unnamed namespace.
    explicit TapFrame(std::function<void()> onTap, QWidget* parent = nullptr) : QFrame(parent), _onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QFrame::mouseReleaseEvent(e);
        // The release must fall inside the frame, so dragging off cancels the click, and an empty
        // callback is tolerated. The callback runs last because it may close the sheet that holds
        // this frame.
        if (rect().contains(e->position().toPoint()) && _onTap) {
            _onTap();
        }
    }

private:
    std::function<void()> _onTap;
};

// Shows the text literally: a QLabel left on its default format would render a name that looks
// like rich text as markup. The style passed in must end with a semicolon, since further
// declarations are appended to it, and these win over any background or border it sets.
QLabel* plain(const QString& text, const QString& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style + QStringLiteral(" background: transparent; border: none;"));
    return l;
}

// The direction matters only for icons that point somewhere; callers that leave it out get the
// left-to-right drawing.
QLabel* iconLabel(const QString& icon, const QColor& color, int size, QWidget* parent,
                  Qt::LayoutDirection dir = Qt::LeftToRight) {
    auto* l = new QLabel(parent);
    l->setPixmap(KitIcons::pixmap(icon, color, size, 2.0, dir));
    l->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return l;
}

} // namespace

SessionIdentitySheet::SessionIdentitySheet(const SessionIdentitySheetInput& input, QWidget* parent) : QDialog(parent) {
    const QSizeF window = LayoutBreakpoints::windowSizeOf(parent);
    // Must be settled before buildPanel runs, because the header differs between the two forms. It
    // depends on the width of the window around the parent, not on the sheet's own width.
    _asDialog = presentsAsDialog(window.width());
    const bool dense = LayoutBreakpoints::isDenseUiLayout(window);
    setObjectName(QStringLiteral("sessionIdentitySheet"));
    QScrollArea* scroll = PageScroll::fill(this);
    // buildPanel returns a widget without a parent; the scroll area takes ownership of it here.
    // The size hints read below need the finished panel, so this comes before the sizing.
    scroll->setWidget(buildPanel(_asDialog, input, dense));
    if (_asDialog) {
        setMaximumWidth(440);
        setMaximumHeight(int(0.9 * window.height()));
        // As tall as the content plus 4 pixels, but at most nine tenths of the window. In a window
        // 800 high the cap is 720: a panel hinting 500 gives 504, one hinting 900 gives 720 and
        // scrolls.
        resize(440, std::min(int(0.9 * window.height()), scroll->widget()->sizeHint().height() + 4));
    } else {
        const BoxConstraints c = LayoutBreakpoints::responsiveBottomSheetConstraints(window, 460, 0.9);
        setMaximumWidth(int(c.maxWidth));
        setMaximumHeight(int(c.maxHeight));
        resize(int(c.maxWidth), std::min(int(c.maxHeight), scroll->widget()->sizeHint().height() + 4));
        if (parent != nullptr) {
            // Stands on the bottom edge of the window.
            const QWidget* win = parent->window();
            // Uses the sheet's final width and height, so it has to follow the resize. A dialog is
            // moved in screen coordinates, hence the mapping: in a window of 400 by 700, a sheet
            // of 380 by 500 goes to (10, 200) inside the window, which is then turned into a
            // screen point.
            const QPoint bottom = win->mapToGlobal(QPoint((win->width() - width()) / 2, win->height() - height()));
            move(bottom);
        }
    }
    UiStyleTokens::rtlArabicShell(this);
}

// The pick is stored before accept, because closing the sheet leads to the callback that reads it.
// The close button goes to reject instead and stores nothing.
void SessionIdentitySheet::choose(const SessionIdentityPick& pick) {
    _pick = pick;
    accept();
}

// Besides returning the panel, this fills _title and _hint, and _actions through actionRow, so it
// is meant to run once per sheet. The caller has to give the returned widget an owner.
QWidget* SessionIdentitySheet::buildPanel(bool asDialog, const SessionIdentitySheetInput& input, bool dense) {
    const AppThemeData theme = AppTheme::instance().themeData();
    const auto colors = RoleColors::of(input.role);
    const QString name = SessionIdentityBar::shownName(input.displayName);
    auto* panel = new QWidget();
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(18, 12, 18, 18);
    col->setSpacing(10);

    // 1. Header
    auto* header = new QHBoxLayout();
    if (asDialog) {
        header->addWidget(plain(L::voucherActionLogin(), QStringLiteral("font-size: 15pt; font-weight: 800;"), panel));
    } else {
        auto* handle = new QFrame(panel);
        handle->setFixedSize(40, 4);
        handle->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(AppDesign::css(theme.colors.sheetHandle)));
        // Together with the stretch added after the branch, this leaves equal free room on both
        // sides of the handle. In the dialog form there is only the later stretch, which pushes
        // the close button to the far edge.
        header->addStretch();
        header->addWidget(handle);
    }
    header->addStretch();
    auto* close = new QPushButton(KitIcons::icon(QStringLiteral("close"), theme.scheme.onSurfaceVariant, 22), QString(), panel);
    close->setProperty("variant", "text");
    close->setToolTip(L::close());
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    col->addLayout(header);

    // 2. Identity card in the role's colours
    auto* card = new QFrame(panel);
    card->setObjectName(QStringLiteral("identityCard"));
    // The rule names the card's id so that its border and background stay off the labels inside,
    // which are QFrames too.
    card->setStyleSheet(QStringLiteral("QFrame#identityCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                            .arg(AppDesign::rgba(colors.background), AppDesign::rgba(AppDesign::withOpacity(colors.foreground, 0.25))));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(14, 14, 14, 14);
    cardRow->setSpacing(12);
    const double radius = dense ? 22 : 26;
    auto* ring = new QFrame(card);
    // The rounding is the avatar radius plus the 3 pixel margin set below, so the ring follows the
    // avatar's curve: 26 gives 29, and 22 in the dense layout gives 25.
    ring->setStyleSheet(QStringLiteral("background: transparent; border: 2px solid %1; border-radius: %2px;")
                            .arg(AppDesign::rgba(colors.foreground))
                            .arg(int(radius) + 3));
    auto* ringLayout = new QVBoxLayout(ring);
    ringLayout->setContentsMargins(3, 3, 3, 3);
    ringLayout->addWidget(new UserAvatarWidget(input.avatarPath, name, input.role, radius, dense ? 16 : 20, {}, false, ring));
    cardRow->addWidget(ring, 0, Qt::AlignTop);
    auto* info = new QVBoxLayout();
    info->setSpacing(4);
    // Without a staff sign-in the title is a prompt, while the avatar beside it still receives the
    // shown name and the role.
    _title = input.isStaffSession ? name : L::sessionIdentityGuestPrompt();
    auto* title = plain(_title,
                        QStringLiteral("font-size: 14pt; font-weight: 800; color: %1;")
                            .arg(AppDesign::css(theme.colors.textStrong)),
                        card);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("identityTitle"));
    info->addWidget(title);
    if (input.isStaffSession) {
        // Job title and login name are optional: a blank or all-space value adds no label, so the
        // card leaves no empty line for it.
        if (!input.jobTitle.trimmed().isEmpty()) {
            info->addWidget(plain(input.jobTitle.trimmed(),
                                  QStringLiteral("color: %1; font-weight: 600;").arg(AppDesign::rgba(colors.foreground)), card));
        }
        if (!input.username.trimmed().isEmpty()) {
            auto* login = plain(L::sessionIdentityLoginName(input.username.trimmed()),
                                QStringLiteral("color: %1;").arg(AppDesign::css(theme.colors.textSecondary)), card);
            login->setObjectName(QStringLiteral("identityLogin"));
            info->addWidget(login);
        }
    }
    // The alignment keeps the chip at its natural width; without it the column would stretch the
    // chip across the card.
    info->addWidget(new SessionRoleChip(input.role, false, card), 0, Qt::AlignLeading);
    cardRow->addLayout(info, 1);
    col->addWidget(card);

    // 3. Hint
    _hint = input.isStaffSession ? L::sessionIdentitySwitchHint() : L::sessionIdentityPickRoleHint();
    auto* hint = plain(_hint, QStringLiteral("color: %1;").arg(AppDesign::rgba(theme.mutedText())), panel);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    col->addWidget(hint);

    // 4. Action rows
    if (input.isStaffSession) {
        // A staff sign-in is tested first, so it gets these three rows even when there is a cloud
        // account as well. The invalid QColor asks actionRow for its default colour.
        actionRow(col, QStringLiteral("person"), L::myAccountTitle(), L::sessionIdentityOpensInDialog(), QColor(),
                  SessionIdentitySheetAction::openMyAccount);
        actionRow(col, QStringLiteral("group"), L::accountSwitchAccountButton(), L::sessionIdentityOpensSignInDialog(),
                  QColor(), SessionIdentitySheetAction::switchAccount);
        actionRow(col, QStringLiteral("arrow_forward"), L::logout(), QString(), theme.scheme.error,
                  SessionIdentitySheetAction::signOut);
    } else if (input.hasCloudAccount) {
        // These rows send the same action values as the staff ones, so the pick alone does not
        // tell the two cases apart. With neither a staff sign-in nor a cloud account no action row
        // is added, and only the role tiles can produce a pick.
        actionRow(col, QStringLiteral("person"), L::myAccountTitle(), L::sessionIdentitySubscriptionAccount(), QColor(),
                  SessionIdentitySheetAction::openMyAccount);
        actionRow(col, QStringLiteral("arrow_forward"), L::logout(), QString(), theme.scheme.error,
                  SessionIdentitySheetAction::signOut);
    }

    // 5. Quick sign-in by role
    const QStringList roles = SessionRolePalette::staffRoles();
    // The tiles follow the palette's list, not the input, so the role already in use is not left
    // out here. An empty list drops the legend too and leaves a small gap instead.
    if (!roles.isEmpty()) {
        auto* legend = new QHBoxLayout();
        legend->addWidget(iconLabel(QStringLiteral("group"), theme.scheme.primary, 18, panel));
        legend->addWidget(plain(L::sessionIdentityRolesLegend(), QStringLiteral("font-weight: 700;"), panel));
        legend->addStretch();
        col->addSpacing(4);
        col->addLayout(legend);
        for (const QString& r : roles) {
            col->addWidget(rolePickTile(r, dense));
        }
    } else {
        col->addSpacing(8);
    }
    // Takes up spare height below the last row, so the rows are not spread apart.
    col->addStretch();
    return panel;
}

// Adds one clickable row to the layout and records its action in _actions, which thus keeps the
// order shown on screen. Clicking the row ends the sheet with that action.
void SessionIdentitySheet::actionRow(QVBoxLayout* into, const QString& icon, const QString& label,
                                     const QString& subtitle, const QColor& tint, SessionIdentitySheetAction value) {
    const AppThemeData theme = AppTheme::instance().themeData();
    // One colour drives the icon, its square at 12% and the hover wash at 6%. The label takes it
    // only when a tint was given, so an ordinary row has a primary-coloured icon beside a label in
    // the normal text colour.
    const QColor color = tint.isValid() ? tint : theme.scheme.primary;
    _actions.append(value);
    auto* row = new TapFrame([this, value]() { choose(SessionIdentityPick::menu(value)); });
    row->setObjectName(QStringLiteral("identityAction"));
    row->setStyleSheet(QStringLiteral("QFrame#identityAction { border: 1px solid %1; border-radius: 12px; }"
                                      " QFrame#identityAction:hover { background: %2; }")
                           .arg(AppDesign::rgba(AppDesign::withOpacity(theme.scheme.outlineVariant, 0.7)),
                                AppDesign::rgba(AppDesign::withOpacity(color, 0.06))));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(10, 8, 10, 8);
    h->setSpacing(10);
    auto* square = iconLabel(icon, color, 20, row);
    square->setFixedSize(34, 34);
    square->setAlignment(Qt::AlignCenter);
    // This replaces the whole style set by iconLabel rather than adding to it, which is why the
    // border is switched off again.
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px; border: none;")
                              .arg(AppDesign::rgba(AppDesign::withOpacity(color, 0.12))));
    h->addWidget(square);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(plain(label, tint.isValid() ? QStringLiteral("font-weight: 700; color: %1;").arg(AppDesign::rgba(tint))
                                                 : QStringLiteral("font-weight: 700;"),
                           row));
    if (!subtitle.trimmed().isEmpty()) {
        texts->addWidget(plain(subtitle, QStringLiteral("color: %1; font-size: 9pt;").arg(AppDesign::rgba(theme.mutedText())), row));
    }
    h->addLayout(texts, 1);
    h->addWidget(iconLabel(QStringLiteral("chevron_forward"), theme.mutedText(), 18, row, layoutDirection()));
    // The row was created without a parent; adding it to the panel's layout gives it one, so it is
    // destroyed with the panel.
    into->addWidget(row);
}

QWidget* SessionIdentitySheet::rolePickTile(const QString& role, bool dense) {
    const AppThemeData theme = AppTheme::instance().themeData();
    const auto colors = RoleColors::of(role);
    // The role is captured by value because the click comes long after the reference passed in may
    // be gone. The sheet itself outlives its tiles, so capturing this is fine.
    auto* tile = new TapFrame([this, role]() { choose(SessionIdentityPick::forRole(role)); });
    tile->setObjectName(QStringLiteral("rolePickTile"));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The first arg call fills %1 to %3 at once, leaving %4 and %5 for the gradient's ends. Left
    // to right they are 0 and 1, so the role colour starts at the left and fades to the surface;
    // right to left they swap and it starts at the right.
    tile->setStyleSheet(QStringLiteral("QFrame#rolePickTile { border-radius: 14px; border: 1px solid %3;"
                                       " background: qlineargradient(x1:%4, y1:0, x2:%5, y2:0, stop:0 %1, stop:1 %2); }")
                            .arg(AppDesign::rgba(colors.background), AppDesign::rgba(theme.scheme.surface),
                                 AppDesign::rgba(AppDesign::withOpacity(colors.foreground, 0.18)))
                            .arg(rtl ? 1 : 0)
                            .arg(rtl ? 0 : 1));
    auto* h = new QHBoxLayout(tile);
    h->setContentsMargins(10, 8, 10, 8);
    h->setSpacing(10);
    // Serves as icon size, half the badge's side and corner rounding at once, which makes the
    // badge a circle: 20 gives a 40 by 40 square rounded by 20 with an icon of 20 in it.
    const int badgeRadius = dense ? 18 : 20;
    auto* badge = iconLabel(SessionRolePalette::iconFor(role), colors.foreground, badgeRadius, tile);
    badge->setFixedSize(badgeRadius * 2, badgeRadius * 2);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; border: none;")
                             .arg(AppDesign::css(theme.colors.surfaceCard))
                             .arg(badgeRadius));
    h->addWidget(badge);
    // The stretch gives the role name all spare width and so holds the pill at the row's far end.
    h->addWidget(plain(L::securityRole(role),
                       QStringLiteral("font-weight: 700; font-size: %1px; color: %2;").arg(dense ? 14 : 15).arg(AppDesign::rgba(colors.foreground)),
                       tile),
                 1);
    // The pill keeps its own filled background (the plain labels are clear).
    auto* pill = new QLabel(L::sessionIdentityRoleEnter() + QStringLiteral("  ") +
                                (rtl ? QStringLiteral("←") : QStringLiteral("→")),
                            tile);
    pill->setObjectName(QStringLiteral("roleEnterPill"));
    pill->setTextFormat(Qt::PlainText);
    pill->setStyleSheet(QStringLiteral("QLabel#roleEnterPill { color: %2; background: %1; border: none;"
                                       " border-radius: 10px; padding: 3px 10px; font-weight: 700; }")
                            .arg(AppDesign::rgba(colors.foreground), AppDesign::css(theme.colors.onAccent)));
    h->addWidget(pill);
    return tile;
}

// Calls picked only if the sheet closed with a choice; a dismissed sheet reports nothing, and an
// empty callback is accepted. The closing handler holds the plain sheet pointer, so the sheet must
// still exist when it runs.
SessionIdentitySheet* showSessionIdentitySheet(QWidget* context, const SessionIdentitySheetInput& input,
                                               std::function<void(const SessionIdentityPick& pick)> picked) {
    auto* sheet = new SessionIdentitySheet(input, context);
    WindowModal::ask(sheet, [sheet, picked = std::move(picked)] {
        if (const auto pick = sheet->pick(); pick && picked) {
            picked(*pick);
        }
    });
    return sheet;
}
