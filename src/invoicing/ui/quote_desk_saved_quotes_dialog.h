#pragma once

#include "invoicing/invoice_list_row.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

// "عروض الأسعار المحفوظة": one row per saved quote (number, customer, date
// and stored total) with print, edit, issue-sale and delete. Print, edit
// and issue-sale close the list and report the choice; delete runs at once
// after its confirmation and keeps the list open while rows are left.
class QuoteDeskSavedQuotesDialog : public QDialog {
    Q_OBJECT
public:
    enum class Action { None, Print, Edit, IssueSale };
    struct Choice {
        Action action = Action::None;
        InvoiceListRow row;
    };
    // Deletes the quote; false when it failed (the row stays).
    using Deleter = std::function<bool(const InvoiceListRow& row)>;
    using MoneyText = std::function<QString(double)>;

    QuoteDeskSavedQuotesDialog(QWidget* parent, std::vector<InvoiceListRow> rows, MoneyText money, Deleter deleter);

    Choice choice() const { return _choice; }
    int rowCount() const { return static_cast<int>(_rows.size()); }
    // What the row's buttons do, for the screen's own tests too.
    void choose(int row, Action action);
    // Asks first unless confirmed is true; the question opens over the list
    // and the quote is deleted once it was answered.
    void deleteRow(int row, bool confirmed = false);

private:
    void deleteConfirmed(const InvoiceListRow& target);
    void rebuild();

    std::vector<InvoiceListRow> _rows;
    MoneyText _money;
    Deleter _deleter;
    Choice _choice;
    QStackedWidget* _stack = nullptr;
    QWidget* _listHost = nullptr;
    QVBoxLayout* _listLayout = nullptr;
};
