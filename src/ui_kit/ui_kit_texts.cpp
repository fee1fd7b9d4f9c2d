/*
 * Supplies the shared controls with their wording through static methods that hold no state. Most
 * forward to AppLocalizations or, for the about and update texts, to AppLocalizationsHome; others
 * hand a literal Arabic and English pair to pick. The language is asked for on each call of pick,
 * so a control keeps the string it was given and has to fetch its pair again after a language
 * change.
 */
#include "ui_kit/ui_kit_texts.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"

// Asks AppLocalizations instead of keeping a flag here, so the pairs have no language setting of
// their own that could fall out of step.
bool UiKitTexts::isEnglish() { return AppLocalizations::isEnglish(); }

// Arabic comes first, English second. Both are plain char pointers, so swapped arguments still
// compile and show the wrong language. Arabic is also the answer for whatever isEnglish does not
// report as English.
QString UiKitTexts::pick(const char* arabic, const char* english) {
    // The bytes are decoded as UTF-8, so the literals below must reach the program in that
    // encoding or the Arabic comes out garbled.
    return QString::fromUtf8(isEnglish() ? english : arabic);
}

// An error is headed "Notice" and plain information "Message", so the English heading never says
// "error"; the notice's own text has to make the failure clear.
QString UiKitTexts::noticeTitleError() { return pick("تنبيه", "Notice"); }
QString UiKitTexts::noticeTitleInfo() { return pick("إشعار", "Message"); }
QString UiKitTexts::close() { return AppLocalizations::close(); }
QString UiKitTexts::noPermissionTitle() { return pick("ليس لديك صلاحية", "No permission"); }
QString UiKitTexts::usersNoPermission() { return AppLocalizations::usersNoPermission(); }

// From here to updateLaunchDownloadFailed the wording lives in AppLocalizationsHome, so a change
// of text belongs there.
QString UiKitTexts::aboutDownloadsIntro() { return AppLocalizationsHome::aboutDownloadsIntro(); }
QString UiKitTexts::aboutDownloadDesktop() { return AppLocalizationsHome::aboutDownloadDesktop(); }
QString UiKitTexts::aboutDownloadMobile() { return AppLocalizationsHome::aboutDownloadMobile(); }
QString UiKitTexts::aboutDownloadPageLink() { return AppLocalizationsHome::aboutDownloadPageLink(); }
QString UiKitTexts::aboutSocialIntro() { return AppLocalizationsHome::aboutSocialIntro(); }
QString UiKitTexts::aboutSocialFacebook() { return AppLocalizationsHome::aboutSocialFacebook(); }
QString UiKitTexts::aboutSocialInstagram() { return AppLocalizationsHome::aboutSocialInstagram(); }
QString UiKitTexts::aboutSocialTiktok() { return AppLocalizationsHome::aboutSocialTiktok(); }
QString UiKitTexts::aboutSocialYoutube() { return AppLocalizationsHome::aboutSocialYoutube(); }
QString UiKitTexts::updateLaunchDownloadFailed() { return AppLocalizationsHome::updateLaunchDownloadFailed(); }
QString UiKitTexts::socialOpenFailed() { return pick("تعذّر فتح الرابط.", "Could not open link."); }

QString UiKitTexts::vibrantCloseTooltip() { return QStringLiteral("إغلاق"); }

// The role is passed on as it comes; how it is matched to a text is up to AppLocalizations.
QString UiKitTexts::securityRole(const QString& role) { return AppLocalizations::securityRole(role); }
QString UiKitTexts::sessionIdentityGuestLabel() { return AppLocalizations::sessionIdentityGuestLabel(); }
QString UiKitTexts::sessionIdentityTapTooltip() { return AppLocalizations::sessionIdentityTapTooltip(); }
QString UiKitTexts::voucherActionLogin() { return AppLocalizations::voucherActionLogin(); }
QString UiKitTexts::sessionIdentityGuestPrompt() { return AppLocalizations::sessionIdentityGuestPrompt(); }
// The space after the colon is part of the prefix in both languages, so a login name can be
// appended directly.
QString UiKitTexts::loginNamePrefix() { return pick("اسم الدخول: ", "Login: "); }
QString UiKitTexts::sessionIdentitySwitchHint() { return AppLocalizations::sessionIdentitySwitchHint(); }
QString UiKitTexts::sessionIdentityPickRoleHint() { return AppLocalizations::sessionIdentityPickRoleHint(); }
QString UiKitTexts::myAccount() { return pick("حسابي", "My account"); }
QString UiKitTexts::opensInDialog() { return pick("يفتح في مربع حوار", "Opens in a dialog"); }
QString UiKitTexts::accountSwitchAccountButton() { return AppLocalizations::accountSwitchAccountButton(); }
QString UiKitTexts::opensSignInDialog() { return pick("يفتح مربع حوار لتسجيل الدخول", "Opens a sign-in dialog"); }
QString UiKitTexts::logout() { return AppLocalizations::logout(); }
QString UiKitTexts::subscriptionAccount() { return pick("حساب الاشتراك", "Subscription account"); }
QString UiKitTexts::sessionIdentityRolesLegend() { return AppLocalizations::sessionIdentityRolesLegend(); }
QString UiKitTexts::sessionIdentityRoleEnter() { return AppLocalizations::sessionIdentityRoleEnter(); }

QString UiKitTexts::dialPickerSheetTitle() { return AppLocalizations::dialPickerSheetTitle(); }
QString UiKitTexts::dialPickerSearchHint() { return AppLocalizations::dialPickerSearchHint(); }
QString UiKitTexts::dialPickerNoResults() { return AppLocalizations::dialPickerNoResults(); }
QString UiKitTexts::dialPickerCustomSectionTitle() { return AppLocalizations::dialPickerCustomSectionTitle(); }
QString UiKitTexts::dialPickerCustomLabel() { return AppLocalizations::dialPickerCustomLabel(); }
QString UiKitTexts::dialPickerCustomHint() { return AppLocalizations::dialPickerCustomHint(); }
QString UiKitTexts::dialPickerApply() { return AppLocalizations::dialPickerApply(); }
QString UiKitTexts::dialPickerInvalidCode() { return AppLocalizations::dialPickerInvalidCode(); }
