#include "reports/catalogue_costs.h"

#include "storage/direct_statement.h"

void CatalogueCosts::read(QSqlDatabase& db, const QString& org, const QString& branch, Order order,
                          const std::atomic<bool>& wanted, std::size_t expected, const ProductIdRange& range) {
    _rows.clear();
    _bytes.clear();
    _byId.clear();
    _rows.reserve(expected);
    _bytes.reserve(expected * (ProductSumList::kUuidSize + 32));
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
        _rows.push_back({qsizetype(_bytes.size()), int(id.size()), int(name.size()), q.real(2), q.whole(3) != 0});
        _bytes.append(id.data(), std::size_t(id.size()));
        _bytes.append(name.data(), std::size_t(name.size()));
    });
    if (!_complete) {
        _rows.clear();
        _bytes.clear();
    }
}

void CatalogueCosts::append(CatalogueCosts&& next) {
    const auto shift = qsizetype(_bytes.size());
    _bytes.append(next._bytes);
    _rows.reserve(_rows.size() + next._rows.size());
    for (Row r : next._rows) {
        r.at += shift;
        _rows.push_back(r);
    }
    _byId.clear();
    _complete = _complete && next._complete;
}

qsizetype CatalogueCosts::find(QByteArrayView id) const {
    if (_byId.isEmpty() && !_rows.empty()) {
        _byId.reserve(qsizetype(_rows.size()));
        for (std::size_t i = 0; i < _rows.size(); ++i) {
            _byId.insert(idAt(i), qsizetype(i));
        }
    }
    return _byId.value(id, -1);
}
