#include "banking/banking_messages.h"

#include "l10n/app_localizations.h"

QString BankingMessages::bankNameRequired() { return QStringLiteral("اسم البنك مطلوب."); }
QString BankingMessages::walletNameRequired() { return QStringLiteral("اسم المحفظة مطلوب."); }
QString BankingMessages::cardNameRequired() { return QStringLiteral("اسم البطاقة مطلوب."); }
QString BankingMessages::bankMovementAmountInvalid() { return QStringLiteral("مبلغ حركة البنك غير صالح."); }
QString BankingMessages::accountNotFound() { return QStringLiteral("الحساب غير موجود في هذا الفرع."); }

QString BankingMessages::chequeNumberRequired() { return QStringLiteral("رقم الشيك مطلوب."); }
QString BankingMessages::drawerNameRequired() { return QStringLiteral("اسم صاحب الشيك مطلوب."); }
QString BankingMessages::chequeNotFound() { return QStringLiteral("الشيك غير موجود."); }
QString BankingMessages::collectIncomingOnly() {
    return QStringLiteral("تحصيل الشيك ينطبق على الشيكات الواردة فقط.");
}
QString BankingMessages::cashOutgoingOnly() { return QStringLiteral("صرف الشيك ينطبق على الشيكات الصادرة فقط."); }
QString BankingMessages::chequeNeedsBank() { return QStringLiteral("اربط الشيك ببنك قبل ترحيل الرصيد."); }

QString BankingMessages::chequeDataRequired() { return QStringLiteral("بيانات الشيك مطلوبة لطريقة الدفع شيك."); }
QString BankingMessages::chooseCard() { return QStringLiteral("اختر البطاقة لطريقة الدفع بطاقة."); }
QString BankingMessages::chooseWallet() { return QStringLiteral("اختر المحفظة لطريقة الدفع محفظة."); }

QString BankingMessages::accountsChangeRefused() { return AppLocalizations::bankAccountsChangeRefused(); }
