/*
 * Serves table cells to Qt views from a row source and turns each value into display text. Rows
 * given as a list are wrapped in HeldTableRows, so both constructors end with a source and the
 * rest of the code has one path. data finds the column's key, reads the value from the source and
 * passes it through cellText, which the cards also use, so the forms show the same text.
 */
#include "ui_kit/adaptive_table_model.h"

#include <QFont>

namespace {
// Rows given as table rows, held by the model.
class HeldTableRows : public AdaptiveTableSource {
public:
    explicit HeldTableRows(QList<AdaptiveTableRow> rows) : _rows(std::move(rows)) {}
    int rowCount() const override { return int(_rows.size()); }
    // A key the row lacks gives an invalid QVariant, which cellText shows as "-" when no formatter
    // is set. The row must be in range.
    QVariant value(int row, const QString& key) const override { return _rows.at(row).value(key); }

private:
    QList<AdaptiveTableRow> _rows;
};
} // namespace

AdaptiveTableModel::AdaptiveTableModel(QList<AdaptiveTableColumn> columns, QList<AdaptiveTableRow> rows,
                                       Formatter formatter, QObject* parent)
    : AdaptiveTableModel(std::move(columns), std::make_shared<HeldTableRows>(std::move(rows)), std::move(formatter),
                         parent) {}

AdaptiveTableModel::AdaptiveTableModel(QList<AdaptiveTableColumn> columns,
                                       std::shared_ptr<const AdaptiveTableSource> source, Formatter formatter,
                                       QObject* parent)
    : QAbstractTableModel(parent), _columns(std::move(columns)), _source(std::move(source)),
      _formatter(std::move(formatter)) {}

// Rows have no children, so a valid parent gets zero, as Qt expects of a flat table. Without a
// source the model is simply empty.
int AdaptiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !_source ? 0 : _source->rowCount();
}

int AdaptiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_columns.size());
}

// A formatter takes over completely: it also receives null and invalid values, and its result is
// neither trimmed nor replaced by a dash. Without one, " 12 " becomes "12", and blank text becomes
// "-".
QString AdaptiveTableModel::cellText(const QVariant& value, const Formatter& formatter) {
    if (formatter) {
        return formatter(value);
    }
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("-");
    }
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString AdaptiveTableModel::cellText(const AdaptiveTableRow& row, const QString& key, const Formatter& formatter) {
    return cellText(row.value(key), formatter);
}

QString AdaptiveTableModel::cellText(int row, const QString& key) const {
    return cellText(_source->value(row, key), _formatter);
}

QVariant AdaptiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // The tooltip repeats the cell's text, so a value cut short in its column can still be read
    // whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return cellText(index.row(), _columns.at(index.column()).key);
    }
    if (role == Qt::TextAlignmentRole) {
        // AlignAbsolute keeps the text on the right; in a right-to-left view a plain AlignRight
        // would be mirrored to the left.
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
