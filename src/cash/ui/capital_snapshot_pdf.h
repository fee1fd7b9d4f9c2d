#pragma once

#include "banking/ui/finance_table_pdf.h"
#include "cash/capital_snapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The capital snapshot as a two-column finance table: eight rows keyed
// "البند" (the item, in the interface language) and "القيمة" (the figure),
// under the title "Capital snapshot" and the cumulative-estimate subtitle.
class CapitalSnapshotPdf {
public:
    static inline const QString kItemKey = QStringLiteral("البند");
    static inline const QString kValueKey = QStringLiteral("القيمة");

    // Working capital, cash, stock, sales, purchases, expenses, operating
    // net and zakat, each figure written as the page writes it.
    static QList<ReportRow> rows(const CapitalSnapshot& snapshot);
    // The printed document: the title, the subtitle and the rows.
    static FinanceTablePdf::Document document(const CapitalSnapshot& snapshot);
    // The finished PDF under the store's name. Throws when it cannot be
    // laid out (no usable font).
    static QByteArray build(const CapitalSnapshot& snapshot, const QString& storeName);
};
