#pragma once

#include "foundation/book_limits.h"
#include "partners/partner_kind.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class DomainContext;

// The signed partner ledger every balance is summed from: its rows for the
// session (written through PartnerLedgerWriter), a partner's balance, and the voucher numbers that opening balances,
// receipts and payments share per partner kind (the counter row of
// `partnerVoucherSequences`). Works in the working session's organization
// and branch.
//
// Sign convention: a positive customer balance is what the customer owes
// the store, a positive supplier balance what the store owes the supplier.
// A balance within kZeroTolerance of zero counts as zero.
class PartnerLedger {
public:
    explicit PartnerLedger(DomainContext& context);
    PartnerLedger(const PartnerLedger&) = delete;
    PartnerLedger& operator=(const PartnerLedger&) = delete;

    static constexpr double kZeroTolerance = BookLimits::kFinestStep;
    // The largest amount the program accepts for a payment, an opening
    // balance or a credit limit.
    static constexpr double kMaxAmount = BookLimits::kMaxAmount;
    // Amounts up to this size are not written as a movement.
    static constexpr double kNoAmount = BookLimits::kTolerance;

    // Writes one ledger row on the caller's open transaction, for the
    // session (new id, scope, author). Empty notes and voucher numbers are
    // stored as none.
    void insertPartnerLedger(QSqlDatabase& transaction, const QString& entryType, const QString& notes,
                             const QString& partnerId, const QString& partnerKind, double amountSigned,
                             const QString& referenceId, const QString& referenceType,
                             const std::optional<QDateTime>& entryDate = std::nullopt,
                             const std::optional<QString>& voucherNumber = std::nullopt,
                             const std::optional<QString>& paymentMethod = std::nullopt);
    double partnerBalance(PartnerKind kind, const QString& partnerId);

    // The next voucher number of the kind, read on db; with reserve the
    // number is taken (db must be inside the write transaction).
    QString nextVoucherNumber(QSqlDatabase& db, PartnerKind kind, bool reserve);
    // Keeps the kind's counter at or above a stored number of the sequence.
    void noteVoucherNumber(QSqlDatabase& db, PartnerKind kind, const QString& number);
    static QString normalizeCustomerOpeningVoucherPrefix(const QString& text);
    // The sequence number of "<prefix>-<digits>" (trimmed, case-sensitive),
    // none for any other text.
    static std::optional<qint64> voucherSequenceNumber(const QString& prefix, const QString& value);

private:
    const PartnerKindInfo& info(PartnerKind kind) const { return PartnerKindInfo::of(kind); }

    DomainContext& _context;
};
