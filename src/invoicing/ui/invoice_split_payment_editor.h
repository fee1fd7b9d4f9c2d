#pragma once

#include "foundation/invoice_payment_split_input.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/split_payment_rows.h"

#include <QList>
#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QFrame;

// The split-payment rows of the confirmation dialog: per row a payment type
// and an amount with a remove button, an add button, and the allocated
// total and the amount still due under them. The last row balances the
// total; every change hands a copy of the rows to the owner.
class InvoiceSplitPaymentEditor : public QWidget {
    Q_OBJECT
public:
    struct Labels {
        QString allocated;
        QString remaining;
        QString amount;
        QString addRow;
        QString removeRow;
    };
    InvoiceSplitPaymentEditor(QWidget* parent, bool allowDeferred, EditorMoneyFormat money, Labels labels);

    // The owner's rows and total, after each of its rebuilds.
    void setInputs(double total, const QList<InvoicePaymentSplitInput>& splits);

    const SplitPaymentRows& model() const { return _model; }
    int rowCount() const { return static_cast<int>(_rowViews.size()); }
    QLineEdit* amountField(int row) const;
    QComboBox* typeBox(int row) const;
    QToolButton* removeButton(int row) const;
    QToolButton* addButton() const { return _add; }
    QLabel* allocatedValue() const { return _allocated; }
    QLabel* remainingValue() const { return _remaining; }

Q_SIGNALS:
    void splitsChanged(const QList<InvoicePaymentSplitInput>& rows);

private:
    struct RowView {
        QWidget* box = nullptr;
        QComboBox* type = nullptr;
        QLineEdit* amount = nullptr;
        QToolButton* remove = nullptr;
    };
    void rebuildRows();
    // Writes every amount field from the rows (the one being typed in only
    // when forced) and the figures.
    void syncFields(bool force);
    void emitRows();

    SplitPaymentRows _model;
    bool _allowDeferred = true;
    EditorMoneyFormat _money;
    Labels _labels;
    std::vector<RowView> _rowViews;
    QVBoxLayout* _rowsLayout = nullptr;
    QToolButton* _add = nullptr;
    QLabel* _allocated = nullptr;
    QLabel* _remaining = nullptr;
    QFrame* _remainingTile = nullptr;
};
