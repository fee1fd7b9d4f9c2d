#pragma once

#include "cash/expense_row.h"
#include "printing/report_row.h"
#include "reports/damaged_stock_row.h"
#include "reports/deferred_sale_row.h"
#include "reports/report_code.h"
#include "reports/report_stamp.h"
#include "reports/product_movement_row.h"
#include "reports/stock_movement_report_row.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class DirectStatement;

// Turns the raw rows of the report queries into display rows and summary
// lines: number, money, quantity and date texts with Western digits, short
// codes, Arabic labels for reference types, directions and stored cash-line
// descriptions, the payment method read out of expense notes, and one row
// localizer per report kind. Report tables are Arabic in both interface
// languages. Pure: nothing here reads the database.
//
// Numbers use "," between thousands and "." before the decimals. A negative
// number starts with a left-to-right mark before its "-", so the sign stays
// at the number's left inside right-to-left text: the whole amount reads as
// one left-to-right run in tables, and the PDF writer keeps a number with
// its sign as one isolated run.
class QueryReportFormatters {
public:
    static constexpr QChar kLeftToRightMark = QChar(0x200E);

    // Grouped by three, no decimals: 2567890 gives 2,567,890.
    static QString wholeNumber(qint64 value);
    // Exactly two decimals, rounded half away from zero: 2567.5 gives
    // 2,567.50, 0 gives 0.00.
    static QString twoDecimals(double value);

    // Whole quantities without decimals, others with two: 3 gives 3, 2.5
    // gives 2.50, 1500 gives 1,500.
    static QString formatQty(double value);
    static QString formatMoney(double value);
    // yyyy-MM-dd of a moment; the rule of formatDateTime otherwise.
    static QString formatDate(const QVariant& value);
    // No value or blank text: "-"; an ISO-8601 date or date-time:
    // "yyyy-MM-dd HH:mm"; any other text unchanged.
    static QString formatDateTime(const QVariant& value);
    // The first 8 characters, trimmed and in capitals; "-" when empty.
    static QString shortId(const QVariant& value);
    // A stored invoice number when it reads as a whole number (a whole
    // number, or a text of one with blanks around it).
    static std::optional<qint64> invoiceNumber(const QVariant& stored);
    // The invoice's number (plain digits) when above 0, else shortId of id.
    static QString invoiceCode(std::optional<qint64> number, const QString& id);
    // A stored text as a table cell: no value when the column held none.
    static QVariant storedText(const QString& text);
    // Cells that show as formatDateTime, shortId and invoiceCode write them,
    // held in the cell as figures or a short code (ReportStamp, ReportCode)
    // where the stored value allows, else as that text; from a value, or
    // from a column of a statement's current row read in place.
    static QVariant dateTimeCell(const QVariant& stored);
    static QVariant dateTimeCell(const DirectStatement& q, int column);
    static QVariant shortIdCell(const QVariant& stored);
    static QVariant shortIdCell(const DirectStatement& q, int column);
    // The figures those cells hold, where the stored column gives them
    // (none: the cell is written out the long way).
    static std::optional<ReportStamp> storedStamp(const DirectStatement& q, int column);
    static std::optional<ReportCode> storedShortId(const DirectStatement& q, int column);
    static QVariant invoiceCodeCell(std::optional<qint64> number, const QString& id);
    // The same from a statement's row: the stored number read as
    // invoiceNumber reads it, the id as RowColumns reads its text.
    static QVariant invoiceCodeCell(const DirectStatement& q, int numberColumn, int idColumn);
    // The cell rule of report tables: a whole number grouped, a real number
    // with two decimals, a stamp or a code as its text, a text unchanged,
    // none or empty text "-".
    static QString formatCell(const QVariant& value);

    static QString referenceTypeAr(const QString& code);
    static QString stockMovementTypeAr(const QString& type);
    static QString cashTransactionTypeAr(const QString& type);
    static QString cashDescriptionAr(const QString& description);
    // What a text's UTF-8 bytes read as Windows-1252 characters give (how
    // some stored cash rows carry their Arabic descriptions).
    static QString misdecoded(const QString& text);

    static QString expensePaymentFromNotes(const QString& notes);
    static QString expenseNotesDisplay(const QString& notes);

    // Summaries: label to ready text, in order.
    static ReportRow cashMovementTotals(const QList<ReportRow>& rows);
    static ReportRow cashMovementTotals(qint64 movements, double in, double out);
    static ReportRow stockMovementTotals(const QList<StockMovementReportRow>& rows);
    static ReportRow expenseTotals(const std::vector<ExpenseRow>& rows);
    static ReportRow expenseTotals(qint64 expenses, double sum);
    static ReportRow expenseGroupedTotals(const QList<ReportRow>& rows);

    // Row localizers.
    static QList<ReportRow> localizeCashMovementRows(const QList<ReportRow>& rows);
    static ReportRow localizeCashMovement(const QVariant& transactionDate, const QString& transactionType,
                                          const QVariant& amount, const QString& description,
                                          const QString& referenceType, const QVariant& referenceId);
    static QList<ReportRow> localizeStockMovements(const QList<StockMovementReportRow>& rows);
    static QList<ReportRow> localizeProductMovements(const QList<ProductMovementRow>& rows);
    static QList<ReportRow> localizeDamagedStock(const QList<DamagedStockRow>& rows);
    static QList<ReportRow> localizeSaleReturns(const QList<ReportRow>& rows);
    static QList<ReportRow> localizePurchaseReturns(const QList<ReportRow>& rows);
    static QList<ReportRow> localizeDeferredSales(const QList<DeferredSaleRow>& rows);
    static QList<ReportRow> localizeExpenseRows(const std::vector<ExpenseRow>& rows);
    static QList<ReportRow> localizeExpenseGrouped(const QList<ReportRow>& rows);

private:
    // The labels of referenceTypeAr in the interface language.
    static QHash<QString, QString> referenceTypeLabels();
    // cashDescriptionAr of one description, worked out.
    static QString cashDescriptionWorkedOut(const QString& description);
};
