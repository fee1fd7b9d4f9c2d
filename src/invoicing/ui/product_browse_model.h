#pragma once

#include "catalog/product_row.h"

#include <QAbstractListModel>
#include <functional>
#include <vector>

// Product rows for the browse list and the catalog grid, with the texts
// each row shows: its price label and its subtitle.
class ProductBrowseModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PriceLabelRole = Qt::UserRole + 1, SubtitleRole, FavoriteRole, ProductIdRole };
    using TextFor = std::function<QString(const ProductRow&)>;

    explicit ProductBrowseModel(QObject* parent = nullptr);

    void setRows(std::vector<ProductRow> rows, TextFor priceLabelFor, TextFor subtitleFor);
    const std::vector<ProductRow>& rows() const { return _rows; }
    const ProductRow* rowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ProductRow> _rows;
    TextFor _priceLabelFor;
    TextFor _subtitleFor;
};
