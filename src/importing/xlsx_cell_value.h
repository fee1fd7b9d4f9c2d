#pragma once

#include <QDateTime>
#include <QString>

// One cell of a workbook as the reader found it. Dates and date-times are
// number cells whose style marks them as dates; they are held in UTC.
struct XlsxCellValue {
    enum class Kind { Text, Integer, Real, Boolean, Date, DateTime, Time };

    Kind kind = Kind::Text;
    QString text;          // Text
    qint64 integer = 0;    // Integer
    double real = 0;       // Real, and the day fraction of Time
    bool boolean = false;  // Boolean
    QDateTime dateTime;    // Date and DateTime, UTC

    static XlsxCellValue ofText(const QString& t);
    static XlsxCellValue ofNumber(const QString& storedText);
    static XlsxCellValue ofBoolean(bool b);

    // The value as the importers read it: text unchanged, integers in
    // decimal, reals in the shortest form that reads back with at least one
    // fraction digit ("1500.0"), "true"/"false", dates as ISO UTC text
    // ("2024-03-15T00:00:00.000Z"), times as "HH:mm:ss".
    QString displayText() const;
};
