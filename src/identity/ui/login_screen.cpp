/*
 * Shows the staff sign-in form and drives a sign-in or an owner password reset from key press to
 * outcome. Handlers change member state such as the error text, the quick picks and the owner
 * reset flag, and redraw turns that state into visible widgets. A sign-in passes through submit,
 * runLogin, finishLogin, the first-password check and finishFirstPassword; a reset passes through
 * forgotOwnerPassword, runReset and showResetOutcome. Both set the busy flag when work starts and
 * clear it at the end, and the handlers that start work test it.
 */
#include "identity/ui/login_screen.h"
#include "storage/user_error_text.h"

#include "identity/initial_owner_password.h"
#include "identity/ui/first_password_dialog.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/shell_fonts.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "core/security_permissions.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "identity/unlock_attempt_throttle.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "identity/ui/user_avatar_widget.h"
#include "ui_kit/page_scroll.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One staff tile: avatar, name and job title; a click picks the account.
class StaffChip : public QFrame {
public:
    // The selected look is fixed when the chip is made, so rebuildTiles makes new chips when the
    // user name changes. The object name matters twice: the style sheet selects by it and tiles()
    // searches for it.
    StaffChip(const LoginScreen::QuickPick& pick, bool selected, std::function<void()> onTap, QWidget* parent)
        : QFrame(parent), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("staffChip"));
        setProperty("username", pick.username);
        setProperty("selected", selected);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(selected ? QStringLiteral("QFrame#staffChip { border: 2px solid palette(highlight); "
                                                "border-radius: 12px; background: palette(base); }")
                               : QStringLiteral("QFrame#staffChip { border: 1px solid palette(mid); "
                                                "border-radius: 12px; }"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 10, 6);
        row->setSpacing(8);
        auto* avatar = new UserAvatarWidget(pick.avatarPath, pick.displayName, pick.role, 16, std::nullopt, {}, false, this);
        if (!selected) {
            avatar->setWindowOpacity(0.6);
            avatar->setEnabled(false);
        }
        // The avatar and the labels let mouse events through, so a click on them reaches the
        // chip's own release handler.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(avatar);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(this);
        auto* title = new QLabel(this);
        const QFontMetrics fm(font());
        name->setText(fm.elidedText(pick.displayName, Qt::ElideRight, 120));
        title->setText(fm.elidedText(pick.jobTitle, Qt::ElideRight, 120));
        ShellFonts::apply(name, 1.0, true);
        ShellFonts::apply(title, 0.85);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(name);
        texts->addWidget(title);
        row->addLayout(texts);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && _onTap) {
            // The tap leads to rebuildTiles, which discards this chip. It stays alive until its
            // deferred deletion runs, and nothing of it is used after this call.
            _onTap();
        }
    }

private:
    std::function<void()> _onTap;
};
} // namespace

LoginScreen::LoginScreen(AccountingService& service, bool rememberLoginUsername, const QString& lastRememberedUsername,
                         RememberChanged onRememberChanged, LoginSuccess onLoginSuccess, bool isLaunchGate,
                         QWidget* parent)
    : QWidget(parent), _service(service), _onRememberChanged(std::move(onRememberChanged)),
      _onLoginSuccess(std::move(onLoginSuccess)), _isLaunchGate(isLaunchGate) {
    setObjectName(QStringLiteral("loginScreen"));
    build();
    {
        // Restoring the saved choice is not a change by the user; without the blocker the toggled
        // handler would report it through _onRememberChanged.
        const QSignalBlocker quiet(_remember);
        _remember->setChecked(rememberLoginUsername);
    }
    const QString remembered = lastRememberedUsername.trimmed();
    if (rememberLoginUsername && !remembered.isEmpty()) {
        // setText does not emit textEdited, so the handler that strips blanks does not see this
        // text and it is stripped here.
        _username->setText(stripBlanks(remembered));
    } else {
        // An empty form starts in the user-name field.
        QTimer::singleShot(0, _username, [field = _username]() { field->setFocus(Qt::OtherFocusReason); });
    }
    retranslate();
    redraw();
    // The tiles are loaded again because the role label that stands in for a missing job title is
    // chosen by language at load time.
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, [this]() {
        retranslate();
        loadQuickPicks();
    });
    // The service is asked from the event loop, after the constructor is done. The picks come
    // first, since refreshOwnerForgotVisibility looks among them before it asks the service.
    QTimer::singleShot(0, this, [this]() {
        loadQuickPicks();
        refreshOwnerForgotVisibility();
        refreshInitialOwnerHint();
    });
}

// Removes blanks everywhere, not just at the ends: "ab cd" becomes "abcd". With Unicode properties
// on, \s also matches blanks outside ASCII, such as the no-break space that pasted text may hold.
QString LoginScreen::stripBlanks(const QString& text) {
    static const QRegularExpression blank(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    QString t = text;
    return t.remove(blank);
}

void LoginScreen::build() {
    QScrollArea* scroll = PageScroll::fill(this);
    auto* content = new QWidget(scroll);
    content->setMaximumWidth(420);
    auto* holder = new QWidget(scroll);
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(14, 10, 14, 10);
    // Centred by spacers rather than an alignment: an aligned item is laid out
    // at its size hint's width, narrower than the width the scroll area measured
    // the wrapped texts at, and the last line of a long text was cut.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    holderLayout->addStretch(1);
    // The stretch of 1000 against 1 gives the content nearly all the width until it meets its
    // maximum of 420, and the spacers share the rest. A holder 1000 wide has 972 inside its
    // margins: 420 for the content and 276 on each side.
    holderLayout->addWidget(content, 1000);
    holderLayout->addStretch(1);
    scroll->setWidget(holder);

    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    auto* hero = new QFrame(content);
    hero->setObjectName(QStringLiteral("loginHero"));
    hero->setStyleSheet(QStringLiteral("QFrame#loginHero { background: palette(alternate-base); border-radius: 16px; }"));
    auto* heroRow = new QHBoxLayout(hero);
    heroRow->setContentsMargins(14, 12, 14, 12);
    _heroIcon = new QLabel(hero);
    ShellFonts::apply(_heroIcon, 2.2);
    heroRow->addWidget(_heroIcon, 0, Qt::AlignTop);
    auto* heroTexts = new QVBoxLayout;
    _heroTitle = new QLabel(hero);
    _heroTitle->setObjectName(QStringLiteral("loginHeroTitle"));
    ShellFonts::apply(_heroTitle, 1.25, true);
    _heroBody = new QLabel(hero);
    _heroBody->setObjectName(QStringLiteral("loginHeroBody"));
    _heroBody->setWordWrap(true);
    heroTexts->addWidget(_heroTitle);
    heroTexts->addWidget(_heroBody);
    heroRow->addLayout(heroTexts, 1);
    col->addWidget(hero);

    _quickCaption = new QLabel(content);
    ShellFonts::apply(_quickCaption, 0.9, true);
    col->addWidget(_quickCaption);
    _tilesBox = new QWidget(content);
    _tilesLayout = new KitFlowLayout(8, Qt::AlignLeading, _tilesBox);
    col->addWidget(_tilesBox);

    auto* card = new QFrame(content);
    card->setObjectName(QStringLiteral("loginCard"));
    card->setStyleSheet(QStringLiteral("QFrame#loginCard { border: 1px solid palette(mid); border-radius: 16px; }"));
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(14, 14, 14, 14);
    form->setSpacing(10);

    _username = new QLineEdit(card);
    _username->setObjectName(QStringLiteral("loginUsername"));
    _username->setClearButtonEnabled(false);
    _username->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    form->addWidget(_username);

    auto* pwRow = new QHBoxLayout;
    _password = new QLineEdit(card);
    _password->setObjectName(QStringLiteral("loginPassword"));
    _password->setEchoMode(QLineEdit::Password);
    _password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    pwRow->addWidget(_password, 1);
    _eye = new QToolButton(card);
    _eye->setObjectName(QStringLiteral("loginShowPassword"));
    _eye->setText(QStringLiteral("👁"));
    pwRow->addWidget(_eye);
    form->addLayout(pwRow);

    _initialHint = new QLabel(card);
    _initialHint->setObjectName(QStringLiteral("loginInitialOwnerHint"));
    _initialHint->setWordWrap(true);
    _initialHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _initialHint->setStyleSheet(QStringLiteral("QLabel { background: palette(alternate-base); border-radius: 8px; padding: 8px; }"));
    _initialHint->hide();
    form->addWidget(_initialHint);

    _forgot = new QPushButton(card);
    _forgot->setObjectName(QStringLiteral("loginForgotPassword"));
    _forgot->setFlat(true);
    _forgot->setCursor(Qt::PointingHandCursor);
    form->addWidget(_forgot, 0, Qt::AlignLeading);

    _error = new QLabel(card);
    _error->setObjectName(QStringLiteral("loginError"));
    _error->setWordWrap(true);
    const AppStyleColors& colors = AppTheme::instance().colors();
    _error->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 8px; }")
                              .arg(AppDesign::css(colors.errorTint), AppDesign::css(colors.errorStrong)));
    form->addWidget(_error);

    _remember = new QCheckBox(card);
    _remember->setObjectName(QStringLiteral("loginRemember"));
    form->addWidget(_remember);

    _submitButton = new QPushButton(card);
    _submitButton->setObjectName(QStringLiteral("loginSubmit"));
    _submitButton->setMinimumHeight(46);
    _submitButton->setDefault(false);
    // Enter is handled by the returnPressed connections below. In a dialog, an auto-default button
    // would answer the same key press as well, and submit would be called twice.
    _submitButton->setAutoDefault(false);
    form->addWidget(_submitButton);
    col->addWidget(card);
    col->addStretch(1);

    // textEdited fires for the user's own edits and not for setText, so the correction below does
    // not call this handler again.
    connect(_username, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString clean = stripBlanks(text);
        if (clean != text) {
            // setText moves the cursor to the end, so its new place is worked out first: for "ab
            // cd" with the cursor at 3, the left part "ab " loses one blank and the cursor goes to
            // 2.
            const int cursor = _username->cursorPosition();
            const int removedBefore = text.left(cursor).size() - stripBlanks(text.left(cursor)).size();
            _username->setText(clean);
            _username->setCursorPosition(cursor - removedBefore);
        }
        redraw();
        refreshOwnerForgotVisibility();
    });
    connect(_username, &QLineEdit::returnPressed, this, [this]() { _password->setFocus(Qt::TabFocusReason); });
    connect(_password, &QLineEdit::returnPressed, this, [this]() {
        if (!_busy) {
            submit();
        }
    });
    connect(_eye, &QToolButton::clicked, this, [this]() {
        _passwordHidden = !_passwordHidden;
        _password->setEchoMode(_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
        retranslate();
    });
    connect(_forgot, &QPushButton::clicked, this, [this]() {
        if (!_busy) {
            forgotOwnerPassword();
        }
    });
    connect(_remember, &QCheckBox::toggled, this, [this](bool on) {
        if (_onRememberChanged) {
            _onRememberChanged(on);
        }
    });
    connect(_submitButton, &QPushButton::clicked, this, [this]() {
        if (!_busy) {
            submit();
        }
    });
}

void LoginScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        rebuildTiles();
    }
    QWidget::changeEvent(event);
}

void LoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitUsernameHint();
}

// Shows the label with its hint while both fit and the label alone otherwise, so the placeholder
// is not cut. A resize or a new language can change the answer, so both lead here. The hint stays
// reachable through the tooltip that retranslate sets.
void LoginScreen::fitUsernameHint() {
    if (!_username) {
        return;
    }
    const QString full = AppLocalizations::staffLoginUsernameLabel() + QStringLiteral(" — ") +
                         AppLocalizations::staffLoginUsernameHint();
    // The 12 pixels are kept spare. With a contents width of 300 and no text margins the room is
    // 288, so a text 288 wide still fits and one of 289 does not.
    const int room = _username->contentsRect().width() - _username->textMargins().left() -
                     _username->textMargins().right() - 12;
    // A field without a width cannot be measured against, so it gets the full text until a resize
    // decides again.
    const bool fits = _username->width() <= 0 || _username->fontMetrics().horizontalAdvance(full) <= room;
    _username->setPlaceholderText(fits ? full : AppLocalizations::staffLoginUsernameLabel());
}

// Sets the texts that depend on the language or on the state of the eye button, and may be
// repeated at will once build has run. The tiles are not among them; the languageChanged handler
// loads those separately.
void LoginScreen::retranslate() {
    if (_isLaunchGate) {
        _heroIcon->setPixmap(KitIcons::pixmap(QStringLiteral("lock"), palette().color(QPalette::Highlight), 40));
        _heroTitle->setText(AppLocalizations::settingsStaffLoginGateTitle());
        _heroBody->setText(AppLocalizations::settingsStaffLoginGateBody());
    } else {
        _heroIcon->setPixmap(KitIcons::pixmap(QStringLiteral("badge"), palette().color(QPalette::Highlight), 40));
        _heroTitle->setText(AppLocalizations::staffLoginHeroTitle());
        _heroBody->setText(AppLocalizations::staffLoginHeroSubtitle());
    }
    _heroBody->setMaximumHeight(_heroBody->fontMetrics().lineSpacing() * 2 + 4);
    _quickCaption->setText(AppLocalizations::loginQuickSelect());
    _username->setToolTip(AppLocalizations::staffLoginUsernameHint());
    fitUsernameHint();
    _password->setPlaceholderText(AppLocalizations::password());
    _eye->setToolTip(_passwordHidden ? AppLocalizations::showPassword() : AppLocalizations::hidePassword());
    _forgot->setText(AppLocalizations::authForgotPassword());
    _remember->setText(AppLocalizations::usersRememberLoginTitle());
    _initialHint->setText(AppLocalizations::loginInitialOwnerHint(QStringLiteral("owner"), InitialOwnerPassword::value()));
    // A language change during a sign-in must leave the ellipsis that setBusy put on the button;
    // setBusy(false) restores the text later.
    if (!_busy) {
        _submitButton->setText(AppLocalizations::enterAction());
    }
}

// A failed check counts as no and hides the hint, so an error here does not stop the form from
// being used.
void LoginScreen::refreshInitialOwnerHint() {
    bool shown = false;
    try {
        shown = _service.identity().ownerStillHasInitialPassword();
    } catch (const std::exception& e) {
        qWarning().noquote() << "LoginScreen initial password check: " + QString::fromUtf8(e.what());
    }
    if (_initialHint->isVisibleTo(this) == shown) {
        return;
    }
    _initialHint->setVisible(shown);
    // The form takes the hint's lines now, not on a later turn of the event
    // loop, so the hint is never drawn squeezed into no room.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Turns _errorText, _quickPicks and _ownerResetFlag into what is shown, so code that changes one
// of them must call this afterwards. The tiles are rebuilt as well, because the selected one
// depends on the user name in the field.
void LoginScreen::redraw() {
    _error->setVisible(!_errorText.isEmpty());
    _error->setText(_errorText);
    _forgot->setVisible(showOwnerForgotPassword());
    _quickCaption->setVisible(!_quickPicks.empty());
    _tilesBox->setVisible(!_quickPicks.empty());
    rebuildTiles();
}

// Searches the children of the box instead of a kept list, so chips that rebuildTiles has detached
// but not yet deleted are left out.
QList<QWidget*> LoginScreen::tiles() const {
    QList<QWidget*> out;
    for (QObject* o : _tilesBox->children()) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->objectName() == QLatin1String("staffChip")) {
            out << w;
        }
    }
    return out;
}

void LoginScreen::rebuildTiles() {
    while (QLayoutItem* item = _tilesLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // This may run inside the click of the very chip being removed, so the deletion waits
            // for the event loop. Hiding and detaching take the chip off the screen and out of
            // tiles() at once.
            w->deleteLater();
            w->hide();
            w->setParent(nullptr);
        }
        delete item;
    }
    const QString current = _username->text().trimmed();
    for (const QuickPick& pick : _quickPicks) {
        const bool selected = pick.username.compare(current, Qt::CaseInsensitive) == 0;
        // The chip's callback holds its own copy of the pick, so it does not depend on
        // _quickPicks, which loadQuickPicks replaces.
        auto* chip = new StaffChip(pick, selected, [this, pick]() {
            if (!_busy) {
                pickStaff(pick);
            }
        }, _tilesBox);
        _tilesLayout->addWidget(chip);
    }
}

void LoginScreen::setError(const QString& text) {
    _errorText = text;
    redraw();
}

// The flag is what keeps a second sign-in or reset from starting; the disabled buttons make it
// visible. The text fields and the tiles stay enabled, so the Enter and tile handlers test the
// flag themselves.
void LoginScreen::setBusy(bool busy) {
    _busy = busy;
    _submitButton->setEnabled(!busy);
    _remember->setEnabled(!busy);
    _forgot->setEnabled(!busy);
    _submitButton->setText(busy ? QStringLiteral("…") : AppLocalizations::enterAction());
}

// Trims each row and fills its gaps: a missing full name becomes the user name, and a missing job
// title becomes the role label in the current language. Guests and rows without a user name are
// skipped, as a tile has to put a name into the field.
void LoginScreen::loadQuickPicks() {
    std::vector<QuickPick> picks;
    try {
        const auto rows = _service.identity().listStaffLoginQuickPicks();
        for (const UserRow& row : rows) {
            QuickPick p;
            p.username = row.username.trimmed();
            p.email = row.email.trimmed();
            p.role = row.role.trimmed().toLower();
            if (p.role == QLatin1String("guest") || p.username.isEmpty()) {
                continue;
            }
            const QString full = row.fullName.trimmed();
            p.displayName = full.isEmpty() ? p.username : full;
            p.jobTitle = row.jobTitle.trimmed();
            if (p.jobTitle.isEmpty()) {
                p.jobTitle = AppLocalizations::isEnglish() ? SecurityPermissions::roleLabelEn(p.role)
                                                           : SecurityPermissions::roleLabelAr(p.role);
            }
            p.avatarPath = row.avatarPath.trimmed();
            picks.push_back(p);
        }
    } catch (const std::exception&) {
        picks.clear(); // no tiles, nothing reported
    }
    _quickPicks = std::move(picks);
    redraw();
}

void LoginScreen::pickStaff(const QuickPick& pick) {
    _username->setText(pick.username);
    _errorText.clear();
    // setText above does not emit textEdited, so the handler that updates the owner flag does not
    // run; the flag is set from the pick's role before redraw reads it.
    _ownerResetFlag = pick.role == QLatin1String("owner");
    redraw();
    _password->setFocus(Qt::OtherFocusReason);
}

// The text must come trimmed and lower-cased, since only the pick's side is lowered here. The test
// for an empty email keeps a missing address from matching an empty text.
bool LoginScreen::ownerPickMatches(const QString& t) const {
    for (const QuickPick& p : _quickPicks) {
        if (p.role != QLatin1String("owner")) {
            continue;
        }
        if (p.username.toLower() == t || (!p.email.isEmpty() && p.email.toLower() == t)) {
            return true;
        }
    }
    return false;
}

// Works from memory alone, because redraw calls it on each pass. A loaded owner pick answers yes
// directly; otherwise the flag holds the last answer found by pickStaff or
// refreshOwnerForgotVisibility.
bool LoginScreen::showOwnerForgotPassword() const {
    const QString t = _username->text().trimmed().toLower();
    if (t.isEmpty()) {
        return false;
    }
    if (ownerPickMatches(t)) {
        return true;
    }
    return _ownerResetFlag;
}

// Brings _ownerResetFlag in line with the field: an empty field clears it, a loaded owner pick
// sets it without a call, and other text is put to the service, where a failure counts as no. It
// calls redraw just when the flag changes.
void LoginScreen::refreshOwnerForgotVisibility() {
    const QString u = _username->text().trimmed();
    if (u.isEmpty()) {
        if (_ownerResetFlag) {
            _ownerResetFlag = false;
            redraw();
        }
        return;
    }
    if (ownerPickMatches(u.toLower())) {
        if (!_ownerResetFlag) {
            _ownerResetFlag = true;
            redraw();
        }
        return;
    }
    bool answer = false;
    try {
        answer = _service.identity().isOwnerLoginIdentifier(u);
    } catch (const std::exception&) {
        answer = false;
    }
    // Only the answer for the text still in the field counts.
    if (_username->text().trimmed() != u) {
        return;
    }
    if (answer != _ownerResetFlag) {
        _ownerResetFlag = answer;
        redraw();
    }
}

// With an empty field, or while the throttle asks for a wait, nothing is sent and no failure is
// recorded. The user name is trimmed, but the password is taken as typed, blanks included. Both
// are copied into the delayed call, so later typing does not change the attempt.
void LoginScreen::submit() {
    if (_busy) {
        return;
    }
    const QString username = _username->text().trimmed();
    const QString password = _password->text();
    if (username.isEmpty() || password.isEmpty()) {
        setError(AppLocalizations::staffLoginValidationEmpty());
        return;
    }
    UnlockAttemptThrottle& throttle = UnlockAttemptThrottle::signIn();
    if (!throttle.mayAttempt()) {
        setError(UnlockAttemptThrottle::waitMessage(throttle.remainingWaitMs()));
        return;
    }
    _errorText.clear();
    setBusy(true);
    redraw();
    // The check runs after this event, so a second Enter already queued
    // meets the busy form and starts nothing.
    QTimer::singleShot(0, this, [this, username, password]() { runLogin(username, password); });
}

void LoginScreen::runLogin(const QString& username, const QString& password) {
    // The answer may take the server's time; the screen stays responsive and
    // drops it when it has gone.
    _service.identity().loginWithCloudAccount(
        this, username, password, std::nullopt,
        [this, username](const Outcome<std::optional<AppUserSession>>& answer) { finishLogin(username, answer); });
}

// There are three endings. No session means a refused sign-in, which the throttle records as a
// failure; an exception thrown by value() becomes an error text and leaves the throttle as it was;
// a session goes on to the first-password check. The first two free the form at the bottom, while
// the third leaves that to finishFirstPassword.
void LoginScreen::finishLogin(const QString& username, const Outcome<std::optional<AppUserSession>>& answer) {
    // ensureChosen may call back before it returns, and the success callback may then remove this
    // screen; self tells the later lines whether members can still be touched.
    QPointer<LoginScreen> self(this);
    UnlockAttemptThrottle& throttle = UnlockAttemptThrottle::signIn();
    try {
        const auto& session = answer.value();
        if (!session) {
            throttle.recordFailure();
            _errorText = AppLocalizations::loginFailed();
        } else {
            throttle.recordSuccess();
            const bool offline = _service.identity().lastLoginOffline();
            // The first owner password is replaced before anything else
            // opens; the form stays busy until that is settled.
            const AppUserSession signedIn = *session;
            FirstPasswordDialog::ensureChosen(_service, this, [self, username, signedIn, offline](bool mayGoOn) {
                if (self) {
                    self->finishFirstPassword(username, signedIn, offline, mayGoOn);
                }
            });
            return;
        }
    } catch (const std::exception& e) {
        if (self) {
            _errorText = UserErrorText::of(e);
        }
    }
    if (self) {
        setBusy(false);
        redraw();
    }
}

// Last step of a sign-in, reached once the first-password question is settled. A refusal empties
// the password field and keeps the user name, so the user can try again; both outcomes free the
// form at the end.
void LoginScreen::finishFirstPassword(const QString& username, const AppUserSession& session, bool offline,
                                      bool mayGoOn) {
    QPointer<LoginScreen> self(this);
    try {
        if (!mayGoOn) {
            _password->clear();
            _errorText = AppLocalizations::firstPasswordCancelled();
        } else {
            // Asked again because a new password may just have been saved, and before the
            // callback, after which the screen may be gone.
            refreshInitialOwnerHint();
            if (_onLoginSuccess) {
                _onLoginSuccess(username, session);
            }
            // self is tested first because the callback may have destroyed the screen. The offline
            // message is sent just while the screen is still visible.
            if (self && self->isVisible() && offline) {
                Q_EMIT floatingMessage(AppLocalizations::staffOfflineLoginSuccess());
            }
        }
    } catch (const std::exception& e) {
        if (self) {
            _errorText = UserErrorText::of(e);
        }
    }
    if (self) {
        setBusy(false);
        redraw();
    }
}

// showResetOutcome handles the success code before it gets here. A code without a branch, such as
// the "auth_reset_fail" that runReset puts in for an exception, gives the general failure text.
QString LoginScreen::resetCodeMessage(const QString& code) {
    if (code == QLatin1String("auth_reset_smtp_missing")) {
        return AppLocalizations::authResetSmtpMissing();
    }
    if (code == QLatin1String("auth_reset_email_not_found")) {
        return AppLocalizations::authResetEmailNotFound();
    }
    if (code == QLatin1String("auth_reset_owner_email_missing")) {
        return AppLocalizations::authResetOwnerEmailMissing();
    }
    if (code == QLatin1String("auth_err_email_invalid")) {
        return AppLocalizations::authErrEmailInvalid();
    }
    return AppLocalizations::authResetFail();
}

// Opens the confirmation and returns at once; the work goes on in the finished handler. The name
// is captured when the dialog opens, so the reset is for what was in the field then. The
// conditions are tested again because the button's visibility is only as fresh as the last redraw.
void LoginScreen::forgotOwnerPassword() {
    const QString u = _username->text().trimmed();
    if (u.isEmpty() || !showOwnerForgotPassword() || _busy) {
        return;
    }
    auto* confirm = new QDialog(this);
    confirm->setObjectName(QStringLiteral("ownerResetConfirm"));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setWindowTitle(AppLocalizations::authResetPasswordTitle());
    auto* layout = new QVBoxLayout(confirm);
    auto* title = new QLabel(AppLocalizations::authResetPasswordTitle(), confirm);
    ShellFonts::apply(title, 1.2, true);
    auto* body = new QLabel(AppLocalizations::authResetOwnerConfirmBody(), confirm);
    body->setWordWrap(true);
    body->setMinimumWidth(340);
    layout->addWidget(title);
    layout->addWidget(body);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::cancel(), confirm);
    auto* send = new QPushButton(AppLocalizations::authResetSubmit(), confirm);
    send->setObjectName(QStringLiteral("ownerResetSend"));
    row->addWidget(cancel);
    row->addWidget(send);
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, confirm, &QDialog::reject);
    connect(send, &QPushButton::clicked, confirm, &QDialog::accept);
    QPointer<LoginScreen> self(this);
    connect(confirm, &QDialog::finished, this, [self, u](int result) {
        if (!self || result != QDialog::Accepted) {
            return;
        }
        self->runReset(u);
    });
    confirm->open();
}

// The form stays busy until showResetOutcome frees it. An exception is turned into a code, so
// success and failure leave by the same path.
void LoginScreen::runReset(const QString& identifier) {
    _errorText.clear();
    setBusy(true);
    redraw();
    _service.identity().resetOwnerPasswordByLoginIdentifier(this, identifier, [this](const Outcome<QString>& answer) {
        QString code;
        try {
            code = answer.value();
        } catch (const std::exception&) {
            code = QStringLiteral("auth_reset_fail");
        }
        showResetOutcome(code);
    });
}

// On success the busy state lasts until the message is closed, so no other reset or sign-in starts
// behind it. Any other code becomes text in the error label and frees the form at once.
void LoginScreen::showResetOutcome(const QString& code) {
    QPointer<LoginScreen> self(this);
    if (code == QLatin1String("auth_reset_email_sent")) {
        auto* sent = new QDialog(this);
        sent->setObjectName(QStringLiteral("ownerResetSent"));
        sent->setAttribute(Qt::WA_DeleteOnClose);
        sent->setWindowTitle(AppLocalizations::authResetSentTitle());
        auto* layout = new QVBoxLayout(sent);
        auto* body = new QLabel(AppLocalizations::authResetEmailOnlySentBody(), sent);
        body->setWordWrap(true);
        layout->addWidget(body);
        auto* close = new QPushButton(AppLocalizations::close(), sent);
        layout->addWidget(close, 0, Qt::AlignTrailing);
        connect(close, &QPushButton::clicked, sent, &QDialog::accept);
        connect(sent, &QDialog::finished, this, [self]() {
            if (self) {
                self->setBusy(false);
                self->redraw();
            }
        });
        sent->open();
        return;
    }
    _errorText = resetCodeMessage(code);
    setBusy(false);
    redraw();
}
