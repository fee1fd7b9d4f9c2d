#pragma once

#include "reports/product_sum_list.h"

#include <QByteArrayView>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <string>
#include <vector>

// The branch's products with what the sales figures need of them (id,
// name, today's cost price, frozen flag), read in one pass over an index
// that holds them: in id order, or in name then id order (SQLite's BINARY
// order) for lists that show them by name. The ids and names lie end to
// end in one buffer.
class CatalogueCosts {
public:
    enum class Order { byId, byName };

    // Reads the products of the range of ids (in id order only: a range
    // of the name order is not one of ids), about `expected` of them; stops
    // early, incomplete and empty, once `wanted` turns false.
    void read(QSqlDatabase& db, const QString& organizationId, const QString& branchId, Order order,
              const std::atomic<bool>& wanted, std::size_t expected = 0, const ProductIdRange& range = {});
    // The products of the ranges that follow `this` in id order appended
    // to it; complete when both are.
    void append(CatalogueCosts&& next);
    bool complete() const { return _complete; }

    std::size_t size() const { return _rows.size(); }
    QByteArrayView idAt(std::size_t i) const { return QByteArrayView(_bytes.data() + _rows[i].at, _rows[i].idSize); }
    QByteArrayView nameAt(std::size_t i) const {
        return QByteArrayView(_bytes.data() + _rows[i].at + _rows[i].idSize, _rows[i].nameSize);
    }
    double costPriceAt(std::size_t i) const { return _rows[i].costPrice; }
    bool frozenAt(std::size_t i) const { return _rows[i].frozen; }
    // Where the product of this id lies, -1 when it is not there.
    qsizetype find(QByteArrayView id) const;

    // Steps the statement to its end, each row handed to `take`, while its
    // pass is still wanted (asked every 1,024 rows); false when it stopped.
    template <typename Statement, typename Take>
    static bool readWhileWanted(Statement& q, const std::atomic<bool>& wanted, Take take) {
        for (std::size_t n = 0; q.next(); ++n) {
            if ((n & 1023) == 0 && !wanted.load(std::memory_order_relaxed)) {
                return false;
            }
            take();
        }
        return true;
    }

private:
    struct Row {
        qsizetype at = 0;
        int idSize = 0;
        int nameSize = 0;
        double costPrice = 0;
        bool frozen = false;
    };
    std::string _bytes;
    std::vector<Row> _rows;
    mutable QHash<QByteArrayView, qsizetype> _byId;
    bool _complete = false;
};
