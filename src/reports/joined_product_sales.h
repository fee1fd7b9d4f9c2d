#pragma once

#include "reports/product_period_sales.h"
#include "reports/product_sales_period_plan.h"
#include "reports/product_sum_list.h"

#include <QByteArrayView>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A period's sales by product with each product's name, today's cost price
// and frozen flag joined to its sums by id in the statements that read
// them: for a period read as at most one kept month and stretches of
// stamps, whose sold products are found in the catalogue's id index one by
// one for less than a pass over the whole catalogue costs. Each piece is
// read in product id order and the pieces are merged here; the products
// sold (item lines above 0), not frozen, come out in name then id order
// (SQLite's BINARY order, as `ORDER BY name, productId` gives them). A
// product gone since, or of another branch, reads "?" at cost 0.
//
// A large catalogue's month is read in ranges of product ids at once, each
// range on a kept read-only connection of its own (schema parsed once), put
// in name order there, and the ordered ranges merged here: the lookups by
// id, the sort and the names' texts share the machine's threads. When the
// connection cannot share its rows (a transaction open on it, a database in
// memory), or another connection commits while the ranges are read, all is
// read again on the caller's connection alone.
class JoinedProductSales {
public:
    using Piece = ProductSalesPeriodPlan::Piece;
    using Line = ProductPeriodSales::Line;

    // Whether the pieces are read so: no kept year, at most one kept month.
    static bool suits(const QList<Piece>& pieces);
    // The pieces' sold products, with a warehouse its invoices only, in
    // `parts` ranges of ids at once (1: on db alone; 0: as many as suit
    // the branch's catalogue, partsFor).
    static std::vector<Line> read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                  const QList<Piece>& pieces, const std::optional<QString>& warehouseId,
                                  int parts = 0);

    // How many ranges a read of a branch of this many products is cut
    // into when none is asked: one below kReadInPartsFrom (a connection of
    // its own would cost more than it spares), else kParts.
    static int partsFor(std::size_t branchProducts);
    static constexpr int kParts = 4;
    // The kept connections the ranges are read on, and the page cache
    // each has while it reads.
    static constexpr const char* kKeptGroup = "joined product sales";
    static constexpr int kPartCacheKiB = 8192;

    // Called on a range's thread once range `part` is read, before the
    // ranges are put together (empty: none); for tests that write between
    // the ranges of one read.
    using PartRead = std::function<void(std::size_t part)>;
    static void setPartReadForTesting(PartRead partRead);

private:
    // One product's sums of the pieces read so far and what the catalogue
    // holds of it; its id and name lie in the list's buffer.
    struct Row {
        qsizetype idAt = 0;
        int idSize = 0;
        int nameSize = 0;
        qint64 lines = 0;
        double quantity = 0;
        double revenue = 0;
        double costPrice = 0;
        bool frozen = false;
    };
    struct List {
        std::string bytes;
        std::vector<Row> rows;
        QByteArrayView idOf(const Row& r) const { return QByteArrayView(bytes.data() + r.idAt, r.idSize); }
        QByteArrayView nameOf(const Row& r) const {
            return QByteArrayView(bytes.data() + r.idAt + r.idSize, r.nameSize);
        }
        // Adds to the last row when it has this id, else appends it.
        void add(QByteArrayView id, QByteArrayView name, const Row& sums);
    };
    // A sold product's place in name order: 24 bytes of its name from
    // some place on, as three numbers compared in turn.
    struct NameKey {
        std::array<quint64, 3> words{};
        const Row* row = nullptr;
        void take(QByteArrayView name, std::size_t from);
        static int compare(const NameKey& a, const NameKey& b) {
            for (std::size_t w = 0; w < a.words.size(); ++w) {
                if (a.words[w] != b.words[w]) {
                    return a.words[w] < b.words[w] ? -1 : 1;
                }
            }
            return 0;
        }
    };
    // The keys sorted by name then id, all alike in their names' bytes
    // before `from`.
    static void sortByName(const List& list, std::vector<NameKey>::iterator begin,
                           std::vector<NameKey>::iterator end, std::size_t from);
    // The sold products of a range of ids in name then id order: their
    // lines, and each line's name as stored, copied end to end in that
    // order (`names`) so a merge walks it straight through, its first
    // eight bytes as a number compared before the rest; the id (in
    // `list`) parts two lines of one name.
    struct Part {
        struct Key {
            quint64 head = 0;
            qsizetype nameAt = 0;
            qsizetype nameSize = 0;
            const Row* row = nullptr;
        };
        List list;
        std::string names;
        std::vector<Key> keys;
        std::vector<Line> lines;
        QByteArrayView nameOf(const Key& k) const { return QByteArrayView(names.data() + k.nameAt, k.nameSize); }
        // Below 0 when a (of this part) comes before b (of part `other`).
        int compare(const Key& a, const Part& other, const Key& b) const;
    };
    static Part readPart(QSqlDatabase& db, const QString& org, const QString& branch, const QList<Piece>& pieces,
                         const std::optional<QString>& warehouse, const ProductIdRange& range);
    static List pieceRows(QSqlDatabase& db, const QString& org, const QString& branch, const Piece& piece,
                          const std::optional<QString>& warehouse, const ProductIdRange& range);
    static List merged(List&& a, List&& b);
    // The parts' lines as one list in name then id order.
    static std::vector<Line> mergedByName(std::vector<Part>& parts);
};
