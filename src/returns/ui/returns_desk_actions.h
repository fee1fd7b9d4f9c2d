#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_list_row.h"
#include "returns/return_search_hit.h"
#include "returns/return_voucher.h"

#include <QObject>
#include <QString>

class AccountingService;
struct ReturnableLine;
class ReturnsDeskPartnerSearch;
class ReturnsDeskView;

// What the returns desk's controls do: opening a partner, an invoice or a
// product, the scanner, the cart, the reason and the refund, saving and
// editing a saved return. It works on the desk's model and draws through
// the desk's view; it lives as long as the desk, inside the life of the
// partner search it writes to.
class ReturnsDeskActions : public QObject {
    Q_OBJECT
public:
    ReturnsDeskActions(AccountingService& service, ReturnsDeskView& view, ReturnsDeskPartnerSearch& search,
                       EditorMoneyFormat money);

    bool isSaving() const { return _saving; }
    // What the last save recorded, for its voucher.
    const ReturnVoucherInput& lastVoucher() const { return _voucher; }

    void openPartner(const QString& id, const QString& name, const QString& focusProductId = {},
                     std::optional<PaymentKind> paymentHint = std::nullopt);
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
    void resetSession(bool keepFocus = false);

Q_SIGNALS:
    // After every save that recorded returns.
    void saved();

private:
    void afterOpen(const QString& failure, bool focusAdded);
    // The invoice a product comes back from, once it was chosen.
    void openChosenInvoice(const ReturnableLine& line, const QString& productId);
    // One more of the line in the cart.
    void addOne(const ReturnableLine& line);
    // Saves the cart once any question about it was answered.
    void save();
    DocumentSide side() const;
    // What an invoice of the walk-in customer or supplier shows for its partner.
    QString walkInCaption() const;

    AccountingService& _service;
    ReturnsDeskView& _view;
    ReturnsDeskPartnerSearch& _search;
    EditorMoneyFormat _money;
    bool _saving = false;
    ReturnVoucherInput _voucher;
};
