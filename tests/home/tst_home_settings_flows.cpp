// The work the settings screen hands to the home: clearing operational data
// behind its question, the factory reset behind its typed phrase, the tile
// order dialog, the users and security opener, and the employees sheet a
// guest meets under Team & security.
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_screen.h"
#include "home/ui/dashboard_tiles_reorder_dialog.h"
#include "home/ui/factory_reset_confirm_dialog.h"
#include "settings/ui/store_settings_screen.h"
#include "settings/store_settings_bundle.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "shell/remote_update_config.h"
#include "support/modal_script.h"
#include <QTextLayout>
#include "ui_kit/bidi_text.h"
#include "support/test_app_data.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/app_theme.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using L = AppLocalizations;

namespace {
// The ids match those written by addAuditRow and counted by auditRows, so the seeded rows belong
// to the signed-in organization. The role text fills both of the last two fields.
AppUserSession sessionFor(const QString& role) { return AppUserSession{"org-1", "branch-1", "user-1", role, role}; }

// Gives an empty string when the label is missing, so a dialog without its message fails the
// caller's text comparison instead of crashing on a null pointer.
QString noticeText(QWidget* dialog) {
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("noticeMessage"));
    return label ? label->text() : QString();
}

// Finds the button by object name, so a renamed button stops the run here. qFatal ends the whole
// program, whereas a failed QVERIFY would only return from this helper and let the caller go on
// with nothing pressed.
void click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button) {
        qFatal("no button %s", name);
    }
    button->click();
}
} // namespace

// The tests share one pattern: set a session, queue answers in a ModalScript under the dialogs'
// object names, start the action, wait for the script to finish, then compare. Answers are queued
// before the action starts, so they are ready even if the call blocks inside a modal dialog.
// Values seen in a dialog are copied to locals and mostly compared afterwards, because a failed
// QCOMPARE inside a lambda returns only from that lambda.
class TestHomeSettingsFlows : public QObject {
    Q_OBJECT
private:
    // Declared in the order they are built. Members are destroyed in reverse, which matches the
    // order in cleanup(): menu, host, service, environment.
    std::unique_ptr<TestAppData> _env;
    std::unique_ptr<AccountingService> _service;
    std::unique_ptr<QWidget> _host;
    std::unique_ptr<HomeAdminMenu> _menu;

    // Counts what is stored for org-1 straight from the database, so the tests see what was really
    // deleted and not what a screen reports.
    qint64 auditRows() {
        QSqlDatabase db = _service->context().database();
        return Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM auditLogs WHERE organizationId = 'org-1'"));
    }
    // Every call makes a fresh id, so a test can seed several rows without repeating one. All
    // other values are fixed.
    void addAuditRow() {
        QSqlDatabase db = _service->context().database();
        Sql::exec(db,
                  QStringLiteral("INSERT INTO auditLogs (id, organizationId, branchId, userId, action, entityType,"
                                 " entityId, details, createdAt) VALUES (?, 'org-1', 'branch-1', 'user-1', 'create',"
                                 " 'product', 'p1', 'x', '2026-01-01T00:00:00.000')"),
                  {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    }

private Q_SLOTS:
    // QtTest runs this before every test function and again for every data row, so no row sees the
    // session, database rows or language left by the one before.
    void init() {
        _env = std::make_unique<TestAppData>();
        // The test environment has to exist before the data directory is set up, and both come
        // before the service is built on the database.
        AppDataPaths::initAppDataDirectory();
        // Several tests compare against fixed Arabic text, so they rely on the language this reset
        // leaves in place.
        AppLocaleState::instance().resetForTesting();
        // Removed before the config is reset, so a value inherited from the shell that runs the
        // tests is no longer there for the config to pick up afterwards.
        qunsetenv("UPDATE_MANIFEST_URL");
        RemoteUpdateConfig::resetForTesting();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _host = std::make_unique<QWidget>();
        _host->resize(1024, 700);
        _menu = std::make_unique<HomeAdminMenu>(*_service, _host.get());
    }
    // The menu goes first because it was built from both the service and the host. The environment
    // goes last because everything else was created inside it.
    void cleanup() {
        _menu.reset();
        _host.reset();
        _service.reset();
        _env.reset();
        AppLocaleState::instance().resetForTesting();
    }

    // Nothing is cleared without the question; "Yes, clear" clears, reloads
    // the figures (a change notice) and says it is done.
    void clearOperationalDataAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("cancel") << false;
        QTest::newRow("yes") << true;
    }
    void clearOperationalDataAsks() {
        QFETCH(bool, yes);
        _service->context().setSession(sessionFor("owner"));
        // Two rows make the outcomes distinct: 2 means nothing was cleared, 1 means cleared and
        // recorded, and 0 would mean the clearing left no record.
        addAuditRow();
        addAuditRow();
        // The spy must exist before the action, since it records only signals sent after it is
        // made.
        QSignalSpy changed(&_service->context().changes(), &ChangeNotices::changed);
        QString title, body, done;
        ModalScript script;
        script.then("confirmClearOpsDialog", [&](QWidget* w) {
            title = w->findChild<QLabel*>("confirmClearOpsTitle")->text();
            body = w->findChild<QLabel*>("confirmClearOpsBody")->text();
            click(w, yes ? "yesClearButton" : "cancelButton");
        });
        // The notice step is queued only when the clearing goes ahead. After "cancel" no notice
        // comes, and a step that never ran would keep script.finished() false.
        if (yes) {
            script.then("appNoticeDialog", [&](QWidget* w) {
                done = noticeText(w);
                static_cast<QDialog*>(w)->accept();
            });
        }
        _menu->clearOperationalData(_host.get());
        QTRY_VERIFY(script.finished());
        // The last answer may have run while its dialog was still closing, so the checks wait
        // until no modal window is left.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(title, L::confirmClearOpsTitle());
        QCOMPARE(body, L::confirmClearOpsBody());
        if (yes) {
            QCOMPARE(auditRows(), 1); // only the row that records the clearing
            QCOMPARE(done, L::clearOperationalOk());
            QVERIFY(!changed.isEmpty());
        } else {
            QCOMPARE(auditRows(), 2);
            QVERIFY(changed.isEmpty());
        }
    }

    // From the settings screen's card: a guest's refusal is shown there.
    void guestRefusalIsShown() {
        _service->context().setSession(sessionFor("guest"));
        addAuditRow();
        StoreSettingsScreen::Inputs inputs;
        // The screen passes the widget the dialogs should open over, and the menu does the work.
        // This is the same wiring the other settings tests use for their own callbacks.
        inputs.onClearOperationalData = [this](QWidget* from) { _menu->clearOperationalData(from); };
        StoreSettingsScreen screen(*_service, StoreSettingsBundle{}, inputs);
        QString shown;
        ModalScript script;
        script.then("confirmClearOpsDialog", [](QWidget* w) { click(w, "yesClearButton"); });
        script.then("appNoticeDialog", [&](QWidget* w) {
            shown = noticeText(w);
            static_cast<QDialog*>(w)->accept();
        });
        screen.findChild<QPushButton*>("clearOperationalDataCard")->click();
        QTRY_VERIFY(script.finished());
        // The message tells the guest to sign in to carry out this operation. The seeded row must
        // still be there, with no second row added.
        QCOMPARE(shown, QStringLiteral("سجّل الدخول لتنفيذ هذه العملية."));
        QCOMPARE(auditRows(), 1);
    }

    // Letter case and surrounding spaces are forgiven, but a part of the phrase is not: "  delete
    // all " matches, "DELETE" does not. Empty input does not match either, yet shows no error, so
    // an untouched field is not marked as wrong.
    void phraseMatching_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("errorShown");
        QTest::newRow("en exact") << "DELETE ALL" << true << true << false;
        QTest::newRow("en lower, spaces") << "  delete all " << true << true << false;
        QTest::newRow("en one word") << "DELETE" << true << false << true;
        QTest::newRow("en empty") << "" << true << false << false;
        QTest::newRow("ar exact, spaces") << " مسح الكل " << false << true << false;
        QTest::newRow("ar other") << "مسح" << false << false << true;
    }
    void phraseMatching() {
        QFETCH(QString, typed);
        QFETCH(bool, english);
        QFETCH(bool, matches);
        QFETCH(bool, errorShown);
        const QString phrase = english ? QStringLiteral("DELETE ALL") : QStringLiteral("مسح الكل");
        // The same input goes through the bare matching rule and then through the dialog, so the
        // erase button cannot drift from the rule without a failure here.
        QCOMPARE(FactoryResetConfirmDialog::phraseMatches(typed, phrase, english), matches);
        FactoryResetConfirmDialog dialog(phrase, english, nullptr);
        // isVisible() is false for any child of a hidden window, so without show() the rows that
        // expect an error would fail.
        dialog.show();
        dialog.phraseField()->setText(typed);
        QCOMPARE(dialog.eraseButton()->isEnabled(), matches);
        QCOMPARE(dialog.errorLabel()->isVisible(), errorShown);
        if (errorShown) {
            QCOMPARE(dialog.errorLabel()->text(),
                     english ? QStringLiteral("Phrase does not match") : QStringLiteral("العبارة غير مطابقة"));
        }
    }

    // Staff other than the owner are refused before any question.
    void factoryResetRefusedForStaff() {
        // A branch manager stands for staff below the owner. Only the notice is scripted, since
        // the phrase dialog is not expected at all.
        _service->context().setSession(sessionFor("branch_manager"));
        addAuditRow();
        QString shown;
        ModalScript script;
        script.then("appNoticeDialog", [&](QWidget* w) {
            shown = noticeText(w);
            static_cast<QDialog*>(w)->accept();
        });
        // The callback reports a finished erase, so it must stay uncalled on a refusal.
        bool erased = false;
        _menu->confirmAndFactoryReset(_host.get(), [&erased] { erased = true; });
        QTRY_VERIFY(script.finished());
        QVERIFY(!erased);
        // The message says that the full reset is open only to guest mode or the owner's account.
        QCOMPARE(shown, QStringLiteral("إعادة الضبط الكامل متاحة لوضع الزائر أو حساب المالك فقط."));
        QCOMPARE(auditRows(), 1);
    }

    // The owner types the phrase: everything goes and the program is a guest.
    void factoryResetByOwner_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel") << false;
        QTest::newRow("erase") << true;
    }
    void factoryResetByOwner() {
        QFETCH(bool, confirm);
        _service->context().setSession(sessionFor("owner"));
        addAuditRow();
        // Listens for the menu's word that the session changed. An erase must send it exactly
        // once.
        QSignalSpy replaced(_menu.get(), &HomeAdminMenu::sessionReplaced);
        QString done;
        ModalScript script;
        script.then("factoryResetConfirmDialog", [&](QWidget* w) {
            auto* d = static_cast<FactoryResetConfirmDialog*>(w);
            if (!confirm) {
                click(w, "cancelButton");
                return;
            }
            // The phrase is Arabic because the dialog follows the language left by init(). It must
            // be typed before the click: the erase button is disabled until the phrase matches,
            // and click() on a disabled button does nothing.
            d->phraseField()->setText(QStringLiteral("مسح الكل"));
            d->eraseButton()->click();
        });
        if (confirm) {
            script.then("appNoticeDialog", [&](QWidget* w) {
                done = noticeText(w);
                static_cast<QDialog*>(w)->accept();
            });
        }
        bool erased = false;
        _menu->confirmAndFactoryReset(_host.get(), [&erased] { erased = true; });
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(erased, confirm);
        if (confirm) {
            // Zero rows, unlike the single row left after clearing operational data: the reset
            // leaves no record of itself under the old organization.
            QVERIFY(_service->context().isGuestSession());
            QCOMPARE(auditRows(), 0);
            // Only the beginning is compared, so the notice may carry further text after the
            // success message.
            QVERIFY(done.startsWith(L::factoryResetOk()));
            QCOMPARE(replaced.count(), 1);
        } else {
            // Cancelling must leave the owner signed in as well as the data untouched.
            QCOMPARE(_service->context().session()->role, QStringLiteral("owner"));
            QCOMPARE(auditRows(), 1);
        }
    }

    // The target is a gap in the list as it stood before the move, not the final index. Moving "a"
    // from 0 to 2 puts it before "c", giving b, a, c, where it ends at index 1. A target of 3, the
    // list's length, means the end.
    void moveKey_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("down") << 0 << 2 << QStringList{"b", "a", "c"};
        QTest::newRow("to end") << 0 << 3 << QStringList{"b", "c", "a"};
        QTest::newRow("up") << 2 << 0 << QStringList{"c", "a", "b"};
        QTest::newRow("same") << 1 << 1 << QStringList{"a", "b", "c"};
    }
    void moveKey() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        QCOMPARE(DashboardTilesReorderDialog::moveKey({"a", "b", "c"}, from, to), order);
    }

    // The settings screen's tile button opens the dialog; "Restore default"
    // and "Apply order" give the default order back, "Cancel" nothing.
    void reorderFromSettings_data() {
        QTest::addColumn<bool>("apply");
        QTest::newRow("cancel") << false;
        QTest::newRow("apply") << true;
    }
    void reorderFromSettings() {
        QFETCH(bool, apply);
        _service->context().setSession(sessionFor("owner"));
        StoreSettingsBundle bundle;
        // Starting from the reversed order makes the results tell apart: with the default order in
        // the bundle, "apply" and "cancel" would end the same.
        QStringList reversed = StoreSettingsBundle::dashboardTileKeys();
        std::reverse(reversed.begin(), reversed.end());
        bundle.dashboardTileOrder = reversed;
        StoreSettingsScreen::Inputs inputs;
        // The screen hands over its current order, the widget to open over, and a function that
        // takes the new order back. The menu passes all three on and the dialog's answer returns
        // through that function.
        inputs.onReorderDashboardTiles = [this](const QStringList& order, QWidget* from,
                                                std::function<void(const QStringList&)> applied) {
            _menu->reorderDashboardTiles(order, from, std::move(applied));
        };
        StoreSettingsScreen screen(*_service, bundle, inputs);
        QStringList shown;
        QSize listSize;
        ModalScript script;
        script.then("dashboardTilesReorderDialog", [&](QWidget* w) {
            auto* d = static_cast<DashboardTilesReorderDialog*>(w);
            // Read before any button is pressed, so it shows the order the dialog opened with and
            // not the restored one.
            shown = d->currentOrder();
            listSize = d->list()->size();
            // Both rows press "Restore default". The cancel row thereby proves that restoring
            // changes only the dialog's own list until the order is applied.
            click(w, "restoreDefaultOrderButton");
            click(w, apply ? "applyOrderButton" : "cancelButton");
        });
        screen.findChild<QPushButton*>("reorderTilesButton")->click();
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(shown, reversed);
        QCOMPARE(listSize, QSize(420, 420));
        // Checks the screen's working copy of the settings, which is where an applied order lands.
        QCOMPARE(screen.workingBundle().dashboardTileOrder, apply ? StoreSettingsBundle::dashboardTileKeys() : reversed);
    }

    // The settings screen's users button opens the users screen over itself
    // for a role that manages users, and nothing for others.
    void usersOpenerFromSettings_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("opens");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("cashier") << "cashier" << false;
    }
    void usersOpenerFromSettings() {
        QFETCH(QString, role);
        QFETCH(bool, opens);
        _service->context().setSession(sessionFor(role));
        StoreSettingsScreen::Inputs inputs;
        // The menu decides by role whether anything opens; the screen only forwards the request.
        inputs.onOpenUsersAndSecurity = [this](QWidget* from) { _menu->openUsersAndSecurityFrom(from); };
        StoreSettingsScreen screen(*_service, StoreSettingsBundle{}, inputs);
        screen.show();
        // Stays null when no dialog opens, so one pointer answers both whether it opened and over
        // which widget.
        QWidget* parentSeen = nullptr;
        ModalScript script;
        script.then("usersSecurityDialog", [&](QWidget* w) {
            parentSeen = w->parentWidget();
            static_cast<QDialog*>(w)->accept();
        });
        // Calls the callback directly, with the screen as the widget to open over, instead of
        // pressing a button.
        QMetaObject::invokeMethod(&screen, [&]() { inputs.onOpenUsersAndSecurity(&screen); });
        // For the owner this waits up to five seconds for the dialog. For the cashier the
        // condition already holds, and the two comparisons below expect no parent and an
        // unfinished script.
        QTRY_VERIFY_WITH_TIMEOUT(!opens || parentSeen, 5000);
        QCOMPARE(parentSeen == &screen, opens);
        QCOMPARE(script.finished(), opens);
    }

    // A guest or a program without a session gets the employees sheet; its
    // sign-in card asks the home for the staff sign-in.
    void guestTeamChoice_data() {
        QTest::addColumn<bool>("guest");
        QTest::newRow("guest") << true;
        QTest::newRow("no session") << false;
    }
    void guestTeamChoice() {
        QFETCH(bool, guest);
        if (guest) {
            _service->context().setSession(sessionFor("guest"));
        } else {
            // With no session at all the menu must take the same path as for a guest.
            _service->context().clearSession();
        }
        QSignalSpy signIn(_menu.get(), &HomeAdminMenu::staffSignInRequested);
        bool hadManage = false;
        ModalScript script;
        script.then("employeesHubSheet", [&](QWidget* w) {
            QWidget* card = nullptr;
            // The search covers all descendants of the sheet. Only widgets with a non-empty
            // "hubAnswer" property count as cards; for the others the property is invalid and
            // turns into an empty string.
            for (QWidget* c : w->findChildren<QWidget*>()) {
                const QString answer = c->property("hubAnswer").toString();
                hadManage = hadManage || answer == QLatin1String("manage");
                if (!answer.isEmpty()) {
                    // Each card shows a drawn glyph, not an empty box.
                    int glyphs = 0;
                    for (QLabel* l : c->findChildren<QLabel*>()) {
                        // A label without a pixmap gives an empty image: both loops are skipped,
                        // and 0 > 0 is false, so text labels do not count as glyphs.
                        const QImage image = l->pixmap().toImage();
                        int ink = 0;
                        for (int y = 0; y < image.height(); ++y) {
                            for (int x = 0; x < image.width(); ++x) {
                                ink += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
                            }
                        }
                        // More than a twentieth of the pixels must be at least partly opaque. For
                        // an 18 by 18 image that is 324 / 20 = 16 in whole numbers, so 17 inked
                        // pixels are needed and a few stray dots do not pass.
                        glyphs += ink > image.width() * image.height() / 20 ? 1 : 0;
                    }
                    QVERIFY2(glyphs >= 2, qPrintable(answer)); // its icon and its chevron
                    // The chevron points on in the sheet's reading direction.
                    auto* chevron = c->findChild<QLabel*>(QStringLiteral("vibrantCardChevron"));
                    QVERIFY(chevron);
                    // Draws the expected chevron afresh with the same colour, size, stroke and
                    // direction as the card must use. A change to any of these in the card has to
                    // be repeated here.
                    const QImage on = KitIcons::pixmap(QStringLiteral("chevron_forward"),
                                                       AppTheme::instance().colors().onAccentCaption, 18, 2.0,
                                                       w->layoutDirection())
                                          .toImage();
                    // Comparing images also takes their pixel format into account, so the card's
                    // image is first converted to the format of the expected one.
                    QCOMPARE(chevron->pixmap().toImage().convertToFormat(on.format()), on);
                }
                if (answer == QLatin1String("signin")) {
                    card = c;
                }
            }
            QVERIFY(card);
            // Clicked only after the loop, so every card is examined before the answer is given. A
            // real mouse event is sent because the card is held as a plain QWidget, which has no
            // click().
            QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        });
        _menu->openUsersAndSecurity();
        QTRY_VERIFY(script.finished());
        QTRY_COMPARE(signIn.count(), 1);
        QVERIFY(hadManage);
    }

    // The folder picker starts at the chosen folder when it exists, never
    // at the home folder.
    void backupFolderPickerStart_data() {
        QTest::addColumn<bool>("configured");
        QTest::newRow("configured") << true;
        QTest::newRow("empty") << false;
    }
    // A picker passed in through the inputs replaces the system's folder dialog, so the test can
    // see the starting folder and answer at once.
    void backupFolderPickerStart() {
        QFETCH(bool, configured);
        _service->context().setSession(sessionFor("owner"));
        const QString folder = _env->path("my_backups");
        // The folder must really exist, since a configured folder is used as the start only in
        // that case.
        QVERIFY(QDir().mkpath(folder));
        StoreSettingsBundle bundle;
        if (configured) {
            // copyWith returns the changed preferences, so the result has to be assigned back to
            // the bundle.
            bundle.uiPrefs = bundle.uiPrefs.copyWith({.backupFolderPath = folder});
        }
        // An empty start is the right answer in one row, so the initial value must be something
        // else. Otherwise a picker that was never called would pass.
        QString startedAt = QStringLiteral("unset");
        const QString chosen = _env->path("chosen");
        StoreSettingsScreen::Inputs inputs;
        inputs.pickFolder = [&](const QString& start, const StoreSettingsScreen::Inputs::PathChosen& picked) {
            startedAt = start;
            // Answers before returning, so the field already holds the chosen path when trigger()
            // comes back.
            picked(chosen);
        };
        StoreSettingsScreen screen(*_service, bundle, inputs);
        auto* field = screen.findChild<QLineEdit*>("backupFolderField");
        const QList<QAction*> actions = field->actions();
        QVERIFY(!actions.isEmpty());
        // The folder button is an action inside the line edit and is taken as the last one. An
        // action added after it would break this test, and the logo test relies on the same
        // position.
        actions.last()->trigger(); // the folder button
        QVERIFY(startedAt != QDir::homePath());
        // Without a configured folder the start is passed as an empty string, which leaves the
        // choice to the picker.
        QCOMPARE(startedAt, configured ? folder : QString());
        QCOMPARE(field->text(), chosen);
    }

    // A picked logo is copied and the copy loses its white background; the
    // picked file stays as it was.
    void logoLosesWhiteBackground() {
        _service->context().setSession(sessionFor("owner"));
        // RGB32 carries no transparency, so any clear pixel in the copy must come from the
        // processing. The drawing is a red block 20 wide and 10 high, with 10 white pixels on
        // every side.
        QImage logo(40, 30, QImage::Format_RGB32);
        logo.fill(Qt::white);
        for (int y = 10; y < 20; ++y) {
            for (int x = 10; x < 30; ++x) {
                logo.setPixelColor(x, y, QColor(200, 20, 20));
            }
        }
        const QString picked = _env->path("logo.png");
        QVERIFY(logo.save(picked));
        // The raw bytes are kept, not the decoded image, so that even saving the same picture
        // again over the picked file would be noticed.
        const QByteArray original = TestAppData::readFile(picked);
        StoreSettingsScreen::Inputs inputs;
        inputs.pickImage = [&](const StoreSettingsScreen::Inputs::PathChosen& chosen) { chosen(picked); };
        StoreSettingsScreen screen(*_service, StoreSettingsBundle{}, inputs);
        auto* field = screen.findChild<QLineEdit*>("logoPathField");
        field->actions().last()->trigger();
        const QString kept = field->text();
        QVERIFY(kept != picked);
        const QImage copy(kept);
        QVERIFY(!copy.isNull());
        // Only "narrower than 40" is required, because some margin stays around the 20-pixel
        // drawing and its exact width is left open.
        QVERIFY(copy.width() < 40); // the white border is trimmed
        QCOMPARE(qAlpha(copy.pixel(0, 0)), 0); // the margin left around the drawing is clear
        QCOMPARE(TestAppData::readFile(picked), original);
    }

    // The exit question names the folder the backup really goes to.
    void exitQuestionNamesTheFolder_data() {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("folder");
        // The chosen folder has a space in its name, a place where word wrapping would normally
        // break the line. The empty folder stands for the program's own backup directory.
        QTest::newRow("chosen folder") << true << "/srv/shop backups";
        QTest::newRow("program folder") << true << "";
        QTest::newRow("no backup") << false << "";
    }
    void exitQuestionNamesTheFolder() {
        QFETCH(bool, backup);
        QFETCH(QString, folder);
        const QString text = HomeExitFlow::exitQuestionText(backup, folder, QStringLiteral("C"));
        if (!backup) {
            // Without an automatic backup the question is a fixed text, so neither the folder nor
            // the drive letter matters.
            QCOMPARE(text, L::confirmExitNoAutoBackup());
            return;
        }
        const QString expected = folder.isEmpty() ? AppDataPaths::appBackupsDirectoryPath() : folder;
        // The expected path gets the same separators and the same no-break treatment as in the
        // question. A search for the plain path could miss it.
        const QString path = BidiText::unbrokenPath(QDir::toNativeSeparators(expected));
        QVERIFY2(text.contains(path), qPrintable(text));
        // A drive letter is passed in, but the question must name the full folder and not merely
        // "drive C".
        QVERIFY(!text.contains(QStringLiteral("القرص C")));
        // Wrapped in a narrow dialog, the path stays whole on one line.
        const qsizetype start = text.indexOf(path);
        // The text is laid out without a window, using the application's font, word wrapping and
        // right-to-left direction.
        QTextLayout layout(text, QApplication::font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each line is 40 pixels wider than the path, so the path fits on one line but the whole
        // sentence does not. createLine() returns an invalid line once the text is used up, which
        // ends the loop.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(QFontMetrics(QApplication::font()).horizontalAdvance(path) + 40);
        layout.endLayout();
        // Makes sure the text really wrapped. If it all fitted on one line, the next comparison
        // would hold whatever happened to the path.
        QVERIFY(layout.lineCount() > 1);
        // The path's first and last characters must fall on the same line. The last one is at
        // start + size - 1, since start + size already belongs to the text after it.
        QCOMPARE(layout.lineForTextPosition(int(start)).lineNumber(),
                 layout.lineForTextPosition(int(start + path.size() - 1)).lineNumber());
    }
};

// Provides main() with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestHomeSettingsFlows)
#include "tst_home_settings_flows.moc"
