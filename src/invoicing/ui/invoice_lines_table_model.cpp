/*
 * Presents the lines of the book as table cells, reading the book on each call and keeping no copy
 * of the lines. Whoever changes the book must therefore change it first and then call refresh,
 * lineAppended or lineChanged, so that the view asks again. The book is held by reference and must
 * outlive the model.
 */
#include "invoicing/ui/invoice_lines_table_model.h"

#include "invoicing/invoice_line_book.h"
#include "invoicing/line_field_text.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"

using L = AppLocalizations;

InvoiceLinesTableModel::InvoiceLinesTableModel(const InvoiceLineBook& book, QObject* parent)
    : QAbstractTableModel(parent), _book(book) {}

// A reset makes the view close an open field and forget its state; for a single line, lineChanged
// is the gentler call.
void InvoiceLinesTableModel::refresh() {
    beginResetModel();
    endResetModel();
}

// Expects the new line to be in the book already, as its last one: with 3 lines after the append,
// row 2 is announced. Call it once per line.
void InvoiceLinesTableModel::lineAppended() {
    const int row = _book.count() - 1;
    beginInsertRows({}, row, row);
    endInsertRows();
}

// A row outside the book is ignored.
void InvoiceLinesTableModel::lineChanged(int row) {
    if (row >= 0 && row < rowCount()) {
        Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

// Repaints just the row that loses the highlight and the one that gains it. A row outside the
// table, such as -1, leaves none highlighted.
void InvoiceLinesTableModel::setHighlightedRow(int row) {
    if (row == _highlighted) {
        return;
    }
    const int old = _highlighted;
    // Set before the signals, because data() compares with it when the view repaints.
    _highlighted = row;
    for (int r : {old, row}) {
        if (r >= 0 && r < rowCount()) {
            Q_EMIT dataChanged(index(r, 0), index(r, ColumnCount - 1));
        }
    }
}

int InvoiceLinesTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : _book.count();
}

int InvoiceLinesTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant InvoiceLinesTableModel::data(const QModelIndex& index, int role) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    if (!index.isValid() || index.row() >= _book.count()) {
        return {};
    }
    const InvoiceLineDraft& line = _book.lines()[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColNumber:
            return QString::number(index.row() + 1);
        case ColProduct:
            return line.productName;
        case ColUnit:
            return _book.displayUnit(line);
        case ColPrice:
            return LineFieldText::format(_book.entryPrice(line), _money.digits());
        case ColQty:
            return LineFieldText::format(_book.entryQuantity(line), 2);
        case ColTotal:
            return _money.number(line.lineTotal());
        case ColDelete:
            return QStringLiteral("✕");
        }
        return {};
    case Qt::EditRole:
    // The plain number behind the text of DisplayRole, for filling the edit field; other columns
    // have none.
    case EntryValueRole:
        if (index.column() == ColPrice) {
            return _book.entryPrice(line);
        }
        if (index.column() == ColQty) {
            return _book.entryQuantity(line);
        }
        return {};
    case CanChangeUnitRole:
        return _book.canChangeUnit(line);
    case HighlightRole:
        return index.row() == _highlighted;
    case Qt::BackgroundRole:
        // The highlight takes the place of the stripe. Otherwise the second, fourth and further
        // even-numbered lines are tinted.
        if (index.row() == _highlighted) {
            QColor c = _accent;
            c.setAlphaF(0.14);
            return c;
        }
        return index.row() % 2 == 1 ? QVariant(_softTint) : QVariant(colors.surfaceCard);
    case Qt::TextAlignmentRole:
        // Sent as an int because the delegate reads it with toInt(). Leading follows the reading
        // direction.
        return index.column() == ColProduct ? int(Qt::AlignVCenter | Qt::AlignLeading) : int(Qt::AlignCenter);
    case Qt::ToolTipRole:
        if (index.column() == ColDelete) {
            return L::txLineDeleteTooltip();
        }
        // The tooltip appears only where the delegate draws the unit as a chip.
        if (index.column() == ColUnit && _book.canChangeUnit(line)) {
            return L::txLineUnitChipTooltip();
        }
        return {};
    }
    return {};
}

QVariant InvoiceLinesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case ColNumber:
        return L::txLinesColNumber();
    case ColProduct:
        return L::txLinesColProduct();
    case ColUnit:
        return L::txLinesColUnit();
    case ColPrice:
        return L::txLinesColPrice();
    case ColQty:
        return L::txLinesColQty();
    case ColTotal:
        return L::txLinesColTotal();
    }
    // The delete column ends here and has an empty heading.
    return QString();
}

// The editable flag on the price also decides whether the delegate draws and handles it as a
// stepper.
Qt::ItemFlags InvoiceLinesTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.column() == ColQty || (index.column() == ColPrice && _priceEditable)) {
        f |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
    }
    return f;
}
