/*
 * Builds the security card and handles its controls. buildSecurityCard gives each control its
 * value before connecting it, so filling the card in saves nothing. The handlers for the security
 * options copy the preferences in force, apply the change through the identity service and store
 * it with saveSecurityOrRestore; the two sign-in switches go through _uiPrefs instead. When a
 * change fails, the widgets return to the state in force with signals blocked, so that the
 * correction is not taken for another change.
 */
#include "identity/ui/users_security_screen.h"
#include "identity/ui/users_security_styles.h"

#include "core/domain_context.h"
#include "core/security_permissions.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/password_reveal_action.h"
#include "ui_kit/ui_style_tokens.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

// The security card: the two sign-in switches, the idle lock, the staff
// sign-in on launch, the program unlock password and the permission switches
// of the configurable roles. Each change is in force at once and saved right
// after; a save that fails puts the previous preferences back.

using L = AppLocalizations;
using H = AppLocalizationsHome;
using UsersSecurityStyles::card;
using UsersSecurityStyles::colors;
using UsersSecurityStyles::css;
using UsersSecurityStyles::mutedNote;
using UsersSecurityStyles::sectionTitle;

// Adds a row to layout and returns its check box for the caller to connect. An empty subtitle, as
// the permission rows pass, leaves the note out. The row is created without a parent; the layout
// it is added to gives it one, and with it an owner.
QCheckBox* UsersSecurityScreen::addSwitch(QVBoxLayout* layout, const QString& objectName, const QString& title,
                                          const QString& subtitle, bool on) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* t = new QLabel(title);
    t->setWordWrap(true);
    texts->addWidget(t);
    if (!subtitle.isEmpty()) {
        texts->addWidget(mutedNote(subtitle));
    }
    h->addLayout(texts, 1);
    auto* box = new QCheckBox;
    box->setObjectName(objectName);
    box->setChecked(on);
    // The box has no text of its own, so this gives a screen reader a name for it.
    box->setAccessibleName(title);
    h->addWidget(box);
    layout->addWidget(row);
    return box;
}

// The returned card has no parent; the caller places it. The preferences and _roleTable are read
// once here, so they have to be filled in before the call.
QWidget* UsersSecurityScreen::buildSecurityCard() {
    QFrame* f = card(QStringLiteral("usersSecurityCard"));
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("shield"), colors().roleOwnerForeground, 22));
    head->addWidget(icon);
    head->addWidget(sectionTitle(L::usersSecuritySectionTitle()), 1);
    v->addLayout(head);

    QCheckBox* reminder = addSwitch(v, QStringLiteral("sw_secureProgramReminder"), L::usersSecureProgramTitle(),
                                    L::usersSecureProgramSub(),
                                    _uiPrefs.secureProgramReminder());
    // The box goes along with the key so that onUiPrefToggled can flip this same box back when the
    // change cannot be stored.
    connect(reminder, &QCheckBox::toggled, this,
            [this, reminder](bool on) { onUiPrefToggled(reminder, QStringLiteral("secureProgramReminder"), on); });
    QCheckBox* remember = addSwitch(v, QStringLiteral("sw_rememberLoginUsername"), L::usersRememberLoginTitle(),
                                    L::usersRememberLoginSub(),
                                    _uiPrefs.rememberLoginUsername());
    connect(remember, &QCheckBox::toggled, this,
            [this, remember](bool on) { onUiPrefToggled(remember, QStringLiteral("rememberLoginUsername"), on); });

    // Idle lock, staff sign-in on launch and the program unlock password.
    auto* divider0 = new QFrame;
    divider0->setFrameShape(QFrame::HLine);
    v->addWidget(divider0);
    v->addWidget(sectionTitle(L::usersSecurityOptionsTitle()));
    const SecurityPreferences& sec = _service.context().security();
    _idleLockSwitch = addSwitch(v, QStringLiteral("sw_idleLockEnabled"), L::secIdleLockToggle(), L::secIdleLockToggleSub(),
                                sec.idleLockEnabled());
    auto* minutesRow = new QHBoxLayout;
    minutesRow->addWidget(new QLabel(L::usersIdleLockMinutes()), 1);
    _idleMinutes = new QSpinBox;
    _idleMinutes->setObjectName(QStringLiteral("idleLockMinutes"));
    // Has to come before setValue: a spin box starts with the range 0 to 99, so a stored 120
    // minutes would be cut to 99.
    _idleMinutes->setRange(1, 480);
    // valueChanged then waits until typing is finished. With tracking on, typing 120 would apply
    // and save 1, 12 and 120 in turn.
    _idleMinutes->setKeyboardTracking(false);
    _idleMinutes->setValue(sec.idleLockMinutes());
    _idleMinutes->setEnabled(sec.idleLockEnabled());
    minutesRow->addWidget(_idleMinutes);
    v->addLayout(minutesRow);
    _staffLoginSwitch = addSwitch(v, QStringLiteral("sw_requireStaffLoginOnLaunch"), L::settingsRequireStaffLoginTitle(),
                                  L::settingsRequireStaffLoginSub(), sec.requireStaffLoginOnLaunch());
    // One handler serves the three controls and reads them all, because applySecurityOptions takes
    // the three values together.
    connect(_idleLockSwitch, &QCheckBox::toggled, this, [this] { onSecurityOptionChanged(); });
    connect(_idleMinutes, &QSpinBox::valueChanged, this, [this] { onSecurityOptionChanged(); });
    connect(_staffLoginSwitch, &QCheckBox::toggled, this, [this] { onSecurityOptionChanged(); });

    // For a user not shown as owner the switch and its rows are not created, which is why
    // syncSecurityOptionWidgets tests _programUnlockSwitch before touching either.
    if (_service.identity().isDisplayingAsRole(QStringLiteral("owner"))) {
        _programUnlockSwitch = addSwitch(v, QStringLiteral("sw_programUnlock"), L::settingsProgramUnlockTitle(),
                                         L::settingsProgramUnlockSub(), _service.context().programUnlockActive());
        _programUnlockRows = new QWidget;
        auto* u = new QVBoxLayout(_programUnlockRows);
        u->setContentsMargins(0, 0, 0, 0);
        if (_service.context().programUnlockActive()) {
            u->addWidget(mutedNote(L::settingsProgramUnlockHintExisting()));
        }
        _programPw1 = new QLineEdit;
        _programPw1->setObjectName(QStringLiteral("programUnlockPw1"));
        UiStyleTokens::applyFormFieldDecoration(_programPw1, L::settingsProgramUnlockPassword());
        PasswordRevealAction::attach(_programPw1);
        u->addWidget(_programPw1);
        _programPw2 = new QLineEdit;
        _programPw2->setObjectName(QStringLiteral("programUnlockPw2"));
        UiStyleTokens::applyFormFieldDecoration(_programPw2, L::voucherFieldPasswordConfirm());
        PasswordRevealAction::attach(_programPw2);
        u->addWidget(_programPw2);
        auto* save = new QPushButton(L::usersProgramPasswordSave());
        save->setObjectName(QStringLiteral("programUnlockSave"));
        UiStyleTokens::applyOutlinedButtonStyle(save);
        connect(save, &QPushButton::clicked, this, &UsersSecurityScreen::saveProgramUnlockPassword);
        u->addWidget(save, 0, Qt::AlignLeading);
        _programUnlockRows->setVisible(_programUnlockSwitch->isChecked());
        v->addWidget(_programUnlockRows);
        connect(_programUnlockSwitch, &QCheckBox::toggled, this, &UsersSecurityScreen::onProgramUnlockToggled);
    }

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    v->addWidget(divider);
    v->addWidget(sectionTitle(L::secSecurityPermsTitle()));
    v->addWidget(buildPermissionTile(QStringLiteral("owner"), L::secOwnerPermsRo(), true));
    // Matched to configurableRoles by position alone, so both lists must keep the same order.
    // value(i) gives an empty summary for a role past the third instead of reading out of range.
    const QStringList summaries{L::usersRoleSummaryBranchManager(), L::usersRoleSummaryAccountant(),
                                L::usersRoleSummaryCashier()};
    const QStringList roles = SecurityPermissions::configurableRoles();
    for (int i = 0; i < roles.size(); ++i) {
        v->addWidget(buildPermissionTile(roles[i], summaries.value(i), false));
    }
    return f;
}

// Makes a tile whose header button shows and hides a body with one row per permission key. A
// read-only tile draws a check mark for each key without looking at _roleTable; otherwise the key
// gets a switch that starts from the role's entry there, or off when there is none.
QWidget* UsersSecurityScreen::buildPermissionTile(const QString& role, const QString& summary, bool readOnly) {
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("permTile_") + role);
    // The selector names this one tile. QLabel is a QFrame too, so a plain QFrame rule would draw
    // the border around each label inside.
    tile->setStyleSheet(QStringLiteral("QFrame#permTile_%1 { border: 1px solid %2; border-radius: 12px; }")
                            .arg(role, css(colors().lineSoft)));
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(10, 8, 10, 8);
    auto* header = new QToolButton;
    header->setObjectName(QStringLiteral("permTileHeader_") + role);
    header->setCheckable(true);
    header->setAutoRaise(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->setText(L::securityRole(role) + QStringLiteral("\n") + summary);
    header->setIcon(KitIcons::icon(QStringLiteral("expand_more"), colors().textSecondary, 20));
    v->addWidget(header);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("permTileBody_") + role);
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(6, 0, 6, 4);
    for (const auto& group : SecurityPermissions::permissionGroups()) {
        auto* g = new QLabel(L::isEnglish() ? group.labelEn : group.labelAr);
        QFont gf = g->font();
        gf.setBold(true);
        g->setFont(gf);
        g->setStyleSheet(QStringLiteral("color: %1; margin-top: 6px;").arg(css(colors().textBody)));
        b->addWidget(g);
        for (const QString& key : SecurityPermissions::keysInGroup(group.id)) {
            const QString label = L::isEnglish() ? SecurityPermissions::labelEn(key) : SecurityPermissions::labelAr(key);
            if (readOnly) {
                auto* line = new QWidget;
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 0, 0, 0);
                auto* t = new QLabel(label);
                t->setWordWrap(true);
                h->addWidget(t, 1);
                auto* check = new QLabel;
                check->setPixmap(KitIcons::pixmap(QStringLiteral("check_circle"), colors().successCheck, 18));
                h->addWidget(check);
                b->addWidget(line);
                continue;
            }
            bool on = false;
            for (const auto& [r, map] : _roleTable) {
                if (r == role) {
                    for (const auto& [k, value] : map) {
                        if (k == key) on = value;
                    }
                }
            }
            QCheckBox* box = addSwitch(b, QStringLiteral("perm_%1_%2").arg(role, key), label, QString(), on);
            // onPermissionToggled finds the box again by this same role/key text, so both places
            // must build it alike.
            _permissionSwitches.insert(role + QLatin1Char('/') + key, box);
            // role and key are captured by value, since the references they come from are gone
            // when the switch is used.
            connect(box, &QCheckBox::toggled, this, [this, role, key](bool value) { onPermissionToggled(role, key, value); });
        }
    }
    // Matches the header, which starts unchecked, so the first click opens the tile.
    body->setVisible(false);
    v->addWidget(body);
    connect(header, &QToolButton::toggled, body, &QWidget::setVisible);
    return tile;
}

// Stores the preferences already in force in the context and tells whether that worked. The caller
// must have copied previous before making its change. On failure the context gets previous back
// and the error is shown; widgets and _roleTable are left for the caller to put right.
bool UsersSecurityScreen::saveSecurityOrRestore(const SecurityPreferences& previous) {
    try {
        // The callback's result is not looked at, so it can report a failed save only by throwing.
        if (_inputs.onSaveSettings) {
            _inputs.onSaveSettings();
        } else {
            // Only what changed is written; every other key stays as on disk.
            HeldStoreSettings& settings = _service.context().storeSettings();
            const StoreSettingsStore::Loaded loaded = settings.loaded();
            settings.save(loaded, loaded.bundle, _service.context().security());
        }
        return true;
    } catch (const std::exception& e) {
        _service.context().setSecurity(previous);
        showSnack(UserErrorText::of(e));
        return false;
    }
}

// Puts the new value into _roleTable and sends the whole table to the identity service, then
// saves. ok stays false if either step fails, and the table goes back along with the box: a
// rejected value left in it would be sent again with the next toggle of another permission.
void UsersSecurityScreen::onPermissionToggled(const QString& role, const QString& key, bool on) {
    const SecurityPreferences previous = _service.context().security();
    const auto previousTable = _roleTable;
    for (auto& [r, map] : _roleTable) {
        if (r != role) continue;
        for (auto& [k, value] : map) {
            if (k == key) value = on;
        }
    }
    bool ok = false;
    try {
        _service.identity().replaceConfigurableRolePermissions(_roleTable);
        ok = saveSecurityOrRestore(previous);
    } catch (const std::exception& e) {
        showSnack(UserErrorText::of(e));
    }
    if (!ok) {
        _roleTable = previousTable;
        if (QCheckBox* box = _permissionSwitches.value(role + QLatin1Char('/') + key)) {
            // setChecked emits toggled, which would start this handler again with the opposite
            // value.
            const QSignalBlocker blocker(box);
            box->setChecked(!on);
        }
    }
}

// _uiPrefs takes the new value first, so that the callback receives the complete new set; an
// exception brings back the copy taken before.
void UsersSecurityScreen::onUiPrefToggled(QCheckBox* box, const QString& key, bool on) {
    const StoreUiPreferences previous = _uiPrefs;
    _uiPrefs = _uiPrefs.withBoolField(key, on);
    try {
        if (_inputs.onUiPrefsChanged) {
            _inputs.onUiPrefsChanged(_uiPrefs);
        } else {
            // The patch works on the preferences as stored and not on _uiPrefs, so a stored field
            // that differs from this screen's copy is not overwritten.
            _service.context().storeSettings().patchPreferences(
                [key, on](const StoreUiPreferences& stored) { return stored.withBoolField(key, on); });
        }
    } catch (const std::exception& e) {
        _uiPrefs = previous;
        showSnack(UserErrorText::of(e));
        const QSignalBlocker blocker(box);
        box->setChecked(!on);
    }
}

// Shows what the context holds now. Without the blockers setChecked and setValue would call
// onSecurityOptionChanged, which ends by calling this method again.
void UsersSecurityScreen::syncSecurityOptionWidgets() {
    const SecurityPreferences& sec = _service.context().security();
    const QSignalBlocker b1(_idleLockSwitch);
    const QSignalBlocker b2(_idleMinutes);
    const QSignalBlocker b3(_staffLoginSwitch);
    _idleLockSwitch->setChecked(sec.idleLockEnabled());
    _idleMinutes->setValue(sec.idleLockMinutes());
    _idleMinutes->setEnabled(sec.idleLockEnabled());
    _staffLoginSwitch->setChecked(sec.requireStaffLoginOnLaunch());
    if (_programUnlockSwitch) {
        const QSignalBlocker b4(_programUnlockSwitch);
        _programUnlockSwitch->setChecked(_service.context().programUnlockActive());
        // With the switch's signal blocked onProgramUnlockToggled does not run, so the rows have
        // to follow here.
        _programUnlockRows->setVisible(_programUnlockSwitch->isChecked());
    }
}

// The sync at the end serves both outcomes: after a success it enables or disables the minutes box
// to suit the idle lock switch, after a failed save it shows the restored values. That is why the
// result of saveSecurityOrRestore is not needed.
void UsersSecurityScreen::onSecurityOptionChanged() {
    const SecurityPreferences previous = _service.context().security();
    try {
        _service.identity().applySecurityOptions(_idleLockSwitch->isChecked(), _idleMinutes->value(), _staffLoginSwitch->isChecked());
        saveSecurityOrRestore(previous);
    } catch (const std::exception& e) {
        showSnack(UserErrorText::of(e));
    }
    syncSecurityOptionWidgets();
}

// Only switching off a password that is in force changes anything stored. Switching off before one
// was saved just hides the rows again.
void UsersSecurityScreen::onProgramUnlockToggled(bool on) {
    _programUnlockRows->setVisible(on);
    if (on || !_service.context().programUnlockActive()) {
        // Turning it on takes effect once a password is saved.
        return;
    }
    const SecurityPreferences previous = _service.context().security();
    try {
        _service.identity().setProgramUnlockPassword(std::nullopt);
        if (saveSecurityOrRestore(previous)) {
            showSnack(L::usersSecuritySavedOk());
        }
    } catch (const std::exception& e) {
        showSnack(UserErrorText::of(e));
    }
    syncSecurityOptionWidgets();
}

// The empty check comes first because two empty fields would match each other. The password is
// taken as typed, without trimming, so a leading space counts. The fields are cleared only after a
// successful save; after a failed one the typed text stays.
void UsersSecurityScreen::saveProgramUnlockPassword() {
    const QString pw = _programPw1->text();
    if (pw.isEmpty()) {
        showSnack(H::usersErrPassword());
        return;
    }
    if (pw != _programPw2->text()) {
        showSnack(L::usersPasswordMismatch());
        return;
    }
    const SecurityPreferences previous = _service.context().security();
    try {
        _service.identity().setProgramUnlockPassword(pw);
        if (saveSecurityOrRestore(previous)) {
            _programPw1->clear();
            _programPw2->clear();
            showSnack(L::usersProgramPasswordSavedOk());
        }
    } catch (const std::exception& e) {
        showSnack(UserErrorText::of(e));
    }
    syncSecurityOptionWidgets();
}
