/*
 * Holds the product rows and answers the views' questions about them. Price and subtitle are not
 * stored but worked out by two callbacks at each request.
 */
#include "invoicing/ui/product_browse_model.h"

ProductBrowseModel::ProductBrowseModel(QObject* parent) : QAbstractListModel(parent) {}

// Rows and callbacks change inside one reset, so a view never pairs new rows with old texts.
// Pointers obtained from rowAt() are invalid afterwards.
void ProductBrowseModel::setRows(std::vector<ProductRow> rows, TextFor priceLabelFor, TextFor subtitleFor) {
    beginResetModel();
    _rows = std::move(rows);
    _priceLabelFor = std::move(priceLabelFor);
    _subtitleFor = std::move(subtitleFor);
    endResetModel();
}

const ProductRow* ProductBrowseModel::rowAt(int row) const {
    return row >= 0 && row < static_cast<int>(_rows.size()) ? &_rows[static_cast<size_t>(row)] : nullptr;
}

int ProductBrowseModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows in a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant ProductBrowseModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row -1, for which rowAt() gives null.
    const ProductRow* row = rowAt(index.row());
    if (!row) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return row->name.trimmed().isEmpty() ? QStringLiteral("-") : row->name;
    case PriceLabelRole:
        return _priceLabelFor ? _priceLabelFor(*row) : QString();
    case SubtitleRole:
        return _subtitleFor ? _subtitleFor(*row) : QString();
    case FavoriteRole:
        return row->isFavorite;
    case ProductIdRole:
        return row->id;
    }
    return {};
}
