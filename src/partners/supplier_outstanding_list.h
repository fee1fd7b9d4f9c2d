#pragma once

#include "partners/partner_balance_row.h"
#include "printing/partner_voucher_pdf_input.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The suppliers the store still owes as the outstanding page shows them: the
// three orders, the total, and the payment or receipt voucher that documents
// a remaining balance. The voucher only prints: it writes no ledger or cash
// row and reserves no voucher number.
class SupplierOutstandingList {
public:
    enum class Sort { byBalanceDesc, byName, byLastInvoiceDesc };
    static constexpr Sort kSorts[] = {Sort::byBalanceDesc, Sort::byName, Sort::byLastInvoiceDesc};

    // A sorted copy: balance descending; name by plain code-unit order;
    // last invoice descending, rows without a readable date last. Ties keep
    // the report's order.
    static std::vector<PartnerBalanceRow> sorted(const std::vector<PartnerBalanceRow>& rows, Sort sort);
    static double totalDue(const std::vector<PartnerBalanceRow>& rows);
    // "yyyy-MM-dd" of a stored date; "-" for none; another text unchanged.
    static QString dateCell(const QString& value);
    // "ذمم-" + the id (its first 8 characters when longer) + "-" + yyyyMMdd.
    static QString voucherNumber(const QString& id, const QDate& today);
    // The supplier's name, number and phone (those given) joined by " — ".
    static QString partyLine(const PartnerBalanceRow& row);

    struct VoucherTexts {
        QDate today;
        bool english = false;
        QString amountText;
        QString currencyCode;
        QString storeName;
        QStringList storeLines;
    };
    // The payment ("سند صرف") or receipt ("سند قبض") voucher of a row; none
    // when its balance is not above 0.
    static std::optional<PartnerVoucherPdfInput> voucher(const PartnerBalanceRow& row, bool payment,
                                                         const VoucherTexts& texts);
};
