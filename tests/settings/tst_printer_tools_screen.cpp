// The printer page: status and buttons from the stored preference, choosing,
// cancelling and clearing a printer, the invoice paper, the test page, and
// what it says when no printer is installed or listing is not available.
#include "platform/app_data_paths.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations_home.h"
#include "settings/ui/printer_tools_screen.h"
#include "ui_kit/bidi_text.h"
#include "settings/store_settings_store.h"
#include "settings/held_store_settings.h"
#include "core/change_notices.h"
#include "support/language_and_size_rows.h"
#include "support/test_app_data.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QtTest>

using H = AppLocalizationsHome;

// Drives a real PrinterToolsScreen over a real settings file in a test folder, with the platform's
// printing replaced by lambdas that work on this class's fields. A test sets those fields, acts on
// the page, then compares its texts, the held settings and what a fresh StoreSettingsStore reads
// from the file. init() rebuilds the folder, notices and settings before each test, so none
// depends on what another stored. systemPrintService is the exception: it takes the machine's own
// print service and replaces just the preview.
class TestPrinterToolsScreen : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestAppData> _env;
    std::unique_ptr<ChangeNotices> _changes;
    std::unique_ptr<HeldStoreSettings> _held;
    // Empty stands for a cancelled picker: the page's callback is then not called at all.
    std::optional<PrinterToolsScreen::PickedPrinter> _nextPick;
    // Counts cancelled picks too, so zero means the picker was never opened.
    int _picks = 0;
    QByteArray _previewed;
    QStringList _installed{"Office_Laser"};

    // The platform print service as the page sees it; the picker answers
    // what the test chose, the listing is the test's printer list.
    PrinterToolsScreen::Platform platform(bool canList = true) {
        PrinterToolsScreen::Platform p;
        // Taken by value, because the page calls this after platform() has returned and its
        // argument is gone.
        p.canListPrinters = [canList] { return canList; };
        // Reads the field at the time of the call, so a test may change the list after building
        // the page.
        p.installedPrinters = [this] { return _installed; };
        p.pickPrinter = [this](QWidget*, const QString&, const PrinterToolsScreen::Platform::Picked& picked) {
            ++_picks;
            if (_nextPick) {
                picked(*_nextPick);
            }
        };
        // False reports that the system's settings could not be opened; withoutPrintersItSaysSo
        // expects the message for it.
        p.openSystemPrinterSettings = [] { return false; };
        p.previewPdf = [this](QWidget*, const QByteArray& pdf, const QString&) { _previewed = pdf; };
        return p;
    }

private Q_SLOTS:
    void init() {
        // The folder comes first, so that the settings and stores made later find their file
        // inside it.
        _env = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        _changes = std::make_unique<ChangeNotices>();
        _held = std::make_unique<HeldStoreSettings>(*_changes);
        // The language belongs to one instance for the whole process, so an Arabic row would
        // otherwise carry over into the next test.
        AppLocaleState::instance().resetForTesting();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _nextPick.reset();
        _picks = 0;
        _previewed.clear();
        _installed = {"Office_Laser"};
    }
    void cleanup() {
        // The reverse of init(): the held settings were built on a reference to the notices and
        // must go before them.
        _held.reset();
        _changes.reset();
        _env.reset();
        AppLocaleState::instance().resetForTesting();
    }

    void chooseCancelAndClear() {
        PrinterToolsScreen page(*_held, platform(), nullptr);
        // Counts from before the cancelled pick, so the count of 1 after the real choice also
        // shows that cancelling announced nothing.
        QSignalSpy notices(_changes.get(), &ChangeNotices::changed);
        QCOMPARE(page.statusText(), H::printerPreferredNone());
        QVERIFY(!page.clearEnabled());
        // Cancelled: nothing written, no notice.
        page.chooseAndSave();
        // The picker did open, so the missing file below is due to the cancel and not to an
        // earlier exit.
        QCOMPARE(_picks, 1);
        QVERIFY(!QFile::exists(StoreSettingsStore::storeSettingsJsonPath()));
        QVERIFY(page.lastNotice().isEmpty());

        _nextPick = PrinterToolsScreen::PickedPrinter{"ipp://office", "Office Laser"};
        page.chooseAndSave();
        QCOMPARE(page.statusText(), H::printerPreferredCurrent("Office Laser"));
        QVERIFY(page.clearEnabled());
        QCOMPARE(page.lastNotice(), H::printerPreferenceSavedOk());
        // The program's held settings hear of the choice and of its clearing.
        QCOMPARE(notices.count(), 1);
        QCOMPARE(_held->bundle().uiPrefs.preferredPrinterName(), QStringLiteral("Office Laser"));
        // A new store reads the file itself, which shows that the choice reached the disk and not
        // just the held settings.
        const auto stored = StoreSettingsStore().loadStoreUiPreferences();
        QCOMPARE(stored.preferredPrinterUrl(), QStringLiteral("ipp://office"));

        page.clearPreference();
        QCOMPARE(page.statusText(), H::printerPreferredNone());
        QVERIFY(!page.clearEnabled());
        QCOMPARE(page.lastNotice(), H::printerPreferenceClearedOk());
        QCOMPARE(notices.count(), 2);
        const auto cleared = StoreSettingsStore().loadStoreUiPreferences();
        // Both fields must be emptied: an address left without a name would still be shown as the
        // preferred printer.
        QCOMPARE(cleared.preferredPrinterUrl(), QString());
        QCOMPARE(cleared.preferredPrinterName(), QString());
    }

    void addressShownWhenNameIsEmpty() {
        StoreSettingsStore().patchStoreUiPreferences(
            [](const StoreUiPreferences& p) { return p.copyWith({.preferredPrinterUrl = " usb://receipt "}); });
        PrinterToolsScreen page(*_held, platform(), nullptr);
        QCOMPARE(page.statusText(), H::printerPreferredCurrent("usb://receipt"));
    }

    void paperChoiceIsStored() {
        {
            // This page is gone before the next one opens, so the reopened dropdown can only show
            // what was stored.
            PrinterToolsScreen page(*_held, platform(), nullptr);
            page.choosePaper(InvoicePaperFormat::thermal58);
            QCOMPARE(page.preferences().invoicePaperFormat(), InvoicePaperFormat::thermal58);
        }
        // Looks at the raw JSON to pin the key and spelling that settings files hold.
        QCOMPARE(StoreSettingsStore().readFile().object["uiPrefs"]["invoicePaperFormat"].get<std::string>(),
                 std::string("thermal58"));
        PrinterToolsScreen reopened(*_held, platform(), nullptr);
        auto* dropdown = reopened.findChild<QComboBox*>("invoicePaperDropdown");
        // The page passes its choices through latinRuns, so the expected label needs the same
        // treatment.
        QCOMPARE(dropdown->currentText(), BidiText::latinRuns(H::invoicePaperFormatLabel("thermal58")));
    }

    // The paper card's "80 or 58 mm" and the thermal choices: in Arabic the
    // number and its unit read as one run ("58 mm" after "أو", never
    // "mm 58"); in English they are left as written. Pictures are kept when
    // RUZIDOV_SCREENSHOT_DIR names a folder.
    void paperTextsByLanguage_data() { addLanguageAndSizeRows("window"); }
    void paperTextsByLanguage() {
        QFETCH(bool, english);
        QFETCH(QSize, window);
        // Set before the page is built, so that its texts are made in the row's language.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        PrinterToolsScreen page(*_held, platform(), nullptr);
        page.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        page.resize(window);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString mark(BidiText::kLeftToRightMark);
        QString body;
        // The card's text is found by its "58"; the dropdown's own entries are not QLabel children
        // and do not match.
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("58"))) {
                body = label->text();
            }
        }
        QVERIFY(!body.isEmpty());
        auto* dropdown = page.findChild<QComboBox*>("invoicePaperDropdown");
        QCOMPARE(dropdown->count(), 3);
        if (english) {
            QVERIFY2(body.contains(QStringLiteral("80 or 58 mm")), qPrintable(body));
            QCOMPARE(dropdown->itemText(1), QStringLiteral("Thermal 80 mm"));
        } else {
            // One mark stands before "58" and one after "mm", which keeps the run left to right
            // inside Arabic text.
            QVERIFY2(body.contains(QStringLiteral("أو ") + mark + QStringLiteral("58 mm") + mark), qPrintable(body));
            QCOMPARE(dropdown->itemText(1), QStringLiteral("حراري ") + mark + QStringLiteral("80 mm") + mark);
            QCOMPARE(dropdown->itemText(2), QStringLiteral("حراري ") + mark + QStringLiteral("58 mm") + mark);
        }
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!out.isEmpty()) {
            // An Arabic row of 800 by 600 would give printer_tools_ar_800x600.png.
            page.grab().save(out + QStringLiteral("/printer_tools_%1_%2x%3.png")
                                       .arg(english ? QStringLiteral("en") : QStringLiteral("ar"))
                                       .arg(window.width())
                                       .arg(window.height()));
        }
    }

    void withoutPrintersItSaysSo() {
        _installed.clear();
        PrinterToolsScreen page(*_held, platform(), nullptr);
        page.chooseAndSave();
        // The page looks at the printer list first and does not open the picker when it is empty.
        QCOMPARE(_picks, 0);
        QCOMPARE(page.lastNotice(), H::printerNoPrinterInstalled());
        // The test page is still made and offered.
        page.printTest();
        QVERIFY(_previewed.startsWith("%PDF-"));
        page.openSystemPrinterSettings();
        QCOMPARE(page.lastNotice(), H::printerOpenSettingsFailed());
    }

    void listingUnavailable() {
        // The list still holds a printer here, so the page has to go by canListPrinters alone.
        PrinterToolsScreen page(*_held, platform(false), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // isVisible() is true only once the parents are shown too, hence the show and wait above.
        QVERIFY(page.findChild<QLabel*>("printerListUnavailable")->isVisible());
        QVERIFY(!page.findChild<QWidget*>("choosePrinterButton")->isVisible());
    }

    // The real print service of this machine: with no printer installed the
    // page reports it instead of failing.
    void systemPrintService() {
        PrinterToolsScreen::Platform system = PrinterToolsScreen::systemPlatform();
        QVERIFY(system.canListPrinters());
        // With a printer installed, chooseAndSave() would go past the empty-list answer to the
        // system's own picker.
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
            QSKIP("this machine has printers installed");
        }
        system.previewPdf = [this](QWidget*, const QByteArray& pdf, const QString&) { _previewed = pdf; };
        PrinterToolsScreen page(*_held, system, nullptr);
        page.chooseAndSave();
        QCOMPARE(page.lastNotice(), H::printerNoPrinterInstalled());
    }
};

// The page is a widget and needs a QApplication, which the guiless main does not create.
QTEST_MAIN(TestPrinterToolsScreen)
#include "tst_printer_tools_screen.moc"
