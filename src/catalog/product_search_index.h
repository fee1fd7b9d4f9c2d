#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The full-text rows of one branch's products held in memory, in catalogue
// order, so that search-as-you-type answers a keystroke without sorting
// full-text hits: a sorted dictionary of the folded tokens (a typed prefix
// is a range of it), for each token the products holding it, and for each
// product its name and barcode tokens.
//
// It is kept current without trusting anyone to announce their changes:
// temporary triggers on this connection note the rowid of every product
// added, deleted or changed in a column the search reads, and give the
// products a new random stamp (a rolled-back change brings back the stamp
// of the rows it leaves, and takes its notes back with it). At the next
// search only the noted products are read again and put in their place.
// The whole index is read again when another connection committed (SQLite's
// data version tells), when the branch changes, or when too many products
// changed at once. Products re-read inside a transaction stay suspect until
// a search outside one reads them again, since a rollback may undo what
// was read.
class ProductSearchIndex {
public:
    // Brings the index up to the branch's products. Returns false when it
    // cannot stand for the full-text query: the full-text table is missing,
    // or a product has no full-text row of its own.
    bool refresh(QSqlDatabase& db, const QString& organizationId, const QString& branchId);

    // Products of the branch, known after refresh.
    qsizetype productCount() const { return qsizetype(_order.size()); }
    // Changes whenever the products the index holds change.
    quint64 generation() const { return _generation; }
    // Products the last refresh that found a change read from the database:
    // the whole branch when it rebuilt, else the changed ones.
    qsizetype lastProductsRead() const { return _lastProductsRead; }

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

    qint64 rowid(std::uint32_t place) const { return _products.at(_order.at(place)).rowid; }

    // The first `limit` products whose name or barcode holds `part` as the
    // database's LIKE '%part%' finds it (letters of the ASCII range in
    // either case), by their place in catalogue order: the substring
    // search's answer without reading the branch's rows. False when the
    // index cannot give it (not built, or a barcode that is no text).
    bool containing(const QString& part, bool pickerOnly, int limit, std::vector<std::uint32_t>* places) const;

    // A whole build on another connection (a worker's), so that the one
    // this index serves never waits for it. The marks are taken on the
    // serving connection first (its notes installed and emptied); the
    // worker builds in one read snapshot; adopt then takes the contents as
    // of the marks: what this connection changed since is in its notes and
    // is read again at the next refresh. Nothing is taken when another
    // connection committed since the marks (the next refresh builds).
    struct Marks {
        qint64 stamp = 0;
        qint64 dataVersion = -1;
        const void* connection = nullptr;
    };
    Marks markForBuildElsewhere(QSqlDatabase& db);
    // Whether the next refresh would read the whole branch again (never
    // built, another branch, or another connection committed since).
    bool wouldRebuild(QSqlDatabase& db, const QString& organizationId, const QString& branchId) const;
    void buildElsewhere(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    bool adopt(ProductSearchIndex&& built, const Marks& marks, QSqlDatabase& db, const QString& organizationId,
               const QString& branchId);

private:
    static constexpr std::uint32_t kColumnBreak = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // One product as the index holds it; a slot keeps its number while
    // others come and go (a removed product leaves a dead slot).
    struct Product {
        qint64 rowid = 0;
        double sortOrder = 0;
        QString name; // for its place in catalogue order and the substring search
        QString barcode; // as the substring search reads it
        std::vector<std::uint32_t> tokens; // name tokens, kColumnBreak, barcode tokens
        bool pickable = false;
        bool undecided = false;
        bool live = false;
    };

    struct Stamp {
        qint64 stamp = 0;
        qint64 dataVersion = -1;
    };
    Stamp readStamp(QSqlDatabase& db);
    void build(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    void clear();
    // The rowids noted since the last refresh and the suspect ones; false
    // when there are too many to apply one by one.
    bool changedRowids(QSqlDatabase& db, std::vector<qint64>* out) const;
    // Reads each product again and puts it in its place; false when the
    // index must be rebuilt instead.
    bool applyChanges(QSqlDatabase& db, const std::vector<qint64>& rowids);
    void removeProduct(std::uint32_t slot);
    // Cuts the two columns into tokens (new ones join the dictionary).
    void tokenize(Product* p, const QString& name, const QString& barcode);
    std::uint32_t tokenId(QStringView folded);
    // Whether a comes before b in catalogue order.
    static bool before(const Product& a, const Product& b);
    void renumberFrom(std::size_t place);

    QStringView token(std::uint32_t id) const { return _tokenText[id]; }
    // The token spelt `folded`, or kNone.
    std::uint32_t exactToken(const QString& folded) const;
    // [first, last) in _sorted of the tokens that start with the prefix.
    std::pair<std::uint32_t, std::uint32_t> prefixRange(const QString& prefix) const;
    bool productMatches(std::uint32_t slot, const std::vector<std::uint32_t>& exact, const QString& prefix) const;

    // What the current contents were built from.
    QString _organizationId;
    QString _branchId;
    qint64 _stamp = 0;
    qint64 _dataVersion = -1;
    bool _built = false;
    bool _usable = false;
    // Every stored sort order is a number and every name a text, so a
    // changed product's place can be found here.
    bool _placeable = false;
    // Every barcode is a text or none, as the substring search compares them.
    bool _textual = false;
    // Built whole inside a transaction: a rollback may undo rows the notes
    // no longer name, so the next change rebuilds.
    bool _rebuildOnChange = false;
    quint64 _generation = 0;
    qsizetype _lastProductsRead = 0;
    std::unordered_set<qint64> _suspect;

    std::vector<Product> _products;               // by slot
    std::vector<std::uint32_t> _order;            // slots in catalogue order
    std::vector<std::uint32_t> _placeOf;          // by slot; kNone when dead
    std::unordered_map<qint64, std::uint32_t> _slotOfRowid;
    std::vector<std::uint32_t> _undecidedSlots;

    // The dictionary: token texts by id (a QString's characters stay put
    // when the vector moves it, so the lookup keys view them), the ids in
    // sorted order, and the slots holding each token (once per occurrence).
    std::vector<QString> _tokenText;
    std::unordered_map<std::u16string_view, std::uint32_t> _tokenIds;
    std::vector<std::uint32_t> _sorted;
    std::vector<std::vector<std::uint32_t>> _postings;
};
