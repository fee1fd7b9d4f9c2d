/*
 * Serves the rows of a report table from one of two holders: the compact table when _table is set,
 * the list in _rows otherwise, a choice at, value, list and append each make first.
 */
#include "reports/report_rows.h"

ReportRows::ReportRows(std::shared_ptr<const ReportRowTable> table) : _table(std::move(table)) {}

ReportRow ReportRows::at(qsizetype row) const {
    if (!_table) {
        return _rows.at(row);
    }
    const QStringList& keys = _table->keys();
    ReportRow out;
    out.reserve(keys.size());
    for (qsizetype k = 0; k < keys.size(); ++k) {
        out.emplaceBack(keys.at(k), _table->cell(row, k));
    }
    return out;
}

QVariant ReportRows::value(qsizetype row, const QString& key) const {
    if (!_table) {
        for (const auto& [k, v] : _rows.at(row)) {
            if (k == key) {
                return v;
            }
        }
        return {};
    }
    const qsizetype k = _table->keys().indexOf(key);
    return k < 0 ? QVariant() : _table->cell(row, k);
}

QList<ReportRow> ReportRows::list() const {
    if (!_table) {
        return _rows;
    }
    QList<ReportRow> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) {
        out.append(at(i));
    }
    return out;
}

void ReportRows::append(ReportRow row) {
    // list() has to run while _table is still set, since it reads the cells through it; after the
    // reset it would return the empty _rows.
    if (_table) {
        _rows = list();
        _table.reset();
    }
    _rows.append(std::move(row));
}
