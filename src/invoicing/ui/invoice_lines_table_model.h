#pragma once

#include "invoicing/editor_money_format.h"

#include <QAbstractTableModel>
#include <QColor>

class InvoiceLineBook;

// The invoice lines as table rows: number, product, unit, price and
// quantity in the line's entry unit, line total, delete. Reads the line
// book; the screen calls refresh after every change.
class InvoiceLinesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNumber, ColProduct, ColUnit, ColPrice, ColQty, ColTotal, ColDelete, ColumnCount };
    enum Role { EntryValueRole = Qt::UserRole + 1, CanChangeUnitRole, HighlightRole };

    InvoiceLinesTableModel(const InvoiceLineBook& book, QObject* parent = nullptr);

    void setMoneyFormat(const EditorMoneyFormat& money) { _money = money; }
    const EditorMoneyFormat& money() const { return _money; }
    void setPriceEditable(bool on) { _priceEditable = on; }
    bool priceEditable() const { return _priceEditable; }
    void setHighlightedRow(int row);
    int highlightedRow() const { return _highlighted; }
    void setColours(const QColor& accent, const QColor& softTint) {
        _accent = accent;
        _softTint = softTint;
    }
    // Rebuilds every row from the book.
    void refresh();
    // The book gained its last line / changed one line.
    void lineAppended();
    void lineChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const InvoiceLineBook& _book;
    EditorMoneyFormat _money;
    bool _priceEditable = true;
    int _highlighted = -1;
    QColor _accent;
    QColor _softTint;
};
