#pragma once

#include "importing/xlsx_sheet.h"

#include <QDateTime>
#include <QString>
#include <optional>

// How the importers read a cell: as trimmed text, as a number, as a date, and
// a payment cell as a payment-type code.
class ExcelCellReading {
public:
    // Empty for a negative column, a column past the row's end or an empty
    // cell; else the value's text form, trimmed.
    static QString cellText(const XlsxSheet::Row& row, int column);
    static double cellNumber(const XlsxSheet::Row& row, int column);
    // Commas removed; empty or unreadable text is 0 (digits 0-9 only, an
    // optional sign, fraction and exponent); a number past the range of a
    // double is infinite, so that the bounds of its field refuse it.
    static double parseNumber(const QString& text);
    // Local midnight of the date the text names: ISO-8601 dates and
    // date-times (the UTC calendar date when a zone is given), then strictly
    // dd/MM/yyyy, dd-MM-yyyy, yyyy/MM/dd, yyyy-MM-dd and M/d/yyyy. None for
    // anything else (a serial day number included).
    static std::optional<QDateTime> parseDate(const QString& text);
    // The date of a cell: the local midnight of a date cell's calendar date
    // (whatever its year, so that a caller can refuse one out of range),
    // else parseDate of its text.
    static std::optional<QDateTime> cellDate(const XlsxSheet::Row& row, int column);
    // "cash" for empty text; deferred, bank, cheque and wallet by the words
    // they contain; else the payment-type code the text normalises to.
    static QString parsePaymentType(const QString& text);
};
