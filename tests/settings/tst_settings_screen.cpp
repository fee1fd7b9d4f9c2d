// The store settings screen: sections and layouts, every check of the save
// in order with its message, what a save writes into the bundle and the
// security preferences, and the settings search by role.
#include "platform/app_data_paths.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "settings/ui/settings_rail_delegate.h"
#include "settings/ui/store_settings_screen.h"
#include "settings/ui/store_settings_search.h"
#include "foundation/password_crypto.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "storage/database_service.h"
#include "settings/store_settings_store.h"
#include "support/test_app_data.h"
#include "support/queued_events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

namespace {
// Builds the settings screen for a given role and works it through its named widgets. `open` puts
// the role's session into the shared service before constructing the screen, because the panels
// offered depend on it. `save()` either returns false with the first failing check's text in
// `lastNotice()`, or returns true with the new bundle in `result()`, while the security
// preferences are read back from the service's context. The search tests use the catalogue
// directly as well as through the screen.
AppUserSession sessionFor(const QString& role) { return AppUserSession{"org-1", "branch-1", "user-1", role, role}; }
} // namespace

class TestSettingsScreen : public QObject {
    Q_OBJECT
private:
    // The folder is declared before the service that works in it, so it is also destroyed after
    // it.
    std::unique_ptr<TestAppData> _env;
    std::unique_ptr<AccountingService> _service;

    std::unique_ptr<StoreSettingsScreen> open(const QString& role, const StoreSettingsBundle& bundle = {}) {
        // The session belongs to the service, not to the screen: opening a second screen also
        // changes the session under the first one.
        _service->context().setSession(sessionFor(role));
        auto screen = std::make_unique<StoreSettingsScreen>(*_service, bundle, StoreSettingsScreen::Inputs{});
        screen->resize(1320, 900);
        return screen;
    }
    // A missing field ends the program here. `QVERIFY` returns without a value and so cannot be
    // used in a helper with a result, and going on would crash on a null pointer in the caller.
    static QLineEdit* field(StoreSettingsScreen& s, const char* name) {
        auto* f = s.findChild<QLineEdit*>(QString::fromLatin1(name));
        if (!f) {
            qFatal("no field %s", name);
        }
        return f;
    }

private Q_SLOTS:
    void init() {
        _env = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        // The tests that do not set a language rely on the one this reset gives; the literal
        // Arabic texts in them depend on it.
        AppLocaleState::instance().resetForTesting();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
    }
    void cleanup() {
        // The service is let go before its folder is removed.
        _service.reset();
        _env.reset();
        AppLocaleState::instance().resetForTesting();
    }

    void sectionsByRole() {
        auto owner = open("owner");
        // Each role has the same eight sections, 0 to 7; only the panels and cards within them
        // differ. Section numbers used elsewhere, such as 5 for warehouses, rely on this.
        QCOMPARE(owner->sectionCount(), 8);
        QCOMPARE(owner->sectionPanelNames(0),
                 (QStringList{"panelStoreLang", "panelStaffLogin", "panelStartup", "panelTeam"}));
        QCOMPARE(owner->sectionPanelNames(1), (QStringList{"panelLogoStamp", "panelAppearance"}));
        QCOMPARE(owner->sectionPanelNames(5), (QStringList{"panelWarehouses", "panelInventoryWarn"}));
        QCOMPARE(owner->sectionPanelNames(7), (QStringList{"panelExcelImport", "panelDangerZone"}));
        QVERIFY(owner->findChild<QCheckBox*>("sw_programUnlock"));
        QVERIFY(owner->findChild<QWidget*>("factoryResetCard"));

        auto guest = open("guest");
        QCOMPARE(guest->sectionCount(), 8);
        // A guest has no team panel but, like the owner, may do a factory reset.
        QCOMPARE(guest->sectionPanelNames(0), (QStringList{"panelStoreLang", "panelStaffLogin", "panelStartup"}));
        QVERIFY(guest->findChild<QWidget*>("factoryResetCard"));

        auto cashier = open("cashier");
        QVERIFY(!cashier->findChild<QCheckBox*>("sw_programUnlock"));
        // A cashier is told that permission is missing, where the owner finds the controls.
        QVERIFY(cashier->findChild<QLabel*>("usersNoPermissionText"));
        QVERIFY(!cashier->findChild<QWidget*>("factoryResetCard"));
        QVERIFY(!cashier->findChild<QWidget*>("factoryResetHeading"));
        // Clearing the operational data stays on offer to a cashier although the factory reset is
        // gone.
        QVERIFY(cashier->findChild<QWidget*>("clearOperationalDataCard"));
        // Checked while the session is already the cashier's: the screen opened for the owner
        // keeps its buttons enabled.
        QVERIFY(owner->findChild<QWidget*>("addWarehouseButton")->isEnabled());
        QVERIFY(owner->findChild<QWidget*>("manageTaxesButton")->isEnabled());
    }

    void layoutByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("compact");
        // The widths sit at the steps: 1320 is the first with the extended rail and 1319 just
        // misses it, 959 is too narrow for the rail but not yet compact, and 899 is compact.
        QTest::newRow("1320") << 1320 << true << true << false;
        QTest::newRow("1319") << 1319 << true << false << false;
        QTest::newRow("959") << 959 << false << false << false;
        QTest::newRow("899") << 899 << false << false << true;
    }
    void layoutByWidth() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(bool, extended);
        QFETCH(bool, compact);
        auto s = open("owner");
        s->resize(width, 800);
        // The visibility checks below need a window that is really shown.
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QCOMPARE(s->isWideLayout(), wide);
        QCOMPARE(s->isRailExtended(), extended);
        QCOMPARE(s->isCompact(), compact);
        // The chips take the rail's place: exactly one of the two ways to choose a section fits a
        // given width.
        QCOMPARE(s->findChild<QWidget*>("sectionChips")->isVisible(), !wide);
        // In the compact layout one menu replaces the team buttons, so the menu and the button are
        // never visible together.
        QCOMPARE(s->findChild<QWidget*>("teamActionsMenu")->isVisible(), compact);
        QCOMPARE(s->findChild<QWidget*>("manageEmployeesButton")->isVisible(), !compact);
    }

    // The rail without labels keeps each dot in the middle of its row, and
    // the chosen row's highlight evenly around it, whole, in both reading
    // directions.
    void collapsedRailCentresTheChosenDot_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Arabic") << false;
        QTest::newRow("English") << true;
    }
    void collapsedRailCentresTheChosenDot() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        auto s = open("owner");
        // Wide enough for the rail but below the 1320 at which its labels appear; checked just
        // below.
        s->resize(1100, 800);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QVERIFY(s->isWideLayout() && !s->isRailExtended());
        auto* list = s->findChild<QListWidget*>("settingsRailList");
        QVERIFY(list);
        // Chosen by a click, as a user does: the list has the focus.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->currentRow(), 1);
        // The pointer is moved to another row, so that the picture of row 1 shows the selection
        // without a hover effect on top.
        QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(4)).center());
        // The selection and the move may leave work in the event queue; it has to run before the
        // picture is taken.
        QVERIFY(queuedEventsRun());
        const QRect row = list->visualItemRect(list->item(1));
        // Drawn with the rail behind it (the list itself is transparent), from
        // the rail's edge to the list's far side: nothing of the highlight
        // may be cut by the list's edges.
        const QRect onScreen(list->viewport()->mapTo(s.get(), QPoint(0, row.top())), QSize(list->viewport()->width(), row.height()));
        const QImage shot = s->grab(onScreen).toImage();
        // The top left pixel serves as the rail's colour, which is why the highlight must not
        // reach the corner.
        const QColor rail(shot.pixel(0, 0));
        // Adds up the distances of the three colour channels and asks for more than `by`. Two
        // greys that are 2 apart in each channel differ by 6 and still count as equal at a limit
        // of 6.
        const auto differs = [](const QColor& a, const QColor& b, int by) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > by;
        };
        // The highlight: anything unlike the rail behind it, in the band of
        // the icon (the section's name stands under it).
        const QRectF band = SettingsRailDelegate::narrowHighlight(QRect(0, 0, shot.width(), shot.height()), list->iconSize());
        // Two pixels of margin on each side catch a highlight drawn slightly outside its band; the
        // limits keep the loops within the picture.
        const int bandTop = std::max(0, int(band.top()) - 2);
        const int bandBottom = std::min(shot.height(), int(std::ceil(band.bottom())) + 2);
        // The box starts inside out, left at the width and right at -1, so the first matching
        // pixel sets all four edges and a right edge still at -1 means nothing was found.
        int hLeft = shot.width(), hRight = -1, hTop = shot.height(), hBottom = -1;
        for (int y = bandTop; y < bandBottom; ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (differs(QColor(shot.pixel(x, y)), rail, 6)) {
                    hLeft = std::min(hLeft, x);
                    hRight = std::max(hRight, x);
                    hTop = std::min(hTop, y);
                    hBottom = std::max(hBottom, y);
                }
            }
        }
        QVERIFY(hRight >= 0);
        // At least one pixel of plain rail must be left on each side. In a row 72 wide the
        // highlight may span 1 to 70; touching 0 or 71 would mean it was cut.
        QVERIFY2(hLeft >= 1 && hRight <= shot.width() - 2 && hTop >= 1 && hBottom <= shot.height() - 2,
                 qPrintable(QStringLiteral("highlight %1..%2 x %3..%4 in %5 x %6")
                                .arg(hLeft).arg(hRight).arg(hTop).arg(hBottom).arg(shot.width()).arg(shot.height())));
        // Compares the free space on both sides. In a row 72 wide, a highlight at 8 to 63 leaves 8
        // on the left and 72 - 1 - 63 = 8 on the right; one pixel of difference is allowed for
        // rounding.
        QVERIFY2(std::abs(hLeft - (shot.width() - 1 - hRight)) <= 1,
                 qPrintable(QStringLiteral("highlight at %1..%2 in a row %3 wide").arg(hLeft).arg(hRight).arg(shot.width())));
        // The chosen dot's tile stands out from the pale highlight; only the
        // dot does (no box beside it), and it sits in the middle.
        const QColor highlight(shot.pixel((hLeft + hRight) / 2, hTop + 2));
        // The same search as before, now against the highlight's colour and with a much higher
        // limit, so that only the strongly coloured tile counts and the pale rail around the
        // highlight does not.
        int left = shot.width(), right = -1;
        for (int y = bandTop; y < bandBottom; ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (differs(QColor(shot.pixel(x, y)), highlight, 90)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QVERIFY(right >= 0);
        // The scan covers the full width of the row, so anything drawn beside the dot would widen
        // this span. Four pixels more than the icon are allowed.
        QVERIFY2(right - left + 1 <= list->iconSize().width() + 4,
                 qPrintable(QStringLiteral("%1 px stand out for a %2 px dot").arg(right - left + 1).arg(list->iconSize().width())));
        // The same measure of centring as for the highlight, so dot and highlight share one
        // middle.
        QVERIFY2(std::abs(left - (shot.width() - 1 - right)) <= 1,
                 qPrintable(QStringLiteral("dot at %1..%2 in a row %3 wide").arg(left).arg(right).arg(shot.width())));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    // Each row breaks one check while every later field is broken too: only
    // the first failing check speaks, and nothing leaves the screen.
    void checksInOrder_data() {
        QTest::addColumn<QStringList>("edits"); // field=value pairs applied in order
        QTest::addColumn<QString>("message");
        // Listed in the order in which the checks run. The store name is left out and put in front
        // by the first row only.
        const QStringList allBroken = {"currencyField=",
                                       "logoPathField=/nonexistent/logo.png",
                                       "stampPathField=/nonexistent/stamp.png",
                                       "lowStockField=x",
                                       "taxPercentField=101",
                                       "lineQtyStepField=0",
                                       "recentSaleRibbonField=2",
                                       "returnWindowDaysField=4000",
                                       "returnMaxAmountField=-1"};
        // Drops the first i entries, so the fields checked earlier keep their valid defaults.
        // `from(3)`, for example, starts with the broken low stock and leaves currency, logo and
        // stamp alone.
        auto from = [&](int i) { return allBroken.mid(i); };
        // Three blanks count as no name at all.
        QTest::newRow("1 store name") << (QStringList{"storeNameField=   "} + allBroken) << AppLocalizations::settingsErrStoreName();
        QTest::newRow("2 currency") << from(0) << AppLocalizations::settingsErrCurrency();
        QTest::newRow("3 logo") << from(1) << AppLocalizations::settingsErrLogoPath();
        // The path exists, but it is a folder: existing is not enough for a logo.
        QTest::newRow("3 logo is a folder") << (QStringList{"logoPathField=/tmp"} + from(2))
                                            << AppLocalizations::settingsErrLogoPath();
        QTest::newRow("4 stamp") << from(2) << AppLocalizations::settingsErrStampPath();
        // A comma is accepted as the decimal mark, so "1,5" is 1.5, but a number with a comma and
        // a point is refused and not read as one thousand.
        QTest::newRow("6 low stock 1,000.5") << (QStringList{"lowStockField=1,000.5"} + from(4))
                                             << AppLocalizations::settingsErrLowStock();
        QTest::newRow("6 low stock") << from(3) << AppLocalizations::settingsErrLowStock();
        // Just above the limit; 100 itself is accepted in `saveWritesTheBundle`.
        QTest::newRow("7 tax 100.01") << (QStringList{"taxPercentField=100.01"} + from(5))
                                      << AppLocalizations::settingsErrTax();
        QTest::newRow("8 qty step") << from(5) << AppLocalizations::settingsErrLineQtyStep();
        QTest::newRow("9 ribbon 2") << from(6) << AppLocalizations::settingsErrRecentSaleRibbon();
        // Too large a number is refused, like the 2 in the row before, and so is an empty field in
        // the next one.
        QTest::newRow("9 ribbon 101") << (QStringList{"recentSaleRibbonField=101"} + from(7))
                                      << AppLocalizations::settingsErrRecentSaleRibbon();
        QTest::newRow("9 ribbon empty") << (QStringList{"recentSaleRibbonField="} + from(7))
                                        << AppLocalizations::settingsErrRecentSaleRibbon();
        QTest::newRow("10 return window") << from(7)
                                          << QStringLiteral("مدة الإرجاع يجب أن تكون بين 0 و 3650 يوماً (0 = بدون حد).");
        // The lower edge: 0 is allowed and means no limit, so -1 is the first whole number
        // refused.
        QTest::newRow("10 return window -1") << (QStringList{"returnWindowDaysField=-1"} + from(8))
                                             << QStringLiteral("مدة الإرجاع يجب أن تكون بين 0 و 3650 يوماً (0 = بدون حد).");
        QTest::newRow("11 return ceiling") << from(8) << QStringLiteral("سقف مبلغ المرتجع غير صالح.");
    }
    void checksInOrder() {
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        auto s = open("owner");
        // The complete security preferences as text, so that a change to any of them during a
        // refused save would show.
        const QString hashBefore = _service->context().security().toJson().dump().c_str();
        for (const QString& edit : edits) {
            // Splits at the first equals sign. "currencyField=" gives an empty text, and the
            // blanks after "storeNameField=" are kept.
            const int eq = edit.indexOf('=');
            field(*s, edit.left(eq).toLatin1().constData())->setText(edit.mid(eq + 1));
        }
        QVERIFY(!s->save());
        QCOMPARE(s->lastNotice(), message);
        // A refused save leaves no result that a caller could store by mistake.
        QVERIFY(!s->result());
        QCOMPARE(QString(_service->context().security().toJson().dump().c_str()), hashBefore);
    }

    void backupFolderCheck() {
        auto s = open("owner");
        // The folder field is read-only for the user; a stored folder that has
        // since gone away fails the save.
        field(*s, "backupFolderField")->setText(_env->path("gone"));
        QVERIFY(!s->save());
        QCOMPARE(s->lastNotice(), AppLocalizations::settingsErrBackupFolder());
        // The same screen saves once the folder is one that exists, so a refusal does not lock it.
        field(*s, "backupFolderField")->setText(_env->root());
        QVERIFY(s->save());
        QCOMPARE(s->result()->uiPrefs.backupFolderPath(), _env->root());
    }

    void saveWritesTheBundle() {
        StoreSettingsBundle initial;
        initial.currencySubunitName = "cent";
        // Values the screen cannot show in its own controls: an empty start screen and a drive
        // letter without a chip. They must come through the save unchanged.
        initial.uiPrefs = initial.uiPrefs.copyWith(
            {.startupScreen = "", .backupDriveLetter = "G", .returnMaxAmountWithoutSupervisor = 5000.0});
        auto s = open("owner", initial);
        QCOMPARE(field(*s, "returnMaxAmountField")->text(), QStringLiteral("5000"));
        // The empty value matches no entry, so nothing is selected and the dropdown must not fall
        // back to its first item.
        QCOMPARE(s->findChild<QComboBox*>("startupScreenDropdown")->currentIndex(), -1);
        // The stored letter is G, so none of the four chips may look chosen; the save below still
        // has to return G.
        for (const char* letter : {"C", "D", "E", "F"}) {
            QVERIFY(!s->findChild<QToolButton*>(QString("driveChip_") + letter)->isChecked());
        }
        QCOMPARE(s->findChild<QLabel*>("textScaleLabel")->text(), QStringLiteral("100%"));
        // Position 3 stands for 100% and position 4 for 105%, which is saved as 1.05.
        QCOMPARE(s->findChild<QSlider*>("textScaleSlider")->value(), 3);

        // The inputs are untidy on purpose. Outer blanks are removed, " usd " becomes USD, a blank
        // subunit keeps the earlier "cent", and "1,5" is read as 1.5.
        field(*s, "storeNameField")->setText("  Al Noor  ");
        field(*s, "currencyField")->setText(" usd ");
        field(*s, "subunitField")->setText("   ");
        field(*s, "lowStockField")->setText("1,5");
        field(*s, "taxPercentField")->setText("100");
        // Text that is not a number is taken as 0, no limit, whereas a number outside the range is
        // refused as in `checksInOrder`.
        field(*s, "returnWindowDaysField")->setText("abc");
        // An emptied ceiling is saved as 0 and does not keep the 5000 that the screen opened with.
        field(*s, "returnMaxAmountField")->setText("");
        field(*s, "taxNifField")->setText("  NIF-1 ");
        // This label equals the tile's own title, so it is not a change of the user's and is not
        // saved; only the cash tile is.
        field(*s, "tileLabel_sales")->setText(AppLocalizations::dashboardTileTitle("sales"));
        field(*s, "tileLabel_cash")->setText("  Till  ");
        // Both switches start switched on, so one click turns each off.
        s->findChild<QCheckBox*>("sw_enableSounds")->click();
        s->findChild<QCheckBox*>("sw_allowEditSaleDate")->click();
        // The explanation under the switch follows its state at once, before any save.
        QCOMPARE(s->findChild<QLabel*>("sw_allowEditSaleDate_sub")->text(),
                 AppLocalizations::secEditInvDateSubTodayOnly());
        s->findChild<QSlider*>("textScaleSlider")->setValue(4);
        QCOMPARE(s->findChild<QLabel*>("textScaleLabel")->text(), QStringLiteral("105%"));
        s->findChild<QToolButton*>("themeSwatch_teal")->click();
        // The label is shown in the preview while it is being edited, without waiting for the
        // save.
        QVERIFY(field(*s, "tileLabel_cash")->text().contains("Till"));
        QVERIFY(s->findChild<QLabel*>("tilePreview")->text().contains("Till"));

        QVERIFY(s->save());
        const StoreSettingsBundle& b = *s->result();
        QCOMPARE(b.storeName, QStringLiteral("Al Noor"));
        QCOMPARE(b.baseCurrencyCode, QStringLiteral("USD"));
        QCOMPARE(b.currencySubunitName, QStringLiteral("cent"));
        QCOMPARE(b.lowStockThreshold, 1.5);
        QCOMPARE(b.taxPercent, 100.0);
        // A logo field left empty is saved as no logo, not as an empty path.
        QCOMPARE(b.storeLogoPath, std::nullopt);
        QCOMPARE(b.themeColorKey, QStringLiteral("teal"));
        // One entry and not two: the sales label matched its default.
        QCOMPARE(int(b.dashboardTileLabels.size()), 1);
        QCOMPARE(b.dashboardTileLabels.front(), (std::pair<QString, QString>{"cash", "Till"}));
        QCOMPARE(b.uiPrefs.returnWindowDays(), qint64(0));
        QCOMPARE(b.uiPrefs.returnMaxAmountWithoutSupervisor(), 0.0);
        QCOMPARE(b.uiPrefs.taxIdNif(), QStringLiteral("NIF-1"));
        QCOMPARE(b.uiPrefs.enableSounds(), false);
        QCOMPARE(b.uiPrefs.allowEditSaleDate(), false);
        QCOMPARE(b.uiPrefs.uiTextScale(), 1.05);
        QCOMPARE(b.uiPrefs.backupDriveLetter(), QStringLiteral("G"));
        QCOMPARE(b.uiPrefs.startupScreen(), QString());

        // The bundle goes to the file through the store; a second save from
        // the same screen copy keeps the file's other writers' changes.
        StoreSettingsStore store;
        // Loaded straight before the save, because the store compares the new bundle with this
        // base.
        const auto base = store.loadSettings();
        store.saveSettings(base, b, _service->context().security());
        QCOMPARE(store.loadSettings().bundle.baseCurrencyCode, QStringLiteral("USD"));
    }

    // A tap on a switch's tile, its title or its explanation flips the
    // switch as a tap on the switch does; a switch switched off stays.
    void aTapOnASwitchTileFlipsIt_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("title") << QStringLiteral("title") << true;
        QTest::newRow("explanation") << QStringLiteral("explanation") << true;
        QTest::newRow("tile margin") << QStringLiteral("tile") << true;
        QTest::newRow("switch switched off") << QStringLiteral("title") << false;
    }
    void aTapOnASwitchTileFlipsIt() {
        QFETCH(QString, where);
        QFETCH(bool, enabled);
        auto s = open("owner");
        s->show();
        QCheckBox* box = s->findChild<QCheckBox*>("sw_enableSounds");
        QVERIFY(box);
        QFrame* tile = s->findChild<QFrame*>("sw_enableSounds_tile");
        QVERIFY(tile);
        QLabel* sub = s->findChild<QLabel*>("sw_enableSounds_sub");
        // The title label has no name of its own, so it is taken as the label in the tile that is
        // not the explanation.
        QLabel* title = nullptr;
        for (QLabel* l : tile->findChildren<QLabel*>()) {
            if (l != sub) {
                title = l;
            }
        }
        QVERIFY(title);
        // Only the switch itself is disabled. Its tile and labels still receive the click, so the
        // tile has to respect the switch's state.
        box->setEnabled(enabled);
        const bool before = box->isChecked();
        QWidget* target = where == QLatin1String("title") ? static_cast<QWidget*>(title)
                          : where == QLatin1String("explanation") ? static_cast<QWidget*>(sub)
                                                                  : static_cast<QWidget*>(tile);
        // Three pixels in from the corner is the tile's margin, outside both labels.
        const QPoint at = where == QLatin1String("tile") ? QPoint(3, 3) : target->rect().center();
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        // A disabled switch must stay as it was; an enabled one changes exactly once. If tile and
        // label both reacted to one click, it would flip back.
        QCOMPARE(box->isChecked(), enabled ? !before : before);
        // A second tap puts it back; the saved bundle follows the switch.
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QCOMPARE(box->isChecked(), before);
        if (enabled) {
            // After two taps the switch is back where it began, so a third is needed for the saved
            // value to differ from the starting one.
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            QVERIFY(s->save());
            QCOMPARE(s->result()->uiPrefs.enableSounds(), !before);
        }
    }

    void formatting() {
        // Whole steps are written without decimals and others with up to four, so 2.71828 becomes
        // 2.7183. Anything above the cap is shown as 999.
        QCOMPARE(StoreSettingsScreen::formatQtyStepForField(1), QStringLiteral("1"));
        QCOMPARE(StoreSettingsScreen::formatQtyStepForField(0.5), QStringLiteral("0.5"));
        QCOMPARE(StoreSettingsScreen::formatQtyStepForField(2.71828), QStringLiteral("2.7183"));
        QCOMPARE(StoreSettingsScreen::formatQtyStepForField(5000), QStringLiteral("999"));
        QCOMPARE(StoreSettingsScreen::formatReturnMaxAmount(5000), QStringLiteral("5000"));
        // The third decimal is kept: the amount is not rounded to two places.
        QCOMPARE(StoreSettingsScreen::formatReturnMaxAmount(12.125), QStringLiteral("12.125"));
        QCOMPARE(StoreSettingsScreen::parseNumber(" 1,5 "), std::optional<double>(1.5));
        // Spellings that some number readers accept, such as infinity or hexadecimal, are not
        // numbers here.
        QCOMPARE(StoreSettingsScreen::parseNumber("inf"), std::nullopt);
        QCOMPARE(StoreSettingsScreen::parseNumber("0x10"), std::nullopt);
    }

    void ownerProgramPassword() {
        auto s = open("owner");
        QVERIFY(!_service->context().security().programUnlockPasswordEnabled());
        // The click turns the protection on and brings up the two password fields.
        s->findChild<QCheckBox*>("sw_programUnlock")->click();
        // The screen is not shown in this test, so `isVisible` would be false in either case; this
        // asks whether the field would be visible if the screen were.
        QVERIFY(field(*s, "programUnlockPw1")->isVisibleTo(s.get()));
        // Switched on without any password: refused.
        QVERIFY(!s->save());
        QCOMPARE(s->lastNotice(), AppLocalizations::settingsErrProgramUnlockNeedsPw());
        // The two entries differ only in the outer blanks. They are refused as different, so
        // passwords are not trimmed before the comparison.
        field(*s, "programUnlockPw1")->setText(" secret ");
        field(*s, "programUnlockPw2")->setText("secret");
        QVERIFY(!s->save());
        QCOMPARE(s->lastNotice(), AppLocalizations::voucherErrorPasswordMismatch());
        // The switch is on in the screen, but a refused save must not carry that to the stored
        // preferences.
        QVERIFY(!_service->context().security().programUnlockPasswordEnabled());
        // Set exactly as typed, spaces included.
        field(*s, "programUnlockPw2")->setText(" secret ");
        QVERIFY(s->save());
        const SecurityPreferences set = _service->context().security();
        QVERIFY(set.programUnlockPasswordEnabled());
        // The hash must match with the blanks and, in the next line, fail without them; together
        // they show that the text was hashed untouched.
        QVERIFY(PasswordCrypto::verifyPlainOrHash(" secret ", *set.programUnlockPasswordHash()));
        QVERIFY(!PasswordCrypto::verifyPlainOrHash("secret", *set.programUnlockPasswordHash()));
        // The typed password must not stay in the field after it has been saved.
        QVERIFY(field(*s, "programUnlockPw1")->text().isEmpty());

        // Both fields blank keeps the stored hash.
        auto again = open("owner");
        // A new screen takes the switch's state from the stored preferences. Both password fields
        // start blank.
        QVERIFY(again->findChild<QCheckBox*>("sw_programUnlock")->isChecked());
        QVERIFY(again->save());
        // An unrelated save must not clear the password or hash it anew; the stored text has to be
        // identical.
        QCOMPARE(_service->context().security().programUnlockPasswordHash(), set.programUnlockPasswordHash());

        // Switched off: the hash goes.
        auto off = open("owner");
        // The switch starts on here, so one click turns it off.
        off->findChild<QCheckBox*>("sw_programUnlock")->click();
        QVERIFY(off->save());
        QVERIFY(!_service->context().security().programUnlockPasswordEnabled());
        // Removing only the flag would leave an old password behind, ready to apply again when the
        // switch is turned on.
        QCOMPARE(_service->context().security().programUnlockPasswordHash(), std::nullopt);

        // Too long for bcrypt: refused without touching the preferences.
        auto longer = open("owner");
        longer->findChild<QCheckBox*>("sw_programUnlock")->click();
        // bcrypt works on at most 72 bytes, so 80 characters would be cut off without notice; the
        // screen refuses them instead.
        field(*longer, "programUnlockPw1")->setText(QString(80, 'x'));
        field(*longer, "programUnlockPw2")->setText(QString(80, 'x'));
        QVERIFY(!longer->save());
        QCOMPARE(longer->lastNotice(), PasswordCrypto::tooLongMessage());
        // The switch was off before this step and must still be off after the refusal.
        QVERIFY(!_service->context().security().programUnlockPasswordEnabled());
    }

    void nonOwnerChangesOnlyStaffLogin() {
        // Switch and hash are set together, to see that a save by someone else leaves both alone.
        _service->context().setSecurity(_service->context().security().copyWith(
            {.programUnlockPasswordEnabled = true, .programUnlockPasswordHash = PasswordCrypto::hash("pw")}));
        const auto before = _service->context().security();
        auto s = open("cashier");
        // The one security setting that a cashier may change from this screen.
        s->findChild<QCheckBox*>("sw_requireStaffLoginOnLaunch")->click();
        QVERIFY(s->save());
        QVERIFY(_service->context().security().requireStaffLoginOnLaunch());
        // The cashier's screen has no program password controls, so their absence must not be
        // saved as switched off.
        QCOMPARE(_service->context().security().programUnlockPasswordHash(), before.programUnlockPasswordHash());
        QVERIFY(_service->context().security().programUnlockPasswordEnabled());
    }

    void searchCatalogByRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("entries");
        // The sizes are fixed numbers: adding or removing a search entry means changing the rows
        // of the roles that can see it.
        QTest::newRow("guest") << "guest" << 70;
        QTest::newRow("owner") << "owner" << 75;
        QTest::newRow("cashier") << "cashier" << 71;
    }
    void searchCatalogByRole() {
        QFETCH(QString, role);
        QFETCH(int, entries);
        // Set before the access flags are filled, because `permissions()` is asked below for this
        // role.
        _service->context().setSession(sessionFor(role));
        const bool guest = role == "guest";
        StoreSettingsSearch::Access a;
        a.isGuest = guest;
        a.isOwner = role == "owner";
        // The same rule as the card on the screen: guests and owners have the factory reset, a
        // cashier does not.
        a.canFactoryReset = guest || a.isOwner;
        a.showTeam = !guest;
        a.canManageUsers = !guest && _service->context().permissions().canManageUsers();
        const auto catalog = StoreSettingsSearch::buildStoreSettingsSearchCatalog(a);
        QCOMPARE(catalog.size(), entries);
        auto titled = [&](const QString& title) {
            return std::any_of(catalog.begin(), catalog.end(), [&](const auto& e) { return e.title == title; });
        };
        // Each of these titles depends on a different flag, so a mix-up between flags shows even
        // where the total happens to agree.
        QCOMPARE(titled(AppLocalizations::secWinStartup()), !guest);
        QCOMPARE(titled(AppLocalizations::secFactoryReset()), a.canFactoryReset);
        QCOMPARE(titled(AppLocalizations::settingsProgramUnlockTitle()), a.isOwner);
        QCOMPARE(titled(AppLocalizations::settingsTeamOpenFullManager()), a.canManageUsers);
        for (const auto& e : catalog) {
            // An entry leads to a section when chosen, so its number must be one of the eight that
            // the screen has.
            QVERIFY(e.sectionIndex >= 0 && e.sectionIndex <= 7);
        }
    }

    void searchMatching() {
        // Filled by position: not a guest, each other flag on, then the names of the theme
        // colours. Changing the order of the members changes what this means.
        StoreSettingsSearch::Access owner{false, true, true, true, true, {"أزرق", "Teal"}};
        auto titles = [](const QList<SettingsSearchEntry>& list) {
            QStringList t;
            for (const auto& e : list) {
                t << e.title;
            }
            return t;
        };
        // Arabic interface.
        auto catalog = StoreSettingsSearch::buildStoreSettingsSearchCatalog(owner);
        // A blank query finds nothing; it does not list the whole catalogue.
        QVERIFY(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "   ").isEmpty());
        QCOMPARE(titles(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "LOGIN")),
                 titles(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "login")));
        // The interface is Arabic, yet the English word finds the entry with the Arabic title, so
        // entries can be found in a language other than the one shown.
        QVERIFY(titles(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "login"))
                    .contains(QStringLiteral("تسجيل دخول الموظفين قبل الدخول")));
        QCOMPARE(titles(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "tax")),
                 QStringList{AppLocalizations::secTaxPercent()});
        // The theme names passed in above become search words; "teal" leads to a single entry.
        QCOMPARE(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "teal").size(), 1);
        // The tiles' shortcuts are found at the one control that sets them.
        QCOMPARE(titles(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "shortcut")),
                 QStringList{AppLocalizations::secDashShortcutsCustomize()});
        QCOMPARE(titles(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, AppLocalizations::secDashTileShortcuts())),
                 QStringList{AppLocalizations::secDashShortcutsCustomize()});
        QVERIFY(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "zzzz-nothing").isEmpty());

        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // The texts are put into the entries when the catalogue is built, so after a change of
        // language it has to be built again.
        catalog = StoreSettingsSearch::buildStoreSettingsSearchCatalog(owner);
        const QStringList login = titles(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "Login"));
        QVERIFY(login.contains("Require staff login before entry"));
        // This entry is found although the word need not stand in its title.
        QVERIFY(login.contains(AppLocalizations::secStartupScreenLabel()));
        const auto tax = StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "tax");
        // Counted over the whole catalogue first, as the number that the search must reach.
        int financePanel = 0;
        for (const auto& e : catalog) {
            financePanel += e.panelTitle == "Finance & tax" ? 1 : 0;
        }
        int found = 0;
        bool salesTaxColumn = false;
        for (const auto& e : tax) {
            found += e.panelTitle == "Finance & tax" ? 1 : 0;
            // A hit outside the finance panel: the tax column setting of the sales section.
            salesTaxColumn = salesTaxColumn || (e.sectionIndex == 4 && e.title == AppLocalizations::secShowTaxCol());
        }
        // Equal counts mean that each entry of the panel is found by "tax", also those whose own
        // title lacks the word, since the panel's title contains it.
        QCOMPARE(found, financePanel);
        QVERIFY(salesTaxColumn);
        // Across the end of the title and the start of the subtitle.
        QCOMPARE(titles(StoreSettingsSearch::filterSettingsSearchCatalog(catalog, "language arabic")),
                 QStringList{AppLocalizations::secLangLabel()});
    }

    void searchOnScreen() {
        auto s = open("owner");
        // Narrow enough that the chips are shown in place of the rail, so they can be seen to give
        // way to the results.
        s->resize(900, 800);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        auto* box = s->findChild<QLineEdit*>("settingsSearchField");
        // Blanks alone do not count as a search: the sections stay in view.
        box->setText("   ");
        QVERIFY(!s->showsSearchResults());
        QVERIFY(s->findChild<QWidget*>("sectionChips")->isVisible());
        box->setText("warehouse");
        QVERIFY(s->showsSearchResults());
        QVERIFY(!s->findChild<QWidget*>("sectionChips")->isVisible());
        QVERIFY(!s->currentSearchResults().isEmpty());
        // The best match comes first and belongs to section 5, where the warehouse panel is.
        QCOMPARE(s->currentSearchResults().first().sectionIndex, 5);
        // Choosing a result opens its section and also ends the search by emptying the field.
        s->chooseSearchResult(0);
        QCOMPARE(s->currentSection(), 5);
        QVERIFY(box->text().isEmpty());
        QVERIFY(!s->showsSearchResults());
        box->setText("zzzz-nothing");
        // Without a hit the screen says so and does not just show an empty list.
        QVERIFY(s->findChild<QLabel*>("searchEmptyNotice")->isVisible());
        box->clear();
        // A search that is given up leaves the section as it was before.
        QCOMPARE(s->currentSection(), 5);
    }

    void screenshot() {
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        // Only makes pictures and checks no contents, so it is skipped unless a folder is named.
        if (out.isEmpty()) {
            QSKIP("set RUZIDOV_SCREENSHOT_DIR to keep screenshots");
        }
        StoreSettingsBundle b;
        b.storeName = QStringLiteral("محلات النور");
        for (const bool english : {false, true}) {
            // The language is set before the screen is opened, since the screen takes its texts
            // while it is built.
            AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                           : AppLocaleState::Language::Arabic);
            auto s = open("owner", b);
            s->resize(1320, 900);
            s->show();
            QVERIFY(QTest::qWaitForWindowExposed(s.get()));
            s->grab().save(out + (english ? "/settings_en.png" : "/settings_ar.png"));
            // The sales section, as a second picture of the same screen.
            s->setSection(4);
            s->grab().save(out + (english ? "/settings_sales_en.png" : "/settings_sales_ar.png"));
            // Below the compact limit, for the narrow layout. The new size is worked out through
            // queued events, which must run before the picture is taken.
            s->resize(880, 900);
            QVERIFY(queuedEventsRun());
            s->grab().save(out + (english ? "/settings_narrow_en.png" : "/settings_narrow_ar.png"));
        }
    }
};

// The tests create widgets and therefore need the full application object that this macro sets up.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
