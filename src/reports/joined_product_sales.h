#pragma once

#include "reports/product_period_sales.h"
#include "reports/product_sales_period_plan.h"

#include <QByteArrayView>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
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
class JoinedProductSales {
public:
    using Piece = ProductSalesPeriodPlan::Piece;

    // Whether the pieces are read so: no kept year, at most one kept month.
    static bool suits(const QList<Piece>& pieces);
    // The pieces' sold products, with a warehouse its invoices only.
    static std::vector<ProductPeriodSales::Line> read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                  const QList<Piece>& pieces, const std::optional<QString>& warehouseId);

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
    static List pieceRows(QSqlDatabase& db, const QString& org, const QString& branch, const Piece& piece,
                          const std::optional<QString>& warehouse);
    static List merged(List&& a, List&& b);
};
