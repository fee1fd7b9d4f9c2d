#pragma once

#include <QString>

// The texts the shared controls show, each an Arabic and English pair chosen
// by the interface language in force. Texts of the text table come from
// AppLocalizations / AppLocalizationsHome; the few the table has no key for
// (notice titles, the refusal title, the identity sheet's row subtitles and
// the social-link failure) are the pairs written here.
class UiKitTexts {
public:
    static QString pick(const char* arabic, const char* english);
    static bool isEnglish();

    // Notices
    static QString noticeTitleError();
    static QString noticeTitleInfo();
    static QString close();
    static QString noPermissionTitle();
    static QString usersNoPermission();

    // About dialog
    static QString aboutDownloadsIntro();
    static QString aboutDownloadDesktop();
    static QString aboutDownloadMobile();
    static QString aboutDownloadPageLink();
    static QString aboutSocialIntro();
    static QString aboutSocialFacebook();
    static QString aboutSocialInstagram();
    static QString aboutSocialTiktok();
    static QString aboutSocialYoutube();
    static QString updateLaunchDownloadFailed();
    static QString socialOpenFailed();

    // Pickers
    static QString vibrantCloseTooltip();

    // Session identity
    static QString securityRole(const QString& role);
    static QString sessionIdentityGuestLabel();
    static QString sessionIdentityTapTooltip();
    static QString voucherActionLogin();
    static QString sessionIdentityGuestPrompt();
    static QString loginNamePrefix();
    static QString sessionIdentitySwitchHint();
    static QString sessionIdentityPickRoleHint();
    static QString myAccount();
    static QString opensInDialog();
    static QString accountSwitchAccountButton();
    static QString opensSignInDialog();
    static QString logout();
    static QString subscriptionAccount();
    static QString sessionIdentityRolesLegend();
    static QString sessionIdentityRoleEnter();

    // Calling-code picker
    static QString dialPickerSheetTitle();
    static QString dialPickerSearchHint();
    static QString dialPickerNoResults();
    static QString dialPickerCustomSectionTitle();
    static QString dialPickerCustomLabel();
    static QString dialPickerCustomHint();
    static QString dialPickerApply();
    static QString dialPickerInvalidCode();
};
