#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_list_row.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

// The short list of the latest invoices to edit: tapping a row chooses it
// and closes the list; each row's menu offers return, void and delete as
// far as the hooks are given. A voided or deleted row leaves the list.
class InvoiceEditListDialog : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        // Absent when returns are not allowed (or no return screen exists).
        std::function<void(QWidget* context, const InvoiceListRow&)> returnFrom;
        // Absent without the modify right; `voided` runs once the invoice
        // was voided.
        std::function<void(QWidget* context, const InvoiceListRow&, std::function<void()> voided)> voidInvoice;
        // Absent without the modify right; `deleted` runs once it was deleted.
        std::function<void(QWidget* context, const InvoiceListRow&, std::function<void()> deleted)> deleteInvoice;
    };

    InvoiceEditListDialog(QWidget* parent, DocumentSide side, std::vector<InvoiceListRow> rows,
                          EditorMoneyFormat money, Hooks hooks);

    std::optional<InvoiceListRow> chosen() const { return _chosen; }
    int rowCount() const { return static_cast<int>(_rows.size()); }
    QStringList rowIds() const;
    // What a row's controls do, by the row's id.
    void choose(const QString& id);
    void returnRow(const QString& id);
    void voidRow(const QString& id);
    void deleteRow(const QString& id);

private:
    // Rebuilds the rows now, or after the row action that asked has returned.
    void rebuild();
    void rebuildRows();
    std::optional<InvoiceListRow> rowById(const QString& id) const;
    void dropRow(const QString& id);

    DocumentSide _side = DocumentSide::Sale;
    EditorMoneyFormat _money;
    Hooks _hooks;
    std::vector<InvoiceListRow> _rows;
    std::optional<InvoiceListRow> _chosen;
    QWidget* _listHost = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    class RowActions* _rowActions = nullptr;
};
