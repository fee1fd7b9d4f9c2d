/*
 * Feeds a Qt table view with the report's rows and one extra last row of totals. Columns are known
 * by string key, and InventoryReportTable supplies their headings, cell texts and tone rules, so
 * data() and cellColor() pick text, weight and colour by key. setRows() replaces everything and
 * works out the totals, appendRows() slides later pages in above them, and setMore() with
 * canFetchMore() and fetchMore() lets the view ask for those pages. The totals are kept as
 * finished texts, so retell() has to make them again when the language changes.
 */
#include "inventory/ui/inventory_report_table_model.h"

#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"

#include <QFont>

InventoryReportTableModel::InventoryReportTableModel(InventoryReportKind kind, QColor accent,
                                                     InventoryReportTable::MoneyText money, QObject* parent)
    : QAbstractTableModel(parent), _kind(kind), _accent(std::move(accent)), _money(std::move(money)),
      _columns(InventoryReportTable::columns(kind)) {}

void InventoryReportTableModel::setRows(QList<ReportRow> rows, const InventoryReportStats& stats) {
    beginResetModel();
    _rows = std::move(rows);
    _stats = stats;
    // Worked out inside the reset, so a view cannot see new rows beside old totals. The stats are
    // kept as well, because retell() formats them again without a new read.
    _totals = _rows.isEmpty() ? QStringList() : InventoryReportTable::totalsRow(_kind, stats, _money);
    endResetModel();
}

// Signals changed headings and cells instead of resetting the model, so the view keeps its scroll
// position and selection. The changed range runs to rowCount() - 1 and so takes in the totals row.
void InventoryReportTableModel::retell() {
    _columns = InventoryReportTable::columns(_kind);
    _totals = _rows.isEmpty() ? QStringList() : InventoryReportTable::totalsRow(_kind, _stats, _money);
    if (!_columns.isEmpty()) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(_columns.size()) - 1);
        if (rowCount() > 0) {
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, int(_columns.size()) - 1));
        }
    }
}

void InventoryReportTableModel::appendRows(const QList<ReportRow>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    if (_rows.isEmpty()) {
        beginResetModel(); // no totals row to keep below them
        _rows = rows;
        endResetModel();
        return;
    }
    // The old row count is also the index of the totals row, so inserting there pushes the totals
    // down. With 50 rows and 20 new ones, rows 50 to 69 are inserted and the totals move from 50
    // to 70.
    const int at = int(_rows.size());
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    _rows += rows;
    endInsertRows();
}

void InventoryReportTableModel::setMore(bool more, std::function<void()> fetch) {
    _more = more;
    _fetch = std::move(fetch);
}

bool InventoryReportTableModel::canFetchMore(const QModelIndex& parent) const {
    // An empty callback counts as no further page, so fetchMore() can call _fetch without testing
    // it.
    return !parent.isValid() && _more && _fetch;
}

void InventoryReportTableModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) {
        // Cleared before the call, because _fetch may itself call setMore(true) and clearing
        // afterwards would undo that. It also keeps the view from asking twice for one page.
        _more = false; // until the page read says another follows
        _fetch();
    }
}

int InventoryReportTableModel::rowCount(const QModelIndex& parent) const {
    // Three report rows give four table rows, none give zero. Cells have no children, hence 0
    // under a valid parent.
    return parent.isValid() ? 0 : int(_rows.size()) + (hasTotals() ? 1 : 0);
}

int InventoryReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_columns.size());
}

std::optional<QColor> InventoryReportTableModel::cellColor(int row, int column) const {
    const AppStyleColors& c = AppTheme::instance().colors();
    if (column < 0 || column >= _columns.size()) {
        return std::nullopt;
    }
    const QString& key = _columns.at(column).key;
    // Tested before the row check below, so the totals cells of these two columns take the accent
    // too.
    if (key == QLatin1String("stockValue") || key == QLatin1String("totalCost")) {
        return _accent;
    }
    // The totals row has index _rows.size(), where at() would be out of range. Row-based colours
    // stop here.
    if (row >= _rows.size()) {
        return std::nullopt;
    }
    const ReportRow& r = _rows.at(row);
    if (key == QLatin1String("quantityEffect")) {
        const QString t = InventoryReportTable::text(r, key);
        if (t.isEmpty()) {
            return std::nullopt;
        }
        return InventoryReportTable::isOutgoingEffect(t) ? c.invReportFigureRed : c.invReportFigureGreen;
    }
    if (key == QLatin1String("expiryDate")) {
        switch (InventoryReportTable::expiryTone(InventoryReportTable::text(r, key))) {
        case InventoryExpiryTone::expired:
            return c.invReportExpired;
        case InventoryExpiryTone::withinWeek:
            return c.invReportExpiryWeek;
        case InventoryExpiryTone::withinMonth:
            return c.invReportExpiryMonth;
        case InventoryExpiryTone::none:
            break;
        }
    }
    return std::nullopt;
}

QVariant InventoryReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= _columns.size()) {
        return {};
    }
    const int row = index.row();
    // A row index at or past the report rows means the totals, so the branches below must not use
    // _rows.at(row) when this is set.
    const bool totals = row >= _rows.size();
    const QString& key = _columns.at(index.column()).key;
    switch (role) {
    case Qt::DisplayRole:
        if (totals) {
            // "+5 / −3" keeps its signs before the numbers in Arabic too.
            return key == QLatin1String("quantityEffect") ? BidiText::leftToRight(_totals.value(index.column()))
                                                          : _totals.value(index.column());
        }
        if (key == QLatin1String("quantityEffect")) {
            const QString t = InventoryReportTable::text(_rows.at(row), key);
            // A row without a quantity effect shows a dash, and cellColor() leaves it in the plain
            // ink.
            return t.isEmpty() ? QStringLiteral("—") : t;
        }
        return InventoryReportTable::cellText(_rows.at(row), key, _money);
    case Qt::ForegroundRole:
        return cellColor(row, index.column()).value_or(AppTheme::instance().colors().invReportInk);
    case Qt::BackgroundRole: {
        const AppStyleColors& c = AppTheme::instance().colors();
        if (totals) {
            return c.invReportHeading;
        }
        return row % 2 == 0 ? c.invReportRowBase : c.invReportRowAlt;
    }
    case Qt::FontRole: {
        QFont f;
        if (totals) {
            // The first match wins: totals are heaviest, then the value, effect and expiry
            // columns, then prices, then other numeric columns.
            f.setWeight(QFont::Black);
        } else if (key == QLatin1String("stockValue") || key == QLatin1String("totalCost") ||
                   key == QLatin1String("quantityEffect") || key == QLatin1String("expiryDate")) {
            f.setWeight(QFont::ExtraBold);
        } else if (key == QLatin1String("costPrice") || key == QLatin1String("salePrice")) {
            f.setWeight(QFont::DemiBold);
        } else if (InventoryReportTable::isNumericKey(key)) {
            f.setBold(true);
        }
        return f;
    }
    case Qt::TextAlignmentRole:
        if (key == QLatin1String("quantityEffect") || key == QLatin1String("stockQty") || key == QLatin1String("quantity") ||
            key == QLatin1String("qtySold") || key == QLatin1String("qtyReturned") || key == QLatin1String("totalQty")) {
            return int(Qt::AlignCenter);
        }
        // AlignLeading follows the layout direction: left in English, right in Arabic.
        return int(Qt::AlignVCenter | Qt::AlignLeading);
    case kTotalsRole:
        return totals;
    default:
        return {};
    }
}

QVariant InventoryReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= _columns.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return _columns.at(section).label;
    }
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}
