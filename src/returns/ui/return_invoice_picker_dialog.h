#pragma once

#include "foundation/document_side.h"
#include "invoicing/invoice_list_row.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class AccountingService;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;

// The invoice a new return starts from: the latest 50 invoices of one side
// (never a voided one or a price quote) with a search over the number, the
// id, the partner and the total, the scanner filling the search, and the
// product-then-partner return in its footer. Arabic and right to left in
// both interface languages.
class ReturnInvoicePickerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLatest = 50;
    struct Setup {
        DocumentSide side = DocumentSide::Sale;
        std::function<QString(double)> money;
        // Runs with the picked invoice; it may close the picker.
        std::function<void(ReturnInvoicePickerDialog& picker, const InvoiceListRow& row)> onPick;
        // "منتج ثم عميل": runs after the picker has closed.
        std::function<void()> onProductPartner;
    };

    ReturnInvoicePickerDialog(Setup setup, std::vector<InvoiceListRow> rows, QWidget* parent);

    // Refused without the create-returns right; says so when the side has no
    // invoice; otherwise opens the picker over the context and returns at
    // once. Failures are shown over the context.
    static void open(AccountingService& service, QWidget* context, Setup setup);

    QLineEdit* searchField() const { return _search; }
    QStringList shownIds() const;
    QStringList shownTitles() const;
    QStringList shownSubtitles() const;
    QString emptyText() const;
    void pick(int row);
    void productThenPartner();
    void onHardwareScan(const QString& code);
    bool productPartnerChosen() const { return _productPartner; }

private:
    void refill();

    Setup _setup;
    std::vector<InvoiceListRow> _rows;
    std::vector<InvoiceListRow> _shown;
    bool _productPartner = false;
    QLineEdit* _search = nullptr;
    QToolButton* _clear = nullptr;
    QStackedWidget* _stack = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
};
