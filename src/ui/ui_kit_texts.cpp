/*
 * Returns short interface texts in Arabic or English, following the app's current locale. Most
 * methods hold both wordings as literals and hand them to pick, which asks isEnglish at each call
 * and decodes the chosen one. Nothing is cached here, so a text fetched after a language change
 * comes out in the new language, while a string a widget already holds stays as it was until
 * fetched again. securityRole takes one more step: it looks up the two wordings by role key before
 * calling pick.
 */
#include "ui/ui_kit_texts.h"

#include "l10n/app_locale_state.h"

// English is the fallback rather than a match: whatever locale is not Arabic gets it. A third
// language would need its own test here and another argument to pick.
bool UiKitTexts::isEnglish() { return !AppLocaleState::instance().isArabic(); }

// The Arabic wording comes first and the English second. Both are plain const char*, so the
// compiler does not notice a swapped pair. The literals are read as UTF-8, which keeps the Arabic
// letters whole.
QString UiKitTexts::pick(const char* arabic, const char* english) {
    return QString::fromUtf8(isEnglish() ? english : arabic);
}

QString UiKitTexts::noticeTitleError() { return pick("تنبيه", "Notice"); }
QString UiKitTexts::noticeTitleInfo() { return pick("إشعار", "Message"); }
QString UiKitTexts::close() { return pick("إغلاق", "Close"); }
QString UiKitTexts::noPermissionTitle() { return pick("ليس لديك صلاحية", "No permission"); }
QString UiKitTexts::usersNoPermission() {
    return pick("ليس لديك صلاحية لتنفيذ هذه العملية.", "You do not have permission for this action.");
}

QString UiKitTexts::aboutDownloadsIntro() { return pick("تحميل النسخ الرسمية:", "Download official builds:"); }
QString UiKitTexts::aboutDownloadDesktop() { return pick("نسخة الحاسوب (Windows)", "Desktop (Windows)"); }
QString UiKitTexts::aboutDownloadMobile() { return pick("نسخة الجوال (Android)", "Mobile (Android)"); }
QString UiKitTexts::aboutDownloadPageLink() { return pick("الموقع الرسمي", "Official website"); }
QString UiKitTexts::aboutSocialIntro() { return pick("تابعنا على وسائل التواصل:", "Follow us on social media:"); }
QString UiKitTexts::aboutSocialFacebook() { return pick("فيسبوك", "Facebook"); }
QString UiKitTexts::aboutSocialInstagram() { return pick("إنستقرام", "Instagram"); }
QString UiKitTexts::aboutSocialTiktok() { return pick("تيك توك", "TikTok"); }
QString UiKitTexts::aboutSocialYoutube() { return pick("يوتيوب", "YouTube"); }
QString UiKitTexts::updateLaunchDownloadFailed() {
    return pick("تعذر فتح رابط التحميل. تحقق من الاتصال والمتصفح الافتراضي.",
                "Could not open the download link. Check your connection and default browser.");
}
QString UiKitTexts::socialOpenFailed() { return pick("تعذّر فتح الرابط.", "Could not open link."); }

QString UiKitTexts::vibrantCloseTooltip() { return QStringLiteral("إغلاق"); }

// Finds the label by an exact, case-sensitive match on the key. In English "cashier" gives
// "Cashier", while "CASHIER" matches no entry and comes back unchanged.
QString UiKitTexts::securityRole(const QString& role) {
    struct Label {
        const char* key;
        const char* ar;
        const char* en;
    };
    // Built once and shared by later calls, so each entry keeps both wordings and the language is
    // chosen per call. Storing picked text here would freeze the language of the first call. Keys
    // are compared as Latin-1, so keep them plain ASCII.
    static const Label labels[] = {
        {"owner", "مدير (المسؤول)", "Admin (Owner)"},
        {"branch_manager", "مدير", "Manager"},
        {"accountant", "محاسب", "Accountant"},
        {"cashier", "كاشير", "Cashier"},
        {"distributor", "موزع شركة", "Company distributor"},
        {"guest", "زائر", "Guest"},
    };
    for (const Label& l : labels) {
        if (role == QLatin1String(l.key)) {
            return pick(l.ar, l.en);
        }
    }
    // A role without an entry is shown as its raw key, and an empty role stays empty.
    return role;
}
// Same wording as the "guest" entry in securityRole; change both together to keep them alike.
QString UiKitTexts::sessionIdentityGuestLabel() { return pick("زائر", "Guest"); }
QString UiKitTexts::sessionIdentityTapTooltip() {
    return pick("حسابي — اضغط لفتح صفحة الحساب", "My account — tap to open");
}
QString UiKitTexts::voucherActionLogin() { return pick("تسجيل الدخول", "Sign in"); }
QString UiKitTexts::sessionIdentityGuestPrompt() { return pick("من أنت؟", "Who are you?"); }
// The trailing space belongs to the text, so a name can be appended directly.
QString UiKitTexts::loginNamePrefix() { return pick("اسم الدخول: ", "Login: "); }
QString UiKitTexts::sessionIdentitySwitchHint() {
    return pick("بدّل الحساب، أو ادخل بدور آخر من البطاقات أدناه.", "Switch account, or sign in with another role below.");
}
QString UiKitTexts::sessionIdentityPickRoleHint() {
    return pick("اختر بطاقة الدور ثم أدخل كلمة المرور.", "Pick your role card, then enter your password.");
}
QString UiKitTexts::myAccount() { return pick("حسابي", "My account"); }
QString UiKitTexts::opensInDialog() { return pick("يفتح في مربع حوار", "Opens in a dialog"); }
QString UiKitTexts::accountSwitchAccountButton() {
    return pick("تسجيل الدخول بحساب آخر", "Sign in with another account");
}
QString UiKitTexts::opensSignInDialog() { return pick("يفتح مربع حوار لتسجيل الدخول", "Opens a sign-in dialog"); }
QString UiKitTexts::logout() { return pick("تسجيل خروج", "Sign out"); }
QString UiKitTexts::subscriptionAccount() { return pick("حساب الاشتراك", "Subscription account"); }
QString UiKitTexts::sessionIdentityRolesLegend() { return pick("دخول سريع حسب الدور", "Quick sign-in by role"); }
QString UiKitTexts::sessionIdentityRoleEnter() { return pick("دخول", "Sign in"); }

QString UiKitTexts::dialPickerSheetTitle() { return pick("اختر رمز الاتصال", "Choose country calling code"); }
QString UiKitTexts::dialPickerSearchHint() { return pick("ابحث بالدولة أو الرمز…", "Search by country or code…"); }
// The wording points to manual entry below, so it holds only while that section sits under the
// results.
QString UiKitTexts::dialPickerNoResults() {
    return pick("لا توجد دولة مطابقة. استخدم الإدخال اليدوي بالأسفل.", "No matching country. Use manual entry below.");
}
QString UiKitTexts::dialPickerCustomSectionTitle() { return pick("رمز غير مدرج؟", "Code not listed?"); }
QString UiKitTexts::dialPickerCustomLabel() { return pick("رمز يدوي (مثال +353)", "Custom code (e.g. +353)"); }
QString UiKitTexts::dialPickerCustomHint() { return pick("أدخل + متبوعاً بالأرقام", "Enter + then digits"); }
QString UiKitTexts::dialPickerApply() { return pick("تطبيق الرمز", "Apply code"); }
QString UiKitTexts::dialPickerInvalidCode() {
    return pick("رمز غير صالح. استخدم + ثم أرقام فقط (مثال +216).", "Invalid code. Use + followed by digits (e.g. +216).");
}
