/*
 * Holds the product rows and turns them into cell texts, headers and alignments for Qt views.
 * setRows() replaces the content in one go, and the other methods read from it. The column layout
 * depends on the cost switch alone: the first five columns are fixed, and cost, when shown, pushes
 * quantity and actions one to the right. The delegate also reads rows and display switches
 * straight from here, so both must change together with the signals that make the views repaint.
 */
#include "inventory/ui/product_browse_table_model.h"

#include "foundation/double_text.h"
#include "l10n/app_localizations.h"

#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {
QString trimmedOr(const std::optional<QString>& value, const QString& fallback) {
    const QString t = value.value_or(QString()).trimmed();
    return t.isEmpty() ? fallback : t;
}
} // namespace

ProductBrowseTableModel::ProductBrowseTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Takes the new rows, names and switches as one state. Pointers obtained from rowAt() point into
// the old vector and must not be used after this call. The names are stored before a signal goes
// out, so a view that reads back at once finds the new ones.
void ProductBrowseTableModel::setRows(std::vector<ProductRow> rows, QHash<QString, QString> categoryNames,
                                      const Display& display) {
    const bool sameColumns = display.showCost == _display.showCost;
    _categoryNames = std::move(categoryNames);
    // Turning cost on or off changes the column count between 7 and 8 and what column 5 means,
    // which row signals cannot express, hence the full reset.
    if (!sameColumns) {
        beginResetModel();
        _rows = std::move(rows);
        _display = display;
        endResetModel();
        return;
    }
    // The same columns: rows come and go and the rest are told they
    // changed, so the views keep their column widths and scroll position.
    _display = display;
    const int before = static_cast<int>(_rows.size());
    const int after = static_cast<int>(rows.size());
    // Growth and shrinkage are reported at the end, whichever products really came or went. From 5
    // rows to 8, rows 5 to 7 are announced as inserted and 0 to 4 as changed. A selection
    // therefore stays at its position and may end up on another product.
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        _rows = std::move(rows);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        _rows = std::move(rows);
        endRemoveRows();
    } else {
        _rows = std::move(rows);
    }
    const int kept = std::min(before, after);
    // With no row kept, the last index would be row -1, which is invalid.
    if (kept > 0) {
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
    }
}

// Returns null outside the range, including the -1 of an invalid index. The pointer lasts until
// the next setRows().
const ProductRow* ProductBrowseTableModel::rowAt(int row) const {
    return row >= 0 && row < static_cast<int>(_rows.size()) ? &_rows[static_cast<size_t>(row)] : nullptr;
}

// A product without a category and one whose category id is not in the map both give an empty
// text.
QString ProductBrowseTableModel::categoryName(const ProductRow& row) const {
    return row.categoryId ? _categoryNames.value(*row.categoryId) : QString();
}

// A service item gives an empty text rather than a dash, and the delegate leaves such a cell
// blank.
QString ProductBrowseTableModel::tableQuantityText(const ProductRow& row) {
    if (row.isService) {
        return QString();
    }
    // A whole quantity as the other lists write it ("97", never "97.0"); a
    // fraction in full, as stored.
    if (std::isfinite(row.stockQty) && std::floor(row.stockQty) == row.stockQty) {
        return QString::number(row.stockQty, 'f', 0);
    }
    return DoubleText::toQString(row.stockQty);
}

// Rounds for the narrow card: 97 stays "97" and 1.256 becomes "1.26". The test is on the stored
// value, so 2.999 reads "3.00" and not "3".
QString ProductBrowseTableModel::cardQuantityText(double quantity) {
    if (std::floor(quantity) == quantity && std::isfinite(quantity)) {
        return QString::number(quantity, 'f', 0);
    }
    return QString::number(quantity, 'f', 2);
}

int ProductBrowseTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

int ProductBrowseTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : actionsColumn() + 1;
}

// Tooltips get the same text as the cell, which lets a view show in full what the delegate has cut
// short. The actions column falls through to an empty value, as the delegate paints its icons
// itself.
QVariant ProductBrowseTableModel::data(const QModelIndex& index, int role) const {
    const ProductRow* row = rowAt(index.row());
    if (!row) {
        return {};
    }
    if (role == RowIndexRole) {
        return index.row();
    }
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        return isMoneyOrQuantityColumn(column) ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignVCenter | Qt::AlignLeading);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    const QString dash = QStringLiteral("—");
    switch (column) {
    case 0:
        return row->name.isEmpty() ? QStringLiteral("-") : row->name;
    case 1:
        return trimmedOr(row->description, dash);
    case 2: {
        const QString name = categoryName(*row);
        return name.isEmpty() ? dash : name;
    }
    case 3:
        return trimmedOr(row->unitName, dash);
    case 4:
        return _display.money.format(row->salePrice);
    default:
        break;
    }
    // Column 5 is cost when cost is shown and quantity otherwise, so it cannot be a fixed case in
    // the switch.
    if (_display.showCost && column == 5) {
        return _display.money.format(row->costPrice);
    }
    if (column == quantityColumn()) {
        return tableQuantityText(*row);
    }
    return {};
}

// Follows the same column order as data(); a column added or moved in one has to be changed in the
// other and in the column helpers.
QVariant ProductBrowseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return isMoneyOrQuantityColumn(section) ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignVCenter | Qt::AlignLeading);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case 0:
        return L::invColName();
    case 1:
        return L::invBrowseColDescription();
    case 2:
        return L::invBrowseColCategory();
    case 3:
        return L::colUnit();
    case 4:
        return L::invBrowseColSalePrice();
    default:
        break;
    }
    if (_display.showCost && section == 5) {
        return L::colCost();
    }
    if (section == quantityColumn()) {
        return L::invBrowseColQuantity();
    }
    if (section == actionsColumn()) {
        return L::invTableActionColumn();
    }
    return {};
}
