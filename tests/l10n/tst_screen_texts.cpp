// The wording of the sign-in, team, session, settings and import screens, in
// both languages. These are the program's fixed texts: a change here is a
// change users see, so each is pinned word for word.
#include "l10n/app_locale_state.h"
#include "l10n/app_text_table.h"

#include <QTest>

using Lang = AppLocaleState::Language;
// Compares entries of AppTextTable with literal Arabic and English wording, one table of rows per
// group of screens. Each _data function calls columns() first and then row() for each key, and the
// slot of the same name runs check() once per row. The language is passed to the lookup as an
// argument, so the tests neither set nor depend on the application's current language. The
// metatype declaration lets an AppTextKey be stored in a test data column.
Q_DECLARE_METATYPE(AppTextKey)

class TestScreenTexts : public QObject {
    Q_OBJECT
private:
    // The values are streamed in the order of columns(): key, Arabic, English. Qt Test checks
    // their types but cannot notice two swapped strings, so the argument order matters. The
    // literals are decoded as UTF-8, where an Arabic letter takes two bytes: "حفظ" is six bytes
    // and three characters.
    static void row(const char* name, AppTextKey key, const char* ar, const char* en) {
        QTest::newRow(name) << key << QString::fromUtf8(ar) << QString::fromUtf8(en);
    }

    // QFETCH looks a column up by the variable's name, so key, ar and en must match the names in
    // columns(). A failed QCOMPARE returns from this function only, not from the calling slot;
    // when the Arabic differs, the English of that row is not compared.
    static void check() {
        QFETCH(AppTextKey, key);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        QCOMPARE(AppTextTable::text(key, Lang::Arabic), ar);
        QCOMPARE(AppTextTable::text(key, Lang::English), en);
    }

    // Has to run before the first row(), because newRow() needs existing columns. Each _data
    // function calls it anew, since Qt Test gives each test function its own table.
    static void columns() {
        QTest::addColumn<AppTextKey>("key");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
    }

private Q_SLOTS:
    // Qt Test finds this table by name: the slot's name plus _data. Renaming one without the other
    // separates the rows from their check.
    void settingsFrameAndNavigation_data() {
        columns();
        using K = AppTextKey;
        row("title", K::settingsScreenTitle, "الإعدادات", "Settings");
        // The ampersand is compared as a plain character; no widget is involved that could take it
        // for a shortcut mark.
        row("subtitle", K::settingsHeaderSubtitle, "اضبط المتجر والواجهة والنسخ الاحتياطي", "Store, UI & backups");
        row("save", K::settingsSaveButton, "حفظ الإعدادات", "Save settings");
        // The closing full stop is part of both texts, as it is in the "no match" row, while the
        // titles and button labels around them have none.
        row("saved", K::settingsSavedOk, "تم حفظ إعدادات المتجر.", "Store settings saved.");
        row("no match", K::settingsSearchEmpty, "لا توجد نتائج مطابقة.", "No matching settings.");
        row("nav branding", K::settingsNavBranding, "الهوية", "Branding");
        row("nav finance", K::settingsNavFinance, "مالية", "Finance");
        row("nav alerts", K::settingsNavAlerts, "تنبيهات", "Alerts");
        row("nav sales", K::settingsNavSales, "البيع", "Sales");
        row("nav stock", K::settingsNavStock, "المخزون", "Stock");
        row("nav home", K::settingsNavHome, "الرئيسية", "Dashboard");
        row("nav data", K::settingsNavData, "البيانات", "Data");
        row("home actions", K::settingsHomeActionsMenu, "إجراءات الشاشة الرئيسية", "Home screen actions");
        row("team actions", K::settingsTeamActionsMenu, "إجراءات الفريق والأمان", "Team & security actions");
        row("reorder", K::reorderTilesTitle, "ترتيب مربعات لوحة التحكم", "Reorder dashboard tiles");
    }
    void settingsFrameAndNavigation() { check(); }

    void settingsFields_data() {
        columns();
        using K = AppTextKey;
        row("country", K::secCountry, "الدولة / المنطقة", "Country / region");
        row("store and language", K::secCardStoreLang, "المتجر واللغة", "Store & language");
        row("language", K::secLangLabel, "اللغة", "Language");
        // This key has a voucher prefix, unlike its neighbours, so a search for the settings keys
        // by prefix misses it.
        row("phone", K::voucherFieldPhone, "رقم الهاتف", "Phone");
        row("other phone", K::secPhoneAlt, "رقم هاتف إضافي", "Alternate phone");
        row("logo", K::secLogoPath, "شعار المتجر (ملف)", "Store logo (file)");
        row("logo hint", K::secLogoPathHint, "اختر صورة من الجهاز (PNG أو JPG)", "Pick an image (PNG or JPG)");
        row("stamp", K::secStampPath, "التوقيع أو الختم (ملف)", "Stamp / signature (file)");
        row("pick image", K::secPickImageTooltip, "اختيار ملف صورة", "Choose image file");
        row("text size", K::secUiTextScale, "حجم خط الواجهة", "Interface text size");
        row("dark sub", K::secDarkModeSub, "تباين أفضل في الإضاءة المنخفضة", "Better contrast in low light");
        row("tax rate", K::secTaxPercent, "نسبة الضريبة %", "Tax rate %");
        row("decimals", K::secDecimalPlaces, "عدد الأجزاء العشرية", "Decimal places");
        row("subunit", K::secSubunitName, "اسم أجزاء العملة", "Subunit name");
        row("credit sale", K::secCreditSale, "السماح بالبيع بالأجل", "Allow credit sales");
        row("cash box title", K::secCashBoxByPaymentTitle, "حركة الصندوق حسب طريقة الدفع",
            "Cash box entries by payment method");
        // The guillemets around the Arabic word belong to the text; the English has no quotation
        // marks.
        row("card to cash box", K::secPostBankToCashBox, "تسجيل «بطاقة» في الصندوق", "Post card payments to cash box");
        // The minus is the mathematical sign U+2212, not the keyboard hyphen. Typing a hyphen in
        // either the table or this row makes the comparison fail, although the two look alike.
        row("line qty step", K::secLineQtyStep, "خطوة الكمية في جدول الفاتورة (+/−)", "Invoice line qty step (+/−)");
        row("block oos", K::secPreventOos, "منع البيع عند نفاد الكمية", "Block sale when out of stock");
        // The Arabic text reads "نفاد" (running out); "نفاذ" would be a misspelling.
        row("stock alerts", K::secNotifyStock, "إشعارات نفاد الكمية", "Low quantity alerts");
        // The shadda in "مرّت" is a character of its own. QString equality compares code units
        // without normalising, so the word with and without the mark counts as two different
        // texts.
        row("backup reminder", K::secBackupReminderLabel, "تذكير بالنسخ إن مرّت (أيام)", "Remind to back up after (days)");
        // The ellipsis is the single character U+2026; three separate dots would not match. The
        // same holds for the other rows that end in one.
        row("backup folder pick", K::secBackupFolderPick, "اختيار مجلد…", "Choose folder…");
        row("backup default", K::secBackupFolderClear, "مسار افتراضي", "Use default path");
        row("idle lock", K::secIdleLockToggle, "تفعيل قفل الشاشة بعد الخمول", "Enable idle screen lock");
        row("dashboard layout", K::secDashSecurity, "لوحة التحكم", "Dashboard layout");
        row("team card", K::settingsTeamProgramCardTitle, "الموظفين وكلمة مرور البرنامج",
            "Employees & program password");
        row("shared password", K::settingsProgramUnlockPassword, "كلمة المرور الموحّدة", "Shared password");
        row("staff gate", K::settingsRequireStaffLoginTitle, "تسجيل دخول الموظفين قبل الدخول",
            "Require staff login before entry");
    }
    void settingsFields() { check(); }

    void dangerZone_data() {
        columns();
        using K = AppTextKey;
        row("title", K::secDangerZoneTitle, "مسح البيانات", "Erase data");
        // Both sentences form one entry, so the space between them is pinned as well.
        row("hint", K::secDangerZoneHint, "عمليات حذف لا يمكن التراجع عنها بسهولة. خذ نسخة احتياطية أولاً.",
            "Destructive actions that are hard to undo. Create a backup first.");
        row("clear ops", K::secClearOps, "مسح البيانات التشغيلية", "Clear operational data");
        row("factory reset", K::secFactoryReset, "مسح كل البيانات والبدء من جديد", "Erase all data & start fresh");
        row("fresh start", K::secFactoryResetCardTitle, "بداية جديدة على هذا الجهاز", "Fresh start on this device");
        row("excel open", K::secExcelImportOpen, "فتح استيراد إكسل…", "Open Excel import…");
    }
    void dangerZone() { check(); }

    void signInTeamAndSession_data() {
        columns();
        using K = AppTextKey;
        // The sign-in title and the team screen title are separate keys that happen to share their
        // wording. Rewording one does not change the other, and each needs its own row updated.
        row("sign-in title", K::staffLoginHeroTitle, "الموظفين", "Employees");
        row("team screen title", K::usersSecurityScreenTitle, "الموظفين", "Employees");
        row("username hint", K::staffLoginUsernameHint, "اسم المستخدم الذي زوّدك به مالك النسخة",
            "The username provided by the store owner");
        row("remember", K::usersRememberLoginTitle, "تذكير بيانات الدخول", "Remember sign-in");
        row("remember sub", K::usersRememberLoginSub, "حفظ بيانات تسجيل الدخول", "Keep login ID for next sign-in");
        row("enter", K::enterAction, "دخول", "Enter");
        row("roster", K::usersTeamRosterTitle, "قائمة الموظفين", "Employee roster");
        row("add member", K::usersAddSectionTitle, "إضافة عضو", "Add member");
        row("remove member", K::usersDeleteConfirmTitle, "حذف العضو", "Remove member");
        row("search", K::usersSearchHint, "بحث في الموظفين…", "Search employees…");
        row("security section", K::usersSecuritySectionTitle, "وصول الموظفين والأمان", "Employee access & security");
        row("secure app", K::usersSecureProgramTitle, "تأمين البرنامج", "Secure application");
        row("refresh", K::usersRefreshTooltip, "تحديث القائمة", "Refresh list");
        row("settings tooltip", K::usersOpenSettingsTooltip, "الإعدادات", "Settings");
        row("choose account", K::roleQuickLoginPickUser, "اختر الحساب", "Choose account");
        // This row and "session sheet" have the same English, but the Arabic here ends in the
        // extra word "حالياً". Only the Arabic comparison would reveal that the two entries had
        // been swapped.
        row("already signed in", K::roleQuickLoginAlreadySignedIn, "أنت مسجّل الدخول حالياً", "You are signed in");
        row("session sheet", K::accountSessionSheetTitle, "أنت مسجّل الدخول", "You are signed in");
        row("active chip", K::accountSessionActiveChip, "جلسة نشطة", "Active session");
        row("reset sent", K::authResetSentTitle, "تم إرسال كلمة المرور المؤقتة", "Temporary password sent");
    }
    void signInTeamAndSession() { check(); }

    // To pin another text of this screen, add a row here; the slot below needs no change.
    void spreadsheetImport_data() {
        columns();
        using K = AppTextKey;
        row("title", K::excelImportScreenTitle, "استيراد بيانات من إكسل", "Import data from Excel");
        row("columns", K::excelImportColumnsTitle, "أعمدة الملف المتوقعة", "Expected file columns");
        row("template", K::excelImportDownloadTemplate, "تحميل قالب إكسل", "Download Excel template");
        row("pick", K::excelImportPickFile, "اختيار ملف…", "Choose file…");
    }
    void spreadsheetImport() { check(); }
};

// Runs on a QCoreApplication without a display, which is enough because only strings are read and
// no widget is created.
QTEST_GUILESS_MAIN(TestScreenTexts)
#include "tst_screen_texts.moc"
