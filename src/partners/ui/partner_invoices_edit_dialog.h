#pragma once

#include "invoicing/invoice_list_row.h"
#include "partners/partner_kind.h"
#include "partners/ui/partner_module_context.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

// A customer's sales invoices (quotes and voided ones left out) or a
// supplier's purchase invoices, newest first, searchable by number or
// amount; with the right to modify invoices a row opens in the invoice
// editor. Opening balances (invoices without items) are not listed: the
// editor would rewrite their ledger rows without their voucher numbers.
class PartnerInvoicesEditDialog : public QDialog {
    Q_OBJECT
public:
    PartnerInvoicesEditDialog(PartnerModuleContext context, PartnerKind kind, const QString& partnerId,
                              const QString& partnerName, QWidget* parent = nullptr);

    // A blank id shows the "select first" notice and opens nothing.
    static void open(const PartnerModuleContext& context, QWidget* parent, PartnerKind kind, const QString& partnerId,
                     const QString& partnerName);

    const std::vector<InvoiceListRow>& rows() const { return _rows; }
    // The ids shown under the current search, in order.
    QStringList filteredIds() const;
    bool canOpen() const { return _canModify; }
    void setSearchText(const QString& text);
    void load();
    // Opens the invoice in the editor (closing this dialog first).
    void openForEdit(const QString& id);
    void setOpener(std::function<void(const QString&)> opener) { _opener = std::move(opener); }

private:
    void refresh();

    PartnerModuleContext _ctx;
    PartnerKind _kind;
    QString _partnerId;
    std::vector<InvoiceListRow> _rows;
    bool _canModify = false;
    std::function<void(const QString&)> _opener;
    QLineEdit* _search = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
};
