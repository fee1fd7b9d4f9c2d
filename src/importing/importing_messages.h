#pragma once

#include <QString>

// The texts of the spreadsheet import: its refusals and the row and invoice
// errors of a run, all in the interface language.
class ImportingMessages {
public:
    static QString noImportPermission();
    static QString fileMissing();
    static QString notXlsxWorkbook();
    static QString workbookDamaged();
    // The limit a workbook went past, named in the refusal.
    enum class WorkbookLimit { Rows, Cells, UnpackedSize, Text, SingleText };
    static QString workbookTooLarge(WorkbookLimit limit, qint64 value);
    static QString templateFailed();
    static QString rowInvalidAmount(int rowNumber);
    static QString rowInvalidQuantity(int rowNumber);
    static QString rowFailed(int rowNumber, const QString& failure);
    // A group of records the database refused as a whole; the run ends.
    static QString groupFailed(const QString& failure);
    static QString invoiceFailed(const QString& label, const QString& failure);
    static QString productCreateFailed(const QString& productName);
    // What a column holds, as the reasons below name it ("name", "qty", …).
    static QString fieldLabel(const QString& key);
    static QString rowTextTooLong(int rowNumber, const QString& key, int maxLength);
    static QString rowNumberOutOfRange(int rowNumber, const QString& key, double min, double max);
    static QString rowDateOutOfRange(int rowNumber, int minYear, int maxYear);
    // The posting's refusals of an invoice line, naming the product.
    static QString insufficientStock(const QString& productName);
    static QString lineTotalBelowZero(const QString& productName);
    static QString productMissing(const QString& productName);
};
