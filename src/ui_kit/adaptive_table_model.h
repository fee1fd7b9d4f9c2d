#pragma once

#include "ui_kit/adaptive_table_row.h"

#include <QAbstractTableModel>
#include <functional>

struct AdaptiveTableColumn {
    QString key;
    QString label;
};

// The rows of an adaptive table as a read-only model: one column per table
// column, the cell texts right-aligned.
class AdaptiveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const QVariant&)>;

    AdaptiveTableModel(QList<AdaptiveTableColumn> columns, QList<AdaptiveTableRow> rows, Formatter formatter,
                       QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString cellText(int row, const QString& key) const;
    static QString cellText(const AdaptiveTableRow& row, const QString& key, const Formatter& formatter);
    const QList<AdaptiveTableColumn>& columns() const { return _columns; }
    const QList<AdaptiveTableRow>& rows() const { return _rows; }

private:
    QList<AdaptiveTableColumn> _columns;
    QList<AdaptiveTableRow> _rows;
    Formatter _formatter;
};
