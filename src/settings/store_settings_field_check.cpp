/*
 * Turns the typed settings fields into checked values, stopping at the first field that fails.
 * Each step trims or parses one text, tests it and keeps it in Values. The Outcome holds either
 * the complete values or a message, so a caller gets no half-checked input.
 */
#include "settings/store_settings_field_check.h"
#include "settings/store_settings_number_text.h"

#include "l10n/app_localizations.h"

#include <QFileInfo>

StoreSettingsFieldCheck::Outcome StoreSettingsFieldCheck::check(const Typed& typed) {
    using L = AppLocalizations;
    using N = StoreSettingsNumberText;
    auto fail = [](const QString& message) { return Outcome{std::nullopt, message}; };
    Values v;
    v.storeName = typed.storeName.trimmed();
    if (v.storeName.isEmpty()) {
        return fail(L::settingsErrStoreName());
    }
    v.currencyCode = typed.currencyCode.trimmed().toUpper();
    if (v.currencyCode.isEmpty()) {
        return fail(L::settingsErrCurrency());
    }
    v.logoPath = typed.logoPath.trimmed();
    // An empty path means no logo and skips the disk check; a folder or an absent file is refused.
    if (!v.logoPath.isEmpty() && !QFileInfo(v.logoPath).isFile()) {
        return fail(L::settingsErrLogoPath());
    }
    v.stampPath = typed.stampPath.trimmed();
    if (!v.stampPath.isEmpty() && !QFileInfo(v.stampPath).isFile()) {
        return fail(L::settingsErrStampPath());
    }
    v.backupFolderPath = typed.backupFolderPath.trimmed();
    if (!v.backupFolderPath.isEmpty() && !QFileInfo(v.backupFolderPath).isDir()) {
        return fail(L::settingsErrBackupFolder());
    }
    const auto lowStock = N::parseNumber(typed.lowStockThreshold);
    // The empty test comes first, so the value is read only when there is one; unreadable text
    // gives the same message as a number out of range.
    if (!lowStock || *lowStock < 0 || *lowStock > 1000000) {
        return fail(L::settingsErrLowStock());
    }
    v.lowStockThreshold = *lowStock;
    const auto tax = N::parseNumber(typed.taxPercent);
    if (!tax || *tax < 0 || *tax > 100) {
        return fail(L::settingsErrTax());
    }
    v.taxPercent = *tax;
    const auto step = N::parseNumber(typed.lineQtyStep);
    if (!step || *step < 0.01 || *step > 999) {
        return fail(L::settingsErrLineQtyStep());
    }
    v.lineQtyStep = *step;
    // Whole-number parsing refuses "10.5" and even "10.0" instead of rounding them.
    const auto ribbon = N::parseWholeNumber(typed.recentSaleRibbonLimit);
    if (!ribbon || *ribbon < 3 || *ribbon > 100) {
        return fail(L::settingsErrRecentSaleRibbon());
    }
    v.recentSaleRibbonLimit = *ribbon;
    // Blank or non-integer text becomes 0 and passes; "-1" parses and is refused by the range
    // test.
    v.returnWindowDays = N::parseWholeNumber(typed.returnWindowDays).value_or(0);
    if (v.returnWindowDays < 0 || v.returnWindowDays > 3650) {
        return fail(L::settingsErrReturnWindowDays());
    }
    v.returnMaxAmount = N::parseNumber(typed.returnMaxAmount).value_or(0.0);
    if (v.returnMaxAmount < 0) {
        return fail(L::settingsErrReturnMaxAmount());
    }
    return Outcome{v, QString()};
}
