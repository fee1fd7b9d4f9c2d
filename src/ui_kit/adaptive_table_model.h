#pragma once

#include "ui_kit/adaptive_table_row.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

struct AdaptiveTableColumn {
    QString key;
    QString label;
};

// Where an adaptive table's values come from: the rows a screen already
// holds, read in place as cells come into view, so a long report is not
// held a second time as table rows.
class AdaptiveTableSource {
public:
    virtual ~AdaptiveTableSource() = default;
    virtual int rowCount() const = 0;
    // The row's value under the key; no value when the row has none.
    virtual QVariant value(int row, const QString& key) const = 0;
};

// The rows of an adaptive table as a read-only model: one column per table
// column, the cell texts right-aligned.
class AdaptiveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const QVariant&)>;

    AdaptiveTableModel(QList<AdaptiveTableColumn> columns, QList<AdaptiveTableRow> rows, Formatter formatter,
                       QObject* parent = nullptr);
    AdaptiveTableModel(QList<AdaptiveTableColumn> columns, std::shared_ptr<const AdaptiveTableSource> source,
                       Formatter formatter, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString cellText(int row, const QString& key) const;
    static QString cellText(const AdaptiveTableRow& row, const QString& key, const Formatter& formatter);
    static QString cellText(const QVariant& value, const Formatter& formatter);
    const QList<AdaptiveTableColumn>& columns() const { return _columns; }

private:
    QList<AdaptiveTableColumn> _columns;
    std::shared_ptr<const AdaptiveTableSource> _source;
    Formatter _formatter;
};
