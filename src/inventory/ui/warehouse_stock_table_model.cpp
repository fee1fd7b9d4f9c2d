/*
 * Presents a report held elsewhere as table rows, through a list of indexes into its rows, so
 * order and filtering change without copying products. One more row after the last product carries
 * the totals, and it exists only while products are shown. Replacing the list resets the model,
 * while later pages are added at its end. Paging is armed from outside with a callback and disarms
 * itself on each request, so it has to be armed again after every page. The report is neither
 * copied nor deleted here and must outlive its use by the model.
 */
#include "inventory/ui/warehouse_stock_table_model.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"

#include <QFont>
#include <cmath>

using L = AppLocalizations;

namespace {
QString groupedQty(double v) {
    // The finite test keeps infinity and NaN away from llround, which has no defined result for
    // them.
    const bool whole = std::isfinite(v) && v == std::round(v);
    const QString body = whole ? QString::number(std::llabs(std::llround(v))) : QString::number(std::abs(v), 'f', 2);
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    const QString digits = dot < 0 ? body : body.left(dot);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For "1234567"
        // that is at i = 1 with six left and at i = 4 with three left; i > 0 stops a leading comma
        // for lengths such as "123".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += QLatin1Char(',');
        }
        out += digits.at(i);
    }
    if (dot >= 0) {
        out += body.mid(dot);
    }
    // The sign is added only now because the digits were grouped from the absolute value; a minus
    // counted among them would turn -123 into "-,123".
    const bool negative = whole ? std::llround(v) < 0 : v < 0;
    return negative ? QStringLiteral("-") + out : out;
}
} // namespace

WarehouseStockTableModel::WarehouseStockTableModel(std::function<QString(double)> money, QObject* parent)
    : QAbstractTableModel(parent), _money(std::move(money)) {}

// Replaces the whole content. Each index in shown must lie within report->rows, since data()
// follows it straight into that list. Totals that are given are used as they are; otherwise they
// are worked out from the shown rows. A null report empties the table.
void WarehouseStockTableModel::setRows(const WarehouseStockReport* report, std::vector<int> shown,
                                       std::optional<WarehouseStockStats> totals) {
    beginResetModel();
    _report = report;
    _shown = report ? std::move(shown) : std::vector<int>{};
    _totals = totals;
    _stats = _totals ? *_totals : (report ? report->stats(_shown) : WarehouseStockStats{});
    // A new list starts with paging off, so setMore has to be called after setRows, not before.
    _more = false;
    endResetModel();
}

// Call it once the new rows are already in the report. With 50 rows shown, first = 50 and 80 rows
// in the report, it inserts table rows 50 to 79 and the totals row moves from 50 to 80. A first
// beyond the end changes nothing.
void WarehouseStockTableModel::appendRows(int first) {
    if (!_report || first >= int(_report->rows.size())) {
        return;
    }
    const int last = int(_report->rows.size()) - 1;
    const int at = int(_shown.size());
    if (_shown.empty()) {
        // The totals row appears with the first rows.
        beginResetModel();
        for (int i = first; i <= last; ++i) {
            _shown.push_back(i);
        }
        endResetModel();
    } else {
        beginInsertRows({}, at, at + last - first);
        for (int i = first; i <= last; ++i) {
            _shown.push_back(i);
        }
        endInsertRows();
    }
    // Given totals already stand for the whole report, so another page leaves them alone; totals
    // of the shown rows must be added up again.
    if (!_totals) {
        _stats = _report->stats(_shown);
    }
}

void WarehouseStockTableModel::retell() {
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // An empty table has no valid first or last cell to name in the signal.
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

void WarehouseStockTableModel::setMore(bool more, std::function<void()> fetch) {
    _more = more;
    _fetch = std::move(fetch);
}

bool WarehouseStockTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && _more && _fetch;
}

void WarehouseStockTableModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) {
        // Cleared before the callback runs, so a view that asks again while the page is being read
        // does not start a second read.
        _more = false; // until the page read says another follows
        _fetch();
    }
}

int WarehouseStockTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // Three products give four rows, with the totals at row 3; no products give none, not a lone
    // totals row.
    return int(_shown.size()) + (_shown.empty() ? 0 : 1);
}

int WarehouseStockTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QColor WarehouseStockTableModel::chipColor(int position) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor colors[] = {c.invWhValue, c.invWhService, c.invWhChip3, c.invWhChip4, c.invWhChip5, c.invWhChip6};
    // The remainder is taken twice because in C++ it keeps the sign of a negative number: position
    // -1 gives -1, then 5, a valid index. Position 7 gives 1.
    return colors[((position % 6) + 6) % 6];
}

QString WarehouseStockTableModel::tagsOf(const WarehouseStockReportRow& row) {
    QStringList tags;
    if (row.isService) {
        tags << L::invWhServiceItem();
    }
    if (row.outOfStock()) {
        tags << L::invWhOutOfStock();
    }
    if (row.isHidden) {
        tags << L::invProductHiddenState();
    }
    return tags.join(QStringLiteral(" · "));
}

QString WarehouseStockTableModel::qtyText(const WarehouseStockReportRow& row) {
    return row.isService ? QStringLiteral("—") : groupedQty(row.stockQty);
}

QVariant WarehouseStockTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !_report) {
        return {};
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    const int col = index.column();
    // Has to be settled before the lookup below, because the totals row has no entry in _shown.
    const bool totals = index.row() >= int(_shown.size());
    if (totals) {
        switch (role) {
        case Qt::DisplayRole:
            if (col == NameColumn) {
                return L::invWhTotalItems(_totals ? qint64(std::llround(_totals->count)) : qint64(_shown.size()));
            }
            if (col == QtyColumn) {
                return groupedQty(_stats.qty);
            }
            if (col == ValueColumn) {
                return _money(_stats.value);
            }
            return QString();
        case Qt::BackgroundRole:
            return c.invReportHeading;
        case Qt::ForegroundRole:
            return col == ValueColumn ? c.invWhValue : c.invReportInk;
        case Qt::FontRole: {
            QFont f;
            f.setWeight(QFont::Black);
            return f;
        }
        case kTotalsRole:
            return true;
        case Qt::TextAlignmentRole:
            return int(col == QtyColumn ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeading));
        default:
            return {};
        }
    }
    // The table row is a position in _shown, whose value is the position in the report: with
    // _shown = {4, 0, 2}, table row 1 shows report row 0.
    const WarehouseStockReportRow& r = _report->rows[size_t(_shown[size_t(index.row())])];
    switch (role) {
    case Qt::DisplayRole:
        switch (col) {
        case NameColumn:
            return r.name.trimmed().isEmpty() ? QStringLiteral("—") : r.name;
        case CategoryColumn:
            return r.categoryName.trimmed().isEmpty() ? QStringLiteral("—") : r.categoryName.trimmed();
        case QtyColumn:
            return qtyText(r);
        case WarehousesColumn:
            // The service test comes first, so a service without any breakdown is called a service
            // and not reported as lacking stock. The colour for this column is chosen in the same
            // order.
            return r.isService ? L::invWhServiceItem() : (r.breakdown.empty() ? L::invWhNoStock() : r.warehouseSummary);
        case CostColumn:
            return r.isService ? QStringLiteral("—") : _money(r.costPrice);
        case SaleColumn:
            return _money(r.salePrice);
        case ValueColumn:
            return r.isService ? QStringLiteral("—") : _money(r.stockValue);
        case BarcodeColumn:
            return r.barcode.trimmed().isEmpty() ? QStringLiteral("—") : r.barcode.trimmed();
        default:
            return {};
        }
    case Qt::ForegroundRole:
        if (col == QtyColumn && !r.isService) {
            // Zero takes the same colour as a quantity below zero.
            return r.stockQty <= 0 ? c.invWhQtyNegative : c.invReportInk;
        }
        if (col == ValueColumn && !r.isService) {
            return c.invWhValue;
        }
        if (col == WarehousesColumn) {
            return r.isService ? c.invWhService : (r.breakdown.empty() ? c.invReportFigureRed : c.invReportInk);
        }
        return c.invReportInk;
    case Qt::BackgroundRole:
        // Striped by table row, not by report row, so the two shades keep alternating whatever the
        // sort order.
        return index.row() % 2 == 0 ? c.invReportRowBase : c.invReportRowAlt;
    case Qt::FontRole: {
        QFont f;
        if (col == NameColumn || col == QtyColumn || (col == ValueColumn && !r.isService)) {
            f.setBold(true);
        }
        return f;
    }
    case Qt::TextAlignmentRole:
        return int(col == QtyColumn ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeading));
    case kTagsRole:
        return tagsOf(r);
    case kTagsAlertRole:
        return r.outOfStock();
    case kServiceRole:
        return r.isService;
    case kChipsRole: {
        QStringList chips;
        for (const WarehouseStockEntry& e : r.breakdown) {
            chips << BidiText::name(e.name) + QStringLiteral(": ") + BidiText::unit(WarehouseStockReport::formatWhQty(e.qty));
        }
        return chips;
    }
    // Walks the breakdown in the same order as kChipsRole, so entry i here belongs to chip i
    // there; a filter added to one loop must be added to the other.
    case kChipsBelowZeroRole: {
        QVariantList below;
        for (const WarehouseStockEntry& e : r.breakdown) {
            below << (e.qty < 0);
        }
        return below;
    }
    case kTotalsRole:
        return false;
    default:
        return {};
    }
}

// Looks the heading up at each request and stores none, which is why retell() needs only to
// announce a change for the new language to appear.
QVariant WarehouseStockTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case NameColumn:
        return L::invWhColName();
    case CategoryColumn:
        return L::invWhColCategory();
    case QtyColumn:
        return L::invWhColQty();
    case WarehousesColumn:
        return L::invWhColWarehouses();
    case CostColumn:
        return L::invWhColCost();
    case SaleColumn:
        return L::invWhColSale();
    case ValueColumn:
        return L::invWhColValue();
    case BarcodeColumn:
        return L::invWhColBarcode();
    default:
        return {};
    }
}
