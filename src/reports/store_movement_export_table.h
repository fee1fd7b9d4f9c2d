#pragma once

#include "printing/report_row.h"

#include <QDate>
#include <QString>

struct StoreMovementDashboard;

// The store-movement figures as a document table: always the same 26 rows
// (item, value, count) in the interface language, the column titles being
// the row keys. The value is the money text of the row's amount (with the
// currency code after a blank when there is one); the count is "—" when the
// row has none or it is below 1. Both the PDF and the spreadsheet print it.
class StoreMovementExportTable {
public:
    static constexpr int kRowCount = 26;

    static QList<ReportRow> rows(const StoreMovementDashboard& dashboard, bool english, const QString& currencyCode);
    static QStringList headers(bool english);
    // The value of a cell as the documents print it: empty for none, else
    // its text.
    static QString formatCell(const QVariant& value);

    // "Store movement from dd-MM-yyyy to dd-MM-yyyy" / "حركة المتجر من … إلى …".
    static QString periodTitle(bool english, const QDate& from, const QDate& to);
    // "Store movement — dd-MM-yyyy" / "حركة المتجر — dd-MM-yyyy".
    static QString todayTitle(bool english, const QDate& day);
};
