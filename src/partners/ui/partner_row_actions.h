#pragma once

#include "partners/partner_directory_row.h"
#include "partners/partner_row.h"
#include "partners/settlement_result.h"
#include "partners/ui/partner_row_action_item.h"

#include <QList>
#include "printing/partner_voucher_pdf_input.h"

#include <QString>
#include <functional>
#include <optional>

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
    // The partner's form; the directory reloads after a save.
    void openEdit(const PartnerDirectoryRow& row);
    void openEditInvoices(const PartnerDirectoryRow& row);
    void openVoucherArchive(const PartnerDirectoryRow& row);
    // Whether the session may record this directory's receipts (customers)
    // or payments (suppliers); without it the settle action is left out.
    bool maySettle() const;
    // The items without the settle action when it may not be used.
    QList<PartnerRowActionItem> withoutRefused(QList<PartnerRowActionItem> items) const;

    // The delete question; tests answer it here instead.
    void setQuestionHandler(std::function<bool(const QString&, const QString&)> handler) {
        _question = std::move(handler);
    }

protected:
    // The partner record the statement flow takes, from a directory row.
    static PartnerRow statementPartner(const PartnerDirectoryRow& row);
    // A settlement's voucher with its amount, party, day and notes; without
    // a stored number it is "PAY-" and the day as yyyyMMdd.
    static PartnerVoucherPdfInput settlementVoucherBase(const SettlementResult& result, const PartnerModuleContext& context,
                                                        const QString& partyLine);
    // Shows the kind's form for the partner; `saved` runs after a save.
    virtual void openForm(const PartnerRow& partner, std::function<void()> saved) = 0;
    virtual PartnerVoucherPdfInput voucherOf(const SettlementResult& result) const = 0;
    // Asks, deletes through the service and says how it went; the
    // refusal's text loses a leading "Exception: ".
    void deletePartner(const PartnerDirectoryRow& row, const QString& title, const QString& body,
                       const std::function<QString(const QString&)>& failedText, const QString& doneText);

    PartnerDirectoryPage& _dir;

private:
    // Deletes through the service once the question was answered yes.
    void removePartner(const PartnerDirectoryRow& row, const std::function<QString(const QString&)>& failedText,
                       const QString& doneText);

    std::function<bool(const QString&, const QString&)> _question;
};
