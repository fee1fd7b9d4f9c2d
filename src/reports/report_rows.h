#pragma once

#include "printing/report_row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <iterator>
#include <memory>

// The rows of a long list kept in a compact form of their own, each cell
// made when it is asked for: the same keys on every row, in order. Never
// changed once made, so copies of it may be read on any thread.
class ReportRowTable {
public:
    virtual ~ReportRowTable() = default;
    virtual qsizetype rowCount() const = 0;
    virtual const QStringList& keys() const = 0;
    // The row's cell under keys().at(key).
    virtual QVariant cell(qsizetype row, qsizetype key) const = 0;
};

// The rows of a report table: a list of rows as they were made, or a
// compact table whose rows are made as they are read (a table screen reads
// its cells from it in place; a print, an export or a search makes the
// rows it needs). A copy shares either.
class ReportRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ReportRow;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = ReportRow;

        const_iterator() = default;
        const_iterator(const ReportRows* rows, qsizetype at) : _rows(rows), _at(at) {}
        ReportRow operator*() const { return _rows->at(_at); }
        ReportRow operator[](qsizetype n) const { return _rows->at(_at + n); }
        const_iterator& operator++() { ++_at; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++_at; return was; }
        const_iterator& operator--() { --_at; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --_at; return was; }
        const_iterator& operator+=(qsizetype n) { _at += n; return *this; }
        const_iterator& operator-=(qsizetype n) { _at -= n; return *this; }
        friend const_iterator operator+(const_iterator i, qsizetype n) { return i += n; }
        friend const_iterator operator+(qsizetype n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, qsizetype n) { return i -= n; }
        friend qsizetype operator-(const const_iterator& a, const const_iterator& b) { return a._at - b._at; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a._at == b._at; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a._at <=> b._at; }

    private:
        const ReportRows* _rows = nullptr;
        qsizetype _at = 0;
    };
    using value_type = ReportRow;
    using iterator = const_iterator;

    ReportRows() = default;
    ReportRows(QList<ReportRow> rows) : _rows(std::move(rows)) {}
    ReportRows(std::initializer_list<ReportRow> rows) : _rows(rows) {}
    explicit ReportRows(std::shared_ptr<const ReportRowTable> table);

    qsizetype size() const { return _table ? _table->rowCount() : _rows.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return isEmpty(); }

    // The row at its place, made from the compact table when it is one.
    ReportRow at(qsizetype row) const;
    ReportRow operator[](qsizetype row) const { return at(row); }
    ReportRow first() const { return at(0); }
    ReportRow last() const { return at(size() - 1); }
    // The row's value under the key, without making the row; none when the
    // row has no such key.
    QVariant value(qsizetype row, const QString& key) const;

    // A row added at the end (a compact table is made a list first), and
    // no rows.
    void append(ReportRow row);
    void clear() { *this = ReportRows(); }

    // Every row, made once for the caller.
    QList<ReportRow> list() const;
    operator QList<ReportRow>() const { return list(); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    friend bool operator==(const ReportRows& a, const ReportRows& b) { return a.list() == b.list(); }
    friend bool operator==(const ReportRows& a, const QList<ReportRow>& b) { return a.list() == b; }

private:
    QList<ReportRow> _rows;
    std::shared_ptr<const ReportRowTable> _table;
};
