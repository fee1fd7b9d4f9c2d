/*
 * Loads a branch's products into one compact byte buffer with a row table beside it, and finds
 * them again by id. Ranges read separately can be joined by appending, which takes over their
 * buffers. The id index is built on the first lookup and dropped whenever the contents change.
 */
#include "reports/catalogue_costs.h"

#include "storage/direct_statement.h"

void CatalogueCosts::read(QSqlDatabase& db, const QString& org, const QString& branch, Order order,
                          const std::atomic<bool>& wanted, std::size_t expected, const ProductIdRange& range) {
    _parts.assign(1, Part{});
    _size = 0;
    _byId.clear();
    std::vector<Row>& rows = _parts.front().rows;
    std::string& bytes = _parts.front().bytes;
    rows.reserve(expected);
    // Only an estimate of 32 bytes per name; longer names just make the buffer grow.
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
        // Rows keep offsets, not pointers, so they survive that growth. A 36-byte id with a 5-byte
        // name at 0 puts the next row at 41.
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
    // Kept aside because next is reset before the flag is used.
    const bool nextComplete = next._complete;
    for (Part& part : next._parts) {
        if (!part.rows.empty()) {
            _size += part.rows.size();
            _parts.push_back(std::move(part));
        }
    }
    next = CatalogueCosts{};
    _byId.clear();
    _complete = _complete && nextComplete;
}

// The first call fills the index despite being const, so it must not run on two threads at once.
qsizetype CatalogueCosts::find(QByteArrayView id) const {
    if (_byId.isEmpty() && _size > 0) {
        _byId.reserve(qsizetype(_size));
        for (std::size_t i = 0; i < _size; ++i) {
            _byId.insert(idAt(i), qsizetype(i));
        }
    }
    return _byId.value(id, -1);
}
