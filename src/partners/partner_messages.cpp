/*
 * Gives each partner refusal its text by asking AppLocalizations at the moment of the call, and
 * nothing is kept here between calls. The partner services throw these texts inside a
 * ServiceException, so a new refusal needs both a method here and a localized string behind it.
 */
#include "partners/partner_messages.h"

#include "l10n/app_localizations.h"

QString PartnerMessages::customerNameRequired() {
    return AppLocalizations::partnerMsgCustomerNameRequired();
}
QString PartnerMessages::supplierNameRequired() {
    return AppLocalizations::partnerMsgSupplierNameRequired();
}
// Shared by both partner kinds: adding a supplier with a bad limit gives this same sentence,
// although the string belongs to the customer form.
QString PartnerMessages::creditLimitInvalid() {
    return AppLocalizations::customerFormCreditLimitInvalid();
}
QString PartnerMessages::customerHasBalance() {
    return AppLocalizations::partnerMsgCustomerHasBalance();
}
QString PartnerMessages::supplierHasBalance() {
    return AppLocalizations::partnerMsgSupplierHasBalance();
}
QString PartnerMessages::customerNotFound() {
    return AppLocalizations::partnerMsgCustomerNotFound();
}
QString PartnerMessages::supplierNotFound() {
    return AppLocalizations::partnerMsgSupplierNotFound();
}
QString PartnerMessages::customerAlreadyArchived() {
    return AppLocalizations::partnerMsgCustomerAlreadyArchived();
}
QString PartnerMessages::supplierAlreadyArchived() {
    return AppLocalizations::partnerMsgSupplierAlreadyArchived();
}
QString PartnerMessages::customerIdInvalid() {
    return AppLocalizations::partnerMsgCustomerIdInvalid();
}
QString PartnerMessages::supplierIdInvalid() {
    return AppLocalizations::partnerMsgSupplierIdInvalid();
}
QString PartnerMessages::openingBalanceAmountInvalid() {
    return AppLocalizations::partnerMsgOpeningBalanceAmountInvalid();
}
QString PartnerMessages::paymentAmountInvalid() {
    return AppLocalizations::partnerMsgPaymentAmountInvalid();
}
QString PartnerMessages::alertDaysInvalid() {
    return AppLocalizations::partnerMsgAlertDaysInvalid();
}
QString PartnerMessages::partnerKindInvalid() {
    return AppLocalizations::partnerMsgPartnerKindInvalid();
}
// Borrows the cash management refusal, so changing that string changes this message too.
QString PartnerMessages::voidVoucherRefused() {
    return AppLocalizations::cashManageRefused();
}
// The flag picks the sentence by partner kind: true for a customer receipt, false for a supplier
// payment.
QString PartnerMessages::settlementRefused(bool customer) {
    return customer ? AppLocalizations::hubNoSettleCustomer() : AppLocalizations::hubNoSettleSupplier();
}
