#pragma once

#include "foundation/payment_kind.h"
#include "foundation/settlement_method.h"
#include "partners/partner_kind.h"

#include <QDateTime>
#include <QString>
#include <optional>

class BankingService;
class DomainContext;
class PartnerLedger;
struct PartnerSettlementInput;

// Receipts from customers and payments to suppliers (settlements): recording
// them as posted payment documents, the cash-box rule of each way of paying,
// attaching their bank, card, wallet or cheque side, and cancelling them.
class PartnerSettlements {
public:
    PartnerSettlements(DomainContext& context, PartnerLedger& ledger, BankingService& banking);
    PartnerSettlements(const PartnerSettlements&) = delete;
    PartnerSettlements& operator=(const PartnerSettlements&) = delete;

    // Records and posts a receipt from a customer (a payment to a supplier).
    // The posting kind is Cash or Bank (any other is refused by the
    // posting); the settlement method tells how the money moved (by default
    // as the posting kind). A cash-box row is written only for money that went
    // through the cash box: cash always, card, wallet and cheque when the
    // store's preferences book them there, a bank account never. An empty
    // voucher number takes the next of the kind's sequence. Returns the
    // payment id.
    QString recordCustomerPayment(const QString& customerId, const QString& notes,
                                  const QDateTime& paymentDate, PaymentKind posting,
                                  const QString& voucherNumber, double amount,
                                  std::optional<SettlementMethod> settlement = std::nullopt);
    QString recordSupplierPayment(const QString& supplierId, const QString& notes,
                                  const QDateTime& paymentDate, PaymentKind posting,
                                  const QString& voucherNumber, double amount,
                                  std::optional<SettlementMethod> settlement = std::nullopt);
    // One settlement end to end: the receipt or payment is recorded (cash
    // box by the rule above), then its cheque, bank, card or wallet side is
    // attached through the banking area. When the instrument cannot be
    // attached the payment is cancelled again and the refusal thrown, so a
    // retry never leaves a second payment behind. The instrument's
    // paymentId, isCustomer and amount are filled in here. Returns the
    // payment id.
    QString settlePartner(PartnerKind kind, const QString& partnerId, const QString& notes,
                          const QDateTime& paymentDate, const QString& voucherNumber, double amount,
                          PartnerSettlementInput instrument);
    // Deletes the payment's ledger and cash rows and voids its cheques and
    // movements, all in one transaction: when one of them cannot be undone
    // nothing is and the failure is thrown. False when the kind is unknown,
    // the id blank or no ledger row is found. Needs the cash permission.
    bool cancelPartnerPayment(const QString& partnerKind, const QString& paymentId);
    // Whether a settlement of this method books a cash-box row.
    bool settlementRecordsCashBox(SettlementMethod method) const;

private:
    // cancelPartnerPayment without the right's check, for taking back a
    // settlement whose instrument could not be attached.
    bool _cancelPartnerPayment(const QString& partnerKind, const QString& paymentId);
    QString recordPayment(PartnerKind kind, const QString& partnerId, const QString& notes,
                          const QDateTime& paymentDate, PaymentKind posting, const QString& voucherNumber,
                          double amount, std::optional<SettlementMethod> settlement);
    const PartnerKindInfo& info(PartnerKind kind) const { return PartnerKindInfo::of(kind); }

    DomainContext& _context;
    PartnerLedger& _ledger;
    BankingService& _banking;
};
