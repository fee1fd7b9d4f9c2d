#pragma once

#include "storage/direct_statement.h"
#include "storage/row_columns.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What a long list shows for a column that repeats a few stored texts down
// its rows (a kind, a fixed description): the shown text is made once per
// distinct stored text of one read, then handed out shared. A column that
// holds more distinct texts than the limit makes the rest each time.
class RepeatedTexts {
public:
    explicit RepeatedTexts(std::size_t limit = 32) : _limit(limit) {}

    // `make` turns the column's text (as RowColumns::text reads it) into
    // the shown text; the same stored bytes always give the same text.
    template <class Make>
    QString of(const DirectStatement& q, int column, const Make& make) {
        const DirectStatement::Kind kind = q.kind(column);
        if (kind != DirectStatement::Kind::text && kind != DirectStatement::Kind::null) {
            return make(RowColumns::text(q, column));
        }
        const bool null = kind == DirectStatement::Kind::null;
        const QByteArrayView bytes = null ? QByteArrayView() : q.utf8(column);
        for (const Seen& seen : _seen) {
            if (seen.null == null && QByteArrayView(seen.bytes) == bytes) {
                return seen.shown;
            }
        }
        // The bytes are copied before the text is made: making it may read
        // the column again in another encoding, which frees them.
        const bool kept = _seen.size() < _limit;
        QByteArray stored = kept ? bytes.toByteArray() : QByteArray();
        QString shown = make(RowColumns::text(q, column));
        if (kept) {
            _seen.push_back({null, std::move(stored), shown});
        }
        return shown;
    }

private:
    struct Seen {
        bool null = false;
        QByteArray bytes;
        QString shown;
    };
    std::size_t _limit;
    std::vector<Seen> _seen;
};
