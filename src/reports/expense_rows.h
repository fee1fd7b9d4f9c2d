#pragma once

#include "reports/report_rows.h"
#include "reports/stamp_and_code_cells.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class DirectStatement;

// An expense listing as shown (the day and time, the account, the amount,
// the payment method and the rest of the notes, the short id), kept
// compact: a row is its figures and its places among the accounts and
// notes of the list, each worked out once a read, so a year's expenses are
// made and freed at once. A stored value the figures cannot hold keeps the
// cell the long way makes of it.
class ExpenseRows final : public ReportRowTable {
public:
    // `read` calls its reader on the statement standing on each expense,
    // whose columns are id, title, amount, expenseDate and notes.
    using Reader = std::function<void(const DirectStatement&)>;
    struct Read {
        ReportRows rows;
        // The amounts added up in the list's order.
        double sum = 0.0;
    };
    static Read read(const std::function<void(const Reader&)>& read);

    qsizetype rowCount() const override { return qsizetype(_rows.size()); }
    const QStringList& keys() const override;
    QVariant cell(qsizetype row, qsizetype key) const override;

private:
    struct Row {
        StampAndCodeCells::Row cells;
        double amount = 0;
        quint32 title = 0;
        quint32 note = 0;
    };
    struct Note {
        QString method;
        QString rest;
    };
    void add(const DirectStatement& q);
    quint32 titleOf(const DirectStatement& q);
    quint32 noteOf(const DirectStatement& q);

    std::vector<Row> _rows;
    QList<QString> _titles;
    std::vector<Note> _notes;
    StampAndCodeCells _cells;
    // The stored texts already met (their bytes) and their places; a value
    // that is neither a text nor a null is worked out on each row.
    QHash<QByteArray, quint32> _seenTitles;
    QHash<QByteArray, quint32> _seenNotes;
    // The places of a null account and null notes, once met.
    std::optional<quint32> _nullTitle;
    std::optional<quint32> _nullNote;
};
