#pragma once

#include "invoicing/invoice_list_row.h"
#include "returns/return_search_hit.h"
#include "returns/return_voucher.h"
#include "returns/returns_desk_model.h"

#include <QObject>
#include <QString>

class AccountingService;
class ReturnsDeskDialog;

// What the returns desk's controls do: opening a partner, an invoice or a
// product, the scanner, the cart, the reason and the refund, saving,
// editing a saved return and printing its voucher. It works on the desk's
// model, draws through the desk and lives as long as it.
class ReturnsDeskActions : public QObject {
    Q_OBJECT
public:
    ReturnsDeskActions(AccountingService& service, ReturnsDeskDialog& desk);

    bool isSaving() const { return _saving; }
    const ReturnVoucherInput& lastVoucher() const { return _voucher; }

    void openPartner(const QString& id, const QString& name, const QString& focusProductId = {},
                     const QString& paymentHint = {});
    void openInvoice(const ReturnSearchHit& hit, const QString& focusProductId = {});
    void handleProductHit(const ReturnSearchHit& hit, bool preferAuto);
    void onHardwareScan(const QString& code);
    void pickInvoiceInPlace();
    // Opens one invoice of a listing in the desk.
    void openInvoiceRow(const InvoiceListRow& row);
    void showPartnersPicker();
    void tapProduct(const QString& productId);
    void setLineQuantity(const QString& lineKey, double quantity);
    void removeLine(const QString& lineKey);
    void fillAllRemaining();
    void emptyCart();
    void setReason(const QString& reason);
    void setRefundToAccount(bool toAccount);
    void submit();
    void loadReturnForEdit(const QString& returnId);
    void printVoucher();
    void resetSession(bool keepFocus = false);
    void setProductsPanelShown(bool shown);
    void setGridView(bool grid);
    void afterOpen(const QString& failure, bool focusAdded);

private:
    AccountingService& _service;
    ReturnsDeskDialog& _desk;
    bool _saving = false;
    ReturnVoucherInput _voucher;
};
