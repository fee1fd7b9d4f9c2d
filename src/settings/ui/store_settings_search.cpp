/*
 * Builds the list of settings that can be searched and picks the entries that match a query. The
 * catalog is put together on each call from localized texts, and the Access flags decide which
 * team, startup and reset entries go in. Filtering normalizes the query once, then looks for it in
 * one joined string per entry made of title, subtitle, panel and keywords. Nothing is kept between
 * calls, so the caller holds the results and uses each entry's section number to find the page.
 */
#include "settings/ui/store_settings_search.h"

#include "l10n/app_localizations.h"

using L = AppLocalizations;

namespace {
// Further search words of an entry. They are the same in both languages (so
// English words find entries in Arabic and the other way round) and are only
// matched, never shown.
QStringList words(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* w : list) {
        // The literals include Arabic, so they are read as UTF-8.
        out << QString::fromUtf8(w);
    }
    return out;
}
} // namespace

// Joins the parts in a fixed order with single spaces, so a query may run across two neighbouring
// parts. Keywords "tax" and "tva" end the text as "tax tva": the query "tax tva" matches them,
// while "tva tax" does not, since the words are not looked up one by one.
QString SettingsSearchEntry::searchableText() const {
    QStringList parts{title};
    if (subtitle) {
        parts << *subtitle;
    }
    parts << panelTitle;
    parts << keywords;
    return parts.join(QLatin1Char(' '));
}

QList<SettingsSearchEntry> StoreSettingsSearch::buildStoreSettingsSearchCatalog(const Access& a) {
    QList<SettingsSearchEntry> c;
    // The values are placed by position, so their order here must follow the members of
    // SettingsSearchEntry. An entry added without keywords is found by its title, subtitle and
    // panel alone.
    auto add = [&c](int section, const QString& panel, const QString& title, std::optional<QString> sub,
                    const char* icon, const QStringList& keywords = {}) {
        c.append({section, panel, title, std::move(sub), QString::fromLatin1(icon), keywords});
    };
    const auto none = std::nullopt;

    // Section 0: general
    const QString store = L::secCardStoreLang();
    add(0, L::secCardStoreLang(), L::secLangLabel(), L::secLangArabic(), "language", words({"English", "language", "لغة"}));
    add(0, store, L::secStoreName(), none, "store", words({"store", "shop", "متجر", "اسم"}));
    add(0, store, L::secStoreAddress(), none, "place", words({"address", "عنوان"}));
    add(0, store, L::voucherFieldPhone(), none, "phone_android", words({"phone", "هاتف", "tel"}));
    add(0, store, L::secPhoneAlt(), none, "phone");
    add(0, store, L::secCountry(), none, "public", words({"country", "بلد"}));
    add(0, L::settingsRequireStaffLoginTitle(),
        L::settingsSearchStaffLoginTitle(), L::settingsRequireStaffLoginSub(),
        "person_lock", words({"login", "staff", "security", "دخول", "موظفين", "أمان", "تسجيل"}));
    // The names of the screens that can be chosen serve as keywords, so typing one of them leads
    // to the startup setting.
    QStringList startupWords{L::secStartupHome()};
    startupWords << L::secStartupSale() << L::secStartupPurchase()
                 << L::secStartupInventory() << L::secStartupCash()
                 << L::secStartupExpense() << words({"startup", "تشغيل"});
    add(0, L::settingsSearchStartupPanel(), L::secStartupScreenLabel(), none, "start", startupWords);
    // Guests get no entry for starting with Windows, so their search cannot lead to it.
    if (!a.isGuest) {
        add(0, L::secStartup(), L::secWinStartup(), L::secWinStartupSub(), "desktop_windows",
            words({"windows", "boot", "ويندوز"}));
    }
    const QString team = L::settingsSearchTeamPanel();
    if (a.showTeam) {
        add(0, team, team, L::settingsTeamProgramCardBody(), "groups", words({"team", "employees", "فريق", "موظف"}));
    }
    // Managing users adds an entry to the team group but does not replace showTeam: with showTeam
    // false, this entry stays out even if canManageUsers is true.
    if (a.showTeam && a.canManageUsers) {
        add(0, team, L::settingsTeamOpenFullManager(), none, "manage_accounts");
    }
    // The idle lock and the program unlock are listed for the owner only, in line with the save,
    // which changes the unlock password only for that role.
    if (a.showTeam && a.isOwner) {
        add(0, L::settingsTeamProgramCardTitle(), L::secIdleLockToggle(), L::secIdleLockToggleSub(), "timer",
            words({"idle", "lock", "timeout", "خمول", "قفل"}));
        add(0, team, L::settingsProgramUnlockTitle(), L::settingsProgramUnlockSub(), "lock",
            words({"password", "unlock", "كلمة مرور", "قفل"}));
    }

    // Section 1: branding
    add(1, L::secLogoStamp(), L::secLogoPath(), L::secLogoPathHint(), "photo", words({"logo", "شعار", "image"}));
    add(1, L::secLogoStamp(), L::secStampPath(), L::secStampPathHint(), "draw",
        words({"stamp", "signature", "ختم", "توقيع"}));
    // The colour names come from the caller through Access, so a search for one colour finds the
    // theme setting.
    add(1, L::secAppearance(), L::secThemeColor(), none, "palette", a.themeColorLabels);
    const QString appearance = L::secAppearance();
    add(1, appearance, L::themeDarkTooltip(), L::secDarkModeSub(), "dark_mode", words({"dark", "light", "داكن", "فاتح"}));
    add(1, appearance, L::secUiTextScale(), L::secUiTextScaleSub(), "format_size",
        words({"font", "size", "text", "حجم", "نص"}));

    // Section 2: finance
    const QString finance = L::secFinanceTax();
    add(2, finance, L::secCurrency(), none, "currency_exchange", words({"currency", "عملة", "dinar", "dollar"}));
    add(2, finance, L::secSubunitName(), L::secSubunitHint(), "payments");
    add(2, finance, L::secDecimalPlaces(), none, "format_list_numbered");
    add(2, finance, L::secTaxPercent(), none, "percent", words({"tax", "tva", "ضريبة"}));
    // The heading carries the four number labels as keywords. A query for the secTaxNif() label
    // therefore returns both this entry and the one for the field itself.
    add(2, finance, L::secTaxIdsTitle(), none, "badge", {L::secTaxNif(), L::secTaxRc(), L::secTaxAi(), L::secTaxNis()});
    add(2, finance, L::secTaxNif(), none, "tag");
    add(2, finance, L::settingsSearchTaxRc(), none, "tag");
    add(2, finance, L::secTaxAi(), none, "tag");
    add(2, finance, L::settingsSearchTaxNis(), none, "tag");

    // Section 3: alerts
    const QString notify = L::settingsSearchNotifyPanel();
    add(3, L::secNotifyBackup(), L::secSounds(), L::secSoundsSub(), "volume_up");
    add(3, notify, L::secNotifyCalendarAppointments(), L::secNotifyCalendarAppointmentsSub(), "event_note");
    add(3, notify, L::secNotifyStock(), L::secNotifyStockSub(), "inventory_2");
    add(3, notify, L::secNotifyExpiry(), L::secNotifyExpirySub(), "event_busy");
    add(3, notify, L::secNotifyLate(), L::secNotifyLateSub(), "schedule");
    add(3, notify, L::secAutoBackupExit(), L::secAutoBackupExitSub(), "logout", words({"backup", "نسخ"}));
    add(3, notify, L::secBackupFolder(), L::secBackupFolderSub(), "folder_special");

    // Section 4: sales
    const QString sale = L::settingsSearchSalePanel();
    // Shared by all rows of the table below, so "invoice" brings up every one of them, whatever
    // its own title says.
    const QStringList saleWords = words({"sale", "invoice", "بيع", "فاتورة"});
    // Title and subtitle of each sales switch; the row's place in this table also selects its
    // icon.
    const std::pair<QString, QString> saleRows[] = {
        {L::secRecentSaleRibbonLimit(), L::secRecentSaleRibbonLimitSub()},
        {L::secHardwareBarcodeScanner(), L::secHardwareBarcodeScannerSub()},
        {L::secBarcodeQuickAdd(), L::secBarcodeQuickAddSub()},
        {L::secProdVertical(), L::secProdVerticalSub()},
        {L::secProdImage(), L::secProdImageSub()},
        {L::secDupLines(), L::secDupLinesSub()},
        {L::secShowUnit(), L::secShowUnitSub()},
        {L::secShowTaxCol(), L::secShowTaxColSub()},
        {L::secFavSale(), L::secFavSaleSub()},
        {L::secCreditSale(), L::secCreditSaleSub()},
        {L::secPostBankToCashBox(), L::secPostBankToCashBoxSub()},
        {L::secPostWalletToCashBox(), L::secPostWalletToCashBoxSub()},
        {L::secPostCheckToCashBox(), L::secPostCheckToCashBoxSub()},
        {L::secPriceQuotes(), L::secPriceQuotesSub()},
        {L::secEditPriceAdd(), L::secEditPriceAddSub()},
        {L::secSellBelowCost(), L::secSellBelowCostSub()},
        {L::secEditInvDate(), L::secEditInvDateSubAllowed()},
        {L::secEditInvNo(), L::secEditInvNoSub()},
        {L::secAutoPaid(), L::secAutoPaidSub()},
        {L::secAddBalTx(), L::secAddBalTxSub()},
        {L::secQtyPicker(), L::secQtyPickerSub()},
    };
    // Runs parallel to saleRows: index 3 pairs "view_list" with secProdVertical(). A row inserted
    // in one array needs its partner at the same place in the other.
    const char* saleIcons[] = {"receipt_long", "barcode_reader", "add_shopping_cart", "view_list", "image",
                               "content_copy", "straighten", "receipt", "star", "credit_score", "account_balance",
                               "account_balance_wallet", "payments", "request_quote", "edit", "trending_down",
                               "calendar_month", "numbers", "paid", "wallet", "exposure"};
    // The bound is the length of both arrays, 21. It has to change with them: too low and the last
    // rows never reach the catalog, too high and the loop reads past the end.
    for (int i = 0; i < 21; ++i) {
        add(4, sale, saleRows[i].first, saleRows[i].second, saleIcons[i], saleWords);
    }
    add(4, L::secSaleUi(), L::secLineQtyStep(), L::secLineQtyStepHint(), "unfold_more");

    // Section 5: stock
    const QString stock = L::secInventoryWarn();
    // Given to the five switches below but not to the low stock field, which is found by its own
    // texts.
    const QStringList stockWords = words({"stock", "inventory", "مخزون"});
    add(5, stock, L::secLowStockField(), L::secLowStockFieldHint(), "warning");
    add(5, stock, L::secWarnLow(), L::secWarnLowSub(), "notification_important", stockWords);
    add(5, stock, L::secPreventOos(), L::secPreventOosSub(), "block", stockWords);
    add(5, stock, L::secCostInv(), L::secCostInvSub(), "calculate", stockWords);
    add(5, stock, L::secInvOnlyStock(), L::secInvOnlyStockSub(), "filter_alt", stockWords);
    add(5, stock, L::secInvShowBarcodeTable(), L::secInvShowBarcodeTableSub(), "qr_code", stockWords);
    const QString warehouses = L::warehousesPanelTitle();
    add(5, warehouses, warehouses, L::settingsSearchWarehousesSub(), "warehouse",
        words({"warehouse", "warehouses", "مخزن", "مخازن", "مستودع"}));
    add(5, warehouses, L::warehouseEditTitle(), L::settingsSearchWarehouseEditSub(), "edit",
        words({"edit warehouse", "تعديل مخزن"}));

    // Section 6: dashboard
    const QString dash = L::settingsSearchDashPanel();
    const QStringList dashWords = words({"dashboard", "home", "لوحة", "رئيسية"});
    add(6, dash, L::secHomeMainScreen(), L::secHomeMainScreenSub(), "home", dashWords);
    add(6, dash, L::secHomeGreetingBanner(), L::secHomeGreetingBannerSub(), "waving_hand", dashWords);
    add(6, dash, L::secHomeKpiStrip(), L::secHomeKpiStripSub(), "insights", dashWords);
    add(6, dash, L::secHomeFooterAfterCalendar(), L::secHomeFooterAfterCalendarSub(), "view_day", dashWords);
    // The text for the switched-off reminder is a keyword, so that choice can be searched too.
    // "backup" is a keyword here and on the automatic backup in section 3, so the query finds
    // both.
    QStringList reminderWords{L::secBackupReminderOff()};
    reminderWords << words({"reminder", "تذكير", "backup", "نسخ"});
    add(6, L::secDashSecurity(), L::secBackupReminderLabel(), L::secBackupReminderDashboardHint(), "schedule",
        reminderWords);
    add(6, dash, L::reorderTilesTitle(), none, "reorder");
    add(6, dash, L::secDashTileLabelsSection(), L::secDashTileLabelsHint(), "label");
    // The tiles' shortcuts have one control, the button that customises
    // them: a search for the shortcuts leads there, not to a heading of its
    // own with nothing under it.
    QStringList shortcutWords{L::secDashTileShortcuts(), L::secDashTileShortcutsSub()};
    shortcutWords << words({"shortcut", "اختصار", "quick"});
    add(6, dash, L::secDashShortcutsCustomize(), L::secDashShortcutsDialogHint(), "tune", shortcutWords);

    // Section 7: data
    add(7, L::secExcelImportCard(), L::secExcelImportOpen(), L::secExcelImportHint(), "upload_file",
        words({"excel", "import", "استيراد"}));
    add(7, L::settingsSearchErasePanel(), L::secClearOps(), none, "cleaning_services",
        words({"clear", "مسح", "تشغيلي"}));
    // Depends on this flag alone; the guest and owner flags are not looked at here. The entry for
    // clearing operations above is added for everyone.
    if (a.canFactoryReset) {
        add(7, L::secDangerZoneTitle(), L::secFactoryReset(), L::secFactoryResetCardBody(), "restart_alt",
            words({"factory", "reset", "erase", "fresh", "مسح", "جديد", "صفر"}));
    }
    return c;
}

// Only the ends are trimmed: "  TAX " becomes "tax", but two spaces inside a query stay and must
// occur in the entry as well.
QString StoreSettingsSearch::normalizeSettingsSearchQuery(const QString& query) { return query.trimmed().toLower(); }

bool StoreSettingsSearch::settingsSearchEntryMatches(const SettingsSearchEntry& entry, const QString& normalizedQuery) {
    // Needed because every string contains the empty string: without this test a blank query would
    // match each entry.
    if (normalizedQuery.isEmpty()) {
        return false;
    }
    // Expects a query that is already lower case, as only the entry is lowered here. Any part of a
    // word will do: "voic" finds "invoice".
    return entry.searchableText().toLower().contains(normalizedQuery);
}

QList<SettingsSearchEntry> StoreSettingsSearch::filterSettingsSearchCatalog(const QList<SettingsSearchEntry>& catalog,
                                                                            const QString& rawQuery) {
    const QString q = normalizeSettingsSearchQuery(rawQuery);
    QList<SettingsSearchEntry> out;
    // A blank query gives an empty list, not the whole catalog.
    if (q.isEmpty()) {
        return out;
    }
    // Matches keep the order of the catalog, so results run from section 0 to section 7 without
    // any ranking.
    for (const SettingsSearchEntry& e : catalog) {
        if (settingsSearchEntryMatches(e, q)) {
            out.append(e);
        }
    }
    return out;
}
