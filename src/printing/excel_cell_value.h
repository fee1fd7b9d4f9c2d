#pragma once

#include <QDateTime>
#include <QString>
#include <variant>

// What a spreadsheet cell holds for the text a report shows in it. An amount
// or a quantity as the reports write it ("1,234.50", "-1,077.49", "1,234",
// "-3", with or without direction marks) is a number, with the number format
// that shows the same text; a date or a date-time as they write it
// ("2026-12-28", "28-12-2026", "2026-12-28 14:05") is a date. Everything else
// stays text: names, ids, invoice numbers and barcodes (a run of digits with
// no grouping, decimals or sign is an id, not an amount).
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

    static Value of(const QString& shown);
};
