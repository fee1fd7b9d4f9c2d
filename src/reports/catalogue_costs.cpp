#include "reports/catalogue_costs.h"

#include "storage/direct_statement.h"

#include <QHashFunctions>

void CatalogueCosts::read(QSqlDatabase& db, const QString& org, const QString& branch, Order order,
                          const std::atomic<bool>& wanted, std::size_t expected, const ProductIdRange& range) {
    _parts.assign(1, Part{});
    _size = 0;
    _slots.clear();
    std::vector<Row>& rows = _parts.front().rows;
    std::string& bytes = _parts.front().bytes;
    rows.reserve(expected);
    bytes.reserve(expected * (ProductSumList::kUuidSize + 32));
    QVariantList binds{org, branch};
    // In id order the unary plus walks the covering id index, already in
    // that order, rather than the branch's index and a sort; in name order
    // the branch's covering name index is walked.
    const QString sql =
        order == Order::byId
            ? QStringLiteral("SELECT id, COALESCE(name, '?'), COALESCE(costPrice, 0), COALESCE(isFrozen, 0) FROM "
                             "products WHERE +organizationId = ? AND +branchId = ?") +
                  range.clause(QStringLiteral("id"), binds) + QStringLiteral(" ORDER BY id")
            : QStringLiteral("SELECT id, COALESCE(name, '?'), COALESCE(costPrice, 0), COALESCE(isFrozen, 0) FROM "
                             "products WHERE organizationId = ? AND branchId = ? ORDER BY name, id");
    DirectStatement q(db, sql);
    q.bind(binds);
    _complete = readWhileWanted(q, wanted, [&] {
        const QByteArrayView id = q.utf8(0);
        const QByteArrayView name = q.utf8(1);
        rows.push_back({qsizetype(bytes.size()), int(id.size()), int(name.size()), q.real(2), q.whole(3) != 0});
        bytes.append(id.data(), std::size_t(id.size()));
        bytes.append(name.data(), std::size_t(name.size()));
    });
    if (!_complete) {
        _parts.assign(1, Part{});
    }
    _size = _parts.front().rows.size();
}

void CatalogueCosts::append(CatalogueCosts&& next) {
    const bool nextComplete = next._complete;
    for (Part& part : next._parts) {
        if (!part.rows.empty()) {
            _size += part.rows.size();
            _parts.push_back(std::move(part));
        }
    }
    next = CatalogueCosts{};
    _slots.clear();
    _complete = _complete && nextComplete;
}

namespace {
std::size_t hashOf(QByteArrayView id) { return qHashBits(id.data(), std::size_t(id.size()), 0); }
// How many ids ahead a batch asks for the slot, and then for the bytes,
// it will look at: a large catalogue's table and names lie far beyond the
// processor's caches, and one id after the other would wait on memory for
// each.
constexpr std::size_t kAhead = 8;
} // namespace

void CatalogueCosts::placeIds() const {
    std::size_t capacity = 16;
    while (capacity < _size + _size / 2) {
        capacity *= 2;
    }
    _slots.assign(capacity, Slot{});
    const std::size_t mask = capacity - 1;
    std::vector<std::size_t> hashes;
    hashes.reserve(_size);
    for (const Part& part : _parts) {
        for (const Row& r : part.rows) {
            hashes.push_back(hashOf(QByteArrayView(part.bytes.data() + r.at, r.idSize)));
        }
    }
    std::size_t i = 0;
    for (const Part& part : _parts) {
        for (const Row& r : part.rows) {
            if (i + kAhead < hashes.size()) {
                __builtin_prefetch(&_slots[hashes[i + kAhead] & mask], 1);
            }
            std::size_t at = hashes[i] & mask;
            while (_slots[at].place != 0) {
                at = (at + 1) & mask;
            }
            _slots[at] = {hashes[i], part.bytes.data() + r.at, quint32(r.idSize), quint32(i + 1)};
            ++i;
        }
    }
}

qsizetype CatalogueCosts::find(QByteArrayView id) const {
    std::vector<qsizetype> place;
    findEach({id}, place);
    return place.front();
}

void CatalogueCosts::findEach(const std::vector<QByteArrayView>& ids, std::vector<qsizetype>& places) const {
    places.assign(ids.size(), -1);
    if (_size == 0 || ids.empty()) {
        return;
    }
    if (_slots.empty()) {
        placeIds();
    }
    const std::size_t mask = _slots.size() - 1;
    std::vector<std::size_t> hashes(ids.size());
    for (std::size_t j = 0; j < ids.size(); ++j) {
        hashes[j] = hashOf(ids[j]);
    }
    // The slot of the id kAhead on, and the bytes of the first id of its
    // hash in the slot of the id half as far on, asked for before they
    // are looked at.
    const auto candidate = [&](std::size_t j) -> const Slot* {
        for (std::size_t at = hashes[j] & mask;; at = (at + 1) & mask) {
            const Slot& slot = _slots[at];
            if (slot.place == 0 || slot.hash == hashes[j]) {
                return &slot;
            }
        }
    };
    for (std::size_t j = 0; j < ids.size(); ++j) {
        if (j + kAhead < ids.size()) {
            __builtin_prefetch(&_slots[hashes[j + kAhead] & mask]);
        }
        if (j + kAhead / 2 < ids.size()) {
            const Slot* ahead = candidate(j + kAhead / 2);
            if (ahead->place != 0) {
                __builtin_prefetch(ahead->id);
            }
        }
        const QByteArrayView id = ids[j];
        for (std::size_t at = hashes[j] & mask;; at = (at + 1) & mask) {
            const Slot& slot = _slots[at];
            if (slot.place == 0) {
                break;
            }
            if (slot.hash == hashes[j] && QByteArrayView(slot.id, slot.size) == id) {
                places[j] = qsizetype(slot.place - 1);
                break;
            }
        }
    }
}
