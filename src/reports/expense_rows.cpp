/*
 * Collects expense rows from a stepped statement into one compact table and hands it out,
 * read-only and shared, together with the sum of the amounts. A row holds its amount and the
 * indexes of its title and notes, so a text that repeats down the list is stored, and its notes
 * read apart, once. The lookups that find repeats serve only while rows are added; afterwards
 * cells are built on demand from row and key position.
 */
#include "reports/expense_rows.h"

#include "reports/query_report_formatters.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"

namespace {
// The values are positions in keys(): reordering one without the other would show cells under the
// wrong key.
enum ExpenseKey : qsizetype { kDate, kTitle, kAmount, kMethod, kNotes, kId };

// The stored text's bytes for a lookup, not copied; none for a null or a
// value of another kind.
std::optional<QByteArray> storedText(const DirectStatement& q, int column) {
    // An empty text still counts as text here, so it is looked up like others and stays apart from
    // null.
    if (q.kind(column) != DirectStatement::Kind::text) {
        return std::nullopt;
    }
    const QByteArrayView bytes = q.utf8(column);
    return QByteArray::fromRawData(bytes.data() ? bytes.data() : "", bytes.size());
}
} // namespace

ExpenseRows::Read ExpenseRows::read(const std::function<void(const Reader&)>& read) {
    auto table = std::make_shared<ExpenseRows>();
    Read out;
    read([&](const DirectStatement& q) {
        table->add(q);
        // Relies on add() having just appended the row.
        out.sum += table->_rows.back().amount;
    });
    table->_rows.shrink_to_fit();
    table->_seenTitles.clear();
    table->_seenNotes.clear();
    out.rows = ReportRows(std::shared_ptr<const ReportRowTable>(std::move(table)));
    return out;
}

const QStringList& ExpenseRows::keys() const {
    static const QStringList own{QStringLiteral("expenseDate"),   QStringLiteral("title"),
                                 QStringLiteral("amount"),        QStringLiteral("paymentMethod"),
                                 QStringLiteral("notes"),         QStringLiteral("entryId")};
    return own;
}

QVariant ExpenseRows::cell(qsizetype row, qsizetype key) const {
    const Row& r = _rows.at(std::size_t(row));
    switch (key) {
    case kDate:
        return _cells.date(r.cells);
    case kTitle:
        return QVariant(_titles.at(r.title));
    case kAmount:
        return QVariant(r.amount);
    case kMethod:
        return QVariant(_notes.at(r.note).method);
    case kNotes:
        return QVariant(_notes.at(r.note).rest);
    case kId:
        return _cells.id(r.cells);
    default:
        return {};
    }
}

void ExpenseRows::add(const DirectStatement& q) {
    Row& r = _rows.emplace_back();
    // The statement's column order is fixed: title 1, amount 2, notes 4, with 3 and 0 left to
    // _cells.
    _cells.read(q, 3, 0, r.cells);
    r.amount = RowColumns::real(q, 2);
    r.title = titleOf(q);
    r.note = noteOf(q);
}

quint32 ExpenseRows::titleOf(const DirectStatement& q) {
    if (q.kind(1) == DirectStatement::Kind::null) {
        if (!_nullTitle) {
            _titles.append(QString());
            _nullTitle = quint32(_titles.size() - 1);
        }
        return *_nullTitle;
    }
    const std::optional<QByteArray> stored = storedText(q, 1);
    if (stored) {
        // Titles "Rent", "Fuel", "Rent" give the indexes 0, 1, 0, and _titles holds two entries.
        if (const auto found = _seenTitles.constFind(*stored); found != _seenTitles.cend()) {
            return found.value();
        }
    }
    // The key is copied before the text is made: reading the column again
    // in another encoding may free its bytes.
    const QByteArray key = stored ? QByteArray(stored->constData(), stored->size()) : QByteArray();
    _titles.append(RowColumns::text(q, 1));
    const quint32 at = quint32(_titles.size() - 1);
    // A value that is neither text nor null is not remembered, so each such row adds an entry of
    // its own.
    if (stored) {
        _seenTitles.insert(key, at);
    }
    return at;
}

quint32 ExpenseRows::noteOf(const DirectStatement& q) {
    using F = QueryReportFormatters;
    // The first null passes on and is read apart like any notes; its index then serves every later
    // null.
    if (q.kind(4) == DirectStatement::Kind::null && _nullNote) {
        return *_nullNote;
    }
    const std::optional<QByteArray> stored = storedText(q, 4);
    if (stored) {
        if (const auto found = _seenNotes.constFind(*stored); found != _seenNotes.cend()) {
            return found.value();
        }
    }
    const QByteArray key = stored ? QByteArray(stored->constData(), stored->size()) : QByteArray();
    const QString notes = RowColumns::text(q, 4);
    _notes.push_back({F::expensePaymentFromNotes(notes), F::expenseNotesDisplay(notes)});
    const quint32 at = quint32(_notes.size() - 1);
    if (stored) {
        _seenNotes.insert(key, at);
    } else if (q.kind(4) == DirectStatement::Kind::null) {
        _nullNote = at;
    }
    return at;
}
