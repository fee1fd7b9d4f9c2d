#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_list_row.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RowActions;

// The archive of the latest saved invoices of one kind, searchable by id,
// partner name and total. Each row views the invoice, opens it in the
// editor (closing the archive) or voids it ("Delete invoice"); the last
// two only for a role that may modify invoices. The rows are read again
// after a view, a void and the refresh button.
class InvoiceArchiveDialog : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        // The latest invoices, newest first; throws when they cannot be read.
        std::function<std::vector<InvoiceListRow>()> load;
        // Shows the invoice over the context; `closed` runs once it was closed.
        std::function<void(QWidget* context, const InvoiceListRow&, std::function<void()> closed)> view;
        // Absent without the modify right. Runs after the archive closed.
        std::function<void(const InvoiceListRow&)> openToEdit;
        // Absent without the modify right: asks, voids and tells the outcome;
        // `voided` runs once it was voided.
        std::function<void(QWidget* context, const InvoiceListRow&, std::function<void()> voided)> voidInvoice;
    };

    InvoiceArchiveDialog(QWidget* parent, DocumentSide side, EditorMoneyFormat money, Hooks hooks);

    void reload();
    void setSearchText(const QString& text);
    // The ids of the rows the search shows, in list order.
    QStringList shownIds() const;
    int loadedRowCount() const { return static_cast<int>(_rows.size()); }
    // What the row's controls do, by the shown row's id.
    void viewRow(const QString& id);
    void openRowToEdit(const QString& id);
    void voidRow(const QString& id);
    QLineEdit* searchField() const { return _search; }
    QString failureText() const;

private:
    // Rebuilds the rows now, or after the row action that asked has returned.
    void rebuild();
    void rebuildRows();
    const InvoiceListRow* rowById(const QString& id) const;
    QWidget* makeRow(const InvoiceListRow& row);

    DocumentSide _side = DocumentSide::Sale;
    EditorMoneyFormat _money;
    Hooks _hooks;
    std::vector<InvoiceListRow> _rows;
    std::vector<InvoiceListRow> _shown;
    QLineEdit* _search = nullptr;
    QStackedWidget* _stack = nullptr;
    QWidget* _listHost = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QLabel* _message = nullptr;
    QPushButton* _refresh = nullptr;
    RowActions* _rowActions = nullptr;
};
