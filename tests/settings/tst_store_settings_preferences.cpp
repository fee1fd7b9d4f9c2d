// The store preferences record: defaults, key order, read rules and clamps,
// per-key fallback, copyWith and the cash-box posting rule.
#include "settings/store_ui_preferences.h"
#include "foundation/ordered_json.h"

#include <QtTest>

namespace {
// Meant for the valid JSON texts written out in this test; there is no handling of a failed parse
// here.
OrderedJson parse(const QByteArray& text) { return OrderedJson::parse(text.constData()); }
// The compact dump keeps the JSON type visible: 1 and 1.0 differ, and texts keep their quotes, so
// a comparison checks type and value together.
QByteArray dumpOf(const OrderedJson& value) { return QByteArray::fromStdString(value.dump()); }
} // namespace

// The record is tested purely in memory. Stored JSON goes through fromJson(), which applies
// defaults, limits and fallbacks, and the outcome is read through the getters or through toJson().
// Changes go through copyWith(), which gives a new record and leaves the old one as it was.
class TestStoreUiPreferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultsInKeyOrder_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("list") << QByteArray("[1,2]");
        QTest::newRow("text") << QByteArray("\"x\"");
    }
    // Input that is not an object, be it null, a list or a text, is read like an empty object and
    // gives the full default record.
    void defaultsInKeyOrder() {
        QFETCH(QByteArray, stored);
        const StoreUiPreferences prefs = StoreUiPreferences::fromJson(parse(stored));
        QVERIFY(prefs == StoreUiPreferences());
        const OrderedJson json = prefs.toJson();
        QCOMPARE(int(json.size()), StoreUiPreferences::kFieldCount);
        // This list fixes both the names and the order in which the record is written. A field
        // that is added, moved or renamed has to change here too, and the count above has to
        // match.
        const QStringList expected = {
            "languageCode", "taxIdNif", "commercialRc", "articleAi", "statisticalNis", "stampSignaturePath",
            "allowQuickSale", "barcodeQuickAddInTransaction", "showInvoicePreviewAfterSave",
            "hardwareBarcodeScannerEnabled", "productsVerticalList", "showProductImageTransaction",
            "duplicateProductLines", "showUnitInLineTable", "showTaxColumnSale", "showFavoriteProductsSale",
            "allowCreditSales", "allowPriceQuotes", "editPriceInSales", "allowSellBelowCost", "allowEditSaleDate",
            "allowEditInvoiceNumber", "autoShowPaidAmount", "allowAddBalanceFromTransaction",
            "showQtyInProductPicker", "transactionLineQtyStep", "recentSaleInvoicesRibbonLimit",
            "inventoryWarnLowStock", "preventSaleWhenOutOfStock", "showCostInInventory",
            "inventoryShowOnlyWithStock", "inventoryShowBarcodeInBrowseTable", "inventoryShowImagesInBrowseTable",
            "inventoryHideImagesInBrowseTable", "enableSounds", "notifyOutOfStock", "notifyExpiry",
            "notifyLatePayments", "notifyCalendarAppointments", "showHomeKpiStatsStrip",
            "showDashboardGreetingBanner", "showHomeFooterAfterCalendar", "showDashboardTileShortcuts",
            "startWithWindows", "startupScreen", "autoBackupOnExit", "backupDriveLetter", "secureProgramReminder",
            "rememberLoginUsername", "lastRememberedUsername", "uiTextScale", "backupFolderPath",
            "backupReminderDays", "preferredPrinterUrl", "preferredPrinterName", "invoicePaperFormat",
            "quickScratchpadNotes", "postBankPaymentsToCashBox", "postBankAccountPaymentsToCashBox",
            "postWalletPaymentsToCashBox", "postCheckPaymentsToCashBox", "chequeAlertDaysBefore",
            "chequeBankPostingMode", "cloudSyncEnabled", "cloudSyncWifiOnly", "subscriberReportSyncMinutes",
            "subscriberReportSyncEnabled", "returnWindowDays", "returnMaxAmountWithoutSupervisor"};
        QStringList keys;
        for (auto it = json.begin(); it != json.end(); ++it) {
            keys << QString::fromStdString(it.key());
        }
        QCOMPARE(keys, expected);
        QCOMPARE(StoreUiPreferences::jsonKeys(), expected);
        // Two-space indentation, reals with ".0", integers without.
        const QByteArray text = JsonText::dumpIndented(json);
        QVERIFY(text.startsWith("{\n  \"languageCode\": \"ar\",\n  \"taxIdNif\": \"\","));
        QVERIFY(text.contains("\n  \"transactionLineQtyStep\": 1.0,\n"));
        QVERIFY(text.contains("\n  \"recentSaleInvoicesRibbonLimit\": 10,\n"));
        QVERIFY(text.contains("\n  \"uiTextScale\": 1.0,\n"));
        QVERIFY(text.contains("\n  \"invoicePaperFormat\": \"a4\",\n"));
        QVERIFY(text.contains("\n  \"chequeBankPostingMode\": \"onClear\",\n"));
        // The last field closes the text with no line break after the brace.
        QVERIFY(text.endsWith("\n  \"returnMaxAmountWithoutSupervisor\": 0.0\n}"));
    }

    // One stored value under one key; the record's own JSON for that key.
    void readRules_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("expected");
        // Rows give stored and expected values as JSON text, so "\"12\"" is a stored text and "12"
        // a stored number.
        auto row = [](const char* name, const char* key, const char* stored, const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(stored) << QByteArray(expected);
        };
        // The ribbon limit is held within 3 to 100: 2 rises to 3 and 250 drops to 100.
        row("ribbon 2", "recentSaleInvoicesRibbonLimit", "2", "3");
        row("ribbon 250", "recentSaleInvoicesRibbonLimit", "250", "100");
        row("ribbon 12.9 truncated", "recentSaleInvoicesRibbonLimit", "12.9", "12");
        // A number in quotes is not converted; the default 10 applies, not 12.
        row("ribbon text", "recentSaleInvoicesRibbonLimit", "\"12\"", "10");
        // The largest unsigned 64-bit value does not fit a signed one. It has to end at the upper
        // bound 100; wrapped round to -1 it would come out as 3.
        row("ribbon huge unsigned", "recentSaleInvoicesRibbonLimit", "18446744073709551615", "100");
        row("qty step 0", "transactionLineQtyStep", "0", "0.01");
        row("qty step 1000", "transactionLineQtyStep", "1000", "999.0");
        row("qty step text", "transactionLineQtyStep", "\"2\"", "1.0");
        row("text scale 2", "uiTextScale", "2", "1.35");
        // The rows named "absent" store an explicit null, which is read like a missing key.
        row("text scale absent", "uiTextScale", "null", "1.0");
        row("return ceiling negative", "returnMaxAmountWithoutSupervisor", "-5", "0.0");
        row("return ceiling huge", "returnMaxAmountWithoutSupervisor", "1e15", "1000000000000.0");
        row("reminder null", "backupReminderDays", "null", "2");
        row("reminder -3", "backupReminderDays", "-3", "0");
        row("reminder 400", "backupReminderDays", "400", "90");
        // A boolean is not taken as the number 1, so the default 2 applies.
        row("reminder bool", "backupReminderDays", "true", "2");
        row("cheque alert 1000", "chequeAlertDaysBefore", "1000", "365");
        row("sync minutes 0", "subscriberReportSyncMinutes", "0", "1");
        row("return window 5000", "returnWindowDays", "5000", "3650");
        row("drive lower with spaces", "backupDriveLetter", "\" d \"", "\"D\"");
        row("drive two letters", "backupDriveLetter", "\"DE\"", "\"C\"");
        row("drive digit", "backupDriveLetter", "\"1\"", "\"C\"");
        row("drive empty", "backupDriveLetter", "\"\"", "\"C\"");
        // The letter is a single one but lies outside A to Z, so it falls back to C like a digit
        // does.
        row("drive non-latin letter", "backupDriveLetter", "\"\\u00e9\"", "\"C\"");
        row("drive absent", "backupDriveLetter", "null", "\"C\"");
        // A number stored for the notes gives empty notes without being reported as failed, unlike
        // a number stored for taxIdNif in wrongTypeFallsBackAlone.
        row("notes number", "quickScratchpadNotes", "5", "\"\"");
        row("notes untrimmed", "quickScratchpadNotes", "\"  a note \"", "\"  a note \"");
        row("mode onIssue", "chequeBankPostingMode", "\"onIssue\"", "\"onIssue\"");
        // The posting mode must match exactly, in case and spacing. The paper format further down
        // is more lenient: it ignores case and outer spaces and also accepts other spellings and
        // the bare number 58.
        row("mode lower case", "chequeBankPostingMode", "\"onissue\"", "\"onClear\"");
        row("mode leading space", "chequeBankPostingMode", "\" onIssue\"", "\"onClear\"");
        row("paper roll57 mixed case", "invoicePaperFormat", "\" Roll57 \"", "\"thermal58\"");
        row("paper 80", "invoicePaperFormat", "\"80\"", "\"thermal80\"");
        row("paper number 58", "invoicePaperFormat", "58", "\"thermal58\"");
        row("paper unknown", "invoicePaperFormat", "\"letter\"", "\"a4\"");
        row("language en with spaces", "languageCode", "\" en \"", "\"en\"");
        row("language absent", "languageCode", "null", "\"ar\"");
        // An empty text is a value of its own here; only null brings back "home".
        row("startup empty stays empty", "startupScreen", "\"\"", "\"\"");
        row("startup absent", "startupScreen", "null", "\"home\"");
    }
    // Puts one value into an otherwise empty object and reads back that single key, so the other
    // fields are at their defaults and cannot affect the result.
    void readRules() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, expected);
        OrderedJson object = OrderedJson::object();
        object[key.toStdString()] = parse(stored);
        QStringList failed;
        const OrderedJson out = StoreUiPreferences::fromJson(object, &failed).toJson();
        QCOMPARE(dumpOf(out[key.toStdString()]), expected);
        // Clamping and these fallbacks are silent, even for a number stored as text. The failed
        // list is kept for the cases in wrongTypeFallsBackAlone.
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(',')));
    }

    // A wrongly typed text or boolean (or drive letter) falls back for that
    // field only; the others keep their stored values.
    void wrongTypeFallsBackAlone_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("expected");
        // The stored "no" gives true, the default: the text is not interpreted at all.
        QTest::newRow("bool as text") << "allowCreditSales" << QByteArray("\"no\"") << QByteArray("true");
        QTest::newRow("text as number") << "taxIdNif" << QByteArray("12") << QByteArray("\"\"");
        QTest::newRow("drive as number") << "backupDriveLetter" << QByteArray("4") << QByteArray("\"C\"");
    }
    // The bad value joins three good ones that differ from the defaults, so a fallback of the
    // whole record would show at once. The failed list must name just the one key.
    void wrongTypeFallsBackAlone() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, expected);
        OrderedJson object = parse(R"({"enableSounds": false, "commercialRc": " RC-9 ", "returnWindowDays": 30})");
        object[key.toStdString()] = parse(stored);
        QStringList failed;
        const StoreUiPreferences prefs = StoreUiPreferences::fromJson(object, &failed);
        QCOMPARE(failed, QStringList{key});
        QCOMPARE(dumpOf(prefs.toJson()[key.toStdString()]), expected);
        QCOMPARE(prefs.enableSounds(), false);
        QCOMPARE(prefs.commercialRc(), QStringLiteral("RC-9"));
        QCOMPARE(prefs.returnWindowDays(), qint64(30));
    }

    // The two image switches are opposites. When both are stored as true, hiding wins and showing
    // is reported as false; with neither stored, images are shown.
    void imageSwitchesAndNotes() {
        const auto both = StoreUiPreferences::fromJson(
            parse(R"({"inventoryHideImagesInBrowseTable": true, "inventoryShowImagesInBrowseTable": true})"));
        QCOMPARE(both.inventoryShowImagesInBrowseTable(), false);
        QCOMPARE(both.inventoryHideImagesInBrowseTable(), true);
        const auto none = StoreUiPreferences::fromJson(parse("{}"));
        QCOMPARE(none.inventoryShowImagesInBrowseTable(), true);
        QCOMPARE(none.inventoryHideImagesInBrowseTable(), false);

        OrderedJson notes = OrderedJson::object();
        notes["quickScratchpadNotes"] = std::string(50000, 'n');
        // Overlong notes are cut rather than rejected: of 50000 characters the first 48000 can
        // remain.
        QCOMPARE(StoreUiPreferences::fromJson(notes).quickScratchpadNotes().size(), 48000);
    }

    // Limits are not applied evenly. copyWith() clamps the ribbon limit at once, 1000 to 100 and 1
    // to 3, but takes the quantity step and text scale as given; these are clamped only when the
    // record is read back from JSON.
    void copyWithAndRoundTrip() {
        const StoreUiPreferences base;
        QCOMPARE(base.copyWith({.recentSaleInvoicesRibbonLimit = 1000}).recentSaleInvoicesRibbonLimit(), qint64(100));
        QCOMPARE(base.copyWith({.recentSaleInvoicesRibbonLimit = 1}).recentSaleInvoicesRibbonLimit(), qint64(3));
        const StoreUiPreferences big = base.copyWith({.transactionLineQtyStep = 5000.0, .uiTextScale = 3.0});
        QCOMPARE(big.transactionLineQtyStep(), 5000.0);
        QCOMPARE(big.uiTextScale(), 3.0);
        const StoreUiPreferences again = StoreUiPreferences::fromJson(big.toJson());
        // The step of 5000 and the scale of 3 passed through toJson() unclamped, and fromJson()
        // brought them to 999 and 1.35.
        QCOMPARE(again.transactionLineQtyStep(), 999.0);
        QCOMPARE(again.uiTextScale(), 1.35);
        // One field changes, nothing else does.
        const StoreUiPreferences one = base.copyWith({.notifyExpiry = true});
        // Shows first that the comparison notices a single changed field; otherwise the equality
        // on the next line would prove little.
        QVERIFY(!(one == base));
        QVERIFY(one.copyWith({.notifyExpiry = false}) == base);
        // Generic boolean access used by switch rows.
        QCOMPARE(base.withBoolField("enableSounds", false).enableSounds(), false);
        QCOMPARE(base.boolField("enableSounds"), std::optional<bool>(true));
        // A key that exists but is not a boolean gives no value instead of false, so a caller can
        // tell the two apart.
        QCOMPARE(base.boolField("languageCode"), std::nullopt);
        // An unknown key is ignored and the record comes back equal.
        QVERIFY(base.withBoolField("nope", true) == base);
        // A full record survives toJson and fromJson unchanged.
        const StoreUiPreferences full = base.copyWith({.languageCode = "en",
                                                       .stampSignaturePath = "/tmp/stamp.png",
                                                       .allowQuickSale = false,
                                                       .transactionLineQtyStep = 0.25,
                                                       .backupDriveLetter = "D",
                                                       .invoicePaperFormat = InvoicePaperFormat::thermal80,
                                                       .quickScratchpadNotes = " keep  spaces ",
                                                       .chequeBankPostingMode = "onIssue",
                                                       .returnMaxAmountWithoutSupervisor = 5000.0});
        QVERIFY(StoreUiPreferences::fromJson(full.toJson()) == full);
    }

    void cashBoxRule_data() {
        QTest::addColumn<QVariant>("type"); // null QVariant stands for none
        QTest::addColumn<bool>("withDefaults");
        QTest::addColumn<bool>("allSwitchesFlipped");
        // Payments without a type, in cash or of an unknown type reach the cash box whatever the
        // switches say.
        QTest::newRow("none") << QVariant() << true << true;
        QTest::newRow("cash") << QVariant("cash") << true << true;
        QTest::newRow("unknown") << QVariant("barter") << true << true;
        QTest::newRow("card follows wallet") << QVariant("card") << true << false;
        QTest::newRow("wallet") << QVariant("wallet") << true << false;
        QTest::newRow("Transfer follows bank") << QVariant(" Transfer") << true << false;
        QTest::newRow("bank") << QVariant("bank") << true << false;
        QTest::newRow("check") << QVariant("check") << false << true;
        // Deferred and split payments are recorded under neither setting, so no switch tested here
        // turns them on.
        QTest::newRow("deferred") << QVariant("deferred") << false << false;
        QTest::newRow("split") << QVariant("SPLIT") << false << false;
    }
    // Each payment type is tried under the defaults and with the four posting switches reversed. A
    // type whose answer changes depends on a switch; one whose answer stays the same does not.
    void cashBoxRule() {
        QFETCH(QVariant, type);
        QFETCH(bool, withDefaults);
        QFETCH(bool, allSwitchesFlipped);
        // A stored code is read as its kind, then the kind's rule decides.
        const PaymentKind kind = PaymentKinds::fromStored(type.isValid() ? type.toString() : QString());
        const StoreUiPreferences defaults;
        QCOMPARE(defaults.recordsCashBoxFor(kind), withDefaults);
        // Bank, bank account and wallet posting are on by default and check posting is off, so
        // each switch is set to its opposite.
        const StoreUiPreferences flipped = defaults.copyWith({.postBankPaymentsToCashBox = false,
                                                              .postBankAccountPaymentsToCashBox = false,
                                                              .postWalletPaymentsToCashBox = false,
                                                              .postCheckPaymentsToCashBox = true});
        QCOMPARE(flipped.recordsCashBoxFor(kind), allSwitchesFlipped);
    }

    void driveLetter_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("g") << " g " << "G";
        QTest::newRow("Z") << "Z" << "Z";
        QTest::newRow("two") << "CD" << "C";
        QTest::newRow("colon") << "D:" << "C";
        QTest::newRow("arabic letter") << "د" << "C";
        QTest::newRow("empty") << "" << "C";
    }
    // Calls the rule directly, without JSON. A single letter from A to Z is trimmed and made upper
    // case; anything else gives C. No letter is picked out of longer input, so "D:" gives C and
    // not D.
    void driveLetter() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(StoreUiPreferences::sanitizeDriveLetter(input), expected);
    }
};

QTEST_GUILESS_MAIN(TestStoreUiPreferences)
#include "tst_store_settings_preferences.moc"
