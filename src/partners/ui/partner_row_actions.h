#pragma once

#include "partners/partner_directory_row.h"
#include "partners/settlement_result.h"
#include "printing/partner_voucher_pdf_input.h"

#include <QString>
#include <functional>

class PartnerDirectoryPage;
struct PartnerModuleContext;

// The row actions a customer and a supplier directory share: a settlement
// with its printed voucher, the partner's invoices, its voucher archive and
// delete. The directory reloads after the actions that change data.
class PartnerRowActions {
public:
    explicit PartnerRowActions(PartnerDirectoryPage& directory);
    virtual ~PartnerRowActions();

    // Records a receipt or payment for one of the visible partners, says
    // so, reloads the directory and prints the voucher.
    void settle(const PartnerDirectoryRow& row);
    void printSettlementVoucher(const SettlementResult& result);
    void openEditInvoices(const PartnerDirectoryRow& row);
    void openVoucherArchive(const PartnerDirectoryRow& row);

    // The delete question; tests answer it here instead.
    void setQuestionHandler(std::function<bool(const QString&, const QString&)> handler) {
        _question = std::move(handler);
    }

protected:
    // A settlement's voucher with its amount, party, day and notes; without
    // a stored number it is "PAY-" and the day as yyyyMMdd.
    static PartnerVoucherPdfInput settlementVoucherBase(const SettlementResult& result, const PartnerModuleContext& context,
                                                        const QString& partyLine);
    virtual PartnerVoucherPdfInput voucherOf(const SettlementResult& result) const = 0;
    // Asks, deletes through the service and says how it went; the
    // refusal's text loses a leading "Exception: ".
    void deletePartner(const PartnerDirectoryRow& row, const QString& title, const QString& body,
                       const std::function<QString(const QString&)>& failedText, const QString& doneText);

    PartnerDirectoryPage& _dir;

private:
    std::function<bool(const QString&, const QString&)> _question;
};
