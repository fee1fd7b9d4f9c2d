#pragma once

#include "reports/report_period.h"
#include "reports/store_movement_rank_row.h"

#include <QByteArrayView>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <string>
#include <vector>

// A period's item lines as the store-movement summary shows them: their
// sum over every product (the tax base), their gross profit at today's cost
// prices with frozen products left out, and the `top` products not frozen
// with the most revenue (ties by name, in SQLite's BINARY order). A product
// gone since (or of another branch) counts as not frozen at cost 0 under
// "?"; a product whose lines in the period all went again sold nothing.
//
// The sums come per product in id order from the kept product sales and
// the invoices of the days around them (ProductPeriodSales); the cost
// prices, names and frozen flags from one pass over the catalogue in the
// same order when many products sold (one pass can serve several periods,
// read on a connection of its own beside their sums), or product by product
// when few did. Nothing is grouped or sorted in SQL.
class PeriodProductFigures {
public:
    struct Result {
        double lines = 0.0;
        double grossProfit = 0.0;
        QList<StoreMovementRankRow> topProducts;
    };

    // The products sold in a period, in id order, their ids end to end in
    // one buffer; and how many products the branch's catalogue holds.
    struct Sold {
        struct Product {
            qsizetype idAt = 0;
            qsizetype idSize = 0;
            double quantity = 0;
            double revenue = 0;
        };
        std::string ids;
        std::vector<Product> products;
        std::size_t branchProducts = 0;

        QByteArrayView idOf(const Product& p) const { return QByteArrayView(ids.data() + p.idAt, p.idSize); }
    };
    // The period's days must be valid.
    static Sold soldIn(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                       const ReportPeriod& period);
    // Whether so many products sold that one pass over the catalogue costs
    // less than looking them up one by one.
    static bool worthAPass(std::size_t sold, std::size_t branchProducts);

    // The branch's catalogue in id order: each product's frozen flag, cost
    // price and name, the ids and names end to end in one buffer.
    class Catalogue {
    public:
        // Reads it in one pass; stops early, incomplete, once `wanted`
        // turns false.
        void read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                  const std::atomic<bool>& wanted);
        bool complete() const { return _complete; }

    private:
        friend class PeriodProductFigures;
        struct Row {
            qsizetype at = 0;
            int idSize = 0;
            int nameSize = 0;
            double costPrice = 0;
            bool frozen = false;
        };
        QByteArrayView idAt(std::size_t i) const { return QByteArrayView(_bytes.data() + _rows[i].at, _rows[i].idSize); }
        QByteArrayView nameAt(std::size_t i) const {
            return QByteArrayView(_bytes.data() + _rows[i].at + _rows[i].idSize, _rows[i].nameSize);
        }
        std::string _bytes;
        std::vector<Row> _rows;
        bool _complete = false;
    };

    // The figures of the sold products, from the catalogue when it is
    // complete, else each product looked up on db.
    static Result figuresOf(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                            const Sold& sold, const Catalogue& catalogue, int top);
    // The same, everything read on db. The period's days must be valid.
    static Result read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                       const ReportPeriod& period, int top);
};
