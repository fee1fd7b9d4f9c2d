#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <vector>

// The first page of a branch's products whose name or barcode the
// full-text table matches, in catalogue order. A match set of many
// products (the first letter typed) is read in catalogue order through the
// branch's sort index, keeping the products the full-text table names,
// until the page is full: sorting every match first read each matching row
// and its key (about 80 ms for 11,000 matches of 100,000 products). A few
// matches are read by their rows and sorted. The products' full-text rows
// live under their product's rowid.
class ProductFullTextPage {
public:
    // match: CatalogService::productsFtsMatchQuery's expression; picker: the
    // picker's filter ("" for every product); walkFrom: the number of
    // matches from which the sort index is walked.
    static std::vector<QVariantMap> read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                         const QString& match, const QString& picker, int limit, int walkFrom);
};
