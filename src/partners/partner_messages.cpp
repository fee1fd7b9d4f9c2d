#include "partners/partner_messages.h"

#include "l10n/app_localizations.h"

QString PartnerMessages::customerNameRequired() { return QStringLiteral("اسم العميل مطلوب."); }
QString PartnerMessages::supplierNameRequired() { return QStringLiteral("اسم المورد مطلوب."); }
QString PartnerMessages::creditLimitInvalid() { return QStringLiteral("سقف العميل يجب أن يكون صفر أو أكبر."); }
QString PartnerMessages::customerHasBalance() {
    return QStringLiteral("لا يمكن حذف عميل عليه أو له رصيد. صفّر الرصيد أولاً ثم أعد المحاولة.");
}
QString PartnerMessages::supplierHasBalance() {
    return QStringLiteral("لا يمكن حذف مورد عليه أو له رصيد. صفّر الرصيد أولاً ثم أعد المحاولة.");
}
QString PartnerMessages::customerNotFound() { return QStringLiteral("العميل غير موجود."); }
QString PartnerMessages::supplierNotFound() { return QStringLiteral("المورد غير موجود."); }
QString PartnerMessages::customerAlreadyArchived() { return QStringLiteral("هذا العميل محذوف مسبقاً من القائمة."); }
QString PartnerMessages::supplierAlreadyArchived() { return QStringLiteral("هذا المورد محذوف مسبقاً من القائمة."); }
QString PartnerMessages::customerIdInvalid() { return QStringLiteral("معرف العميل غير صالح."); }
QString PartnerMessages::supplierIdInvalid() { return QStringLiteral("معرف المورد غير صالح."); }
QString PartnerMessages::alertDaysInvalid() { return QStringLiteral("أيام التنبيه يجب أن تكون رقماً صحيحاً من 1 فأكثر."); }
QString PartnerMessages::partnerKindInvalid() { return QStringLiteral("نوع الشريك غير صالح."); }
QString PartnerMessages::voidVoucherRefused() { return AppLocalizations::cashManageRefused(); }
QString PartnerMessages::settlementRefused(bool customer) {
    return customer ? AppLocalizations::hubNoSettleCustomer() : AppLocalizations::hubNoSettleSupplier();
}
