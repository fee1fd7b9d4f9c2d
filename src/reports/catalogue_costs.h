#pragma once

#include "reports/product_sum_list.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <string>
#include <vector>

// The branch's products with what the sales figures need of them (id,
// name, today's cost price, frozen flag), read in one pass over an index
// that holds them: in id order, or in name then id order (SQLite's BINARY
// order) for lists that show them by name. The ids and names lie end to
// end in one buffer per range read (ranges appended keep their own).
class CatalogueCosts {
public:
    enum class Order { byId, byName };

    // Reads the products of the range of ids (in id order only: a range
    // of the name order is not one of ids), about `expected` of them; stops
    // early, incomplete and empty, once `wanted` turns false.
    void read(QSqlDatabase& db, const QString& organizationId, const QString& branchId, Order order,
              const std::atomic<bool>& wanted, std::size_t expected = 0, const ProductIdRange& range = {});
    // The products of the ranges that follow `this` in id order appended
    // to it; complete when both are. Their buffers are taken as they are,
    // not copied: the catalogue is then read through its parts in order.
    void append(CatalogueCosts&& next);
    bool complete() const { return _complete; }

    std::size_t size() const { return _size; }
    QByteArrayView idAt(std::size_t i) const {
        const Located at = locate(i);
        return QByteArrayView(at.part->bytes.data() + at.row->at, at.row->idSize);
    }
    QByteArrayView nameAt(std::size_t i) const {
        const Located at = locate(i);
        return QByteArrayView(at.part->bytes.data() + at.row->at + at.row->idSize, at.row->nameSize);
    }
    double costPriceAt(std::size_t i) const { return locate(i).row->costPrice; }
    bool frozenAt(std::size_t i) const { return locate(i).row->frozen; }
    // Where the product of this id lies, -1 when it is not there.
    qsizetype find(QByteArrayView id) const;
    // The same of each id of the list, in `places`: many ids at once
    // found faster than one by one.
    void findEach(const std::vector<QByteArrayView>& ids, std::vector<qsizetype>& places) const;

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
    // One range's products: their ids and names end to end, and the rows.
    struct Part {
        std::string bytes;
        std::vector<Row> rows;
    };
    struct Located {
        const Part* part;
        const Row* row;
    };
    Located locate(std::size_t i) const {
        for (const Part& part : _parts) {
            if (i < part.rows.size()) {
                return {&part, &part.rows[i]};
            }
            i -= part.rows.size();
        }
        return {nullptr, nullptr};
    }
    std::vector<Part> _parts;
    std::size_t _size = 0;
    // Where each id lies, made at the first find: an open table probed in
    // turn from the slot of the id's hash, each slot holding the hash,
    // where the id's bytes lie and its place + 1 (0: free). One flat
    // block, not a node per product: a year of a large store finds a
    // hundred thousand.
    struct Slot {
        std::size_t hash = 0;
        const char* id = nullptr;
        quint32 size = 0;
        quint32 place = 0;
    };
    void placeIds() const;
    mutable std::vector<Slot> _slots;
    bool _complete = false;
};
