#include "catalog/product_search_index.h"

#include "catalog/product_search_matcher.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {
// The columns whose change can change a search's answer or its order.
const char* const kStampTriggers[] = {
    "CREATE TEMP TRIGGER products_search_stamp_ai AFTER INSERT ON main.products BEGIN "
    "UPDATE products_search_stamp SET stamp = random(); END",
    "CREATE TEMP TRIGGER products_search_stamp_ad AFTER DELETE ON main.products BEGIN "
    "UPDATE products_search_stamp SET stamp = random(); END",
    "CREATE TEMP TRIGGER products_search_stamp_au AFTER UPDATE OF id, organizationId, branchId, name, "
    "barcode, "
    "sortOrder, isHidden, isFrozen ON main.products WHEN old.id IS NOT new.id "
    "OR old.organizationId IS NOT new.organizationId OR old.branchId IS NOT new.branchId "
    "OR old.name IS NOT new.name OR old.barcode IS NOT new.barcode OR old.sortOrder IS NOT new.sortOrder "
    "OR old.isHidden IS NOT new.isHidden OR old.isFrozen IS NOT new.isFrozen BEGIN "
    "UPDATE products_search_stamp SET stamp = random(); END",
};

void installStamp(QSqlDatabase& db) {
    Sql::exec(
        db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS products_search_stamp (stamp INTEGER NOT NULL)"));
    Sql::exec(db, QStringLiteral("DELETE FROM temp.products_search_stamp"));
    Sql::exec(db, QStringLiteral("INSERT INTO temp.products_search_stamp (stamp) VALUES (random())"));
    for (const char* t :
         {"products_search_stamp_ai", "products_search_stamp_ad", "products_search_stamp_au"}) {
        Sql::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(QLatin1String(t)));
    }
    for (const char* sql : kStampTriggers) {
        Sql::exec(db, QString::fromLatin1(sql));
    }
}
} // namespace

bool ProductSearchIndex::stampIsCurrent(QSqlDatabase& db, const QString& organizationId,
                                        const QString& branchId) {
    qint64 stamp = 0;
    qint64 dataVersion = -1;
    bool installed = false;
    try {
        const auto r = Sql::row(
            db, QStringLiteral("SELECT (SELECT stamp FROM temp.products_search_stamp) AS stamp, "
                               "(SELECT COUNT(*) FROM temp.sqlite_master WHERE type = 'trigger' AND tbl_name = "
                               "'products' AND name IN ('products_search_stamp_ai', 'products_search_stamp_ad', "
                               "'products_search_stamp_au')) AS triggers, "
                               "(SELECT data_version FROM pragma_data_version()) AS dataVersion"));
        if (r && !r->value(QStringLiteral("stamp")).isNull() && r->value(QStringLiteral("triggers")).toInt() == 3) {
            stamp = r->value(QStringLiteral("stamp")).toLongLong();
            dataVersion = r->value(QStringLiteral("dataVersion")).toLongLong();
            installed = true;
        }
    } catch (const DatabaseException&) {
        installed = false; // the temporary table is not there yet
    }
    if (!installed) {
        // A new connection, or the products table was dropped with its
        // triggers: whatever was built before cannot be trusted.
        installStamp(db);
        _built = false;
        const auto v = Sql::scalar(db, QStringLiteral("SELECT stamp FROM temp.products_search_stamp"));
        stamp = v ? v->toLongLong() : 0;
        const auto d = Sql::scalar(db, QStringLiteral("SELECT data_version FROM pragma_data_version()"));
        dataVersion = d ? d->toLongLong() : -1;
    }
    const bool current = _built && stamp == _stamp && dataVersion == _dataVersion &&
                         organizationId == _organizationId && branchId == _branchId;
    _stamp = stamp;
    _dataVersion = dataVersion;
    return current;
}

bool ProductSearchIndex::refresh(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    if (stampIsCurrent(db, organizationId, branchId)) {
        return _usable;
    }
    _built = false;
    build(db, organizationId, branchId);
    _organizationId = organizationId;
    _branchId = branchId;
    _built = true;
    ++_generation;
    return _usable;
}

void ProductSearchIndex::build(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    _rowids.clear();
    _pickable.clear();
    _tokenStart.clear();
    _tokens.clear();
    _undecided.clear();
    _dictionary.clear();
    _dictionaryStart.clear();
    _postingStart.clear();
    _postings.clear();
    _usable = false;

    // The branch's products in catalogue order, then its full-text rows in
    // one pass in rowid order (far cheaper than a full-text lookup per
    // product). Each full-text row must sit under its product's rowid; one
    // that does not (a file written without the triggers) leaves the search
    // to the full-text query, which joins by product id.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(
            QStringLiteral("SELECT p.rowid, COALESCE(p.isHidden, 0) = 0 AND COALESCE(p.isFrozen, 0) = 0, p.id "
                           "FROM products p INDEXED BY idx_products_scope_sort "
                           "WHERE p.organizationId = ? AND p.branchId = ? "
                           "ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC"))) {
        return;
    }
    q.addBindValue(organizationId);
    q.addBindValue(branchId);
    if (!q.exec()) {
        return;
    }
    qint64 highestRowid = 0;
    std::vector<QString> productIds;
    while (q.next()) {
        _rowids.push_back(q.value(0).toLongLong());
        _pickable.push_back(q.value(1).toBool() ? 1 : 0);
        productIds.push_back(q.value(2).toString());
        highestRowid = std::max(highestRowid, _rowids.back());
    }
    q.finish();
    const std::uint32_t products = std::uint32_t(_rowids.size());
    // The place of each rowid: a plain table when rowids are dense, as
    // they are in a catalogue, else a hash.
    const bool dense = highestRowid < 4 * qint64(products) + 1024;
    std::vector<std::uint32_t> placeOfRowid;
    QHash<qint64, std::uint32_t> placeOfSparseRowid;
    if (dense) {
        placeOfRowid.assign(std::size_t(highestRowid) + 1, kNoToken);
    }
    for (std::uint32_t place = 0; place < products; ++place) {
        if (dense) {
            placeOfRowid[std::size_t(_rowids[place])] = place;
        } else {
            placeOfSparseRowid.insert(_rowids[place], place);
        }
    }
    const auto placeOf = [&](qint64 rowid) -> std::uint32_t {
        if (dense) {
            return rowid >= 0 && rowid <= highestRowid ? placeOfRowid[std::size_t(rowid)] : kNoToken;
        }
        return placeOfSparseRowid.value(rowid, kNoToken);
    };

    if (!q.prepare(QStringLiteral("SELECT rowid, name, barcode, productId FROM products_fts "
                                  "WHERE organizationId = ? AND branchId = ?"))) {
        return;
    }
    q.addBindValue(organizationId);
    q.addBindValue(branchId);
    if (!q.exec()) {
        return;
    }
    // Each product's tokens, by place, before they are laid out in order.
    std::vector<std::vector<std::uint32_t>> byPlace(products);
    std::vector<std::uint8_t> seen(products, 0);
    std::vector<std::uint8_t> undecided(products, 0);
    // Tokens numbered as first seen; the keys view the texts kept in names
    // (a QString's characters stay put when the vector moves it).
    std::unordered_map<std::u16string_view, std::uint32_t> ids;
    std::vector<QString> names;
    QString folded;
    std::vector<ProductSearchMatcher::TokenSpan> spans;
    const auto addColumn = [&](std::vector<std::uint32_t>* own) {
        for (const ProductSearchMatcher::TokenSpan& t : spans) {
            const std::u16string_view key(reinterpret_cast<const char16_t*>(folded.constData()) + t.start,
                                          std::size_t(t.length));
            auto found = ids.find(key);
            if (found == ids.end()) {
                names.push_back(folded.mid(t.start, t.length));
                names.back().detach();
                const std::u16string_view kept(reinterpret_cast<const char16_t*>(names.back().constData()),
                                               std::size_t(names.back().size()));
                found = ids.emplace(kept, std::uint32_t(names.size() - 1)).first;
            }
            own->push_back(found->second);
        }
    };
    bool consistent = true;
    while (q.next()) {
        const std::uint32_t place = placeOf(q.value(0).toLongLong());
        if (place == kNoToken) {
            continue; // a row of no product of the branch
        }
        if (seen[place] || q.value(3).toString() != productIds[place]) {
            consistent = false;
            break;
        }
        seen[place] = 1;
        std::vector<std::uint32_t>& own = byPlace[place];
        bool local = ProductSearchMatcher::foldedTokens(q.value(1).toString(), &folded, &spans);
        if (local) {
            addColumn(&own);
            own.push_back(kColumnBreak);
            local = ProductSearchMatcher::foldedTokens(q.value(2).toString(), &folded, &spans);
            if (local) {
                addColumn(&own);
            }
        }
        if (!local) {
            own.clear();
            undecided[place] = 1;
        }
    }
    q.finish();
    if (!consistent || std::find(seen.begin(), seen.end(), 0) != seen.end()) {
        return;
    }
    std::size_t total = 0;
    for (const auto& own : byPlace) {
        total += own.size();
    }
    _tokens.reserve(total);
    _tokenStart.reserve(products + 1);
    for (std::uint32_t place = 0; place < products; ++place) {
        _tokenStart.push_back(std::uint32_t(_tokens.size()));
        _tokens.insert(_tokens.end(), byPlace[place].begin(), byPlace[place].end());
        if (undecided[place]) {
            _undecided.push_back(place);
        }
    }
    _tokenStart.push_back(std::uint32_t(_tokens.size()));
    byPlace = {};

    // Sorted dictionary; the tokens of each product renumbered into it.
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return QStringView(names[a]) < QStringView(names[b]);
    });
    std::vector<std::uint32_t> rank(names.size());
    qsizetype chars = 0;
    for (const QString& n : names) {
        chars += n.size();
    }
    _dictionary.reserve(chars);
    _dictionaryStart.reserve(names.size() + 1);
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        rank[order[i]] = i;
        _dictionaryStart.push_back(std::uint32_t(_dictionary.size()));
        _dictionary += names[order[i]];
    }
    _dictionaryStart.push_back(std::uint32_t(_dictionary.size()));
    for (std::uint32_t& t : _tokens) {
        if (t != kColumnBreak) {
            t = rank[t];
        }
    }

    // Postings by counting: each product once per token it holds (a token
    // in both columns is listed twice; the search marks places, so that is
    // harmless).
    _postingStart.assign(names.size() + 1, 0);
    for (const std::uint32_t t : _tokens) {
        if (t != kColumnBreak) {
            ++_postingStart[t + 1];
        }
    }
    std::partial_sum(_postingStart.begin(), _postingStart.end(), _postingStart.begin());
    _postings.resize(_postingStart.back());
    std::vector<std::uint32_t> fill(_postingStart.begin(), _postingStart.end() - 1);
    for (std::uint32_t place = 0; place + 1 < _tokenStart.size(); ++place) {
        for (std::uint32_t i = _tokenStart[place]; i < _tokenStart[place + 1]; ++i) {
            const std::uint32_t t = _tokens[i];
            if (t != kColumnBreak) {
                _postings[fill[t]++] = place;
            }
        }
    }
    _usable = true;
}

QStringView ProductSearchIndex::token(std::uint32_t id) const {
    return QStringView(_dictionary)
        .mid(_dictionaryStart[id], _dictionaryStart[id + 1] - _dictionaryStart[id]);
}

std::uint32_t ProductSearchIndex::exactToken(const QString& folded) const {
    const std::uint32_t count = std::uint32_t(_dictionaryStart.size()) - 1;
    std::uint32_t lo = 0;
    std::uint32_t hi = count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (token(mid) < QStringView(folded)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < count && token(lo) == QStringView(folded) ? lo : kNoToken;
}

std::pair<std::uint32_t, std::uint32_t> ProductSearchIndex::prefixRange(const QString& prefix) const {
    const std::uint32_t count = std::uint32_t(_dictionaryStart.size()) - 1;
    std::uint32_t lo = 0;
    std::uint32_t hi = count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (token(mid) < QStringView(prefix)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    const std::uint32_t first = lo;
    hi = count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (token(mid).startsWith(prefix)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return {first, lo};
}

bool ProductSearchIndex::productMatches(std::uint32_t place, const std::vector<std::uint32_t>& exact,
                                        std::uint32_t first, std::uint32_t last) const {
    const std::uint32_t begin = _tokenStart[place];
    const std::uint32_t end = _tokenStart[place + 1];
    const std::uint32_t k = std::uint32_t(exact.size()) + 1;
    for (std::uint32_t s = begin; s + k <= end; ++s) {
        bool all = true;
        for (std::uint32_t i = 0; i + 1 < k && all; ++i) {
            all = _tokens[s + i] == exact[i];
        }
        if (all) {
            const std::uint32_t t = _tokens[s + k - 1];
            if (t != kColumnBreak && t >= first && t < last) {
                return true;
            }
        }
    }
    return false;
}

ProductSearchIndex::Found ProductSearchIndex::find(const QStringList& tokens, bool pickerOnly,
                                                   int limit) const {
    Found out;
    if (tokens.isEmpty() || limit <= 0) {
        return out;
    }
    const std::uint32_t products = std::uint32_t(_rowids.size());
    std::uint32_t cutoff = products;

    // The typed tokens but the last must be whole tokens of the
    // dictionary; the last is a range of it.
    std::vector<std::uint32_t> exact;
    bool possible = true;
    for (qsizetype i = 0; i + 1 < tokens.size() && possible; ++i) {
        exact.push_back(exactToken(tokens.at(i)));
        possible = exact.back() != kNoToken;
    }
    const auto [first, last] =
        possible ? prefixRange(tokens.back()) : std::pair<std::uint32_t, std::uint32_t>{0, 0};
    if (possible && first < last) {
        // The candidates: the products holding the rarest of the typed
        // tokens (the whole range for the last one), marked by place so
        // that they are read in catalogue order.
        std::uint32_t from = _postingStart[first];
        std::uint32_t to = _postingStart[last];
        for (const std::uint32_t t : exact) {
            if (_postingStart[t + 1] - _postingStart[t] < to - from) {
                from = _postingStart[t];
                to = _postingStart[t + 1];
            }
        }
        std::vector<std::uint64_t> marked((products + 63) / 64, 0);
        for (std::uint32_t i = from; i < to; ++i) {
            const std::uint32_t place = _postings[i];
            marked[place / 64] |= std::uint64_t(1) << (place % 64);
        }
        for (std::uint32_t word = 0; word < marked.size() && out.matches.size() < std::size_t(limit);
             ++word) {
            std::uint64_t bits = marked[word];
            while (bits != 0) {
                const std::uint32_t place = word * 64 + std::uint32_t(__builtin_ctzll(bits));
                bits &= bits - 1;
                if ((pickerOnly && !_pickable[place]) || !productMatches(place, exact, first, last)) {
                    continue;
                }
                out.matches.push_back(place);
                if (out.matches.size() >= std::size_t(limit)) {
                    cutoff = place;
                    break;
                }
            }
        }
    }
    for (const std::uint32_t place : _undecided) {
        if (place >= cutoff) {
            break;
        }
        if (!pickerOnly || _pickable[place]) {
            out.undecided.push_back(place);
        }
    }
    return out;
}
