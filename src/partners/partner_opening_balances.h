#pragma once

#include "partners/customer_opening_balance_cash_effect.h"
#include "partners/partner_kind.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class DomainContext;
class PartnerLedger;

// Opening balances of customers and suppliers: the opening invoice, its
// ledger rows and (for a customer, when asked) its cash row, numbered from
// the kind's voucher sequence.
class PartnerOpeningBalances {
public:
    PartnerOpeningBalances(DomainContext& context, PartnerLedger& ledger);
    PartnerOpeningBalances(const PartnerOpeningBalances&) = delete;
    PartnerOpeningBalances& operator=(const PartnerOpeningBalances&) = delete;

    QString addCustomerOpeningBalance(const QString& customerId, double amount, bool customerOwesUs,
                                      const QDateTime& entryDate, const std::optional<QString>& notes,
                                      CustomerOpeningBalanceCashEffect cashEffect,
                                      const std::optional<QString>& voucherNumber = std::nullopt);
    QString addSupplierOpeningBalance(const QString& supplierId, double amount, bool weOwe,
                                      const QDateTime& entryDate, const std::optional<QString>& notes,
                                      const std::optional<QString>& voucherNumber = std::nullopt);
    // The number the next voucher of the kind would get; nothing is held.
    QString peekNextCustomerOpeningVoucherNumber();
    QString peekNextSupplierOpeningVoucherNumber();
    // The composed notes of an opening balance: the trimmed user notes, " — "
    // and the direction label, or the label alone.
    static QString openingBalanceNotes(const std::optional<QString>& notes, const QString& directionLabel);

private:
    void requireLivePartner(QSqlDatabase& db, PartnerKind kind, const QString& id);
    const PartnerKindInfo& info(PartnerKind kind) const { return PartnerKindInfo::of(kind); }

    DomainContext& _context;
    PartnerLedger& _ledger;
};
