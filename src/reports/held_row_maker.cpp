/*
 * Makes each report row by pairing the column names, in order, with the held values of that row.
 * Each column's last value is offered to HeldRows when the next is read, so that a repeated text
 * can be shared.
 */
#include "reports/held_row_maker.h"

#include "storage/held_rows.h"

HeldRowMaker::HeldRowMaker(const QStringList& names) {
    _names.reserve(names.size());
    for (const QString& name : names) {
        // A copy of the text, not another count on the same one.
        _names << QString(name.constData(), name.size());
    }
    _last.resize(std::size_t(names.size()));
}

ReportRow HeldRowMaker::make(const HeldRows& held, qsizetype row) {
    const int columns = int(_names.size());
    ReportRow out;
    out.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        QVariant& previous = _last[std::size_t(i)];
        previous = held.value(row, i, previous);
        out.append({_names.at(i), previous});
    }
    return out;
}
