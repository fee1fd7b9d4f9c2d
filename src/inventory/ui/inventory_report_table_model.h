#pragma once

#include "reports/inventory_report_table.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>

// The inventory report's table: one row per shown report row in the shown
// order, then a totals row when there is at least one. Cells are formatted
// and coloured by the report's rules (expiry tone, movement direction,
// value columns in the kind colour).
class InventoryReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kTotalsRole = Qt::UserRole + 1;

    InventoryReportTableModel(InventoryReportKind kind, QColor accent, InventoryReportTable::MoneyText money,
                              QObject* parent = nullptr);

    void setRows(QList<ReportRow> rows, const InventoryReportStats& stats);
    // Rows of the next page after the shown ones (the totals stay).
    void appendRows(const QList<ReportRow>& rows);
    // The headings and the totals again in the interface language.
    void retell();
    // Whether another page follows, and what reads it: the view's scrolling
    // to the end asks for it.
    void setMore(bool more, std::function<void()> fetch);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    const QList<ReportRow>& rows() const { return _rows; }
    bool hasTotals() const { return !_rows.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text colour of a cell (none: the table's dark ink).
    std::optional<QColor> cellColor(int row, int column) const;

private:
    InventoryReportKind _kind;
    QColor _accent;
    InventoryReportTable::MoneyText _money;
    QList<QueryReportColumn> _columns;
    QList<ReportRow> _rows;
    InventoryReportStats _stats;
    QStringList _totals;
    bool _more = false;
    std::function<void()> _fetch;
};
