/*
 * Turns what was typed and switched on the settings screen into two outputs: a filled bundle left
 * in _result, and security preferences handed straight to the service context. The raw texts pass
 * through one check first, the checked values then go into the working copy _b, and the password
 * rules come last. A failed check or password rule shows a notice and returns false before either
 * output is written, though a password failure leaves _b already filled.
 */
#include "settings/ui/store_settings_screen.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/password_crypto.h"
#include "l10n/app_localizations.h"
#include "settings/store_settings_field_check.h"
#include "settings/store_ui_preferences.h"

#include <QLineEdit>

// The save: the typed fields checked in order (StoreSettingsFieldCheck),
// the working copy filled, the security preferences replaced in the service.

using L = AppLocalizations;

bool StoreSettingsScreen::save() {
    auto fail = [this](const QString& message) {
        showNotice(message);
        return false;
    };
    StoreSettingsFieldCheck::Typed typed;
    typed.storeName = _storeName->text();
    typed.currencyCode = _currencyCode->text();
    typed.logoPath = _logoPath->text();
    typed.stampPath = _stampPath->text();
    typed.backupFolderPath = _backupFolderPath->text();
    typed.lowStockThreshold = _lowStock->text();
    typed.taxPercent = _taxPercent->text();
    typed.lineQtyStep = _lineQtyStep->text();
    typed.recentSaleRibbonLimit = _recentSaleRibbonCount->text();
    typed.returnWindowDays = _returnWindowDays->text();
    typed.returnMaxAmount = _returnMaxAmount->text();
    const StoreSettingsFieldCheck::Outcome checked = StoreSettingsFieldCheck::check(typed);
    // No values means a field was refused; _b is still untouched here.
    if (!checked.values) {
        return fail(checked.message);
    }
    const StoreSettingsFieldCheck::Values& v = *checked.values;

    _b.storeName = v.storeName;
    _b.storeCountry = _country->text().trimmed();
    _b.storeAddress = _address->text().trimmed();
    _b.storePhone = _phone->text().trimmed();
    _b.storePhoneAlt = _phoneAlt->text().trimmed();
    // An empty path is stored as no logo at all, not as an empty string.
    _b.storeLogoPath = v.logoPath.isEmpty() ? std::nullopt : std::optional<QString>(v.logoPath);
    _b.themeColorKey = _themeColorKey;
    _b.baseCurrencyCode = v.currencyCode;
    // A blank subunit field keeps the name _b already holds.
    if (!_currencySubunit->text().trimmed().isEmpty()) {
        _b.currencySubunitName = _currencySubunit->text().trimmed();
    }
    _b.currencyParts = _currencyParts;
    _b.taxPercent = v.taxPercent;
    _b.isDarkMode = _isDarkMode;
    _b.lowStockThreshold = v.lowStockThreshold;
    // Built from nothing on each save, so a label the user has cleared drops out of the bundle.
    StoreSettingsBundle::TileLabels labels;
    for (const QString& key : StoreSettingsBundle::dashboardTileKeys()) {
        // Every key of dashboardTileKeys() needs its line edit in _tileLabelControllers before
        // save() runs.
        const QString label = _tileLabelControllers.value(key)->text().trimmed();
        if (!label.isEmpty() && label != L::dashboardTileTitle(key)) {
            labels.emplace_back(key, label);
        }
    }
    _b.dashboardTileLabels = labels;
    _b.uiPrefs = _b.uiPrefs.copyWith({.taxIdNif = _taxNif->text().trimmed(),
                                      .commercialRc = _taxRc->text().trimmed(),
                                      .articleAi = _taxAi->text().trimmed(),
                                      .statisticalNis = _taxNis->text().trimmed(),
                                      .stampSignaturePath = v.stampPath,
                                      .transactionLineQtyStep = v.lineQtyStep,
                                      .recentSaleInvoicesRibbonLimit = v.recentSaleRibbonLimit,
                                      .backupDriveLetter =
                                          StoreUiPreferences::sanitizeDriveLetter(_b.uiPrefs.backupDriveLetter()),
                                      .backupFolderPath = v.backupFolderPath,
                                      .returnWindowDays = v.returnWindowDays,
                                      .returnMaxAmountWithoutSupervisor = v.returnMaxAmount});

    const SecurityPreferences& current = _service.context().security();
    // Without a session this is false, and the save takes the branch that leaves the program
    // unlock alone.
    const bool owner = _service.context().session() && _service.context().session()->role == QLatin1String("owner");
    if (owner) {
        // Starting from the stored hash lets the owner save with both password fields empty and
        // keep the present password.
        std::optional<QString> hash = current.programUnlockPasswordHash();
        if (_programUnlockEnabled) {
            // The password is used exactly as typed: it is checked untrimmed
            // at unlock, so it is stored untrimmed.
            const QString pw1 = _programUnlockPw1 ? _programUnlockPw1->text() : QString();
            const QString pw2 = _programUnlockPw2 ? _programUnlockPw2->text() : QString();
            // One filled field is enough to count as a change: "abc" and an empty repeat end in
            // the mismatch notice.
            if (!pw1.isEmpty() || !pw2.isEmpty()) {
                if (pw1 != pw2) {
                    return fail(L::voucherErrorPasswordMismatch());
                }
                try {
                    hash = PasswordCrypto::hash(pw1);
                } catch (const PasswordCrypto::Error& e) {
                    return fail(e.message());
                }
            }
            // Reached with no hash when the unlock is switched on for the first time and no
            // password was typed.
            if (!hash || hash->trimmed().isEmpty()) {
                return fail(L::settingsErrProgramUnlockNeedsPw());
            }
        } else {
            hash.reset();
        }
        SecurityPreferences::Changes changes;
        changes.programUnlockPasswordEnabled = _programUnlockEnabled && hash && !hash->trimmed().isEmpty();
        changes.programUnlockPasswordHash = hash;
        // The removal is stated by its own flag, next to the empty hash.
        changes.clearProgramUnlockPasswordHash = !_programUnlockEnabled;
        changes.requireStaffLoginOnLaunch = _requireStaffLoginOnLaunch;
        // Comes after the last possible rejection, so a refused save leaves the security
        // preferences as they were.
        _service.context().setSecurity(current.copyWith(changes));
        // Testing the first field covers both, so the two must be created together.
        if (_programUnlockPw1) {
            _programUnlockPw1->clear();
            _programUnlockPw2->clear();
        }
    } else {
        SecurityPreferences::Changes changes;
        changes.requireStaffLoginOnLaunch = _requireStaffLoginOnLaunch;
        _service.context().setSecurity(current.copyWith(changes));
    }
    // Filled before accept(), so that whatever accept() sets off finds the new bundle.
    _result = _b;
    accept();
    return true;
}
