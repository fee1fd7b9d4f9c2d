#pragma once

#include "core/security_preferences.h"
#include "settings/store_ui_preferences.h"

#include "identity/user_row.h"
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class QBoxLayout;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

// The "Employees" page: the roster of staff users with a form that adds a
// user or edits the one picked, with a permission template (the role) and an
// avatar; below the form the security card: the two sign-in switches, the
// idle lock, the staff sign-in on launch, the program unlock password and
// the permission switches of the three configurable roles. Every change of
// the security card is in force in the domain service at once and saved to
// the settings file right after; a save that fails is undone and shown.
class UsersSecurityScreen : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        // Closes the page (the back button); without it the page closes itself.
        std::function<void()> onClose;
        // Opens the store settings; called once the page has gone.
        std::function<void()> onOpenSettings;
        // The store preferences in use; without them they are read from the
        // settings file.
        std::optional<StoreUiPreferences> uiPrefs;
        // Takes the page's changed copy of the store preferences and saves
        // it. Without it only the switched preference is patched into the
        // settings file.
        std::function<void(const StoreUiPreferences&)> onUiPrefsChanged;
        // Saves the settings file with the security preferences in force.
        // Without it the page saves them through the settings store.
        std::function<void()> onSaveSettings;
        // Asks for a picture file and hands its path to `picked`, or never
        // calls it when cancelled; it need not answer before it returns.
        // Without it the system's open-file dialog.
        std::function<void(QWidget* parent, std::function<void(const QString& path)> picked)> pickImageFile;
    };

    // The settings it reads and writes are those the service's context holds.
    UsersSecurityScreen(AccountingService& service, Inputs inputs = {}, QWidget* parent = nullptr);
    ~UsersSecurityScreen() override;

    // The loaded users (in EmployeeRoster order) without those hidden from
    // the roster, filtered by the search text (full name, user name, phone
    // or dial code).
    std::vector<UserRow> filteredRoster() const;
    const std::vector<UserRow>& loadedUsers() const { return _users; }

    void reloadUsers();
    void startEdit(const UserRow& row);
    void clearForm();
    void submitForm();
    // Asks for confirmation, then deletes.
    void requestDelete(const UserRow& row);
    void deleteUser(const QString& id);

    bool isEditing() const { return _editingId.has_value(); }
    QString selectedTemplateRole() const { return _templateRole; }
    bool templateExplicitlyPicked() const { return _templatePicked; }
    std::optional<QString> formAvatarPath() const { return _avatarPath; }
    bool isSideBySide() const { return _sideBySide; }
    QString lastSnackMessage() const { return _lastSnack; }
    const SecurityPreferences::RoleOverrides& rolePermissionTable() const { return _roleTable; }
    const StoreUiPreferences& uiPrefs() const { return _uiPrefs; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildRosterColumn();
    QWidget* buildFormCard();
    QWidget* buildSecurityCard();
    QWidget* buildPermissionTile(const QString& role, const QString& summary, bool readOnly);
    QCheckBox* addSwitch(QVBoxLayout* layout, const QString& objectName, const QString& title,
                         const QString& subtitle, bool on);
    void applyBodyLayout();
    void layoutTemplateCards();
    void rebuildRoster();
    void refreshAvatar();
    void refreshFormMode();
    void refreshTemplateCards();
    void pickTemplate(const QString& role);
    void pickAvatar();
    void takeAvatar(const QString& path);
    void removeAvatar();
    void showSnack(const QString& message);
    void closePage();
    void openSettings();

    void onPermissionToggled(const QString& role, const QString& key, bool on);
    void onUiPrefToggled(QCheckBox* box, const QString& key, bool on);
    void onSecurityOptionChanged();
    void onProgramUnlockToggled(bool on);
    void saveProgramUnlockPassword();
    // Saves the value the service holds now; on failure puts `previous`
    // back in force, shows the error and returns false.
    bool saveSecurityOrRestore(const SecurityPreferences& previous);
    void syncSecurityOptionWidgets();

    AccountingService& _service;
    StoreUiPreferences _uiPrefs;
    Inputs _inputs;

    // view state
    std::vector<UserRow> _users;
    bool _loading = true;
    bool _saving = false;
    QString _search;
    std::optional<QString> _editingId;
    QString _editingStoredRole;
    QString _templateRole = QStringLiteral("branch_manager");
    bool _templatePicked = false;
    std::optional<QString> _avatarPath;
    bool _avatarRemoved = false;
    SecurityPreferences::RoleOverrides _roleTable;
    bool _sideBySide = false;
    QString _lastSnack;

    // widgets
    QBoxLayout* _bodyLayout = nullptr;
    QWidget* _rosterColumn = nullptr;
    QWidget* _panel = nullptr;
    QLineEdit* _searchField = nullptr;
    QStackedWidget* _rosterStack = nullptr;
    QTableWidget* _table = nullptr;
    QLabel* _emptyLabel = nullptr;
    QLineEdit* _usernameField = nullptr;
    QLineEdit* _fullNameField = nullptr;
    QLineEdit* _phoneField = nullptr;
    QLineEdit* _passwordField = nullptr;
    QLineEdit* _confirmField = nullptr;
    QLabel* _passwordKeepHint = nullptr;
    QWidget* _editBanner = nullptr;
    QWidget* _avatarHost = nullptr;
    QPushButton* _removeAvatarButton = nullptr;
    QPushButton* _submitButton = nullptr;
    QWidget* _templateHost = nullptr;
    QGridLayout* _templateGrid = nullptr;
    QHash<QString, QToolButton*> _templateCards;
    QHash<QString, QCheckBox*> _permissionSwitches; // "role/key"
    QCheckBox* _idleLockSwitch = nullptr;
    QSpinBox* _idleMinutes = nullptr;
    QCheckBox* _staffLoginSwitch = nullptr;
    QCheckBox* _programUnlockSwitch = nullptr;
    QWidget* _programUnlockRows = nullptr;
    QLineEdit* _programPw1 = nullptr;
    QLineEdit* _programPw2 = nullptr;
};
