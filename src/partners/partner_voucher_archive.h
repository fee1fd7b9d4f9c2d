#pragma once

#include "partners/opening_balance_voucher_row.h"
#include "partners/partner_kind.h"
#include "partners/partner_payment_voucher_row.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class DomainContext;

// The voucher archive: the settlement vouchers that still stand (also those
// paid without the cash box) and a customer's opening-balance vouchers, for
// finding and printing them again or cancelling them.
class PartnerVoucherArchive {
public:
    explicit PartnerVoucherArchive(DomainContext& context);
    PartnerVoucherArchive(const PartnerVoucherArchive&) = delete;
    PartnerVoucherArchive& operator=(const PartnerVoucherArchive&) = delete;

    // Settlement vouchers of a kind ("customer" or "supplier", else refused)
    // that still stand, newest first: also those paid by bank, card, wallet
    // or cheque that have no cash-box row. With a partner id only that
    // partner's. The search text (cut to kMaxSearchLength) is matched in the
    // voucher number, the payment id and the cash row id.
    std::vector<PartnerPaymentVoucherRow> listPartnerPaymentVouchers(const QString& partnerKind,
                                                                     const QString& search = {},
                                                                     int limit = 80,
                                                                     const QString& partnerId = {});
    // The vouchers of a kind that went through the cash box (those with a
    // cash row), newest first by the cash row's date, for voiding them;
    // searched as above. Needs the cash permission.
    std::vector<PartnerPaymentVoucherRow>
    listCashPartnerPaymentVouchers(const QString& partnerKind, const QString& search = {}, int limit = 80);
    // The cash vouchers of both kinds merged, the 80 newest by their cash
    // row's date. Needs the cash permission.
    std::vector<PartnerPaymentVoucherRow> listMergedPartnerPayments(const QString& search = {});
    std::vector<OpeningBalanceVoucherRow> customerOpeningBalanceVouchersForReprint(const QString& customerId,
                                                                                   bool customerOwesUs);
    // The user's own part of composed opening-balance notes; none when the
    // notes hold only the direction label.
    static std::optional<QString> openingBalanceUserStatementFromNotes(const QString& notes);
    // The voucher number stored on the kind's ledger row of a document (a
    // payment id, an opening balance's id); none when the row has none.
    std::optional<QString> ledgerVoucherNumber(PartnerKind kind, const QString& referenceId);
    // The ids of the partner's invoices that have no item lines (opening
    // balances), which the invoice editor must not be offered.
    QSet<QString> itemlessInvoiceIds(PartnerKind kind, const QString& partnerId);
    static constexpr int kMaxSearchLength = 100;

private:
    std::vector<PartnerPaymentVoucherRow> _paymentVouchers(const QString& partnerKind, const QString& search,
                                                           int limit, const QString& partnerId,
                                                           bool withCashRowOnly);
    const PartnerKindInfo& info(PartnerKind kind) const { return PartnerKindInfo::of(kind); }

    DomainContext& _context;
};
