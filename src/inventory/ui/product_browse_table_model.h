#pragma once

#include "catalog/product_row.h"
#include "invoicing/editor_money_format.h"

#include <QAbstractTableModel>
#include <QHash>
#include <vector>

// The rows of the inventory browse table (and of its cards on a compact
// window): name, description, category, unit, sale price, cost (when the
// store shows it), quantity and the actions column.
class ProductBrowseTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { RowIndexRole = Qt::UserRole + 1 };

    struct Display {
        bool showCost = false;
        bool showImages = true;
        bool showBarcode = false;
        bool canTrash = false;
        EditorMoneyFormat money;
    };

    explicit ProductBrowseTableModel(QObject* parent = nullptr);

    void setRows(std::vector<ProductRow> rows, QHash<QString, QString> categoryNames, const Display& display);
    const std::vector<ProductRow>& rows() const { return _rows; }
    const ProductRow* rowAt(int row) const;
    const Display& display() const { return _display; }
    QString categoryName(const ProductRow& row) const;

    int nameColumn() const { return 0; }
    int quantityColumn() const { return _display.showCost ? 6 : 5; }
    int actionsColumn() const { return _display.showCost ? 7 : 6; }
    bool isMoneyOrQuantityColumn(int column) const { return column >= 4 && column < actionsColumn(); }

    // The quantity as the table shows it: empty for a service item, else
    // the shortest text that reads back the same, whole values with ".0".
    static QString tableQuantityText(const ProductRow& row);
    // The quantity as a card shows it: no decimals when whole, else two.
    static QString cardQuantityText(double quantity);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ProductRow> _rows;
    QHash<QString, QString> _categoryNames;
    Display _display;
};
