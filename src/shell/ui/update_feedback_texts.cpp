/*
 * Picks the Arabic or English wording for the update and feedback dialogs. Fixed sentences come
 * from a hash that is built at the first lookup and read through the text overloads; sentences
 * that carry a version, percentage, error or phone number are joined in code, because the words
 * around the value differ between the languages. The language is asked for at call time and not
 * remembered here, so a string already handed out keeps its old language after a switch and has to
 * be fetched again.
 */
#include "shell/ui/update_feedback_texts.h"

#include "l10n/app_locale_state.h"

#include <QHash>

namespace {
// Holds bare pointers without owning or copying the text, so both must point to characters that
// outlive the table; string literals last for the whole run. The entries below are filled by
// position, Arabic first, so swapping the two fields would swap the languages of the whole table
// without a compile error.
struct Pair {
    const char* ar;
    const char* en;
};

// Handed out by reference, so a lookup copies nothing. Being local to the function, the table is
// built once at the first call, even when several threads arrive together, and does not depend on
// the start-up order of statics in other source files.
const QHash<QByteArray, Pair>& table() {
    // The keys are byte arrays, so they are matched by their characters; bare char pointers would
    // be matched by address. A key can have only one entry, and listing it twice gives no warning,
    // so check a new key against those present: short general ones such as "ok", "close" and
    // "cancel" are taken.
    static const QHash<QByteArray, Pair> t = {
        // Program update dialog.
        {"programUpdateTitle", {"تحديث البرنامج", "Program update"}},
        {"updateDialogHeroSubtitle",
         {"حدّث البرنامج بلمسة واحدة وابقَ على أحدث الميزات والإصلاحات.",
          "Upgrade in one tap and stay on the latest features and fixes."}},
        {"close", {"إغلاق", "Close"}},
        {"cancel", {"إلغاء", "Cancel"}},
        {"continueLabel", {"متابعة", "Continue"}},
        {"updateSegmentUpdate", {"التحديث", "Update"}},
        {"updateSegmentDetails", {"تفاصيل", "Details"}},
        {"updateCheckingStatus", {"جاري التحقق من الخادم…", "Checking for updates…"}},
        {"updateDetailsLoadError", {"تعذر قراءة معلومات الإصدار.", "Could not read version information."}},
        {"updateAvailableBadge", {"يتوفر تحديث جديد", "New update available"}},
        {"updateReleaseNotesTitle", {"ما الجديد", "What’s new"}},
        {"updateInAppInstallButton", {"تثبيت التحديث الآن", "Install update now"}},
        {"updateUpToDateTitle", {"أنت تستخدم أحدث إصدار", "You’re up to date"}},
        {"updateCheckFailedTitle", {"تعذر الاتصال بخادم التحديث", "Could not reach update server"}},
        {"updateCheckFailedBody",
         {"لم نتمكن من جلب معلومات التحديث الآن. تحقق من اتصال الإنترنت أو إعداد رابط التحديث، ثم أعد المحاولة.",
          "We could not fetch update metadata right now. Check your internet connection or update URL "
          "configuration, then try again."}},
        {"updateInAppDownloadProgressUnknown", {"جاري تنزيل التحديث…", "Downloading update…"}},
        {"updatePanelWhatsApp", {"مراسلة واتساب", "Message on WhatsApp"}},
        {"updatePanelOpenDownload", {"فتح صفحة التحميل", "Open download page"}},
        {"updateCurrentVersionLabel", {"الإصدار الحالي", "Current version"}},
        {"updateDetailsPackageLabel", {"اسم الحزمة", "Package"}},
        {"updateDetailsVersionLabel", {"رقم الإصدار", "Version"}},
        {"updateDetailsBuildLabel", {"رقم البناء", "Build"}},
        {"updateDetailsPlatformLabel", {"المنصة", "Platform"}},
        {"updateInAppInstallConfirmTitle", {"تثبيت التحديث", "Install update"}},
        {"updateInAppInstallConfirmBody",
         {"سيتم تنزيل ملف الإعداد ثم تشغيله لتحديث البرنامج. تأكد من حفظ أي عمل غير محفوظ قبل المتابعة.",
          "The setup file will be downloaded and launched to upgrade RuziDov. Make sure any unsaved work is saved "
          "before continuing."}},
        {"updateBackupRequiredTitle", {"نسخة احتياطية قبل التحديث", "Backup before update"}},
        {"updateBackupRequiredBody",
         {"يُنصح بشدة بأخذ نسخة احتياطية من بياناتك قبل تثبيت التحديث. لن يبدأ التثبيت إلا بعد إنشاء نسخة احتياطية "
          "بنجاح.",
          "We strongly recommend backing up your data before installing an update. The installer will not start "
          "until a backup completes successfully."}},
        {"updateBackupRequiredAction", {"نسخ احتياطي الآن", "Back up now"}},
        {"updateAutoBackupDone",
         {"تم حفظ نسخة احتياطية تلقائياً قبل التحديث. بياناتك محفوظة.",
          "An automatic backup was saved before the update. Your data is preserved."}},
        {"updateBackupRequiredSkipped",
         {"يجب إكمال النسخة الاحتياطية قبل متابعة التحديث.", "Complete a backup before continuing with the update."}},
        {"updateInstallPermissionRequired",
         {"يجب تفعيل السماح بتثبيت التطبيقات غير المعروفة لـ RuziDov من إعدادات النظام.",
          "Allow “Install unknown apps” for RuziDov in system settings."}},
        {"updateLaunchDownloadFailed",
         {"تعذر فتح رابط التحميل. تحقق من الاتصال والمتصفح الافتراضي.",
          "Could not open the download link. Check your connection and default browser."}},
        {"updateLaunchWhatsAppFailed",
         {"تعذر فتح واتساب. تحقق من تثبيت المتصفح أو التطبيق.",
          "Could not open WhatsApp. Check your browser or app installation."}},
        // This program's own additions: cancelling a download, and the
        // verified file on systems where the program runs no installer.
        {"updateCancelDownload", {"إلغاء التنزيل", "Cancel download"}},
        {"updateDownloadCancelled", {"تم إلغاء تنزيل التحديث.", "The update download was cancelled."}},
        {"updateVerifiedDownloadReady",
         {"تم تنزيل ملف الإعداد والتحقق من سلامته. شغّله على جهاز ويندوز، أو افتح صفحة التحميل.",
          "The setup file was downloaded and verified. Run it on a Windows computer, or open the download page."}},
        {"updateOpenDownloadedFolder", {"فتح مجلد الملف", "Open file folder"}},
        // Developer feedback dialog.
        {"feedbackTitle", {"رسالة إلى مطوّر البرنامج", "Message to the developer"}},
        {"feedbackFullName", {"الاسم الكامل", "Full name"}},
        {"feedbackNameRequired", {"يرجى إدخال الاسم.", "Please enter your name."}},
        {"feedbackDialCode", {"رمز الدولة للواتساب", "WhatsApp country code"}},
        {"feedbackWhatsAppNumber", {"رقم الواتساب (بدون رمز الدولة)", "WhatsApp number (without country code)"}},
        {"feedbackWhatsAppHintPrefix", {"أرقام فقط، مثال: ", "Digits only, e.g. "}},
        {"feedbackWhatsAppRequired", {"يرجى إدخال رقم الواتساب.", "Please enter your WhatsApp number."}},
        {"feedbackWhatsAppTooShort", {"رقم الواتساب قصير جداً.", "WhatsApp number is too short."}},
        {"feedbackReplyEmail", {"بريد للرد (اختياري)", "Reply e-mail (optional)"}},
        {"feedbackSubject", {"موضوع الرسالة (اختياري)", "Subject (optional)"}},
        {"feedbackSubjectHint", {"مثال: اقتراح تحسين لواجهة المبيعات", "e.g. Sales screen improvement"}},
        {"feedbackMessage", {"الرأي، التحسينات، أو التحديثات المطلوبة", "Feedback, improvements, or requested updates"}},
        {"feedbackMessageRequired", {"يرجى كتابة نص الرسالة.", "Please enter your message."}},
        {"feedbackSend", {"إرسال", "Send"}},
        {"feedbackThankYouTitle", {"شكراً لك", "Thank you"}},
        {"feedbackThankYouBody",
         {"شكراً لمشاركة رأيك معنا. تم استلام رسالتك، وسيتم أخذها في عين الاعتبار عند إدخال التطويرات والتحسينات على "
          "البرنامج في الفترة القادمة.",
          "Thank you for sharing your feedback. Your message has been received and will be taken into account as we "
          "plan improvements and new features for the application."}},
        {"ok", {"حسناً", "OK"}},
    };
    return t;
}
} // namespace

// Whatever is not Arabic reads as English, so a further language would show the English texts
// until it gets a column of its own.
bool UpdateFeedbackTexts::english() { return !AppLocaleState::instance().isArabic(); }

// Takes the language from the caller and ignores the current one: text("close", true) gives
// "Close" even while the program runs in Arabic.
QString UpdateFeedbackTexts::text(const char* key, bool en) {
    // The match is exact and case-sensitive, so "Close" does not find the entry "close".
    const auto it = table().constFind(QByteArray(key));
    if (it == table().constEnd()) {
        // The keys are plain ASCII, which Latin-1 turns into the same characters: a mistyped
        // "feedbackSned" shows up on the screen as "feedbackSned".
        return QString::fromLatin1(key);
    }
    // The literals contain Arabic letters, ellipses and curly quotes, so they must be decoded as
    // UTF-8; Latin-1 would turn each of their bytes into a character of its own.
    return QString::fromUtf8(en ? it->en : it->ar);
}

QString UpdateFeedbackTexts::text(const char* key) { return text(key, english()); }

// The version is joined in as it is, not through arg(), so a percent sign in it has no special
// meaning. An empty one leaves a gap in the English sentence and empty brackets in the Arabic one.
QString UpdateFeedbackTexts::updateInAppAvailableLine(const QString& v) {
    return english() ? QStringLiteral("Newer version ") + v + QStringLiteral(" is available. Tap below to download and install.")
                     : QStringLiteral("يتوفر إصدار أحدث (") + v + QStringLiteral("). اضغط أدناه للتنزيل والتثبيت.");
}

QString UpdateFeedbackTexts::updateUpToDateBody(const QString& v) {
    // Both branches are whole sentences because text follows the version in each language. With
    // "2.1.0" the English one reads "Version 2.1.0 is installed.", followed by the promise of a
    // notice.
    return english() ? QStringLiteral("Version ") + v +
                           QStringLiteral(" is installed. We’ll notify you when a newer build is available.")
                     : QStringLiteral("الإصدار ") + v + QStringLiteral(" مثبّت. سنُعلمك عند توفر إصدار أحدث.");
}

// Prints n as given, without limiting it to 0 to 100: 42 gives "Downloading update: 42%". For a
// download of unknown size the table has a separate text without a number,
// updateInAppDownloadProgressUnknown.
QString UpdateFeedbackTexts::updateInAppDownloadProgress(int n) {
    // The brackets around the choice are needed: + binds tighter than ?:, so without them the
    // number and the percent sign would be added to the Arabic text only.
    return (english() ? QStringLiteral("Downloading update: ") : QStringLiteral("جاري تنزيل التحديث: ")) +
           QString::number(n) + QLatin1Char('%');
}

// Only the lead-in is translated; the reason in e is appended unchanged, so it should already be
// in the reader's language.
QString UpdateFeedbackTexts::updateInAppInstallFailed(const QString& e) {
    return (english() ? QStringLiteral("Update failed: ") : QStringLiteral("فشل التحديث: ")) + e;
}

QString UpdateFeedbackTexts::feedbackSentViaWhatsAppNotice() {
    // The wording says that the message is ready, not that it was sent, since the user still has
    // to press Send inside WhatsApp. Keep that difference when rewording either language.
    return english() ? QStringLiteral("WhatsApp opened with your message ready. Press \"Send\" inside WhatsApp to "
                                      "complete delivery to the developer.")
                     : QStringLiteral("تمّ فتح واتساب وملء الرسالة. اضغط «إرسال» داخل التطبيق لإكمال الإرسال إلى المطوّر.");
}

QString UpdateFeedbackTexts::feedbackSmtpMissingNotice(const QString& number) {
    // The number comes last in both languages, so one shared ending serves both: the number, then
    // a full stop. The caller supplies it in the form the user should see.
    return (english() ? QStringLiteral("Could not send automatically and could not open WhatsApp. Please retry, or "
                                       "message the developer manually on WhatsApp: ")
                      : QStringLiteral("تعذّر الإرسال تلقائياً ولم يتمكّن البرنامج من فتح واتساب. أعد المحاولة، أو "
                                       "راسل المطوّر يدوياً عبر واتساب: ")) +
           number + QLatin1Char('.');
}

// Works like updateInAppInstallFailed: a translated lead-in, then the message as the caller passed
// it.
QString UpdateFeedbackTexts::feedbackSendFailed(const QString& message) {
    return (english() ? QStringLiteral("Send failed: ") : QStringLiteral("فشل الإرسال: ")) + message;
}

QString UpdateFeedbackTexts::feedbackWhatsAppHint() {
    // The example is joined on here so that both languages show the same digits. In English the
    // hint reads "Digits only, e.g. 599123456", without a country code because the dialog's texts
    // ask for that separately.
    return text("feedbackWhatsAppHintPrefix") + QStringLiteral("599123456");
}
