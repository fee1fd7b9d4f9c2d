#pragma once

#include <QString>

// Which stored documents count in the books, the figures and the reports.
// A sales invoice counts unless it is voided or a price quote; a purchase
// invoice and a return unless voided; a document without a status reads as
// posted. Every report, figure and kept total asks here, as an SQL
// condition on a table alias (none: the bare column) or on a read status.
class CountedDocuments {
public:
    static QString sale(const QString& alias = {});
    static QString purchase(const QString& alias = {});
    static QString salesReturn(const QString& alias = {});

    static bool saleCounts(const QString& status);
    static bool purchaseCounts(const QString& status);
    static bool returnCounts(const QString& status);
};
