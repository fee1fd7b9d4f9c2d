#include "ui_kit/adaptive_table_model.h"

#include <QFont>

AdaptiveTableModel::AdaptiveTableModel(QList<AdaptiveTableColumn> columns, QList<AdaptiveTableRow> rows,
                                       Formatter formatter, QObject* parent)
    : QAbstractTableModel(parent), _columns(std::move(columns)), _rows(std::move(rows)),
      _formatter(std::move(formatter)) {}

int AdaptiveTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

int AdaptiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_columns.size());
}

QString AdaptiveTableModel::cellText(const AdaptiveTableRow& row, const QString& key, const Formatter& formatter) {
    const QVariant value = row.value(key);
    if (formatter) {
        return formatter(value);
    }
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("-");
    }
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString AdaptiveTableModel::cellText(int row, const QString& key) const { return cellText(_rows.at(row), key, _formatter); }

QVariant AdaptiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return cellText(index.row(), _columns.at(index.column()).key);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter));
    }
    return {};
}

QVariant AdaptiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= _columns.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return _columns.at(section).label;
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter));
    }
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}
