#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class DirectStatement;

// The rows of a statement held as SQLite gave them: numbers in place, texts
// (as UTF-16) and bytes side by side in large blocks, one allocation for
// many rows. Each value becomes the QVariant DirectStatement::value gives
// only when asked, so rows read on one thread can be turned into values on
// another, in another order: the values' memory then follows the order
// they are built in, which is the order a caller later walks and frees.
// Not thread-safe to fill; reading from several threads once filled is.
class HeldRows {
public:
    HeldRows() = default;
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;
    HeldRows(HeldRows&&) = default;
    HeldRows& operator=(HeldRows&&) = default;

    // Steps q to its end and holds every row. With `keyed`, the first
    // column is each row's key (a whole number, a rowid say) and stays out
    // of the row's values. `expectedRows` only sizes the first allocation.
    void readAll(DirectStatement& q, bool keyed, qsizetype expectedRows = 0);

    qsizetype size() const { return _rows; }
    int columns() const { return _columns; }
    // The held columns' names, as DirectStatement::columnName gives them.
    const QStringList& names() const { return _names; }
    qint64 key(qsizetype row) const { return _keys[std::size_t(row)]; }

    // Whether the value is held as text, and that text (valid while the
    // rows are); a null view for a value of any other kind.
    bool isText(qsizetype row, int column) const { return cell(row, column).kind == Kind::text; }
    QStringView text(qsizetype row, int column) const {
        const Cell& c = cell(row, column);
        return c.kind == Kind::text ? QStringView(c.text, c.size) : QStringView();
    }

    // Asks the processor to fetch a row's values ahead of use: rows taken
    // in an order other than the one they were read in are otherwise each
    // a wait on memory.
    void prefetch(qsizetype row) const {
        const char* at = reinterpret_cast<const char*>(&cell(row, 0));
        for (std::size_t b = 0; b < std::size_t(_columns) * sizeof(Cell); b += 64) {
            __builtin_prefetch(at + b);
        }
    }

    // The value as DirectStatement::value would have given it.
    QVariant value(qsizetype row, int column) const;
    // The same, but a text equal to the one `previous` holds is handed back
    // as that value, shared rather than copied.
    QVariant value(qsizetype row, int column, const QVariant& previous) const;

private:
    enum class Kind : quint8 { whole, real, text, bytes, null };
    struct Cell {
        Kind kind = Kind::null;
        qsizetype size = 0;
        union {
            qint64 whole;
            double real;
            const char16_t* text;
            const char* bytes;
        };
    };

    const Cell& cell(qsizetype row, int column) const {
        return _cells[std::size_t(row) * std::size_t(_columns) + std::size_t(column)];
    }
    // Room for `bytes` bytes that stays where it is while more is held.
    char* room(qsizetype bytes);

    int _columns = 0;
    qsizetype _rows = 0;
    QStringList _names;
    std::vector<Cell> _cells;
    std::vector<qint64> _keys;
    std::vector<std::unique_ptr<char[]>> _blocks;
    qsizetype _blockLeft = 0;
    char* _blockNext = nullptr;
};
