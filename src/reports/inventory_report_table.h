#pragma once

#include "reports/inventory_count_row.h"
#include "reports/inventory_report_kind.h"
#include "reports/query_report_column.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ReportsService;

// Figures of the shown rows of an inventory report; each starts at 0 and
// a missing value counts as 0.
struct InventoryReportStats {
    double count = 0;
    double qty = 0;
    double value = 0;
    double low = 0;
    double expired = 0;
    double sold = 0;
    double returned = 0;
    double totalQty = 0;
    double qtyIn = 0;
    double qtyOut = 0;
};

// How near an expiry date is: already past, within a week, within a month,
// or further.
enum class InventoryExpiryTone { none, expired, withinWeek, withinMonth };

// The rules of the inventory report table: its columns per kind, the local
// search and sort, the figures, the totals row, the export rows and the PDF
// title, subtitle and summary row, and the query each kind reloads with.
// Plain functions on the report's rows; nothing is kept.
class InventoryReportTable {
public:
    using MoneyText = std::function<QString(double)>;

    static QList<QueryReportColumn> columns(InventoryReportKind kind);
    static bool isNumericKey(const QString& key);

    // The row's value as a number (0 when absent or null) and as trimmed text.
    static double number(const ReportRow& row, const QString& key);
    static QString text(const ReportRow& row, const QString& key);

    // A copy sorted by the column (when within the kind's columns) in that
    // direction, else in the kind's default order.
    static QList<ReportRow> sorted(InventoryReportKind kind, const QList<ReportRow>& rows,
                                   std::optional<int> sortColumn, bool ascending);
    // The sorted rows of which some value, as a cell writes it, holds the
    // query (trimmed, ignoring case).
    static QList<ReportRow> filtered(InventoryReportKind kind, const QList<ReportRow>& rows, const QString& query,
                                     std::optional<int> sortColumn, bool ascending);

    static InventoryReportStats stats(InventoryReportKind kind, const QList<ReportRow>& rows,
                                      const QDate& today = QDate::currentDate());

    // The cell text of a key in the table (money through the given writer).
    static QString cellText(const ReportRow& row, const QString& key, const MoneyText& money);
    // "2024/03/05" for a readable date, else the text unchanged; "—" when empty.
    static QString expiryDateText(const QString& text);
    static InventoryExpiryTone expiryTone(const QString& text, const QDate& today = QDate::currentDate());
    // Whether a movement's effect text takes away from stock.
    static bool isOutgoingEffect(const QString& effect);

    // The totals row of the table, one text per column.
    static QStringList totalsRow(InventoryReportKind kind, const InventoryReportStats& stats, const MoneyText& money);
    // The first column of the totals row: "المجموع الكلي", "الإجمالي (N حركة)"
    // or "الإجمالي (N صنف)".
    static QString totalsLabel(InventoryReportKind kind, qsizetype count);

    // Rows keyed by the column labels in column order, values unformatted.
    static QList<ReportRow> rowsForExport(InventoryReportKind kind, const QList<ReportRow>& rows);
    // The PDF's closing row over those rows; none without rows.
    static std::optional<QStringList> pdfSummaryRow(InventoryReportKind kind, const QList<ReportRow>& rows);
    static QString pdfTitle(InventoryReportKind kind, const QString& title, const InventoryReportLive& live);
    static QString pdfSubtitle(bool english, const InventoryReportLive& live);
    // The report PDF of those rows (A4, the table and its summary row, or the
    // empty-report text).
    static QByteArray pdfBytes(InventoryReportKind kind, const QString& title, const InventoryReportLive& live,
                               const QList<ReportRow>& rows, bool english);

    // The counts' rows as the table's cells, each figure of the kind read.
    static QList<ReportRow> cells(const QList<InventoryProductCountRow>& rows);
    static QList<ReportRow> cells(const QList<InventoryCategoryCountRow>& rows);

    // The kind's query for the live parameters: the rows it shows (for the
    // stock report its first page; ReportsService::inventoryStockPage reads
    // the following ones).
    static QList<ReportRow> query(ReportsService& reports, InventoryReportKind kind, const InventoryReportLive& live);

    // "الأصناف (N)", or for product movement the product's name when one is chosen.
    static QString productsButtonText(InventoryReportKind kind, const InventoryReportLive& live);
};
