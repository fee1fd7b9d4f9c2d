/*
 * Builds the card for adding or editing a user and carries its input through to the identity
 * service. startEdit loads a roster row into the fields and sets _editingId; clearForm resets it
 * and returns to adding. Both end in refreshFormMode and rebuildRoster, so the form and the roster
 * widgets must exist before either runs. Avatar and template choices wait in members until
 * submitForm reads them and calls addUser or updateUser. A successful save clears the form and
 * loads the users again.
 */
#include "identity/ui/users_security_screen.h"
#include "identity/ui/user_avatar_widget.h"
#include "identity/ui/users_security_styles.h"

#include "core/security_permissions.h"
#include "domain/accounting_service.h"
#include "identity/employee_roster.h"
#include "identity/identity_service.h"
#include "identity/user_avatar_storage.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "storage/user_error_text.h"
#include "ui_kit/file_picker.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/password_reveal_action.h"
#include "ui_kit/ui_style_tokens.h"

#include <QBoxLayout>
#include <QPointer>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

// The form that adds a user or edits the one picked: its fields, the avatar,
// the permission template cards and the submit.

using L = AppLocalizations;
using H = AppLocalizationsHome;
using UsersSecurityStyles::card;
using UsersSecurityStyles::colors;
using UsersSecurityStyles::css;
using UsersSecurityStyles::mutedNote;
using UsersSecurityStyles::sectionTitle;

namespace {

// Two roles have an icon of their own; every other role falls back to the last one, so a newly
// configurable role still gets a card with an icon.
QString templateCardIconFor(const QString& role) {
    if (role == QLatin1String("branch_manager")) return QStringLiteral("badge");
    if (role == QLatin1String("accountant")) return QStringLiteral("calculator");
    return QStringLiteral("point_of_sale");
}

} // namespace

// Leaves the mode-dependent parts open: the submit button has no text or icon yet and the avatar
// host is empty. refreshFormMode fills them in, directly or through clearForm.
QWidget* UsersSecurityScreen::buildFormCard() {
    QFrame* f = card(QStringLiteral("usersFormCard"));
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(10);
    auto* title = sectionTitle(L::usersAddSectionTitle());
    title->setObjectName(QStringLiteral("usersFormTitle"));
    v->addWidget(title);

    _editBanner = new QWidget;
    _editBanner->setObjectName(QStringLiteral("usersEditBanner"));
    auto* eb = new QHBoxLayout(_editBanner);
    eb->setContentsMargins(0, 0, 0, 0);
    eb->addWidget(mutedNote(L::usersSaveChanges()), 1);
    auto* cancelEdit = new QPushButton(L::usersCancelEdit());
    cancelEdit->setObjectName(QStringLiteral("usersCancelEditButton"));
    cancelEdit->setFlat(true);
    connect(cancelEdit, &QPushButton::clicked, this, &UsersSecurityScreen::clearForm);
    eb->addWidget(cancelEdit);
    v->addWidget(_editBanner);

    _avatarHost = new QWidget;
    _avatarHost->setObjectName(QStringLiteral("usersAvatarHost"));
    auto* ah = new QHBoxLayout(_avatarHost);
    ah->setContentsMargins(0, 0, 0, 0);
    v->addWidget(_avatarHost, 0, Qt::AlignHCenter);
    auto* avatarButtons = new QHBoxLayout;
    avatarButtons->addStretch(1);
    auto* pickButton = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), L::usersAvatarPick());
    pickButton->setObjectName(QStringLiteral("usersPickAvatarButton"));
    UiStyleTokens::applyOutlinedButtonStyle(pickButton);
    connect(pickButton, &QPushButton::clicked, this, &UsersSecurityScreen::pickAvatar);
    avatarButtons->addWidget(pickButton);
    _removeAvatarButton = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), L::usersAvatarRemove());
    _removeAvatarButton->setObjectName(QStringLiteral("usersRemoveAvatarButton"));
    UiStyleTokens::applyOutlinedButtonStyle(_removeAvatarButton);
    connect(_removeAvatarButton, &QPushButton::clicked, this, &UsersSecurityScreen::removeAvatar);
    avatarButtons->addWidget(_removeAvatarButton);
    avatarButtons->addStretch(1);
    v->addLayout(avatarButtons);

    auto field = [v](const QString& name, const QString& label) {
        auto* l = new QLabel(label);
        v->addWidget(l);
        auto* e = new QLineEdit;
        e->setObjectName(name);
        UiStyleTokens::applyFormFieldDecoration(e, label);
        v->addWidget(e);
        return e;
    };
    _usernameField = field(QStringLiteral("usersUsernameField"), H::accountUsernameLabel());
    _usernameField->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    v->addWidget(mutedNote(L::usersLoginIdentifierHint()));
    _fullNameField = field(QStringLiteral("usersFullNameField"), H::fieldFullName());
    // setText() and clear() emit textChanged too, so refreshAvatar also runs halfway through
    // startEdit and clearForm. It needs the avatar host and the remove button created above.
    connect(_fullNameField, &QLineEdit::textChanged, this, [this] { refreshAvatar(); });
    _phoneField = field(QStringLiteral("usersPhoneField"), L::usersColPhoneFull());
    _phoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _passwordField = field(QStringLiteral("usersPasswordField"), L::password());
    PasswordRevealAction::attach(_passwordField);
    _passwordKeepHint = mutedNote(L::usersPasswordKeepHint());
    _passwordKeepHint->setObjectName(QStringLiteral("usersPasswordKeepHint"));
    v->addWidget(_passwordKeepHint);
    _confirmField = field(QStringLiteral("usersConfirmField"), L::usersConfirmPassword());
    PasswordRevealAction::attach(_confirmField);

    v->addSpacing(6);
    v->addWidget(sectionTitle(L::usersPermissionTemplateTitle()));
    v->addWidget(mutedNote(L::usersPermissionTemplateHint()));
    _templateHost = new QWidget;
    _templateHost->setObjectName(QStringLiteral("usersTemplateCards"));
    _templateGrid = new QGridLayout(_templateHost);
    _templateGrid->setContentsMargins(0, 0, 0, 0);
    _templateGrid->setSpacing(10);
    for (const QString& role : SecurityPermissions::configurableRoles()) {
        auto* c = new QToolButton;
        c->setObjectName(QStringLiteral("templateCard_") + role);
        c->setCheckable(true);
        c->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        c->setText(L::securityRole(role));
        c->setIcon(KitIcons::icon(templateCardIconFor(role), colors().roleBranchManagerForeground, 28));
        c->setIconSize(QSize(28, 28));
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Uses clicked, not toggled, because refreshTemplateCards calls setChecked on the cards
        // and toggled would lead back into pickTemplate.
        connect(c, &QToolButton::clicked, this, [this, role] { pickTemplate(role); });
        _templateCards.insert(role, c);
    }
    // eventFilter answers a resize of this host with layoutTemplateCards, which lets the cards
    // switch between one row and two columns.
    _templateHost->installEventFilter(this);
    v->addWidget(_templateHost);

    _submitButton = new QPushButton;
    _submitButton->setObjectName(QStringLiteral("usersSubmitButton"));
    UiStyleTokens::applyPrimaryButtonStyle(_submitButton);
    _submitButton->setMinimumHeight(42);
    connect(_submitButton, &QPushButton::clicked, this, &UsersSecurityScreen::submitForm);
    v->addSpacing(6);
    v->addWidget(_submitButton);
    layoutTemplateCards();
    return f;
}

// From a host width of 500 pixels the cards share row 0; below that they wrap into two columns.
// The third card, i = 2, then lands in row 1, column 0.
void UsersSecurityScreen::layoutTemplateCards() {
    if (!_templateGrid) {
        return;
    }
    const int w = std::max(_templateHost->width(), 1);
    const bool oneRow = w >= 500;
    const QStringList roles = SecurityPermissions::configurableRoles();
    for (int i = 0; i < roles.size(); ++i) {
        QToolButton* c = _templateCards.value(roles[i]);
        // Takes the card out of its old cell before it gets a new one. The layout lets go of the
        // widget without deleting it, and on the first call there is nothing to remove.
        _templateGrid->removeWidget(c);
        if (oneRow) {
            c->setFixedHeight(118);
            _templateGrid->addWidget(c, 0, i);
        } else {
            // Half the width less half of the 10 pixel grid spacing. At w = 200 the cell is 95 and
            // the height 87; at w = 400 the cell is 195 and the height of 179 is capped at 112.
            const int cell = w / 2 - 5;
            c->setFixedHeight(std::min(112, int(cell * 0.92)));
            _templateGrid->addWidget(c, i / 2, i % 2);
        }
    }
}

void UsersSecurityScreen::refreshTemplateCards() {
    for (auto it = _templateCards.begin(); it != _templateCards.end(); ++it) {
        const bool selected = it.key() == _templateRole;
        QToolButton* c = it.value();
        // The click itself has already toggled the button, so clicking the chosen card would
        // uncheck it. This puts the check back in line with _templateRole.
        c->setChecked(selected);
        c->setText(L::securityRole(it.key()) + (selected ? QStringLiteral("  ✓") : QString()));
        c->setStyleSheet(selected ? QStringLiteral("QToolButton { border: 2px solid palette(highlight); border-radius: 14px;"
                                                   " background: %1; padding: 8px; font-weight: bold; }")
                                        .arg(css(colors().rosterTemplateChosen))
                                  : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 14px;"
                                                   " background: palette(base); padding: 8px; }")
                                        .arg(css(colors().rosterCardLine)));
    }
}

// _templatePicked tells a card the owner chose from one that startEdit or clearForm preset.
// submitForm needs the difference when updating; adding uses _templateRole either way.
void UsersSecurityScreen::pickTemplate(const QString& role) {
    _templateRole = role;
    _templatePicked = true;
    refreshTemplateCards();
    refreshAvatar();
}

void UsersSecurityScreen::refreshAvatar() {
    auto* layout = _avatarHost->layout();
    // takeAt hands over the layout item, and deleting the item does not delete its widget. Both go
    // here, or old avatars would pile up as children of the host.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString name = _fullNameField->text().trimmed().isEmpty() ? H::fieldFullName() : _fullNameField->text().trimmed();
    // While editing, a stored role wins over the picked card, so picking a template does not
    // change the role shown by the avatar before the save.
    const QString role = (isEditing() && !_editingStoredRole.isEmpty()) ? _editingStoredRole : _templateRole;
    auto* avatar = new UserAvatarWidget(_avatarPath.value_or(QString()), name, role, 42, std::nullopt,
                                        [this] { pickAvatar(); }, true);
    avatar->setObjectName(QStringLiteral("usersFormAvatar"));
    layout->addWidget(avatar);
    _removeAvatarButton->setVisible(_avatarPath.has_value() || _avatarRemoved);
}

// Brings the widgets in line with isEditing() and _saving without changing that state, so callers
// set the members first and call this afterwards.
void UsersSecurityScreen::refreshFormMode() {
    const bool editing = isEditing();
    _editBanner->setVisible(editing);
    _passwordKeepHint->setVisible(editing);
    if (_saving) {
        _submitButton->setIcon(KitIcons::icon(QStringLiteral("info"), colors().onAccent, 18));
    } else {
        _submitButton->setIcon(editing ? style()->standardIcon(QStyle::SP_DialogSaveButton)
                                       : KitIcons::icon(QStringLiteral("person"), colors().onAccent, 18));
    }
    _submitButton->setText(editing ? L::usersSaveChanges() : L::usersAddSectionTitle());
    _submitButton->setEnabled(!_saving);
    refreshTemplateCards();
    refreshAvatar();
}

// Switches the form to the given user without writing anything. The password fields start empty
// because submitForm takes an empty password as "keep the current one".
void UsersSecurityScreen::startEdit(const UserRow& row) {
    _editingId = row.id;
    _editingStoredRole = row.role;
    _usernameField->setText(row.username);
    _fullNameField->setText(row.fullName);
    _phoneField->setText(row.phone);
    _passwordField->clear();
    _confirmField->clear();
    // A role without a template card (a distributor) shows no card selected
    // and keeps its role unless the owner picks a card.
    _templateRole = SecurityPermissions::configurableRoles().contains(_editingStoredRole) ? _editingStoredRole : QString();
    _templatePicked = false;
    const QString avatar = row.avatarPath.trimmed();
    // A blank stored path becomes nullopt, since refreshAvatar shows the remove button for any
    // path that has a value.
    _avatarPath = avatar.isEmpty() ? std::nullopt : std::optional<QString>(avatar);
    _avatarRemoved = false;
    refreshFormMode();
    rebuildRoster();
}

// Drops unsaved input and returns to adding. Besides the cancel button, a successful save and the
// deletion of the edited user end here.
void UsersSecurityScreen::clearForm() {
    _editingId.reset();
    _editingStoredRole.clear();
    _usernameField->clear();
    _fullNameField->clear();
    _phoneField->clear();
    _passwordField->clear();
    _confirmField->clear();
    // Adding passes _templateRole straight to addUser, so a role must be preset here; startEdit
    // may have left it empty.
    _templateRole = QStringLiteral("branch_manager");
    _templatePicked = false;
    _avatarPath.reset();
    _avatarRemoved = false;
    refreshFormMode();
    rebuildRoster();
}

void UsersSecurityScreen::pickAvatar() {
    // If the screen is destroyed before the picker answers, the QPointer is null and the callback
    // does nothing. An empty path is ignored as well and leaves the avatar as it was.
    QPointer<UsersSecurityScreen> self(this);
    auto picked = [self](const QString& path) {
        if (self && !path.isEmpty()) {
            self->takeAvatar(path);
        }
    };
    if (_inputs.pickImageFile) {
        _inputs.pickImageFile(this, picked);
        return;
    }
    FilePicker::open(this, L::usersAvatarPick(), QString(),
                     L::usersImagesFilter() + QStringLiteral(" (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"), picked);
}

// Keeps the path that importFromPicker returns, not the one picked. If it returns nothing or
// throws, the current avatar stays.
void UsersSecurityScreen::takeAvatar(const QString& path) {
    try {
        if (const auto stored = UserAvatarStorage::importFromPicker(path)) {
            _avatarPath = *stored;
            // Cancels an earlier removal, so that submitForm does not send clearAvatar together
            // with a new path.
            _avatarRemoved = false;
            refreshAvatar();
        }
    } catch (const std::exception& e) {
        showSnack(UserErrorText::of(e));
    }
}

void UsersSecurityScreen::removeAvatar() {
    _avatarPath.reset();
    // Only an existing user has a stored avatar to clear; for a new one the missing path is
    // enough.
    _avatarRemoved = isEditing();
    refreshAvatar();
}

void UsersSecurityScreen::submitForm() {
    if (_saving) {
        return;
    }
    const QString username = _usernameField->text().trimmed();
    const QString fullName = _fullNameField->text().trimmed();
    const QString phone = _phoneField->text().trimmed();
    const QString password = _passwordField->text();
    const QString confirm = _confirmField->text();
    if (username.isEmpty()) {
        showSnack(H::usersErrUsername());
        return;
    }
    if (fullName.isEmpty()) {
        showSnack(H::usersErrFullName());
        return;
    }
    // Compares trimmed lower-case names with _users, the last list loaded, whatever the search
    // shows: "Sara " in the list blocks "sara". The edited user is skipped, or saving with an
    // unchanged username would be refused.
    for (const auto& other : _users) {
        if (_editingId && other.id == *_editingId) {
            continue;
        }
        if (other.username.trimmed().toLower() == username.toLower()) {
            showSnack(H::usersErrUsernameTaken());
            return;
        }
    }
    // From here on failures show a message instead of returning, so that they reach the reset at
    // the end. An early return would leave the submit button disabled.
    _saving = true;
    refreshFormMode();
    bool saved = false;
    try {
        if (!isEditing()) {
            if (password.isEmpty()) {
                showSnack(H::usersErrPassword());
            } else if (confirm != password) {
                showSnack(L::usersPasswordMismatch());
            } else if (const auto branch = _service.identity().resolvePrimaryBranchId(); !branch || branch->isEmpty()) {
                showSnack(L::usersErrNoBranch());
            } else {
                // branch was declared in the if condition above and stays in scope here, where it
                // is known to hold a non-empty id. The values go in by position, so swapping two
                // of the strings would still compile.
                _service.identity().addUser({_avatarPath, *branch, fullName, password, phone, _templateRole, username});
                // Runs only once addUser has returned; if it throws, the typed values stay in the
                // form for another try.
                clearForm();
                showSnack(H::usersAddedOk());
                saved = true;
            }
        } else {
            if (!password.isEmpty() && password != confirm) {
                showSnack(L::usersPasswordMismatch());
            } else {
                IdentityService::UserChanges changes;
                changes.avatarPath = _avatarPath;
                // A missing avatarPath alone cannot tell a removed avatar from one that was never
                // there, so the removal is sent as its own flag.
                changes.clearAvatar = _avatarRemoved;
                changes.fullName = fullName;
                changes.password = password.isEmpty() ? std::nullopt : std::optional<QString>(password);
                changes.phone = phone;
                // The role changes only when a template card was picked.
                changes.role = _templatePicked && !_templateRole.isEmpty() ? std::optional<QString>(_templateRole)
                                                                           : std::nullopt;
                // Must be read before clearForm, which resets _editingId.
                changes.userId = *_editingId;
                changes.username = username;
                _service.identity().updateUser(changes);
                clearForm();
                showSnack(L::usersUpdatedOk());
                saved = true;
            }
        }
    } catch (const std::exception& e) {
        showSnack(UserErrorText::of(e));
    }
    if (saved) {
        reloadUsers();
    }
    // clearForm has refreshed the form already, but with _saving still set. Only this second
    // refresh enables the button again.
    _saving = false;
    refreshFormMode();
}
