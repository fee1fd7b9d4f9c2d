#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <string>
#include <vector>

// A period's sums per product in product id order (the stored ids' bytes,
// SQLite's BINARY order): each product's item lines, quantity and line
// totals. The ids are kept end to end in one buffer rather than one
// allocation each: a year of a large store holds a hundred thousand
// products.
struct ProductSumList {
    struct Sum {
        qsizetype idAt = 0;
        qsizetype idSize = 0;
        qint64 lines = 0;
        double quantity = 0;
        double revenue = 0;
    };
    std::string ids;
    std::vector<Sum> sums;

    // The length of a UUID text: most ids, and so what a list of them is
    // measured by.
    static constexpr std::size_t kUuidSize = 36;

    QByteArrayView idOf(const Sum& s) const { return QByteArrayView(ids.data() + s.idAt, s.idSize); }
    // Adds to the last product when it has this id, else appends it.
    void add(QByteArrayView id, qint64 lines, double quantity, double revenue);
    // The products sold: one whose lines in the period all went again
    // (voided, moved, deleted) is not, as a grouped read of the lines
    // would not list it.
    std::size_t soldCount() const;

    // Two lists in id order as one, a product in both summed.
    static ProductSumList merged(ProductSumList&& a, ProductSumList&& b);
    // Lists of ranges of ids that follow each other, as one list.
    static ProductSumList joined(std::vector<ProductSumList>&& parts);
};

// A part of the product ids, from `low` (included) to `high` (left out);
// an empty bound is no bound.
struct ProductIdRange {
    QString low;
    QString high;

    // " AND column >= ? AND column < ?" for the bounds there are, their
    // values added to `binds`.
    QString clause(const QString& column, QVariantList& binds) const;
    // The ids cut into `parts` ranges by their first character: product
    // ids are UUID texts, whose first hex digits spread evenly. Other ids
    // land in one range or another by the same byte order, so every id is
    // in exactly one.
    static std::vector<ProductIdRange> cut(int parts);
};
