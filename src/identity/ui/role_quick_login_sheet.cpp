/*
 * Shows a bottom sheet for one role, where staff pick an account and enter a password, or see who
 * is already signed in. view() derives the current state from the loading flag, the account list
 * and the identity service, and redraw() discards the old widgets and builds that state anew.
 * Values that must outlive a redraw, such as the typed password, the selected account and the
 * error text, are therefore kept in members. A login passes the throttle, then the identity
 * service, then the first-password step, and only then reaches the host's callback. _busy is held
 * from the start of a login or sign-out until its outcome is settled, and blocks a second one.
 */
#include "identity/ui/role_quick_login_sheet.h"
#include "storage/user_error_text.h"

#include "identity/ui/first_password_dialog.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "identity/session_role_palette.h"
#include "identity/initial_owner_password.h"
#include "identity/ui/session_role_chip.h"
#include "identity/ui/user_avatar_widget.h"
#include "identity/unlock_attempt_throttle.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"
#include "foundation/swallowed_failure.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Brings a role to the form that comparisons with literals such as "owner" expect, so " Owner "
// matches too.
QString lowerTrim(const QString& s) { return s.trimmed().toLower(); }

// A frame that acts like a button. The tap counts when the left button is released inside it, so
// dragging off the frame before releasing cancels it.
class ClickFrame : public QFrame {
public:
    ClickFrame(std::function<void()> onTap, QWidget* parent) : QFrame(parent), _onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && _onTap) {
            _onTap();
        }
    }

private:
    std::function<void()> _onTap;
};
} // namespace

// Leaves a margin to the window, 16 in all below a width of 900 and 32 from there on, then holds
// the result between 280 and 440. A 400 wide window gives 384, a 1000 wide one 440, and a 200 wide
// one 280, which is wider than the window.
int RoleQuickLoginSheet::sheetWidth(int windowWidth) {
    const int w = windowWidth < 900 ? windowWidth - 16 : windowWidth - 32;
    return std::clamp(w, 280, 440);
}

RoleQuickLoginSheet::RoleQuickLoginSheet(AccountingService& service, const QString& activeDisplayName,
                                         LoginSuccess onLoginSuccess, Action onOpenStaffLoginDialog, Action onSignOut,
                                         const QString& role, QWidget* parent)
    : QDialog(parent), _service(service), _onLoginSuccess(std::move(onLoginSuccess)),
      _onOpenStaffLoginDialog(std::move(onOpenStaffLoginDialog)), _onSignOut(std::move(onSignOut)),
      _role(lowerTrim(role)) {
    setObjectName(QStringLiteral("roleQuickLoginSheet"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(16, 8, 16, 16);
    _body->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // The limits come from the host window, or from 1024 by 768 without one. A height of 768 gives
    // a maximum of 706 and a minimum of 320. A height of 300 would give a maximum of 276, which is
    // raised to 320 so that it does not fall below the minimum.
    const QWidget* host = parent ? parent->window() : nullptr;
    const int ww = host ? host->width() : 1024;
    const int wh = host ? host->height() : 768;
    setFixedWidth(sheetWidth(ww));
    setMaximumHeight(std::max(320, static_cast<int>(wh * 0.92)));
    setMinimumHeight(std::min(320, std::max(320, static_cast<int>(wh * 0.5))));

    // The sheet starts on the login form unless the device already presents itself as this role.
    _showLoginForm = !_service.identity().isDisplayingAsRole(_role);
    _activeName = activeDisplayName.trimmed();
    redraw();
    const bool presents = !_showLoginForm;
    // The reads run from the event loop after construction, with the accounts before the active
    // name. The name is fetched only if the sheet began with an active session, as decided here
    // and not when the timer fires.
    QTimer::singleShot(0, this, [this, presents]() {
        loadUsers();
        if (presents) {
            loadActiveName();
        }
    });
}

// Works out the state at each call instead of storing it. Loading wins over everything. After that
// the form is due if it was asked for or if the role is no longer the one displayed, and an empty
// account list turns the form into the no-accounts view.
RoleQuickLoginSheet::View RoleQuickLoginSheet::view() const {
    if (_loading) {
        return View::Loading;
    }
    const bool formDue = _showLoginForm || !_service.identity().isDisplayingAsRole(_role);
    if (formDue) {
        return _users.empty() ? View::NoAccounts : View::SignIn;
    }
    return View::ActiveSession;
}

QPushButton* RoleQuickLoginSheet::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

// Widgets removed by clearBody() remain children of the sheet until their deferred deletion runs,
// so a plain search could return cards of the former view. The "stale" mark filters them out.
QList<QWidget*> RoleQuickLoginSheet::userCards() const {
    QList<QWidget*> out;
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("roleUserCard"))) {
        if (!w->property("stale").toBool()) {
            out << w;
        }
    }
    return out;
}

QString RoleQuickLoginSheet::displayNameFor(const UserRow& row, const QString& role) {
    const QString name = IdentityService::resolveStaffDisplayName(role, row.username, row.fullName,
                                                                  AppLocalizations::ownerDisplayNameAdmin());
    return name.trimmed().isEmpty() ? QStringLiteral("—") : name;
}

void RoleQuickLoginSheet::loadUsers() {
    std::vector<UserRow> rows;
    // The rows go into a local first, so a failed read leaves _users as it was.
    try {
        rows = _service.identity().listActiveUsersByRole(_role);
    } catch (const std::exception&) {
        return; // stays in the loading view; it can still be closed
    }
    _users = std::move(rows);
    // The first-password check is made for the owner role only. If it fails, the flag stays false,
    // the hint is left out and the sheet still opens for signing in.
    _ownerHasFirstPassword = false;
    if (_role == QLatin1String("owner")) {
        try {
            _ownerHasFirstPassword = _service.identity().ownerStillHasInitialPassword();
        } catch (const std::exception& e) {
            qWarning().noquote() << "RoleQuickLoginSheet first password check: " + QString::fromUtf8(e.what());
        }
    }
    _loading = false;
    // A single account is selected in advance, so only the password is left to type. With several,
    // nothing is selected until a card is tapped.
    if (_users.size() == 1) {
        _selected = _users.front().username.trimmed();
    }
    redraw();
    if (_users.size() == 1) {
        focusPassword();
    }
}

void RoleQuickLoginSheet::loadActiveName() {
    QString name;
    std::optional<QString> avatar;
    try {
        name = _service.identity().displayNameForCurrentStaffSession().trimmed();
        avatar = _service.identity().currentUserAvatarPath();
    } catch (const std::exception& e) {
        SwallowedFailure::log("the quick sheet's active name", e);
    }
    // An empty name, also after a failed read, keeps the one the opener passed in. The picture has
    // no such fallback and is cleared when no path was read.
    if (!name.isEmpty()) {
        _activeName = name;
    }
    _activeAvatar = avatar.value_or(QString());
    redraw();
}

// Changing the account removes the old error but keeps the password typed so far, because redraw()
// carries it over into the new field.
void RoleQuickLoginSheet::selectUser(const QString& username) {
    _selected = username.trimmed();
    _errorText.clear();
    redraw();
    focusPassword();
}

void RoleQuickLoginSheet::focusPassword() {
    // The field of the new view is shown once the layout has run.
    QTimer::singleShot(0, this, [this]() {
        // The field is looked up when the timer fires, so the focus goes to the latest one even
        // after another redraw. In a view without a password field there is nothing to focus.
        if (_password) {
            _password->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Passing false leads back to the active session only while the role is still displayed; otherwise
// view() keeps choosing the form.
void RoleQuickLoginSheet::setShowLoginForm(bool show) {
    _showLoginForm = show;
    redraw();
}

void RoleQuickLoginSheet::clearBody() {
    // The text has to be saved before the field goes, since buildSignIn() fills the new field from
    // _passwordText. The pointer is then reset, so nothing uses the old field in views that create
    // none.
    if (_password) {
        _passwordText = _password->text();
    }
    _password = nullptr;
    while (QLayoutItem* item = _body->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The nested widgets are marked as well, because a search by object name reaches them
            // at any depth.
            w->setProperty("stale", true);
            for (QWidget* child : w->findChildren<QWidget*>()) {
                child->setProperty("stale", true);
            }
            // Hiding takes the widget out of sight at once, while deletion waits for the event
            // loop. A tap on an account card leads here from that card's own mouse handler, so
            // deleting it immediately would destroy the object whose code is still running.
            w->hide();
            w->deleteLater();
        } else if (QLayout* l = item->layout()) {
            delete l;
        }
        delete item;
    }
}

void RoleQuickLoginSheet::addTopBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* handle = new QFrame(bar);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: palette(mid); border-radius: 2px;"));
    row->addStretch(1);
    row->addWidget(handle, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("roleSheetClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(AppLocalizations::close());
    connect(close, &QToolButton::clicked, this, [this]() { done(QDialog::Rejected); });
    row->addWidget(close);
    _body->addWidget(bar);
}

void RoleQuickLoginSheet::addRoleHeader() {
    // The pair holds the background first and the foreground second. The 22 pixel radius on a 44
    // pixel square makes the icon a circle, filled with the first letter of the translated role
    // name.
    const auto colors = SessionRolePalette::colorsFor(_role);
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(header);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 22px;")
                            .arg(QColor::fromRgba(colors.first).name(), QColor::fromRgba(colors.second).name()));
    icon->setText(AppLocalizations::securityRole(_role).left(1));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* label = new QLabel(AppLocalizations::securityRole(_role), header);
    ShellFonts::apply(label, 1.15, true);
    texts->addWidget(label);
    texts->addWidget(new SessionRoleChip(_role, true, header), 0, Qt::AlignLeading);
    row->addLayout(texts, 1);
    _body->addWidget(header);
}

// State changes are followed by this call, which alone replaces the contents. The old widgets must
// be cleared before the new ones are built, or both would stand in the same layout.
void RoleQuickLoginSheet::redraw() {
    clearBody();
    switch (view()) {
    case View::Loading: {
        addTopBar();
        auto* ring = new QLabel(QStringLiteral("…"));
        ring->setObjectName(QStringLiteral("roleSheetLoading"));
        ring->setAlignment(Qt::AlignCenter);
        _body->addWidget(ring);
        break;
    }
    case View::NoAccounts:
        buildNoAccounts();
        break;
    case View::SignIn:
        buildSignIn();
        break;
    case View::ActiveSession:
        buildActiveSession();
        break;
    }
    _body->addStretch(1);
    // The sheet grows to what it now shows (the accounts arrive after it
    // opened), within its height limits; once more when the new rows have
    // their fonts and styles, which may make them taller.
    fitToContent();
    QTimer::singleShot(0, this, [this] { fitToContent(); });
}

void RoleQuickLoginSheet::fitToContent() {
    if (QWidget* content = _body->parentWidget()) {
        // Activating the layout makes it take in the widgets just added, so that the size hint is
        // current. A wanted height of 150 becomes the minimum of 320, and one above the maximum is
        // cut there, leaving the rest to the scroll area.
        _body->activate();
        const QMargins m = layout()->contentsMargins();
        const int wanted = content->sizeHint().height() + m.top() + m.bottom();
        resize(width(), std::clamp(wanted, minimumHeight(), maximumHeight()));
        // Grown from its top edge, it would run off the window's bottom.
        placeOnAnchor();
    }
}

// Centres the sheet in the window with its lower edge 12 pixels above the window's. For a window
// at 100,100 sized 1000 by 700 and a sheet of 440 by 500, the centre is 599, so the left edge is
// 600 - 220 = 380 and the sheet spans 380 to 819, with 280 free on either side. Its bottom is 799
// - 12 = 787. The added 1 makes up for QRect rounding the centre down.
QRect RoleQuickLoginSheet::anchoredGeometry(const QRect& window, const QSize& sheet, const QRect& screen) {
    QRect r(QPoint(0, 0), sheet);
    r.moveLeft(window.center().x() + 1 - sheet.width() / 2);
    r.moveBottom(window.bottom() - 12);
    // An empty screen rectangle means that no screen is known, and the position is then left
    // unclamped.
    if (!screen.isEmpty()) {
        // A window partly off the screen still gets its sheet whole.
        r.moveRight(std::min(r.right(), screen.right()));
        // Left is corrected after right, and top after bottom, so the later correction wins. A
        // sheet larger than the screen keeps its top left corner visible, and the overflow falls
        // to the right and below.
        r.moveLeft(std::max(r.left(), screen.left()));
        r.moveBottom(std::min(r.bottom(), screen.bottom()));
        r.moveTop(std::max(r.top(), screen.top()));
    }
    return r;
}

// The host is remembered and not just used once, because each later change of height has to place
// the sheet again.
void RoleQuickLoginSheet::anchorToBottomOf(QWidget* host) {
    _anchor = host;
    placeOnAnchor();
}

void RoleQuickLoginSheet::placeOnAnchor() {
    // Without an anchor the sheet stays where it is. This is the case for redraws that run before
    // anchorToBottomOf(), such as the one in the constructor.
    if (!_anchor) {
        return;
    }
    // The window's corner is converted to global coordinates, because the screen's free area is
    // given in those.
    const QRect window(_anchor->mapToGlobal(QPoint(0, 0)), _anchor->size());
    const QScreen* screen = _anchor->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    // The frame's own edges count as part of the sheet.
    const QSize frame = frameGeometry().size() - geometry().size();
    // move() positions a top-level widget by its outer frame, so the frame is added to the size
    // before placing. Otherwise a title bar or border would push the lower edge too far down.
    const QRect placed = anchoredGeometry(window, size() + frame, free);
    move(placed.topLeft());
}

void RoleQuickLoginSheet::buildNoAccounts() {
    addTopBar();
    const QString roleLabel = AppLocalizations::securityRole(_role);
    auto* title = new QLabel(AppLocalizations::roleQuickLoginTitle(roleLabel));
    title->setObjectName(QStringLiteral("roleSheetTitle"));
    ShellFonts::apply(title, 1.2, true);
    title->setAlignment(Qt::AlignCenter);
    _body->addWidget(title);
    auto* none = new QLabel(AppLocalizations::roleQuickLoginNoUsers());
    none->setWordWrap(true);
    none->setAlignment(Qt::AlignCenter);
    _body->addWidget(none);
    auto* hint = new QLabel(AppLocalizations::roleQuickLoginNoUsersHint(roleLabel));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    _body->addWidget(hint);
    auto* email = new QPushButton(AppLocalizations::roleQuickLoginSignInWithEmail());
    email->setObjectName(QStringLiteral("roleSheetSignInWithEmail"));
    connect(email, &QPushButton::clicked, this, [this]() {
        // The callback is copied out before the sheet closes, so the call that follows does not
        // depend on the sheet's members. Closing first also keeps the modal sheet from blocking
        // the login dialog.
        Action open = _onOpenStaffLoginDialog;
        done(QDialog::Rejected);
        if (open) {
            open();
        }
    });
    _body->addWidget(email);
    auto* close = new QPushButton(AppLocalizations::close());
    close->setObjectName(QStringLiteral("roleSheetCloseButton"));
    connect(close, &QPushButton::clicked, this, [this]() { done(QDialog::Rejected); });
    _body->addWidget(close);
}

void RoleQuickLoginSheet::buildSignIn() {
    addTopBar();
    addRoleHeader();
    const auto colors = SessionRolePalette::colorsFor(_role);
    // The way back is offered only when there is an active session to return to, that is, when the
    // user asked for another account while the role is already displayed.
    if (_showLoginForm && _service.identity().isDisplayingAsRole(_role)) {
        auto* back = new QPushButton(AppLocalizations::roleQuickLoginAlreadySignedIn(), this);
        back->setObjectName(QStringLiteral("roleSheetBack"));
        DialogTitleBand::makeBack(back, AppTheme::instance().colors().textStrong, 18);
        back->setFlat(true);
        connect(back, &QPushButton::clicked, this, [this]() { setShowLoginForm(false); });
        _body->addWidget(back, 0, Qt::AlignLeading);
    }
    if (_role == QLatin1String("owner")) {
        auto* hint = new QLabel(AppLocalizations::roleQuickLoginOwnerHint());
        hint->setObjectName(QStringLiteral("roleSheetOwnerHint"));
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("background: palette(alternate-base); border-radius: 10px; padding: 8px;"));
        _body->addWidget(hint);
        // Names the owner's first password only while loadUsers() found that it still works. The
        // text can be selected for copying.
        if (_ownerHasFirstPassword) {
            auto* first = new QLabel(
                AppLocalizations::loginInitialOwnerHint(QStringLiteral("owner"), InitialOwnerPassword::value()));
            first->setObjectName(QStringLiteral("roleSheetInitialOwnerHint"));
            first->setWordWrap(true);
            first->setTextInteractionFlags(Qt::TextSelectableByMouse);
            first->setStyleSheet(
                QStringLiteral("background: palette(alternate-base); border-radius: 10px; padding: 8px;"));
            _body->addWidget(first);
        }
    }
    if (_users.size() > 1) {
        auto* caption = new QLabel(AppLocalizations::roleQuickLoginPickUser());
        ShellFonts::apply(caption, 0.95, true);
        _body->addWidget(caption);
    }
    for (const UserRow& row : _users) {
        const QString username = row.username.trimmed();
        // An account with a blank user name is never shown as selected. Without the first test it
        // would match the empty _selected that stands for no choice.
        const bool selected = !username.isEmpty() && username == _selected;
        auto* card = new ClickFrame([this, username]() {
            // The cards stay on screen during a login, so taps are ignored then. The selection
            // cannot move away from the account whose answer is pending.
            if (!_busy) {
                selectUser(username);
            }
        }, nullptr);
        card->setObjectName(QStringLiteral("roleUserCard"));
        card->setProperty("username", username);
        card->setProperty("selected", selected);
        card->setStyleSheet(selected ? QStringLiteral("QFrame#roleUserCard { background: %1; color: %2; border-radius: 12px; }")
                                           .arg(QColor::fromRgba(colors.first).name(), QColor::fromRgba(colors.second).name())
                                     : QStringLiteral("QFrame#roleUserCard { border: 1px solid palette(mid); border-radius: 12px; }"));
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(10, 8, 10, 8);
        const QString name = displayNameFor(row, _role);
        auto* avatar =
            new UserAvatarWidget(row.avatarPath.trimmed(), name, _role, 18, std::nullopt, {}, false, card);
        // Lets clicks on the picture pass through to the card, so the whole card reacts as one
        // target.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(avatar);
        auto* texts = new QVBoxLayout;
        auto* nameLabel = new QLabel(name, card);
        ShellFonts::apply(nameLabel, 1.0, true);
        nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(nameLabel);
        // The user name gets its own line only where it adds something, so an account whose
        // display name equals its user name shows it once.
        if (!username.isEmpty() && username != name) {
            auto* user = new QLabel(username, card);
            user->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(user);
        }
        line->addLayout(texts, 1);
        if (selected) {
            auto* check = new QLabel(QStringLiteral("✔"), card);
            line->addWidget(check);
        }
        _body->addWidget(card);
    }
    auto* pwBox = new QWidget;
    auto* pwRow = new QHBoxLayout(pwBox);
    pwRow->setContentsMargins(0, 0, 0, 0);
    _password = new QLineEdit(pwBox);
    _password->setObjectName(QStringLiteral("roleSheetPassword"));
    _password->setEchoMode(_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    _password->setPlaceholderText(AppLocalizations::password());
    // Restores what was typed before the redraw, so a new selection or an error message does not
    // empty the field.
    _password->setText(_passwordText);
    pwRow->addWidget(_password, 1);
    auto* eye = new QToolButton(pwBox);
    eye->setText(QStringLiteral("👁"));
    connect(eye, &QToolButton::clicked, this, [this]() {
        _passwordHidden = !_passwordHidden;
        if (_password) {
            _password->setEchoMode(_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
        }
    });
    pwRow->addWidget(eye);
    connect(_password, &QLineEdit::returnPressed, this, [this]() {
        if (!_busy) {
            submit();
        }
    });
    _body->addWidget(pwBox);
    if (!_errorText.isEmpty()) {
        auto* error = new QLabel(_errorText);
        error->setObjectName(QStringLiteral("roleSheetError"));
        error->setWordWrap(true);
        const AppStyleColors& colors = AppTheme::instance().colors();
        error->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px;")
                                 .arg(AppDesign::css(colors.errorTint), AppDesign::css(colors.errorStrong)));
        _body->addWidget(error);
    }
    auto* signIn = new QPushButton(_busy ? QStringLiteral("…") : AppLocalizations::voucherActionLogin());
    signIn->setObjectName(QStringLiteral("roleSheetSignIn"));
    signIn->setMinimumHeight(48);
    signIn->setEnabled(!_busy);
    // A dialog clicks its default button on Enter, and the password field already submits on that
    // key. Without this line one key press could trigger both.
    signIn->setAutoDefault(false);
    connect(signIn, &QPushButton::clicked, this, [this]() {
        if (!_busy) {
            submit();
        }
    });
    _body->addWidget(signIn);
}

void RoleQuickLoginSheet::buildActiveSession() {
    addTopBar();
    addRoleHeader();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("roleActiveCard"));
    card->setStyleSheet(QStringLiteral("QFrame#roleActiveCard { border: 1px solid palette(mid); border-radius: 12px; }"));
    auto* line = new QHBoxLayout(card);
    const QString shown = _activeName.isEmpty() ? QStringLiteral("—") : _activeName;
    line->addWidget(new UserAvatarWidget(_activeAvatar, shown, _role, 22, std::nullopt, {}, false, card));
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(AppLocalizations::youAreSignedIn(), card));
    // The role can be displayed without a staff member being signed in, for instance when a guest
    // session runs beside the owner's cloud account. Only a real staff session gets the sign-out
    // button below.
    const bool staffHere = _service.identity().isStaffSignedInAsRole(_role);
    if (!staffHere && _role == QLatin1String("owner") && _service.context().isGuestSession() && _service.identity().cloudAccountSignedIn()) {
        auto* cloud = new QLabel(AppLocalizations::roleQuickLoginVoucherOwnerActive(), card);
        cloud->setObjectName(QStringLiteral("roleSheetCloudOwnerLine"));
        cloud->setWordWrap(true);
        texts->addWidget(cloud);
    }
    auto* name = new QLabel(shown, card);
    name->setObjectName(QStringLiteral("roleSheetActiveName"));
    name->setWordWrap(true);
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    ShellFonts::apply(name, 1.1, true);
    texts->addWidget(name);
    if (staffHere && _service.context().session()) {
        const QString user = _service.context().session()->username.trimmed();
        // The user name is added only when it differs from the name already shown on the card.
        if (!user.isEmpty() && user != _activeName) {
            texts->addWidget(new QLabel(user, card));
        }
    }
    line->addLayout(texts, 1);
    _body->addWidget(card);
    auto* other = new QPushButton(AppLocalizations::accountSwitchAccountButton());
    other->setObjectName(QStringLiteral("roleSheetOtherAccount"));
    connect(other, &QPushButton::clicked, this, [this]() { setShowLoginForm(true); });
    _body->addWidget(other);
    if (staffHere) {
        auto* out = new QPushButton(_busy ? QStringLiteral("…") : AppLocalizations::logout());
        out->setObjectName(QStringLiteral("roleSheetSignOut"));
        out->setEnabled(!_busy);
        const AppStyleColors& colors = AppTheme::instance().colors();
        out->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                               .arg(AppDesign::css(colors.errorContainer), AppDesign::css(colors.errorStrong)));
        connect(out, &QPushButton::clicked, this, [this]() { signOut(); });
        _body->addWidget(out);
    }
}

void RoleQuickLoginSheet::signOut() {
    if (_busy) {
        return;
    }
    // The flag is set before the redraw, so the rebuilt sign-out button appears disabled.
    _busy = true;
    redraw();
    // The host's callback may destroy the sheet, so members are touched afterwards only if the
    // guard still holds. If it throws, the sheet stays open and can be used again; otherwise it
    // closes as accepted.
    QPointer<RoleQuickLoginSheet> self(this);
    try {
        if (_onSignOut) {
            _onSignOut();
        }
    } catch (const std::exception&) {
        if (self) {
            _busy = false;
            redraw();
        }
        return;
    }
    if (!self) {
        return;
    }
    _busy = false;
    done(QDialog::Accepted);
}

// Checks run from cheap to costly: busy, chosen account, password, throttle. An empty entry ends
// early with a message and is not recorded as a failed attempt.
void RoleQuickLoginSheet::submit() {
    if (_busy) {
        return;
    }
    const QString user = _selected.trimmed();
    // The password is copied here, before the redraw below replaces the field it came from.
    const QString password = _password ? _password->text() : _passwordText;
    if (user.isEmpty()) {
        _errorText = AppLocalizations::roleQuickLoginPickUser();
        redraw();
        return;
    }
    if (password.isEmpty()) {
        _errorText = AppLocalizations::staffLoginValidationEmpty();
        redraw();
        return;
    }
    UnlockAttemptThrottle& throttle = UnlockAttemptThrottle::signIn();
    // While the throttle holds, the identity service is not asked at all, and the user sees how
    // long to wait.
    if (!throttle.mayAttempt()) {
        _errorText = UnlockAttemptThrottle::waitMessage(throttle.remainingWaitMs());
        redraw();
        return;
    }
    _errorText.clear();
    _busy = true;
    redraw();
    _service.identity().loginWithCloudAccount(this, user, password, _role, [this, user](const Outcome<std::optional<AppUserSession>>& answer) {
        QPointer<RoleQuickLoginSheet> self(this);
        try {
            const auto& session = answer.value();
            // An answer without a session counts as a failed attempt and lengthens the record kept
            // by the throttle. An exception raised while reading the answer records neither
            // failure nor success and shows its own text.
            if (!session) {
                UnlockAttemptThrottle::signIn().recordFailure();
                _errorText = AppLocalizations::loginFailed();
            } else {
                UnlockAttemptThrottle::signIn().recordSuccess();
                const bool offline = _service.identity().lastLoginOffline();
                // The first owner password is replaced before anything else
                // opens; the sheet stays busy until that is settled.
                const AppUserSession signedIn = *session;
                // The step may finish after this callback has returned, when `answer` is no longer
                // valid, so it carries copies of the user name, the session and the offline flag.
                // The flag was read before this step so that it describes this very login.
                FirstPasswordDialog::ensureChosen(_service, this, [self, user, signedIn, offline](bool mayGoOn) {
                    if (self) {
                        self->finishFirstPassword(user, signedIn, offline, mayGoOn);
                    }
                });
                // Leaves without reaching the lines that clear _busy, which finishFirstPassword()
                // now has to do.
                return;
            }
        } catch (const std::exception& e) {
            if (self) {
                _errorText = UserErrorText::of(e);
            }
        }
        // Shared end of the refused and failed cases: the sheet becomes usable again and shows the
        // error.
        if (self) {
            _busy = false;
            redraw();
        }
    });
}

void RoleQuickLoginSheet::finishFirstPassword(const QString& user, const AppUserSession& session, bool offline,
                                              bool mayGoOn) {
    QPointer<RoleQuickLoginSheet> self(this);
    // Closing the step without a new password ends the attempt: the host's success callback is not
    // called, the typed password is dropped and the sheet stays open with a message.
    if (!mayGoOn) {
        _busy = false;
        _passwordText.clear();
        _errorText = AppLocalizations::firstPasswordCancelled();
        redraw();
        return;
    }
    // The session goes to the host while the sheet is still open, so an error raised there can be
    // shown in the sheet and the user can try again.
    try {
        if (_onLoginSuccess) {
            _onLoginSuccess(user, session);
        }
    } catch (const std::exception& e) {
        if (self) {
            _busy = false;
            _errorText = UserErrorText::of(e);
            redraw();
        }
        return;
    }
    // The host may have closed or destroyed the sheet during its callback, and then there is
    // nothing left to finish. The offline notice goes to the parent, because the sheet itself is
    // about to disappear.
    if (self && self->isVisible()) {
        if (offline) {
            SnackBar::show(parentWidget(), AppLocalizations::staffOfflineLoginSuccess());
        }
        _busy = false;
        _passwordText.clear();
        done(QDialog::Accepted);
    }
}

// Opens the sheet without waiting for it and returns a pointer that is valid only until it closes,
// since the sheet deletes itself. `closed` receives true after a login or a sign-out and false
// when the sheet was dismissed.
RoleQuickLoginSheet* showRoleQuickLoginSheet(AccountingService& service, QWidget* context,
                                             const QString& activeDisplayName,
                                             RoleQuickLoginSheet::LoginSuccess onLoginSuccess,
                                             RoleQuickLoginSheet::Action onOpenStaffLoginDialog,
                                             RoleQuickLoginSheet::Action onSignOut, const QString& role,
                                             std::function<void(bool)> closed) {
    auto* sheet = new RoleQuickLoginSheet(service, activeDisplayName, std::move(onLoginSuccess),
                                          std::move(onOpenStaffLoginDialog), std::move(onSignOut), role, context);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Connected before open(), so no closing can be missed.
    QObject::connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)](int result) {
        if (closed) {
            closed(result == QDialog::Accepted);
        }
    });
    sheet->open();
    if (QWidget* host = context ? context->window() : nullptr) {
        // Stands on the bottom edge of the window, centred.
        sheet->adjustSize();
        // Comes after adjustSize(), since the position is worked out from the sheet's size. From
        // here on each fit to new content places the sheet again.
        sheet->anchorToBottomOf(host);
    }
    return sheet;
}
