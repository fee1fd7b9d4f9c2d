#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "returns/return_list_row.h"

#include <QByteArray>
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

// The latest 200 saved returns of one side, newest first, with a search
// over twelve of their fields; each live return can be printed again,
// edited in the returns desk or voided, a voided one shows its mark. The
// footer starts a return from an invoice.
class ReturnsManagerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLatest = 200;

    struct Setup {
        DocumentSide side = DocumentSide::Sale;
        EditorMoneyFormat money;
        // The edit action: the dialog has closed when it runs.
        std::function<void(const QString& returnId)> onEdit;
        // "مرتجع جديد من فاتورة": runs after the dialog has closed.
        std::function<void()> onNewFromInvoice;
        // "مرتجع بمنتج وعميل": runs after the dialog has closed.
        std::function<void()> onProductPartner;
        // Where a reprinted voucher goes (the PDF preview when empty).
        std::function<void(const QByteArray& pdf, const QString& fileName, const QString& title)> presenter;
        // Asks the void question and runs `yes` once it was answered so (a
        // message box over the dialog when empty).
        std::function<void(std::function<void()> yes)> confirmVoid;
    };

    ReturnsManagerDialog(AccountingService& service, Setup setup, std::vector<ReturnListRow> rows, QWidget* parent);

    // Refused without the create-returns right (a 4-second snack bar over
    // the context); loads the latest returns, opens the dialog over the
    // context and returns at once; once it has closed, runs the edit or the
    // new return that closed it. Every failure is shown over the context.
    static void open(AccountingService& service, QWidget* context, Setup setup);

    QLineEdit* searchField() const { return _search; }
    // The ids of the rows shown, in order.
    QStringList shownIds() const { return _shownIds; }
    // The text shown in place of the list ("" while rows are shown).
    QString emptyText() const;
    const std::vector<ReturnListRow>& rows() const { return _rows; }
    // The row actions (the buttons call these).
    void reprint(const QString& returnId);
    void edit(const QString& returnId);
    // Asks first; the return is voided once the question was answered so.
    void voidReturn(const QString& returnId);
    void newFromInvoice();
    void productPartner();

    enum class Then { Nothing, Edit, NewFromInvoice, ProductPartner };
    Then then() const { return _then; }
    QString editId() const { return _editId; }

private:
    // Refills the rows now, or after the row action that asked has returned.
    void refill();
    void refillRows();
    void voidConfirmed(const QString& returnId);
    QWidget* rowWidget(const ReturnListRow& row);

    AccountingService& _service;
    Setup _setup;
    std::vector<ReturnListRow> _rows;
    QStringList _shownIds;
    Then _then = Then::Nothing;
    QString _editId;
    QLineEdit* _search = nullptr;
    QToolButton* _clear = nullptr;
    QStackedWidget* _stack = nullptr;
    QListWidget* _list = nullptr;
    class RowActions* _rowActions = nullptr;
    QLabel* _empty = nullptr;
};
