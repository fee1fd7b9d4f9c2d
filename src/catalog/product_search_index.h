#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

// The full-text rows of one branch's products held in memory, in catalogue
// order, so that search-as-you-type answers a keystroke without sorting
// full-text hits: a sorted dictionary of the folded tokens (a typed prefix
// is a range of it), for each token the products holding it, and for each
// product its name and barcode tokens.
//
// It is kept current without trusting anyone to announce their changes:
// temporary triggers on this connection give the products a new random
// stamp whenever a row is added or deleted or a column the search reads
// changes (a rolled-back change brings back the stamp of the rows it
// leaves), and SQLite's data version tells a commit by another connection.
// Either difference rebuilds the index at the next search.
class ProductSearchIndex {
public:
    // Brings the index up to the branch's products. Returns false when it
    // cannot stand for the full-text query: the full-text table is missing,
    // or a product has no full-text row of its own.
    bool refresh(QSqlDatabase& db, const QString& organizationId, const QString& branchId);

    // Products of the branch, known after refresh.
    qsizetype productCount() const { return qsizetype(_rowids.size()); }
    // Changes whenever the index is rebuilt.
    quint64 generation() const { return _generation; }

    struct Found {
        // The products that match, by their place in catalogue order.
        std::vector<std::uint32_t> matches;
        // Products the index cannot decide (text only the full-text index
        // folds) that come before the last match, or anywhere when the
        // matches did not fill the limit: the caller asks the full-text
        // index about each.
        std::vector<std::uint32_t> undecided;
    };
    // The first `limit` matches of the folded tokens (the last one a
    // prefix), in catalogue order; only products the sale and purchase
    // pickers show when pickerOnly.
    Found find(const QStringList& tokens, bool pickerOnly, int limit) const;

    qint64 rowid(std::uint32_t place) const { return _rowids.at(place); }

private:
    static constexpr std::uint32_t kColumnBreak = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoToken = 0xFFFFFFFFu;

    bool stampIsCurrent(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    void build(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    QStringView token(std::uint32_t id) const;
    std::uint32_t exactToken(const QString& folded) const;
    // [first, last) of the tokens that start with the prefix.
    std::pair<std::uint32_t, std::uint32_t> prefixRange(const QString& prefix) const;
    bool productMatches(std::uint32_t place, const std::vector<std::uint32_t>& exact, std::uint32_t first,
                        std::uint32_t last) const;

    // What the current contents were built from.
    QString _organizationId;
    QString _branchId;
    qint64 _stamp = 0;
    qint64 _dataVersion = -1;
    bool _built = false;
    bool _usable = false;
    quint64 _generation = 0;

    // By place in catalogue order.
    std::vector<qint64> _rowids;
    std::vector<std::uint8_t> _pickable;
    std::vector<std::uint32_t> _tokenStart; // into _tokens, one more than products
    std::vector<std::uint32_t> _tokens;     // name tokens, kColumnBreak, barcode tokens
    std::vector<std::uint32_t> _undecided;  // places, ascending

    // The dictionary, sorted: token i is _dictionary[_dictionaryStart[i],
    // _dictionaryStart[i + 1]).
    QString _dictionary;
    std::vector<std::uint32_t> _dictionaryStart;
    // The places holding token i: _postings[_postingStart[i], _postingStart[i + 1]).
    std::vector<std::uint32_t> _postingStart;
    std::vector<std::uint32_t> _postings;
};
