/*
 * Builds the signed-in user's account page and the dialog that carries it. The page is rebuilt
 * from scratch for each state: a guest text when there is no session or only a guest one, a
 * placeholder while details load, then banner, picture, information rows and the two action
 * buttons. Names, e-mail and picture path are read after construction and kept in members, while
 * the role comes from the session at every redraw. A new picture goes from the picker to storage,
 * then to the user's record, and ends in another redraw. Signing out and switching account are
 * left to callbacks from the opener.
 */
#include "identity/ui/my_account_screen.h"
#include "storage/user_error_text.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "identity/ui/user_avatar_widget.h"
#include "identity/user_avatar_storage.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/file_picker.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"
#include "foundation/swallowed_failure.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Takes nine tenths of the window height, held between 420 and 720. A 768 high window gives 691
// and a 1000 high one gives 720. A 400 high window gives 420, so the result can exceed the window.
int MyAccountScreen::dialogHeight(int windowHeight) {
    return std::clamp(static_cast<int>(windowHeight * 0.9), 420, 720);
}

MyAccountScreen::MyAccountScreen(AccountingService& service, Action onSignOut, Action onSwitchAccount, bool inDialog,
                                 QWidget* parent)
    : QWidget(parent), _service(service), _onSignOut(std::move(onSignOut)), _onSwitchAccount(std::move(onSwitchAccount)),
      _inDialog(inDialog) {
    setObjectName(QStringLiteral("myAccountScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(16, inDialog ? 8 : 16, 16, 24);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // The first redraw runs before any details are read, so a signed-in user sees the placeholder
    // first. The zero timer starts the reads from the event loop, after the constructor has
    // returned, and is dropped if the page is destroyed before then.
    redraw();
    QTimer::singleShot(0, this, &MyAccountScreen::loadExtras);
}

// Falls back in two steps: the loaded display name, then the session's trimmed user name, then a
// dash. It is usable before loadExtras() has run and without a session.
QString MyAccountScreen::shownName() const {
    if (!_displayName.isEmpty()) {
        return _displayName;
    }
    const QString user = _service.context().session() ? _service.context().session()->username.trimmed() : QString();
    return user.isEmpty() ? QStringLiteral("—") : user;
}

QStringList MyAccountScreen::infoRowLabels() const { return _rowLabels; }

void MyAccountScreen::loadExtras() {
    QPointer<MyAccountScreen> self(this);
    QString name, email, holder;
    std::optional<QString> avatar;
    // The four reads share one try block, so the first one that throws leaves its own value and
    // the later ones empty. The failure is logged and the page still leaves the loading state,
    // showing fallbacks instead of waiting for ever.
    try {
        name = _service.identity().displayNameForCurrentStaffSession();
        email = _service.identity().currentUserSubscriptionEmail().value_or(QString());
        holder = _service.identity().subscriptionHolderDisplayName().value_or(QString());
        avatar = _service.identity().currentUserAvatarPath();
    } catch (const std::exception& e) {
        SwallowedFailure::log("the account page's names", e);
    }
    if (!self) {
        return;
    }
    // Trimming makes a value of blanks count as empty, so shownName() falls back and the optional
    // rows are left out.
    _displayName = name.trimmed();
    _email = email.trimmed();
    _holder = holder.trimmed();
    _avatarPath = avatar.value_or(QString());
    _loading = false;
    redraw();
}

void MyAccountScreen::redraw() {
    // takeAt() hands over the layout item but not its widget, so both have to be disposed of. The
    // widget is hidden at once and deleted later, because a redraw can start from a signal of one
    // of these widgets, which may still be on the call stack.
    while (QLayoutItem* item = _body->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    _rowLabels.clear();
    // This test comes before the loading test, so a guest gets the guest text without waiting. The
    // code below dereferences the session and relies on this early return.
    if (!_service.context().session() || _service.context().isGuestSession()) {
        auto* guest = new QLabel(AppLocalizations::settingsLoginCardGuestBody());
        guest->setObjectName(QStringLiteral("myAccountGuest"));
        guest->setWordWrap(true);
        guest->setAlignment(Qt::AlignCenter);
        _body->addWidget(guest);
        _body->addStretch(1);
        return;
    }
    if (_loading) {
        auto* ring = new QLabel(QStringLiteral("…"));
        ring->setAlignment(Qt::AlignCenter);
        _body->addWidget(ring);
        _body->addStretch(1);
        return;
    }
    const QString role = _service.context().session()->role.trimmed().toLower();
    const bool owner = _service.context().session()->role == QLatin1String("owner");
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("myAccountBanner"));
    banner->setStyleSheet(QStringLiteral("QFrame#myAccountBanner { background: palette(highlight); border-radius: 16px; }"
                                         " QLabel { color: palette(highlighted-text); }"));
    auto* bl = new QVBoxLayout(banner);
    bl->addWidget(new QLabel(QStringLiteral("✔ ") + AppLocalizations::accountSessionActiveChip(), banner));
    auto* title = new QLabel(AppLocalizations::accountSessionSheetTitle(), banner);
    ShellFonts::apply(title, 1.3, true);
    bl->addWidget(title);
    auto* sub = new QLabel(AppLocalizations::accountSessionSheetSubtitle(), banner);
    sub->setWordWrap(true);
    bl->addWidget(sub);
    _body->addWidget(banner);

    QWidget* avatar = nullptr;
    // While a picture is being stored, a plain label replaces the clickable avatar, so no second
    // pick can start from it.
    if (_savingAvatar) {
        avatar = new QLabel(QStringLiteral("…"));
    } else {
        avatar = new UserAvatarWidget(_avatarPath, shownName(), role, _inDialog ? 40 : 48, std::nullopt,
                                      [this]() { pickAvatar(); }, true);
    }
    avatar->setObjectName(QStringLiteral("myAccountAvatar"));
    _body->addWidget(avatar, 0, Qt::AlignHCenter);

    auto* info = new QFrame;
    info->setObjectName(QStringLiteral("myAccountInfo"));
    info->setStyleSheet(QStringLiteral("QFrame#myAccountInfo { border: 1px solid palette(mid); border-radius: 12px; }"));
    auto* il = new QVBoxLayout(info);
    // Adds one row of icon, label and value. The recorded labels also tell whether a separator is
    // due: it goes before each row but the first, so an owner with all four rows gets three lines.
    // That depends on _rowLabels being cleared at the start of each redraw.
    auto addRow = [&](const QString& icon, const QString& label, const QString& value) {
        if (!_rowLabels.isEmpty()) {
            auto* line = new QFrame(info);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: palette(midlight);"));
            il->addWidget(line);
        }
        _rowLabels << label;
        auto* row = new QHBoxLayout;
        auto* i = new QLabel(icon, info);
        i->setFixedSize(32, 32);
        i->setAlignment(Qt::AlignCenter);
        i->setStyleSheet(QStringLiteral("background: palette(alternate-base); border-radius: 8px;"));
        row->addWidget(i);
        auto* texts = new QVBoxLayout;
        auto* l = new QLabel(label, info);
        l->setStyleSheet(QStringLiteral("color: palette(mid);"));
        auto* v = new QLabel(value, info);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(l);
        texts->addWidget(v);
        row->addLayout(texts, 1);
        il->addLayout(row);
    };
    addRow(QStringLiteral("●"), AppLocalizations::staffLoginUsernameLabel(), shownName());
    addRow(QStringLiteral("◆"), AppLocalizations::accountSessionFieldRole(), AppLocalizations::securityRole(role));
    // The e-mail and subscription rows are for the owner only, and an empty value drops its row
    // instead of showing a blank one.
    if (owner && !_email.isEmpty()) {
        addRow(QStringLiteral("@"), AppLocalizations::accountSessionFieldEmail(), _email);
    }
    if (owner && !_holder.isEmpty()) {
        addRow(QStringLiteral("★"), AppLocalizations::accountSessionFieldSubscription(), _holder);
    }
    _body->addWidget(info);
    auto* hint = new QLabel(AppLocalizations::accountSessionSignOutHint());
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    _body->addWidget(hint);
    auto* other = new QPushButton(AppLocalizations::accountSwitchAccountButton());
    other->setObjectName(QStringLiteral("myAccountSwitch"));
    connect(other, &QPushButton::clicked, this, [this]() {
        // The callback may be empty, and calling an empty std::function throws.
        if (_onSwitchAccount) {
            _onSwitchAccount();
        }
    });
    _body->addWidget(other);
    auto* out = new QPushButton(AppLocalizations::logout());
    out->setObjectName(QStringLiteral("myAccountSignOut"));
    const AppStyleColors& colors = AppTheme::instance().colors();
    out->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                           .arg(AppDesign::css(colors.errorContainer), AppDesign::css(colors.errorStrong)));
    connect(out, &QPushButton::clicked, this, [this]() {
        if (_onSignOut) {
            _onSignOut();
        }
    });
    _body->addWidget(out);
    _body->addStretch(1);
}

void MyAccountScreen::pickAvatar() {
    if (!_service.context().session() || _savingAvatar) {
        return;
    }
    // The picker answers through a callback that may come after the page is gone, so the callback
    // holds a guarded pointer instead of the bare object.
    QPointer<MyAccountScreen> self(this);
    FilePicker::open(this, QString(), QString(),
                     AppLocalizations::usersImagesFilter() + QStringLiteral(" (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"),
                     [self](const QString& path) {
                         if (self) {
                             self->importAvatar(path);
                         }
                     });
}

// Repeats the checks of pickAvatar(), because the session or the saving state may have changed
// while the picker was open, and because this method can also be called directly.
void MyAccountScreen::importAvatar(const QString& path) {
    if (!_service.context().session() || _savingAvatar) {
        return;
    }
    _savingAvatar = true;
    redraw();
    try {
        const auto stored = UserAvatarStorage::importFromPicker(path);
        // Without a stored path nothing changes and no message is shown. Otherwise the user's
        // record is written first, so if that throws, _avatarPath still names the former picture
        // and the final redraw shows it.
        if (stored) {
            _service.identity().setUserAvatarPath(*stored, _service.context().session()->userId);
            _avatarPath = *stored;
            SnackBar::show(this, AppLocalizations::avatarUpdated());
        }
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::of(e));
    }
    // Reached after success and after a caught error alike, so the picture becomes clickable again
    // either way.
    _savingAvatar = false;
    redraw();
}

// Opens the page in a dialog that deletes itself on closing, so callers should not keep the
// returned pointer beyond that. The call returns at once, and closing is reported through
// `closed`.
QDialog* showMyAccountDialog(AccountingService& service, QWidget* context, std::function<void(QDialog*)> onSignOut,
                             std::function<void()> onSwitchAccount, std::function<void()> closed) {
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("myAccountDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(dialog);
    header->setFixedHeight(48);
    auto* hl = new QHBoxLayout(header);
    auto* back = new QToolButton(header);
    DialogTitleBand::makeBack(back, AppTheme::instance().colors().textStrong);
    back->setToolTip(AppLocalizations::myAccountBackTooltip());
    QObject::connect(back, &QToolButton::clicked, dialog, &QDialog::reject);
    hl->addWidget(back);
    auto* title = new QLabel(AppLocalizations::myAccountTitle(), header);
    title->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(title, 1.15, true);
    hl->addWidget(title, 1);
    // Blank space as wide as the back button balances it on the other side, which keeps the title
    // centred in the header.
    hl->addSpacing(back->sizeHint().width());
    layout->addWidget(header);
    QPointer<QDialog> guard(dialog);
    // Sign-out hands the open dialog to the opener, who decides when to close it. Switching
    // account closes the dialog first and then calls the opener, so whatever opens next does not
    // stand behind it.
    auto* screen = new MyAccountScreen(
        service, [guard, onSignOut]() { if (guard && onSignOut) onSignOut(guard.data()); },
        [guard, onSwitchAccount]() {
            if (guard && guard->isVisible()) {
                guard->reject();
            }
            if (onSwitchAccount) {
                onSwitchAccount();
            }
        },
        true, dialog);
    layout->addWidget(screen);
    const QWidget* host = context ? context->window() : nullptr;
    // Without a host window, 1024 by 768 is assumed, which gives a dialog of 480 by 691.
    dialog->resize(MyAccountScreen::dialogWidth(host ? host->width() : 1024),
                   MyAccountScreen::dialogHeight(host ? host->height() : 768));
    // finished is emitted for every result code, so `closed` runs whether the dialog was accepted
    // or rejected.
    QObject::connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)]() {
        if (closed) {
            closed();
        }
    });
    dialog->open();
    return dialog;
}
