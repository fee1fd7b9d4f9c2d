// The users-and-security page driven by mouse and keyboard events on a real
// database and a real settings file: roster order, hiding and search; adding,
// editing and deleting through the form with the owner protections; roles
// kept unless a template card is picked; permission, security-option and
// sign-in switches saved at once and answered by the service at once.
#include "platform/app_data_paths.h"
#include "foundation/bundled_fonts.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "identity/ui/users_security_screen.h"
#include "foundation/password_crypto.h"
#include "core/security_permissions.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "storage/database_service.h"
#include "foundation/service_exception.h"
#include "settings/store_settings_store.h"
#include "storage/sql.h"
#include "support/test_app_data.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include "support/queued_events.h"
#include <QtTest>
#include <memory>

namespace {
using L = AppLocalizations;
using H = AppLocalizationsHome;

// A cell without an item reads as empty text, so a missing item shows up as a failed comparison
// and not as a crash.
QString cellText(QTableWidget* t, int row, int col) {
    auto* it = t->item(row, col);
    return it ? it->text() : QString();
}

// Clears and fills the field with key events, because setText() would not emit textEdited as real
// typing does. An empty text just leaves the field cleared. A failed check returns from this
// helper only, and the calling test goes on.
void typeInto(QWidget* screen, const char* name, const QString& text) {
    auto* f = screen->findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(f, name);
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Delete);
    QTest::keyClicks(f, text);
}

// Takes the result of findChild() directly: a widget that was not found is reported here before it
// is dereferenced. The events are delivered before the call returns.
void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Clicks a button of the next modal dialog once it is shown.
void answerNextDialog(const QString& buttonName) {
    // Only queues the answer, so the caller must run the event loop afterwards, which the
    // QTRY_VERIFY after each call does. The name is captured by value because the parameter is
    // gone by then. Without a modal dialog nothing happens.
    QTimer::singleShot(0, [buttonName] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        if (auto* b = dialog->findChild<QPushButton*>(buttonName)) {
            b->click();
        } else {
            // An unknown button closes the dialog instead of leaving it modal over the remaining
            // tests.
            dialog->reject();
        }
    });
}

// Text that does not parse as an object gives an empty object.
OrderedJson readSettings(const QString& path) {
    auto parsed = JsonText::parseObject(TestAppData::readFile(path));
    return parsed ? *parsed : OrderedJson::object();
}
} // namespace

// Each test starts with new app data, a new service and the owner signed in. It drives the page
// through named child widgets, then checks three places: the page, the database or settings file,
// and the live service context.
class TstUsersSecurityScreen : public QObject {
    Q_OBJECT

private:
    // The service is declared after the data folder, so it would also be destroyed first, the same
    // order as in cleanup().
    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _service;

    QString settingsPath() const { return AppDataPaths::appDataFilePath(QStringLiteral("store_settings.json")); }
    QSqlDatabase db() { return DatabaseService::instance().database(); }
    // Reads the table directly, so that the checks do not depend on what the page shows. Empty
    // when no user has that name.
    std::optional<QVariantMap> userRow(const QString& username) {
        QSqlDatabase d = db();
        return Sql::row(d, "SELECT * FROM users WHERE username = ?", {username});
    }
    // The password is always "pw-" plus the username, so "mgr" signs in with "pw-mgr". The primary
    // branch is dereferenced, so bootstrapDefaults() must have run.
    QString addUser(const QString& username, const QString& fullName, const QString& role, const QString& phone = {}) {
        return _service->identity().addUser({std::nullopt, *_service->identity().resolvePrimaryBranchId(), fullName, "pw-" + username, phone,
                                  role, username});
    }
    // Roles outside the templates cannot be made through the form.
    QString insertWithRole(const QString& username, const QString& fullName, const QString& role) {
        // The service makes a complete row with an ordinary role first; then SQL changes the role
        // alone, past the service's checks.
        const QString id = addUser(username, fullName, "cashier");
        QSqlDatabase d = db();
        Sql::exec(d, "UPDATE users SET role = ? WHERE id = ?", {role, id});
        return id;
    }
    // The page is shown, as tests ask isVisible() and send mouse events. It holds a reference to
    // the service; the returned pointer is local to each test and so is gone before cleanup()
    // resets the service.
    std::unique_ptr<UsersSecurityScreen> makeScreen(UsersSecurityScreen::Inputs inputs = {}) {
        auto s = std::make_unique<UsersSecurityScreen>(*_service, std::move(inputs));
        s->resize(1280, 860);
        s->show();
        return s;
    }
    // Usernames in the order of the rows, read from column 1, so that one comparison covers order,
    // filtering and hiding.
    QStringList rosterUsernames(UsersSecurityScreen& s) {
        auto* t = s.findChild<QTableWidget*>("usersRosterTable");
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) {
            out << cellText(t, r, 1);
        }
        return out;
    }

private slots:
    // Sets the bundled font before any widget exists, so that layout does not hang on the default
    // font of the machine.
    void initTestCase() {
        BundledFonts::ensureLoaded();
        QApplication::setFont(QFont(BundledFonts::arabicFamily(), 10));
    }
    // The order matters: the data directory is set up before the service is built on the database,
    // and bootstrapDefaults() runs before the owner signs in. A failed sign-in here keeps the test
    // function from running.
    void init() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        AppLocaleState::instance().resetForTesting();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _service->identity().bootstrapDefaults();
        QVERIFY(_service->identity().login("owner", "7205").has_value());
    }
    // Reverse of init(): the service goes before the data it works on. The locale is global state
    // and is reset so that the next test does not inherit it.
    void cleanup() {
        _service.reset();
        _app.reset();
        AppLocaleState::instance().resetForTesting();
    }

    // The names are chosen so that sorting by name alone would fail: Aaron and Amal would come
    // first, but the role groups put Basma (manager) and Zaid (accountant) ahead of Amal
    // (cashier), and Aaron with his unlisted role last.
    void rosterOrderHidingAndSearch() {
        addUser("cash", "Amal Cashier", "cashier", "+970 599-111");
        addUser("acc", "Zaid Accountant", "accountant");
        addUser("mgr", "Basma Manager", "branch_manager");
        insertWithRole("odd", "Aaron Other", "auditor");
        insertWithRole("second_owner", "Owner Two", "owner");
        auto s = makeScreen();
        // Managers and accountants first by name, then the cashier, then the rest;
        // owners and the guest are hidden.
        QCOMPARE(rosterUsernames(*s), QStringList({"mgr", "acc", "cash", "odd"}));
        auto* t = s->findChild<QTableWidget*>("usersRosterTable");
        QCOMPARE(cellText(t, 0, 0), QString("1"));
        QCOMPARE(cellText(t, 2, 3), QString("970599111")); // stored as digits
        QCOMPARE(cellText(t, 0, 3), QString("—"));
        // The role is drawn by a widget set into the cell, so cellText() could not read it. Row 2
        // is the cashier.
        QCOMPARE(t->cellWidget(2, 4)->findChild<QLabel*>("roleChip")->text(), L::securityRole("cashier"));

        // Only the cashier has a phone, stored as 970599111, so "599" leaves one row.
        typeInto(s.get(), "usersSearchField", "599");
        QCOMPARE(rosterUsernames(*s), QStringList({"cash"}));
        typeInto(s.get(), "usersSearchField", "970"); // the dial code of everyone
        QCOMPARE(rosterUsernames(*s).size(), 4);
        // A search of blanks counts as no search, not as text to be found.
        typeInto(s.get(), "usersSearchField", "   ");
        QCOMPARE(rosterUsernames(*s).size(), 4);
        // A search without hits and an empty roster have different texts; emptyRosterText() checks
        // the other one.
        typeInto(s.get(), "usersSearchField", "nobody-here");
        QCOMPARE(s->findChild<QLabel*>("usersEmptyLabel")->text(), L::searchNoResults());
    }

    // Only the accounts made by bootstrapDefaults() exist here, and the roster hides them.
    void emptyRosterText() {
        auto s = makeScreen();
        QVERIFY(s->filteredRoster().empty());
        QCOMPARE(s->findChild<QLabel*>("usersEmptyLabel")->text(), L::usersListEmpty());
    }

    // The refused rows each break one rule and name the message expected for it; the last row is
    // accepted.
    void addThroughTheForm_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("no user name") << "  " << "N" << "p" << "p" << H::usersErrUsername();
        QTest::newRow("no full name") << "u1" << " " << "p" << "p" << H::usersErrFullName();
        // Trimmed and compared without regard to case, this equals "owner". The roster hides that
        // user, yet the name must still count as taken.
        QTest::newRow("hidden owner's name") << " OWNER " << "N" << "p" << "p" << H::usersErrUsernameTaken();
        QTest::newRow("no password") << "u1" << "N" << "" << "" << H::usersErrPassword();
        QTest::newRow("mismatch") << "u1" << "N" << "p" << "q" << L::usersPasswordMismatch();
        QTest::newRow("reserved guest") << "Guest" << "N" << "p" << "p" << QString("اسم الدخول «guest» محجوز.");
        // The blanks around the username and full name are trimmed away, while the one inside the
        // password is kept: "p 1" must verify later.
        QTest::newRow("added") << " u1 " << " Nour " << "p 1" << "p 1" << H::usersAddedOk();
    }
    void addThroughTheForm() {
        QFETCH(QString, username);
        QFETCH(QString, fullName);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        auto s = makeScreen();
        typeInto(s.get(), "usersUsernameField", username);
        typeInto(s.get(), "usersFullNameField", fullName);
        // Only the digits are stored: "(059) 12-34" becomes "0591234".
        typeInto(s.get(), "usersPhoneField", "(059) 12-34");
        typeInto(s.get(), "usersPasswordField", password);
        typeInto(s.get(), "usersConfirmField", confirm);
        // The cashier card differs from the manager template the form returns to after a save, so
        // the stored role and the reset can be told apart.
        click(s->findChild<QToolButton*>("templateCard_cashier"));
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        QCOMPARE(s->lastSnackMessage(), message);
        const auto row = userRow("u1");
        if (message == H::usersAddedOk()) {
            QVERIFY(row);
            QCOMPARE(row->value("fullName").toString(), QString("Nour"));
            QCOMPARE(row->value("role").toString(), QString("cashier"));
            QCOMPARE(row->value("phone").toString(), QString("0591234"));
            // The password is stored as a hash, so it is verified and not compared.
            QVERIFY(PasswordCrypto::verifyPlainOrHash("p 1", row->value("password").toString()));
            QCOMPARE(rosterUsernames(*s), QStringList({"u1"}));
            // The form is cleared and back on the manager template.
            QCOMPARE(s->findChild<QLineEdit*>("usersUsernameField")->text(), QString());
            QCOMPARE(s->selectedTemplateRole(), QString("branch_manager"));
        } else {
            // A refusal writes no row and leaves what was typed, so the user can correct one field
            // and submit again.
            QVERIFY(!row);
            QCOMPARE(s->findChild<QLineEdit*>("usersFullNameField")->text(), fullName); // kept
        }
    }

    // The reserved name is refused for an edit as well as for a new user, and the row keeps its
    // old name.
    void renameToGuestIsRefused() {
        const QString id = addUser("cash", "Amal", "cashier");
        auto s = makeScreen();
        click(s->findChild<QToolButton*>("editUser_" + id));
        typeInto(s.get(), "usersUsernameField", "guest");
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        QCOMPARE(s->lastSnackMessage(), QString("اسم الدخول «guest» محجوز."));
        QVERIFY(userRow("cash"));
    }

    void editKeepsRoleWithoutATemplateCard() {
        const QString id = insertWithRole("dist", "Dana", "distributor");
        QSqlDatabase d = db();
        // Kept to compare the exact text later: even a new hash of the same password would differ.
        const QString oldHash = userRow("dist")->value("password").toString();
        auto s = makeScreen();
        click(s->findChild<QToolButton*>("editUser_" + id));
        QVERIFY(s->isEditing());
        // No card stands for the distributor.
        for (const QString& role : SecurityPermissions::configurableRoles()) {
            QVERIFY(!s->findChild<QToolButton*>("templateCard_" + role)->isChecked());
        }
        // Typing the phone in the roster cell types it in the form too.
        auto* cell = s->findChild<QLineEdit*>("rosterPhoneEdit");
        // The phone editor exists in the roster row once the user is being edited. This user has
        // no phone, so the keys go into an empty cell without clearing it first.
        QVERIFY(cell);
        QTest::keyClicks(cell, "+213 55 66");
        QCOMPARE(s->findChild<QLineEdit*>("usersPhoneField")->text(), QString("+213 55 66"));
        typeInto(s.get(), "usersConfirmField", "only-confirm"); // no password: no error, kept
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        QCOMPARE(s->lastSnackMessage(), L::usersUpdatedOk());
        auto row = userRow("dist");
        QCOMPARE(row->value("role").toString(), QString("distributor"));
        // The plus sign and blanks are dropped: "+213 55 66" is stored as "2135566".
        QCOMPARE(row->value("phone").toString(), QString("2135566"));
        QCOMPARE(row->value("password").toString(), oldHash);
        // A successful save leaves edit mode, which is why the next step has to press the edit
        // button again.
        QVERIFY(!s->isEditing());

        // Picking a card is what changes the role.
        click(s->findChild<QToolButton*>("editUser_" + id));
        click(s->findChild<QToolButton*>("templateCard_accountant"));
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        QCOMPARE(userRow("dist")->value("role").toString(), QString("accountant"));
    }

    // A card is checked to show the present role, which is not the same as the user picking it.
    // Only a picked card may change the role, so an edit of another field cannot write back a role
    // that is out of date.
    void editingAPhoneNeverGrantsARole() {
        const QString id = addUser("cash", "Amal", "cashier");
        auto s = makeScreen();
        click(s->findChild<QToolButton*>("editUser_" + id));
        QVERIFY(s->findChild<QToolButton*>("templateCard_cashier")->isChecked());
        QVERIFY(!s->templateExplicitlyPicked());
        typeInto(s.get(), "usersPhoneField", "0599 000");
        // Someone changes the stored role meanwhile; the phone edit must not undo it.
        QSqlDatabase d = db();
        Sql::exec(d, "UPDATE users SET role = 'accountant' WHERE id = ?", {id});
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        // The card still stood at cashier when the form was saved, yet accountant stays, while the
        // phone typed in the same form is stored.
        QCOMPARE(userRow("cash")->value("role").toString(), QString("accountant"));
        QCOMPARE(userRow("cash")->value("phone").toString(), QString("0599000"));
    }

    // In edit mode an empty password keeps the old one, as the visible hint says; a typed one has
    // to match its confirmation.
    void editPasswordRules() {
        const QString id = addUser("cash", "Amal", "cashier");
        auto s = makeScreen();
        click(s->findChild<QToolButton*>("editUser_" + id));
        QVERIFY(s->findChild<QLabel*>("usersPasswordKeepHint")->isVisible());
        typeInto(s.get(), "usersPasswordField", "new");
        typeInto(s.get(), "usersConfirmField", "other");
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        QCOMPARE(s->lastSnackMessage(), L::usersPasswordMismatch());
        // The refused save stays in edit mode with the password still typed, so correcting the
        // confirmation alone is enough for the next submit.
        QVERIFY(s->isEditing());
        typeInto(s.get(), "usersConfirmField", "new");
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        QVERIFY(PasswordCrypto::verifyPlainOrHash("new", userRow("cash")->value("password").toString()));
        // Saving under its own unchanged name is no clash.
        click(s->findChild<QToolButton*>("editUser_" + id));
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        QCOMPARE(s->lastSnackMessage(), L::usersUpdatedOk());
    }

    void deleteWithConfirmation() {
        const QString a = addUser("a", "Amal", "cashier");
        const QString b = addUser("b", "Basel", "accountant");
        auto s = makeScreen();
        // Opens the form on the user who is about to be deleted, so that the deletion also has to
        // end the editing.
        click(s->findChild<QToolButton*>("editUser_" + a));
        // The question opens over the screen; the answer comes after it.
        click(s->findChild<QToolButton*>("deleteUser_" + a));
        // Runs the event loop until the dialog is up. Queuing the answer earlier could find no
        // modal dialog, and answerNextDialog() would then do nothing.
        QTRY_VERIFY(QApplication::activeModalWidget());
        answerNextDialog("cancelButton");
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Lets queued work finish first: a deletion that merely came late would otherwise slip
        // past the next check.
        QVERIFY(queuedEventsRun());
        QVERIFY(userRow("a"));
        click(s->findChild<QToolButton*>("deleteUser_" + a));
        QTRY_VERIFY(QApplication::activeModalWidget());
        answerNextDialog("confirmDeleteButton");
        // Waits for the row to go and not for the dialog, because the deletion follows the answer.
        QTRY_VERIFY(!userRow("a"));
        QCOMPARE(s->lastSnackMessage(), L::usersDeletedOk());
        QVERIFY(!s->isEditing()); // the deleted user was being edited
        QCOMPARE(rosterUsernames(*s), QStringList({"b"}));
        QVERIFY(s->findChild<QToolButton*>("deleteUser_" + b));
    }

    // The page hides what the signed-in user may not do, and the service refuses the owner role on
    // its own.
    void ownRowHasNoDeleteAndManagerCannotMakeOwners() {
        const QString m = addUser("mgr", "Maha", "branch_manager");
        const QString c = addUser("cash", "Amal", "cashier");
        // The sign-in comes before makeScreen(), so that the page is built for the manager and not
        // for the owner from init().
        QVERIFY(_service->identity().login("mgr", "pw-mgr").has_value());
        auto s = makeScreen();
        QVERIFY(s->findChild<QToolButton*>("editUser_" + m));
        QVERIFY(!s->findChild<QToolButton*>("deleteUser_" + m));
        QVERIFY(s->findChild<QToolButton*>("deleteUser_" + c));
        // A manager cannot hand out the owner role.
        QString refusal;
        // Calls the service directly, so the rule is shown to hold whatever the form offers.
        // Without an exception the refusal stays empty and the comparison fails.
        try {
            _service->identity().updateUser({std::nullopt, false, "Amal", std::nullopt, "", QString("owner"), c, "cash"});
        } catch (const ServiceException& e) {
            refusal = e.message();
        }
        QCOMPARE(refusal, QString("لا يمكن تعديل حساب المالك أو تعيين دور المالك إلا من حساب المالك."));
        QCOMPARE(userRow("cash")->value("role").toString(), QString("cashier"));
        // No program password controls for a manager.
        QVERIFY(!s->findChild<QCheckBox*>("sw_programUnlock"));
    }

    void avatarPickAndRemove() {
        const QString picture = _app->path("face.png");
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QVERIFY(img.save(picture));
        // The picker below captures this by reference, so clearing it later turns the same picker
        // into one that was cancelled.
        QString answer = picture;
        UsersSecurityScreen::Inputs in;
        // Stands in for the file dialog. It answers through the callback before it returns; a
        // cancelled choice never calls the callback.
        in.pickImageFile = [&answer](QWidget*, const std::function<void(const QString&)>& picked) {
            if (!answer.isEmpty()) {
                picked(answer);
            }
        };
        auto s = makeScreen(in);
        click(s->findChild<QPushButton*>("usersPickAvatarButton"));
        // The picture is imported when it is picked, before the form is saved, so the form already
        // holds a path in the managed folder and not the path of the source.
        QVERIFY(s->formAvatarPath() && s->formAvatarPath()->startsWith("user_avatars/"));
        typeInto(s.get(), "usersUsernameField", "pic");
        typeInto(s.get(), "usersFullNameField", "Pic");
        typeInto(s.get(), "usersPasswordField", "p");
        typeInto(s.get(), "usersConfirmField", "p");
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        const QString stored = userRow("pic")->value("avatarPath").toString();
        QVERIFY(stored.startsWith("user_avatars/"));
        QVERIFY(QFile::exists(AppDataPaths::appDataFilePath(stored)));

        click(s->findChild<QToolButton*>("editUser_" + userRow("pic")->value("id").toString()));
        // Editing loads the stored path into the form, so that there is a picture to remove.
        QCOMPARE(*s->formAvatarPath(), stored);
        click(s->findChild<QPushButton*>("usersRemoveAvatarButton"));
        click(s->findChild<QPushButton*>("usersSubmitButton"));
        // After the save both sides are gone: the column is NULL and the file has left the managed
        // folder.
        QVERIFY(userRow("pic")->value("avatarPath").isNull());
        QVERIFY(!QFile::exists(AppDataPaths::appDataFilePath(stored)));

        // Cancelling the picker changes nothing.
        answer.clear();
        click(s->findChild<QPushButton*>("usersPickAvatarButton"));
        // The form was cleared by the last save, and a picker that never answers must not set a
        // path.
        QVERIFY(!s->formAvatarPath());
    }

    // Fixes the defaults in force when no settings file has been written: 18 switches on for the
    // manager, 14 for the accountant and 4 for the cashier. A changed default has to be changed
    // here too.
    void defaultPermissionTable() {
        auto s = makeScreen();
        auto onCount = [&](const QString& role) {
            int n = 0;
            for (const QString& key : SecurityPermissions::allKeys()) {
                auto* box = s->findChild<QCheckBox*>(QString("perm_%1_%2").arg(role, key));
                // The condition covers both parts, so a key without a box counts as off and does
                // not crash.
                n += box && box->isChecked() ? 1 : 0;
            }
            return n;
        };
        QCOMPARE(onCount("branch_manager"), 18);
        QCOMPARE(onCount("accountant"), 14);
        QCOMPARE(onCount("cashier"), 4);
        QVERIFY(!s->findChild<QCheckBox*>("perm_accountant_deleteProducts")->isChecked());
        QVERIFY(s->findChild<QCheckBox*>("perm_cashier_manageCash")->isChecked());
        QVERIFY(!s->findChild<QCheckBox*>("perm_owner_createSales")); // read-only tile
    }

    // One click must reach the box, the live context and the file, while the file keeps everything
    // the page does not edit.
    void permissionSwitchSavesAllKeysAndAnswersAtOnce() {
        // Other keys of the file, and overrides of roles the page does not edit, stay.
        TestAppData::writeFile(settingsPath(),
                               "{\n  \"storeName\": \"Dukkan\",\n  \"isDarkMode\": false,\n  \"uiPrefs\": {\"enableSounds\": false},\n"
                               "  \"security\": {\"idleLockMinutes\": 20, \"rolePermissions\": {\"distributor\": {\"createSales\": false}}},\n"
                               "  \"updatedAt\": \"2026-01-01T10:00:00.000\"\n}\n");
        // The file was written after init() built the service, so its security part is put in
        // force by hand. Otherwise the save below would write a context that lacks the 20 minutes
        // and the distributor's override.
        _service->context().setSecurity(StoreSettingsStore().loadSettings().security);
        int saves = 0;
        UsersSecurityScreen::Inputs in;
        // The home screen's part: the whole-file save with the value in force.
        in.onSaveSettings = [&saves, this] {
            ++saves;
            const StoreSettingsStore store;
            // Reads the file anew and replaces only the security part with the live one, so the
            // other settings are carried over as they stand on disk.
            const auto loaded = store.loadSettings();
            store.saveSettings(loaded, loaded.bundle, _service->context().security());
        };
        auto s = makeScreen(in);
        // The permission is on by default, so the single click below turns it off.
        QVERIFY(_service->context().security().permissionForRole("accountant", "editPrices"));
        // The boxes sit inside a tile that has to be opened first; the visibility check below
        // confirms it before the click.
        click(s->findChild<QToolButton*>("permTileHeader_accountant"));
        auto* box = s->findChild<QCheckBox*>("perm_accountant_editPrices");
        QVERIFY(box->isVisible());
        click(box);
        QVERIFY(!box->isChecked());
        // One click makes one save, not one for each key.
        QCOMPARE(saves, 1);
        QVERIFY(!_service->context().security().permissionForRole("accountant", "editPrices"));
        QVERIFY(!_service->context().security().permissionForRole("distributor", "createSales"));

        const OrderedJson file = readSettings(settingsPath());
        std::vector<std::string> keys;
        // The object keeps the order of the file, so walking it shows whether "security" is still
        // directly before "updatedAt" after the rewrite. The end is tested before the next element
        // is read.
        for (auto it = file.begin(); it != file.end(); ++it) keys.push_back(it.key());
        const auto at = std::find(keys.begin(), keys.end(), "security");
        QVERIFY(at != keys.end() && at + 1 != keys.end() && *(at + 1) == "updatedAt");
        QCOMPARE(file["storeName"].get<std::string>(), std::string("Dukkan"));
        QCOMPARE(file["uiPrefs"]["enableSounds"].get<bool>(), false);
        // The save puts a new time in place of the old one.
        QVERIFY(file["updatedAt"].get<std::string>() != "2026-01-01T10:00:00.000");
        const OrderedJson& sec = file["security"];
        QCOMPARE(sec["idleLockMinutes"].get<int>(), 20);
        const OrderedJson& roles = sec["rolePermissions"];
        // A change to one switch writes the full set for the three roles the page edits: 18 keys
        // each, with those that are off written as false and not left out.
        for (const char* role : {"branch_manager", "accountant", "cashier"}) {
            QVERIFY2(roles.contains(role), role);
            QCOMPARE(int(roles[role].size()), 18);
        }
        QCOMPARE(roles["accountant"]["editPrices"].get<bool>(), false);
        QCOMPARE(roles["accountant"]["manageUsers"].get<bool>(), false);
        QCOMPARE(roles["cashier"]["createSales"].get<bool>(), true);
        // The distributor has no tile here, so its single override must come through unchanged and
        // not be filled up to 18 keys.
        QCOMPARE(roles["distributor"]["createSales"].get<bool>(), false);
        // The file read back answers the same.
        QVERIFY(!StoreSettingsStore().loadSettings().security.permissionForRole("accountant", "editPrices"));

        // An accountant signed in now is refused price edits at once.
        addUser("acc", "Acc", "accountant");
        // No restart or reload lies between the click and this sign-in, so the refusal comes from
        // the live context.
        QVERIFY(_service->identity().login("acc", "pw-acc").has_value());
        QVERIFY(!_service->context().permissions().canEditProductPrices());
    }

    void failedSaveIsUndone() {
        // A settings "file" that cannot be read: nothing may be written over it.
        QVERIFY(QDir().mkpath(settingsPath()));
        auto s = makeScreen();
        click(s->findChild<QToolButton*>("permTileHeader_cashier"));
        auto* box = s->findChild<QCheckBox*>("perm_cashier_editPrices");
        // The click turns the box on; the save fails, so the box must return to off along with the
        // context.
        click(box);
        QVERIFY(!box->isChecked());
        QVERIFY(!_service->context().security().permissionForRole("cashier", "editPrices"));
        // The whole override map is back to empty. Checking one permission alone would miss keys
        // left behind by the attempt.
        QVERIFY(_service->context().security().rolePermissions().empty());
        QCOMPARE(s->lastSnackMessage(), L::settingsFileReadFailed());
        QVERIFY(QFileInfo(settingsPath()).isDir());
        // The sign-in switch is undone the same way.
        auto* remember = s->findChild<QCheckBox*>("sw_rememberLoginUsername");
        click(remember);
        QVERIFY(!remember->isChecked());
        QVERIFY(!s->uiPrefs().rememberLoginUsername());
    }

    void undecodableFileIsKeptAside() {
        // Readable JSON, but an array and not an object. Unlike the unreadable file in
        // failedSaveIsUndone(), this one does not block the save: it is set aside under another
        // name and a new file is written.
        TestAppData::writeFile(settingsPath(), "[1, 2]");
        auto s = makeScreen();
        click(s->findChild<QToolButton*>("permTileHeader_cashier"));
        click(s->findChild<QCheckBox*>("perm_cashier_editPrices"));
        QVERIFY(_service->context().security().permissionForRole("cashier", "editPrices"));
        QVERIFY(readSettings(settingsPath())["security"]["rolePermissions"]["cashier"]["editPrices"].get<bool>());
        // The aside copy lies next to the settings file, with a suffix after "corrupt-" that the
        // test leaves open.
        const QStringList aside = QDir(QFileInfo(settingsPath()).absolutePath())
                                      .entryList({"store_settings.json.corrupt-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
    }

    // Each control saves on its own, without a save button, except for the program password, which
    // needs its confirmation first.
    void securityOptionsSaveAtOnce() {
        auto s = makeScreen();
        click(s->findChild<QCheckBox*>("sw_requireStaffLoginOnLaunch"));
        QVERIFY(_service->context().security().requireStaffLoginOnLaunch());
        auto* minutes = s->findChild<QSpinBox*>("idleLockMinutes");
        // setValue() emits the change signal just as typing does, so the value is saved without
        // further action.
        minutes->setValue(25);
        QCOMPARE(_service->context().idleLockDuration(), std::chrono::minutes(25));
        OrderedJson sec = readSettings(settingsPath())["security"];
        QCOMPARE(sec["requireStaffLoginOnLaunch"].get<bool>(), true);
        QCOMPARE(sec["idleLockMinutes"].get<int>(), 25);
        click(s->findChild<QCheckBox*>("sw_idleLockEnabled"));
        QVERIFY(!_service->context().security().idleLockEnabled());
        // The minutes have no use while the lock is off, so their field is disabled with it.
        QVERIFY(!minutes->isEnabled());
        QCOMPARE(readSettings(settingsPath())["security"]["idleLockEnabled"].get<bool>(), false);

        // Program password: owner only, confirmed, stored as a hash.
        click(s->findChild<QCheckBox*>("sw_programUnlock"));
        typeInto(s.get(), "programUnlockPw1", "open sesame");
        // Differs only in the case of the last letter, so the comparison has to be exact.
        typeInto(s.get(), "programUnlockPw2", "open sesamE");
        click(s->findChild<QPushButton*>("programUnlockSave"));
        QCOMPARE(s->lastSnackMessage(), L::usersPasswordMismatch());
        // Turning the switch on is not enough: the lock is active only once a confirmed password
        // has been saved.
        QVERIFY(!_service->context().programUnlockActive());
        typeInto(s.get(), "programUnlockPw2", "open sesame");
        click(s->findChild<QPushButton*>("programUnlockSave"));
        QCOMPARE(s->lastSnackMessage(), L::usersProgramPasswordSavedOk());
        QVERIFY(_service->identity().verifyProgramUnlockPassword("open sesame"));
        sec = readSettings(settingsPath())["security"];
        QCOMPARE(sec["programUnlockPasswordEnabled"].get<bool>(), true);
        QVERIFY(PasswordCrypto::looksLikeBcrypt(QString::fromStdString(sec["programUnlockPasswordHash"].get<std::string>())));
        // Searches the whole file, so that the password cannot remain under some other key either.
        QVERIFY(!TestAppData::readFile(settingsPath()).contains("open sesame"));
        click(s->findChild<QCheckBox*>("sw_programUnlock"));
        QVERIFY(!_service->context().programUnlockActive());
        // Switching off removes the hash as well as the flag, so turning it on again cannot bring
        // back the old password.
        QVERIFY(readSettings(settingsPath())["security"]["programUnlockPasswordHash"].is_null());
    }

    // Without a callback the page writes the preferences into the file itself and changes only the
    // key of the switch that was clicked.
    void signInSwitchesPatchUiPrefs() {
        TestAppData::writeFile(settingsPath(), "{\"uiPrefs\": {\"enableSounds\": false, \"rememberLoginUsername\": true},"
                                               " \"migratedHideDashboardTileShortcutsV1\": true}");
        auto s = makeScreen();
        auto* remember = s->findChild<QCheckBox*>("sw_rememberLoginUsername");
        QVERIFY(remember->isChecked());
        // Off, then on again, then another switch: the final file must hold both results, so a
        // later save must not start from an older copy.
        click(remember);
        QCOMPARE(readSettings(settingsPath())["uiPrefs"]["rememberLoginUsername"].get<bool>(), false);
        click(remember);
        click(s->findChild<QCheckBox*>("sw_secureProgramReminder"));
        const OrderedJson prefs = readSettings(settingsPath())["uiPrefs"];
        QCOMPARE(prefs["rememberLoginUsername"].get<bool>(), true);
        QCOMPARE(prefs["secureProgramReminder"].get<bool>(), true);
        QCOMPARE(prefs["enableSounds"].get<bool>(), false);
    }

    // With a callback set, the page passes the changed preferences on and writes no file.
    void signInSwitchesHandTheCopyToTheHomeScreen() {
        std::vector<StoreUiPreferences> handed;
        UsersSecurityScreen::Inputs in;
        // Starts from true, so the two clicks hand over false and then true. The second value
        // shows that the page goes on from its own changed copy and not from the one it was given.
        in.uiPrefs = StoreUiPreferences().withBoolField("rememberLoginUsername", true);
        in.onUiPrefsChanged = [&handed](const StoreUiPreferences& p) { handed.push_back(p); };
        auto s = makeScreen(in);
        auto* remember = s->findChild<QCheckBox*>("sw_rememberLoginUsername");
        click(remember);
        click(remember);
        QCOMPARE(handed.size(), size_t(2));
        QVERIFY(!handed[0].rememberLoginUsername());
        QVERIFY(handed[1].rememberLoginUsername());
        QVERIFY(!QFile::exists(settingsPath())); // the home screen saves, not the page
    }

    // Side by side at 1000 pixels, stacked at 880; the exact width of the change between them is
    // left open. The roster comes first either way, on the left or on top.
    void layoutFollowsTheWidth() {
        auto s = makeScreen();
        auto* roster = s->findChild<QWidget*>("usersRosterColumn");
        auto* panel = s->findChild<QWidget*>("usersPanelScroll");
        s->resize(1000, 800);
        // Lets the resize and the layout take effect before positions are read.
        QApplication::processEvents();
        QVERIFY(s->isSideBySide());
        QVERIFY(roster->geometry().x() < panel->geometry().x());
        s->resize(880, 900);
        QApplication::processEvents();
        QVERIFY(!s->isSideBySide());
        QVERIFY(roster->geometry().y() < panel->geometry().y());
    }

    void settingsButtonClosesThenOpens() {
        bool closed = false;
        bool opened = false;
        UsersSecurityScreen::Inputs in;
        in.onClose = [&] { closed = true; };
        // Takes the value of the other flag, so it becomes true only if the page was closed first.
        in.onOpenSettings = [&] { opened = closed; };
        auto s = makeScreen(in);
        click(s->findChild<QToolButton*>("usersSettingsButton"));
        QVERIFY(closed);
        // Closing happens within the click; opening may come later from the event loop, so it is
        // waited for.
        QTRY_VERIFY(opened);
    }

    // Pictures of the Arabic page for a person to look at; written only when
    // RUZIDOV_SCREENSHOT_DIR names a folder.
    void arabicScreenshots() {
        // Applied to the whole application and not to one page, so it stays in force after this
        // test.
        AppDesign::applyTo(*qApp, AppDesign::lightTheme(AppTheme::seedColorFor(QStringLiteral("blue"))));
        addUser("cash", "أمل الكاشير", "cashier", "0599111222");
        addUser("acc", "زيد المحاسب", "accountant", "0599333444");
        addUser("mgr", "بسمة المديرة", "branch_manager");
        insertWithRole("dist", "دانة الموزعة", "distributor");
        auto s = makeScreen();
        s->resize(1366, 900);
        QApplication::processEvents();
        // The pictures are rendered in every run, and a null image fails the test even when no
        // folder is named and nothing is saved.
        const QImage roster = s->grab().toImage();
        QVERIFY(!roster.isNull());
        click(s->findChild<QToolButton*>("permTileHeader_accountant"));
        auto* scroll = s->findChild<QWidget*>("usersPanelScroll");
        const QImage perms = scroll->grab().toImage();
        QVERIFY(!perms.isNull());
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QVERIFY(roster.save(dir + "/users_roster_ar.png"));
            // Narrow enough for the stacked layout and very tall, to give the permissions card
            // room to show in full.
            s->resize(700, 2400);
            QApplication::processEvents();
            QVERIFY(s->findChild<QWidget*>("usersSecurityCard")->grab().save(dir + "/users_permissions_ar.png"));
        }
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(TstUsersSecurityScreen)
#include "tst_users_security_screen.moc"
