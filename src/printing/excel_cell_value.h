#pragma once

#include <QDateTime>
#include <QString>
#include <variant>

// What a spreadsheet cell holds for the text a report shows in it. An amount
// or a quantity as the reports write it ("1,234.50", "-1,077.49", "1,234",
// "-3", with or without direction marks) is a number, with the number format
// that shows the same text; a date or a date-time as they write it
// ("2026-12-28", "28-12-2026", "2026-12-28 14:05") is a date. Everything else
// stays text: names, ids, invoice numbers and barcodes. A bare count below a
// thousand ("12") is a number only in a column of numbers (a quantity);
// elsewhere, and always with a leading zero or four digits or more (the
// program groups larger counts), it is a code.
class ExcelCellValue {
public:
    struct Number {
        double value = 0;
        QString format; // the spreadsheet's number format, "#,##0.00"
    };
    struct Date {
        QDateTime value;
        QString format; // the spreadsheet's date format, "yyyy-mm-dd"
    };
    using Value = std::variant<QString, Number, Date>;

    static Value of(const QString& shown, bool inNumberColumn = false);
    // Whether a column of these texts is one of numbers: every cell a
    // figure (or empty, or "-"), none of them a code.
    static bool isNumberColumn(const QList<QString>& shown);
};
