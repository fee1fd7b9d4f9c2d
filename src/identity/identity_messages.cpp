#include "identity/identity_messages.h"

#include "l10n/app_text_table.h"

namespace IdentityMessages {
QString ownerBoundToSubscriptionEmail(const QString& canonicalEmail) {
    return QStringLiteral("دور المالك مربوط ببريد الاشتراك/التفعيل (") + canonicalEmail + QStringLiteral(") فقط.");
}
QString passwordTooLong() {
    return QString::fromUtf8(AppTextTable::isEnglish()
                                 ? "The password is too long: at most 72 bytes (72 Latin or 36 Arabic letters)."
                                 : "كلمة المرور طويلة جداً: الحد الأقصى 72 بايت (72 حرفاً لاتينياً أو 36 حرفاً عربياً).");
}
QString guestUserNotReady() { return QStringLiteral("مستخدم الزائر غير جاهز."); }
QString programPasswordOwnerOnly() { return QStringLiteral("تعيين كلمة مرور البرنامج متاح من حساب المالك فقط."); }
QString passwordRequired() { return QStringLiteral("كلمة المرور مطلوبة."); }
QString ownerRoleOwnerOnly() { return QStringLiteral("تعيين دور المالك متاح من حساب المالك فقط."); }
QString guestUsernameReserved() { return QStringLiteral("اسم الدخول «guest» محجوز."); }
QString usernameTaken() { return QStringLiteral("اسم الدخول محجوز مسبقاً."); }
QString accountNotFound() { return QStringLiteral("الحساب غير موجود."); }
QString ownerAccountOwnerOnly() { return QStringLiteral("لا يمكن تعديل حساب المالك أو تعيين دور المالك إلا من حساب المالك."); }
QString subscriptionOwnerRoleFixed() { return QStringLiteral("لا يمكن تغيير دور صاحب بريد الاشتراك/التفعيل."); }
QString guestAccountNotEditable() { return QStringLiteral("لا يمكن تعديل حساب الزائر."); }
QString guestAccountNotDeletable() { return QStringLiteral("لا يمكن حذف حساب الزائر."); }
QString currentAccountNotDeletable() { return QStringLiteral("لا يمكن حذف الحساب الحالي."); }
QString systemOwnerNotDeletable() { return QStringLiteral("لا يمكن حذف مالك النظام."); }
QString guestAccountNoPicture() { return QStringLiteral("لا يمكن تعيين صورة لحساب الزائر."); }
QString newPasswordNotAsked() { return QStringLiteral("تغيير كلمة المرور الأولى متاح بعد الدخول بها فقط."); }
QString passwordsDiffer() { return QStringLiteral("كلمتا المرور غير متطابقتين."); }
QString newPasswordSameAsFirst() { return QStringLiteral("اختر كلمة مرور غير كلمة المرور الأولى."); }
} // namespace IdentityMessages
